/*
 * Shows the distance between two places and writes it into a row of the open file. An edit in one
 * of the four coordinate boxes recalculates distM, and writeDistances writes that stored figure. A
 * new item number in Text2 or Text4 reloads names and coordinates, which in turn sets off the
 * recalculation. The writing loop relies on this chain: it moves to the next place just by
 * changing Text4. The row numbers in Text3 and Text5 are read at the next load, not when they are
 * typed.
 */
#include "postal/FrmIK.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PlainMessage.h"
#include "platform/Twips.h"
#include "postal/Distance.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kIkCaption = QStringLiteral("A地点からの距離");

// Trimmed, so that no blanks around the number get into the box.
QString numBox(long long v) { return trimHalfBlanks(numText(v)); }

}  // namespace

FrmIK* FrmIK::instance(Program& p) {
  return windowOf<FrmIK>(p);
}

FrmIK* FrmIK::existing(const Program& p) { return existingWindow<FrmIK>(p); }

FrmIK::FrmIK(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmIK"));
  setWindowTitle(kIkCaption);
  // Closing deletes the window, so a later opening starts again from the values set in this
  // constructor.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(twipsToPx(7200), twipsToPx(5400));
  auto label = [this](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, 20);
    return l;
  };
  auto box = [this](const char* name, const QString& text, int x, int y) {
    auto* t = new QLineEdit(text, this);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(x, y, 110, 22);
    // Lets eventFilter see the focus arrive; the boxes other than Text1 pass through it without
    // effect.
    t->installEventFilter(this);
    return t;
  };
  Label1[0] = label(QStringLiteral("東経"), 100, 4, 110);
  Label1[1] = label(QStringLiteral("北緯"), 220, 4, 110);
  Label1[2] = label(QStringLiteral("地点A中心地"), 4, 28, 90);
  Label1[3] = label(QStringLiteral("地点B"), 4, 56, 90);
  // Sample places of no meaning.
  const char* const samples[] = {"139.44.28", "35.41.22", "135.30", "34.41"};
  // Even boxes hold longitudes and odd ones latitudes, with place A in the upper row: i = 3, the
  // latitude of B, lands at x 220, y 56.
  for (int i = 0; i < 4; ++i)
    Text1[static_cast<size_t>(i)] = box("Text1", QString::fromLatin1(samples[i]), 100 + (i % 2) * 120, 28 + (i / 2) * 28);
  Label2 = new QLabel(this);
  Label2->setGeometry(4, 84, 460, 110);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label3 = label(QStringLiteral("県名項目番号"), 4, 200, 120);
  Label4 = label(QStringLiteral("地点A(中心地)"), 4, 224, 110);
  Text2 = box("Text2", QStringLiteral("2"), 120, 224);
  Label9 = label({}, 240, 224, 220);
  Label5 = label(QStringLiteral("地点B"), 4, 252, 110);
  Text4 = box("Text4", QStringLiteral("2"), 120, 252);
  Label10 = label({}, 240, 252, 220);
  Label6 = label(QStringLiteral("緯度行番号"), 4, 280, 110);
  Text3 = box("Text3", {}, 120, 280);
  Label7 = label(QStringLiteral("経度行番号"), 4, 308, 110);
  Text5 = box("Text5", {}, 120, 308);
  Label11 = label(QStringLiteral("↓"), 60, 332, 20);
  Label8 = label(QStringLiteral("距離書き込み行番号"), 4, 356, 110);
  Text6 = box("Text6", {}, 120, 356);
  Command1 = new QPushButton(QStringLiteral("距離行に書き込み実行"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(250, 280, 200, 28);
  Command2 = new QPushButton(QStringLiteral("esc"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(250, 316, 200, 28);
  Check1 = new QCheckBox(QStringLiteral("順にB地点を変化書き込み"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(250, 356, 220, 24);

  // Connected only after the boxes have their sample texts, so filling them calculates nothing;
  // the call at the end of the constructor makes the first result.
  for (QLineEdit* t : Text1)
    connect(t, &QLineEdit::textChanged, this, [this] { CalcDistance(); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { itemBoxChanged(Text2); });
  connect(Text4, &QLineEdit::textChanged, this, [this] { itemBoxChanged(Text4); });
  connect(Command1, &QPushButton::clicked, this, [this] { writeDistances(); });
  connect(Command2, &QPushButton::clicked, this, [this] { close(); });
  QWidget* order[] = {Text1[0], Text1[1], Text1[2], Text1[3], Command1, Command2,
                      Text2,    Text3,    Text4,    Text5,    Text6,    Check1};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  // The record that is current when the window is created is offered as the row to write to.
  Text6->setText(numBox(p_.store.curREC));
  CalcDistance();
}

FrmIK::~FrmIK() = default;

void FrmIK::open() {
  show();
  bringForward(this);
  loadCoordinates();
}

void FrmIK::CalcDistance() {
  // The qualifier is needed: inside the class the plain name finds this method and not the free
  // function.
  const DistanceResult r = vok::CalcDistance(Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text());
  distM = r.distM;
  Label2->setText(r.text);
}

void FrmIK::loadCoordinates() {
  // Saved first, so that the rows read below include what was just typed into the current record.
  saveREC(p_);
  const int64_t count = p_.store.recordCount();
  const int items = p_.store.layout.itemCount;
  const int a = static_cast<int>(Val(Text2->text())), b = static_cast<int>(Val(Text4->text()));
  const auto latRow = static_cast<int64_t>(Val(Text3->text())), lonRow = static_cast<int64_t>(Val(Text5->text()));
  // Item 0 and the last item both count as valid, whereas rows start at 1.
  auto itemOk = [items](int i) { return i >= 0 && i <= items; };
  auto rowOk = [count](int64_t r) { return r >= 1 && r <= count; };
  // Record 1 supplies the names of the places; without it, or with an item out of range, the label
  // goes blank.
  Label9->setText(count >= 1 && itemOk(a) ? getItemR(p_, 1, a) : QString());
  Label10->setText(count >= 1 && itemOk(b) ? getItemR(p_, 1, b) : QString());
  // Only real places: a row or item that names none leaves its box as it is.
  const struct {
    size_t box;
    int64_t row;
    int item;
  } loads[] = {{0, lonRow, a}, {1, latRow, a}, {2, lonRow, b}, {3, latRow, b}};
  // With latitude row 5, longitude row 6 and item 3 for B, box 2 gets row 6 and box 3 gets row 5,
  // both from item 3. Each changed box recalculates, so distM fits all four once the loop is done.
  for (const auto& l : loads)
    if (rowOk(l.row) && itemOk(l.item)) Text1[l.box]->setText(getItemR(p_, l.row, l.item));
}

void FrmIK::itemBoxChanged(QLineEdit* box) {
  // Stops the change made below from running this handler again, since setText sends textChanged
  // too.
  if (loading_) return;
  const double v = Val(box->text());
  if (v < 0 || v > p_.store.layout.itemCount) {
    loading_ = true;
    box->setText(QStringLiteral("2"));
    loading_ = false;
    beep();
    return;
  }
  loadCoordinates();
}

// Moves without saving, so callers must have saved already. It also serves to show the current
// record afresh when given the current position.
void FrmIK::backTo(int64_t rec, int item) {
  p_.store.curItem = item;
  moveToRecord(p_, rec, RecordRule::WithNewRecord, SaveFirst::No);
  p_.dispREC(item);
}

// Writes distM into the item that Text4 names, in the row that Text6 names; with Check1 set it
// goes on through the following items. The item is both the place B and the column written to.
void FrmIK::writeDistances() {
  RecordStore& s = p_.store;
  saveREC(p_);
  const int64_t count = s.recordCount();
  const auto row = static_cast<int64_t>(Val(Text6->text()));
  // The row must be a record of the file or the one after the last.
  if (row < 1 || row > count + 1) {
    plainMessage(QStringLiteral("距離書き込み行番号は1から%1までの記録番号にしてください。").arg(count + 1), kIkCaption);
    Text6->setFocus();
    return;
  }
  const int64_t keptREC = s.curREC;
  const int keptItem = s.curItem;
  // The row after the last is allowed, so the distances can start a new record.
  moveToRecord(p_, row, RecordRule::WithNewRecord, SaveFirst::No);
  int item = static_cast<int>(Val(Text4->text()));
  for (;;) {
    s.curItem = item;
    p_.dispREC(item);
    // A new record has no old text to read, so nothing is asked for it.
    const QString old = s.curREC <= s.recordCount() ? getItemR(p_, s.curREC, item) : QString();
    // 6 writes and 2 stops the whole run; another answer leaves this item as it is and goes on. An
    // empty item counts as 6 without a question.
    int answer = 6;
    if (!trimHalfBlanks(old).isEmpty())
      answer = plainQuestion(QStringLiteral("すでにデータが書き込まれていますが上書きしますか？"),
                             QStringLiteral("上書きの確認"), false);
    if (answer == 2) {
      // The deletion is only queued by close(), so backTo can still run. Items written before the
      // stop were saved one by one and remain.
      close();
      backTo(keptREC, keptItem);
      return;
    }
    if (answer == 6) {
      setItemFromEdit(p_, distanceKmText(distM));
      saveREC(p_);
    }
    if (!Check1->isChecked()) {
      backTo(s.curREC, s.curItem);
      return;
    }
    ++item;
    // With five items and a start at 4, items 4 and 5 are handled; 6 ends the run and closes the
    // window.
    if (item > s.layout.itemCount) {
      backTo(s.curREC, s.curItem);
      close();
      return;
    }
    // This is what moves the calculation on: the change reloads the coordinates of B and renews
    // distM before the next pass writes it. It needs real row numbers in Text3 and Text5, and
    // blocking the signal would write the previous distance again.
    Text4->setText(numBox(item));
  }
}

bool FrmIK::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    // Selecting is put off until the focus event and the mouse press behind it are done, as these
    // would clear the selection. With the box as context, the timer is dropped if the box is
    // deleted first.
    for (QLineEdit* t : Text1)
      if (o == t) QTimer::singleShot(0, t, [t] { t->selectAll(); });
  }
  return QWidget::eventFilter(o, e);
}

void FrmIK::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape)
    close();
  else
    QWidget::keyPressEvent(e);
}

}  // namespace vok
