#pragma once
// The main window with the real range and move-point windows behind the
// views and editing ports, for the tests of the keyboard layer.
#include "form1_fixture_test.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "editing/EditingWindows.h"
#include "editing/frmMSSG.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "views/ViewsWindows.h"
#include "views/frmHANI.h"

namespace vok::test {

class KeysTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installViewsWindows(p);
    installEditingWindows(p);
  }

  // Five records of four items: item 0 the number (2 bytes), then "a<n>",
  // "b<n>", "c<n>" (4 bytes each).
  void openFive() {
    std::vector<std::string> recs;
    for (int r = 1; r <= 5; ++r) {
      const std::string n = std::to_string(r);
      recs.push_back(n + " a" + n + "  b" + n + "  c" + n + "  ");
    }
    open({2, 4, 4, 4}, recs);
  }

  // The cursor on a cell with no range, no operation and the box holding
  // text (speech held off while it is set).
  void at(int64_t rec, int item, const QString& text = QString()) {
    if (frmHANI* h = existingWindow<frmHANI>(p); h && h->loaded()) h->clear();
    if (frmMSSG* m = existingWindow<frmMSSG>(p); m && m->loaded()) m->cancel();
    saveREC(p);
    p.store.curREC = rec;
    p.store.curItem = item;
    p.refreshALL(0);
    {
      SpeechOff quiet(p);
      box()->setText(text);
    }
    box()->setFocus();
    QApplication::processEvents();
    beeps = 0;
    spoken.clear();
  }

  // Keys from the input box that open a window: the window becomes the
  // active one, as it does for the user, before the next key.
  void keyOpening(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    key(k, m);
    for (QWidget* w : {static_cast<QWidget*>(existingWindow<frmHANI>(p)),
                       static_cast<QWidget*>(existingWindow<frmMSSG>(p))}) {
      if (w && w->isVisible()) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
      }
    }
  }
  // A key on the range window's entry box, which opens nothing.
  QLineEdit* entry() const { return existingWindow<frmHANI>(p)->Text5; }
  // A key on the range window's entry box.
  void hkey(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(entry(), k, m); }
  bool marking() const {
    const frmHANI* h = existingWindow<frmHANI>(p);
    return h && h->loaded() && p.opMode == OpMode::HTYU;
  }
  // The text of item i (1..3) of record r in openFive's file.
  std::string cellInFile(int r, int i) const { return file().substr(static_cast<size_t>((r - 1) * 256 + 2 + (i - 1) * 4), 4); }
};

}  // namespace vok::test
