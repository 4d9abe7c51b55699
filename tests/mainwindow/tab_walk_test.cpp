// Every window the menus open walked by Tab as a keyboard user walks it:
// each enabled control is reached, the walk comes back to where it began,
// no control (a grid above all) holds the Tab key, and each stop speaks.
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include "form1_fixture_test.h"
#include "datatools/DataWindows.h"
#include "design/DesignWindows.h"
#include "editing/EditingWindows.h"
#include "files/FilesWindows.h"
#include "mainwindow/Menu.h"
#include "root/Composition.h"
#include "postal/PostalMenus.h"
#include "printing/PrintingState.h"
#include "scoring/ScoringMenus.h"
#include "speech/FileDialogSpeech.h"
#include "stats/StatsPort.h"
#include "views/ViewsWindows.h"

namespace vok::test {
namespace {

using Wiring = Form1::Wiring;

// What one window's walk found.
struct Walk {
  QString window;
  QStringList trapped;      // controls Tab did not leave
  QStringList silent;       // stops that said nothing
  QStringList unreached;    // enabled controls the cycle never reached
  bool cycled = false;      // back at the start
};

QString nameOf(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) n += u'[' + b->text() + u']';
  return n;
}

// The controls Tab may stop at in a window: the focus chain's members that
// take the focus by Tab and can have it now.
// An option group is one stop, its chosen option (the arrows move within it).
bool optionPassedOver(const QWidget* c) {
  const auto* r = qobject_cast<const QRadioButton*>(c);
  if (!r || r->isChecked()) return false;
  if (const QButtonGroup* g = r->group()) return g->exclusive() && g->checkedButton();
  if (!r->autoExclusive() || !r->parentWidget()) return false;
  for (const QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (o != r && o->isChecked() && o->autoExclusive()) return true;
  return false;
}
QList<QWidget*> tabStops(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* c : window->findChildren<QWidget*>())
    if (c->window() == window && !c->focusProxy() && (c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(window) &&
        c->isEnabled() && !optionPassedOver(c))
      out << c;
  return out;
}

class TabWalk : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Every subsystem's windows as the program has them; the spoken boxes
    // stay the test's scripted ones.
    installSubsystemWindows(p);
    // The open-file dialog speaks as in the program.
    installFileDialogSpeech(p);
  }

  // Tabs (or Shift+Tabs) round the window from its focused control.
  Walk walk(QWidget* window, bool back = false) {
    Walk r;
    r.window = nameOf(window);
    QWidget* start = window->focusWidget();
    if (!start || !start->isVisible()) {
      const QList<QWidget*> stops = tabStops(window);
      if (stops.isEmpty()) return r.cycled = true, r;
      start = stops.first();
      start->setFocus(Qt::TabFocusReason);
    }
    const QList<QWidget*> stops = tabStops(window);
    QSet<QWidget*> reached{start};
    QWidget* at = start;
    for (int n = 0; n <= stops.size() + 1; ++n) {
      spoken.clear();
      const size_t told = tp.messages.size();
      const Qt::KeyboardModifiers shift = back ? Qt::ShiftModifier : Qt::NoModifier;
      QTest::keyClick(at, Qt::Key_Tab, shift);
      QApplication::processEvents();
      QWidget* to = QApplication::focusWidget();
      if (to == at && tp.messages.size() > told && qobject_cast<QLineEdit*>(at)) {
        // A box that checks what it holds keeps the focus with a message:
        // a fitting value lets the walk go on.
        static_cast<QLineEdit*>(at)->setText(QStringLiteral("5"));
        spoken.clear();
        QTest::keyClick(at, Qt::Key_Tab, shift);
        QApplication::processEvents();
        to = QApplication::focusWidget();
      }
      if (to == at) {
        r.trapped << nameOf(at);
        break;
      }
      if (!to || to->window() != window) break;  // the walk left the window: not a cycle
      if (spoken.isEmpty()) r.silent << nameOf(to);
      at = to;
      reached.insert(at);
      if (at == start) {
        r.cycled = true;
        break;
      }
    }
    // An option group is reached when one of its options is.
    auto groupOf = [](QWidget* c) -> const QObject* {
      auto* o = qobject_cast<QRadioButton*>(c);
      if (!o) return c;
      if (o->group()) return o->group();
      return o->autoExclusive() ? static_cast<const QObject*>(o->parentWidget()) : c;
    };
    QSet<const QObject*> reachedGroups;
    for (QWidget* c : reached) reachedGroups.insert(groupOf(c));
    for (QWidget* s : stops)
      if (!reachedGroups.contains(groupOf(s))) r.unreached << nameOf(s);
    return r;
  }
  // Both ways round; what went wrong, or nothing.
  QString faults(QWidget* window) {
    QString out;
    for (const bool back : {false, true}) {
      const Walk r = walk(window, back);
      if (r.trapped.isEmpty() && r.silent.isEmpty() && r.unreached.isEmpty() && r.cycled) continue;
      out += (back ? QStringLiteral(" Shift+Tab:") : QStringLiteral(" Tab:")) + QStringLiteral(" trapped:") +
             r.trapped.join(u',') + QStringLiteral(" silent:") + r.silent.join(u',') + QStringLiteral(" unreached:") +
             r.unreached.join(u',') + (r.cycled ? QString() : QStringLiteral(" no cycle"));
    }
    return out;
  }
};

TEST_F(TabWalk, EveryWindowTheMenusOpen) {
  open({4, 6, 3, 3}, {"0001alpha 12 34", "0002beta  56 78", "0003gamma 9  10"});
  p.talkLevel = 1;
  p.talkInterval = 0;
  // Entries that end the program or leave the main window.
  const QSet<QString> skipped{QStringLiteral("mnuEND")};

  QStringList found;
  QSet<QString> walked;
  QSet<QWidget*> kept;
  for (QWidget* w : QApplication::topLevelWidgets()) kept.insert(w);
  for (const QString& name : f->menuNames()) {
    if (f->menuWiring(name) != Wiring::Command || skipped.contains(name)) continue;
    QAction* a = f->menuAction(name);
    if (!a->isEnabled()) continue;
    // The reading menu's entries change how the program speaks: each
    // window is heard with speech on, by the clipboard.
    p.talkLevel = 1;
    p.talkInterval = 0;
    p.talkOut = 0;
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before.insert(w);
    // A window shown modally is walked and closed from inside its own wait.
    QTimer modal;
    QObject::connect(&modal, &QTimer::timeout, [&] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isActiveWindow()) return;
      modal.stop();
      if (const QString fault = faults(m); !fault.isEmpty()) found << name + u' ' + nameOf(m) + fault;
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject(); else m->close();
    });
    modal.start(20);
    a->trigger();
    QApplication::processEvents();
    modal.stop();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || before.contains(w) || qobject_cast<QMenu*>(w)) continue;
      if (walked.contains(nameOf(w))) {
        w->close();
        continue;
      }
      walked.insert(nameOf(w));
      w->activateWindow();
      if (!QTest::qWaitForWindowActive(w, 500)) {
        found << name + u' ' + nameOf(w) + QStringLiteral(" not active");
        w->close();
        continue;
      }
      QApplication::processEvents();
      if (const QString fault = faults(w); !fault.isEmpty()) found << name + u' ' + nameOf(w) + fault;
      w->close();
    }
    QApplication::processEvents();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f, 500)) << name.toStdString();
    box()->setFocus();
  }
  // The windows the walk opened go with it.
  QList<QPointer<QWidget>> opened;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!kept.contains(w) && !w->parentWidget()) opened << w;
  for (const QPointer<QWidget>& w : opened) delete w.data();
  QApplication::processEvents();
  RecordProperty("walked", QStringList(walked.values()).join(u' ').toStdString());
  for (const QString& fault : found) ADD_FAILURE() << fault.toStdString();
  EXPECT_GT(walked.size(), 20);
}

}  // namespace
}  // namespace vok::test
