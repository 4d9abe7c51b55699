/*
 * Runs a three-way analysis of variance on the open file, shows its table and writes it to the
 * results file. Each design button leads to runCrossed or runNested, which ask for the items, read
 * the cells as text into a request, pass it to the calculation and show the grid that comes back.
 * designFlag records the design: 1 crossed, 2 several subjects per cell, 3 the same subjects
 * throughout, 4 different subjects for each level of A. The output is built from the grid and
 * labels, not from the data, so flag, grid and labels must describe the same run. A cancelled or
 * stopped run sets the flag to 0, which blocks output.
 */
#include "stats/inference/FrmBunsan3.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <cmath>

#include "app/OpMode.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/TextViewer.h"
#include "speech/WindowRelease.h"
#include "stats/frmOUTF.h"
#include "stats/inference/AnovaWindow.h"
#include "stats/inference/ThreeWayNested.h"
#include "stats/inference/ThreeWayOneValue.h"
#include "stats/inference/ThreeWayReplicated.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Each of the four values is converted by itself, so the layout in the constructor can stay in
// twips throughout.
QRect twips(int left, int top, int width, int height) {
  return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

const QString kOutside = QStringLiteral("1以上、項目数範囲の値を入力してください");
const QString kInRegion = QStringLiteral("分析対象項目に含まれます");
const QString kGroupRule = QStringLiteral("群分けデータは1-255の連続するデータであること(ctrl+Lで項目選択できます)");

// The help sections, in the order of the design buttons Command1, 2, 3, 7.
const QString kHelpTitles[] = {
    QStringLiteral("処理×処理×処理"),
    QStringLiteral("処理×処理×被検体..Ⅰ"),
    QStringLiteral("処理×処理×被検体..Ⅱ"),
    QStringLiteral("処理×処理×処理(被検体が処理セル内に複数配置)"),
};

// Selects the first whole-word occurrence of word in box and brings it into
// view; nothing when there is none.
void selectWholeWord(QPlainTextEdit* box, const QString& word) {
  // An occurrence counts only when neither neighbour is a letter or digit. Looking for "AB" in
  // "xAB AB", the hit at 1 is passed over because of the x, the search resumes at 2, and the hit
  // at 4 is selected.
  const QString t = box->toPlainText();
  // The bounds test makes the start and end of the text count as word edges, and keeps t[i] from
  // being read outside the string.
  const auto wordChar = [&t](qsizetype i) { return i >= 0 && i < t.size() && t[i].isLetterOrNumber(); };
  for (qsizetype at = t.indexOf(word); at >= 0; at = t.indexOf(word, at + 1)) {
    if (wordChar(at - 1) || wordChar(at + word.size())) continue;
    // textCursor() returns a copy, so the selection built on it shows only after setTextCursor.
    // The first setPosition drops the anchor and the second, with KeepAnchor, stretches the
    // selection to the end of the word.
    QTextCursor c = box->textCursor();
    c.setPosition(static_cast<int>(at));
    c.setPosition(static_cast<int>(at + word.size()), QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    box->ensureCursorVisible();
    return;
  }
}

QString number(int64_t n) { return QString::number(n); }

}  // namespace

QString threeWayHelpFile() { return QStringLiteral("rat.txt"); }

FrmBunsan3* FrmBunsan3::existing(Program& p) { return anovaWindowOf<FrmBunsan3>(p, false); }

FrmBunsan3* FrmBunsan3::instance(Program& p) { return anovaWindowOf<FrmBunsan3>(p, true); }

FrmBunsan3::FrmBunsan3(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmBunsan3"));
  setWindowTitle(QStringLiteral("3元配置分散分析"));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  const auto label = [this](const QString& text, QRect at) {
    auto* l = new QLabel(text, this);
    l->setGeometry(at);
    return l;
  };
  const auto button = [this](const QString& text, QRect at) {
    // Enter presses the focused button.
    auto* b = new QPushButton(text, this);
    b->setGeometry(at);
    return b;
  };
  Label3 = label(QStringLiteral("実行ボタン"), twips(120, 300, 1020, 240));
  Command1 = button(QStringLiteral("処理A×処理B×処理C"), twips(1200, 240, 2940, 360));
  Command4 = button(QStringLiteral("ヘルプ"), twips(4200, 240, 660, 360));
  Command2 = button(QStringLiteral("処理A×処理B×被験体C･･Ⅰ"), twips(4920, 240, 2940, 360));
  Command5 = button(QStringLiteral("ヘルプ"), twips(7920, 240, 660, 360));
  Command7 = button(QStringLiteral("処理A×処理B×処理C(ｾﾙ内複数Ss)"), twips(1200, 600, 2940, 360));
  Command8 = button(QStringLiteral("ヘルプ"), twips(4200, 600, 660, 360));
  Command3 = button(QStringLiteral("処理A×処理B×被験体C･･Ⅱ"), twips(4920, 600, 2940, 360));
  Command6 = button(QStringLiteral("ヘルプ"), twips(7920, 600, 660, 360));
  Label2 = label(QStringLiteral("Ⅰ･･処理A各水準で同一被験体 Ⅱ･･処理A各水準で異なる被験体 "), twips(1200, 1020, 7380, 240));
  Label4 = label(QStringLiteral("項目"), twips(120, 1320, 480, 240));
  Label5 = label(QString(), twips(600, 1320, 2400, 240));
  Label6 = label(QStringLiteral("記録"), twips(120, 1620, 480, 240));
  Label7 = label(QString(), twips(600, 1620, 720, 240));
  Label8 = label(QStringLiteral("～"), twips(1320, 1620, 240, 240));
  Label9 = label(QString(), twips(1560, 1620, 720, 240));
  Label10 = label(QStringLiteral("帰属指定項目"), twips(3120, 1320, 1440, 240));
  Label11 = label(QStringLiteral("処理A"), twips(3120, 1620, 600, 240));
  Label12 = label(QString(), twips(3720, 1620, 1500, 240));
  Label13 = label(QStringLiteral("処理B"), twips(3120, 1920, 600, 240));
  Label14 = label(QString(), twips(3720, 1920, 1500, 240));
  Label15 = label(QStringLiteral("処理C"), twips(3120, 2220, 600, 240));
  Label16 = label(QString(), twips(3720, 2220, 1500, 240));
  Command9 = button(QStringLiteral("KEKKA出力"), twips(5280, 1680, 1260, 360));
  Command10 = button(QStringLiteral("ホルダ変更"), twips(6600, 1680, 1020, 360));
  Command11 = button(QStringLiteral("中止(esc)"), twips(7680, 1680, 900, 360));
  Label1 = label(QStringLiteral("結果"), twips(120, 2520, 600, 240));
  Grid1 = new QTableWidget(9, 5, this);
  Grid1->setGeometry(twips(120, 2820, 8460, 3000));
  // The result table is heard by the label over it.
  Label1->setBuddy(Grid1);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setTabKeyNavigation(false);
  // The table put up before the first run has headings and source names but blank value cells. The
  // blank cell at row 1, column 1 is what output() tests, so a newly opened window has nothing to
  // write.
  AnovaTable t(9);
  t[0] = threeWayHeadings();
  const char16_t* sources[] = {u"主効果A", u"主効果B", u"主効果C", u"交互作用AB", u"交互作用AC", u"交互作用BC", u"誤差", u"全体"};
  for (size_t r = 1; r < 9; ++r) t[r][0] = QString::fromUtf16(sources[r - 1]);
  showGrid(t);
  resize(twipsToPx(8760), twipsToPx(6000));

  // The flag must be set before the call, because runCrossed serves three designs and reads it to
  // choose its questions and its calculation. runNested sets its own.
  connect(Command1, &QPushButton::clicked, this, [this] {
    designFlag = 1;
    runCrossed();
  });
  connect(Command2, &QPushButton::clicked, this, [this] {
    designFlag = 3;
    runCrossed();
  });
  connect(Command7, &QPushButton::clicked, this, [this] {
    designFlag = 2;
    runCrossed();
  });
  connect(Command3, &QPushButton::clicked, this, [this] { runNested(); });
  // Each number is an index into kHelpTitles. The titles follow the design buttons, not the help
  // buttons, so Command6 beside Command3 takes 2 and Command8 beside Command7 takes 3.
  const std::pair<QPushButton*, int> helps[] = {{Command4, 0}, {Command5, 1}, {Command6, 2}, {Command8, 3}};
  for (const auto& [b, k] : helps) {
    // The init-captures copy the button and the index, since the loop variables are gone by the
    // time a click arrives.
    connect(b, &QPushButton::clicked, this, [this, b = b, k = k] { help(b, kHelpTitles[k]); });
  }
  connect(Command9, &QPushButton::clicked, this, [this] { output(); });
  connect(Command10, &QPushButton::clicked, this, [this] { chooseFolder(); });
  connect(Command11, &QPushButton::clicked, this, [this] {
    // The program reference is taken out of the window first, so that nothing of the window is
    // needed after close().
    Program& p = p_;
    close();
    p.refreshALL(0);
  });
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
}

void FrmBunsan3::showWindow() {
  show();
  bringForward(this);
}

// Esc, the cancel button and a data error all end here, so the main window is refreshed however
// this one is closed. releaseAfterRuns comes last because it may let the window go.
void FrmBunsan3::closeEvent(QCloseEvent* e) {
  p_.refreshALL(0);
  e->accept();
  releaseAfterRuns(this);
}

// Esc reaches a dialog as reject(); passing it to close() makes it go through closeEvent like the
// other ways out.
void FrmBunsan3::reject() { close(); }

// Replaces the whole table. The designs return different numbers of rows, so old cells are cleared
// and the row count is set both up and down; a shorter table leaves no rows of a longer one
// behind.
void FrmBunsan3::showGrid(const AnovaTable& t) {
  // One repaint for the whole table.
  Grid1->setUpdatesEnabled(false);
  // The returned width is not used, as the grid has a fixed geometry in this window.
  sizeAnovaColumns(Grid1, {12, 12, 12, 13, 12});
  Grid1->clearContents();
  Grid1->setRowCount(static_cast<int>(t.size()));
  for (size_t r = 0; r < t.size(); ++r)
    for (size_t c = 0; c < 5; ++c) {
      auto* it = new QTableWidgetItem(t[r][c]);
      // Headings and source names cannot be selected; only the value cells can.
      if (r == 0 || c == 0) it->setFlags(it->flags() & ~Qt::ItemIsSelectable);
      Grid1->setItem(static_cast<int>(r), static_cast<int>(c), it);
    }
  Grid1->setUpdatesEnabled(true);
}

// The item number indexes itemName directly, without subtracting 1, so it must already have been
// checked against the item count. Item 3 gives "3:" and its trimmed name.
QString FrmBunsan3::itemCaption(int item) const {
  return number(item) + u':' + p_.store.layout.itemName[static_cast<size_t>(item)].trimmed();
}

// A stop that names no record keeps the cursor on the current one and moves only the item. The
// flag is reset before anovaDataError, because that call closes this window.
void FrmBunsan3::stopRun(const ThreeWayStop& s) {
  designFlag = 0;
  anovaDataError(p_, this, s.message, s.title, s.rec.value_or(p_.store.curREC), s.item);
}

// Reads one or more data items per record together with three grouping items, for designs 1, 2 and
// 3. With no marked range the user names one data item; otherwise the marked items are used and
// that question is skipped.
void FrmBunsan3::runCrossed() {
  // A value just typed counts.
  saveREC(p_);
  const RecordStore& s = p_.store;
  const int itemCount = s.layout.itemCount;
  const int flag = designFlag;
  AnovaRegion region = anovaRegion(p_, s.curItem, s.curItem);
  // An earlier table stays in view after a cancel, but with the flag at 0 output() will not write
  // it under the wrong design.
  const auto cancel = [this] { designFlag = 0; };
  if (s.rangeMode == 0) {
    const int ana = anovaAskItem(p_, QStringLiteral("対象となるデータの項目番号を指定してください。(ctrl+Lで項目選択できます)"),
                                 QStringLiteral("分析対象項目の指定"), numText(static_cast<long long>(s.curItem)),
                                 [&](int v) { return v < 1 || v > itemCount ? kOutside : QString(); });
    // The refusal rejects numbers below 1, so 0 can only mean a blank or cancelled answer. The
    // same holds for the questions below.
    if (ana == 0) return cancel();
    region.firstItem = region.lastItem = ana;
  }
  const QString def = numText(static_cast<long long>(itemCount));
  // A data item cannot also serve as a grouping item. With data items 4..6 of 8, the answer 5 is
  // refused as part of the data, 9 as outside the file, and 7 is accepted. It reads region, so the
  // data items must be settled before the first grouping question.
  const auto groupRefusal = [&](int v) {
    if (v >= region.firstItem && v <= region.lastItem) return kInRegion;
    return v < 1 || v > itemCount ? kOutside : QString();
  };
  const int grpA = anovaAskItem(
      p_,
      flag == 2 ? QStringLiteral("処理A群の帰属を示す項目番号を指定してください。") + kGroupRule
                : QStringLiteral("処理A群の帰属を示す項目番号を指定してください(ctrl+Lで項目参照できます)。") + kGroupRule,
      QStringLiteral("処理A群分け項目の指定"), def, groupRefusal);
  if (grpA == 0) return cancel();
  const int grpB = anovaAskItem(p_, QStringLiteral("処理B群の帰属を示す項目番号を指定してください。") + kGroupRule,
                                QStringLiteral("処理B群分け項目の指定"), def, [&](int v) {
                                  // The shared check runs first and the comparison with the
                                  // earlier answer second. As the question for C also compares
                                  // with both A and B, the three grouping items always differ.
                                  const QString no = groupRefusal(v);
                                  if (!no.isEmpty()) return no;
                                  return v == grpA ? QStringLiteral("処理A帰属指定項目と同じです") : QString();
                                });
  if (grpB == 0) return cancel();
  // In design 3 the third factor is the subject. Each subject number then recurs once for every
  // combination of A and B: with 2 and 3 levels, a subject has 6 records.
  const bool subjects = flag == 3;
  const int grpC = anovaAskItem(
      p_,
      subjects ? QStringLiteral("被験者(C)番号を示す項目番号を指定してください。被験者番号は1より順に割り当てられていること。"
                                "処理A,B実験条件で同一被験者が使われるので､同一被験者番号はA×B水準数個あることになります。"
                                "(ctrl+Lで項目選択できます)")
               : QStringLiteral("処理C群の帰属を示す項目番号を指定してください。") + kGroupRule,
      subjects ? QStringLiteral("被験者(C)番号項目の指定") : QStringLiteral("処理C群分け項目の指定"), def, [&](int v) {
        const QString no = groupRefusal(v);
        if (!no.isEmpty()) return no;
        return v == grpA || v == grpB ? QStringLiteral("処理A又は処理B帰属指定項目と同じです") : QString();
      });
  if (grpC == 0) return cancel();

  // groups and values grow together, one entry per record, so entry k of both belongs to record
  // firstRec + k. firstRec, firstItem and grpItem travel along so that a position in the request
  // can be traced to its place in the file.
  CrossedRequest req;
  req.firstRec = region.firstRec;
  req.grpItem = {grpA, grpB, grpC};
  req.firstItem = region.firstItem;
  for (int64_t rec = region.firstRec; rec <= region.lastRec; ++rec) {
    const Bytes row = getREC(p_, rec);
    req.groups.push_back({itemText(p_, row, grpA), itemText(p_, row, grpB), itemText(p_, row, grpC)});
    std::vector<QString>& line = req.values.emplace_back();
    for (int i = region.firstItem; i <= region.lastItem; ++i) line.push_back(itemText(p_, row, i));
  }
  const ThreeWayResult res = flag == 2 ? threeWayReplicated(req) : threeWayOneValue(req, subjects);
  // Nothing on the window has changed up to here. Grid and labels are replaced only by a run that
  // succeeded, which keeps them describing the same analysis for output().
  if (res.stop) return stopRun(*res.stop);
  showGrid(res.grid);
  Label5->setText(itemCaption(region.firstItem));
  Label7->setText(number(region.firstRec));
  Label9->setText(number(region.lastRec));
  Label12->setText(itemCaption(grpA));
  Label14->setText(itemCaption(grpB));
  Label16->setText(itemCaption(grpC));
}

// Here the levels of B are the data items themselves, so a record carries one value for each level
// and only A needs a grouping item. Items 3..6, for example, make four levels of B.
void FrmBunsan3::runNested() {
  designFlag = 4;
  saveREC(p_);
  const RecordStore& s = p_.store;
  const int itemCount = s.layout.itemCount;
  AnovaRegion region = anovaRegion(p_, s.curItem, s.curItem);
  const auto cancel = [this] { designFlag = 0; };
  if (s.rangeMode == 0) {
    const int first = anovaAskItem(p_, QStringLiteral("対象となるデータの項目番号の最初を指定してください。(ctrl+Lで項目選択できます)"),
                                   QStringLiteral("分析対象項目の指定(先頭項目)"), numText(static_cast<long long>(s.curItem)),
                                   [&](int v) { return v < 1 || v > itemCount ? kOutside : QString(); });
    if (first == 0) return cancel();
    const int last = anovaAskItem(p_, QStringLiteral("対象となるデータの項目番号の最後を指定してください。(ctrl+Lで項目選択できます)"),
                                  QStringLiteral("分析対象項目の指定(最終項目)"), numText(static_cast<long long>(first)),
                                  [&](int v) {
                                    // The last item must lie after the first, so the answers give
                                    // at least two levels of B.
                                    return v <= first || v > itemCount
                                               ? QStringLiteral("最初の項目より後で、項目数範囲の値を入力してください")
                                               : QString();
                                  });
    if (last == 0) return cancel();
    region.firstItem = first;
    region.lastItem = last;
  }
  const int grp = anovaAskItem(p_, QStringLiteral("処理A群の帰属を示す項目番号を指定してください。") + kGroupRule,
                               QStringLiteral("処理A群分け項目の指定"), numText(static_cast<long long>(itemCount)), [&](int v) {
                                 if (v >= region.firstItem && v <= region.lastItem) return kInRegion;
                                 return v < 1 || v > itemCount ? kOutside : QString();
                               });
  if (grp == 0) return cancel();

  NestedRequest req;
  req.firstRec = region.firstRec;
  req.grpItem = grp;
  req.firstItem = region.firstItem;
  // When the region is too wide, both lists stay empty and threeWayNested is still called;
  // firstItem and lastItem tell it the width.
  req.lastItem = region.lastItem;
  // More data items than levels of B allowed are refused before they are read.
  if (region.columns() <= kMaxLevel)
    for (int64_t rec = region.firstRec; rec <= region.lastRec; ++rec) {
      const Bytes row = getREC(p_, rec);
      req.groups.push_back(itemText(p_, row, grp));
      std::vector<QString>& line = req.values.emplace_back();
      for (int i = region.firstItem; i <= region.lastItem; ++i) line.push_back(itemText(p_, row, i));
    }
  const ThreeWayResult res = threeWayNested(req);
  if (res.stop) return stopRun(*res.stop);
  showGrid(res.grid);
  // output() copies this text into the block as it stands; items 3 to 6 read "3～:6".
  Label5->setText(number(region.firstItem) + QStringLiteral("～:") + number(region.lastItem));
  Label7->setText(number(region.firstRec));
  Label9->setText(number(region.lastRec));
  Label12->setText(itemCaption(grp));
  // This design has no grouping items for B and C, so captions left by an earlier crossed run are
  // removed.
  Label14->clear();
  Label16->clear();
}

// Opens the help text at the section for one design, just below the button pressed. appDir is
// joined to the file name without a separator, so it must end with one. An unreadable file is
// reported before the viewer is resized, moved or shown.
void FrmBunsan3::help(QPushButton* button, const QString& title) {
  frmHelp* h = frmHelp::instance(p_);
  const QString path = p_.appDir + threeWayHelpFile();
  if (!h->loadFile(path)) {
    beep();
    p_.msgOK(path + QStringLiteral("が読めません。"), QStringLiteral("ヘルプ"));
    return;
  }
  // Each press widens the viewer by a tenth while it stays loaded.
  h->resize(static_cast<int>(std::lround(h->width() * 1.1)), h->height());
  h->move(x(), y() + button->y() + button->height() + twipsToPx(320));
  h->showModeless();
  // Selecting comes last, so the scroll to the section works with the viewer's new size.
  selectWholeWord(h->RichTextBox1, title);
}

// writeAnovaBlock asks the folder window only while opMode holds this value, so showing the window
// alone would not redirect the output. A successful output clears the mode again, which makes the
// choice good for one block.
void FrmBunsan3::chooseFolder() {
  p_.opMode = OpMode::BUNSAN;
  frmOUTF::showFor(p_);
  if (frmOUTF* f = frmOUTF::existing(p_))
    f->move(x() + Command10->x(), y() + Command10->y() + Command10->height() + twipsToPx(310));
}

// Writes the table last shown as one block of the results file. Each design supplies its head, row
// labels and closing note, while the figures are taken from the grid cells as text, so the file
// agrees with what is on screen.
void FrmBunsan3::output() {
  const QTableWidgetItem* first = Grid1->item(1, 1);
  if (designFlag == 0 || !first || first->text().trimmed().isEmpty()) {
    beep();
    return;
  }
  const int flag = designFlag;
  const auto cellText = [this](int r, int c) {
    const QTableWidgetItem* it = Grid1->item(r, c);
    return it ? it->text() : QString();
  };
  const auto tableLine = [&](const QString& label, int row) {
    // Column 0 of the grid is left out; the longer label from the list takes its place, already
    // padded with blanks.
    QString l = label;
    for (int c = 1; c <= 4; ++c) l += u' ' + cellText(row, c);
    return l;
  };
  const QString r78(78, u'-');
  const QString heading = QString(28, u'-') + QStringLiteral("分散分析表") + QString(41, u'-');
  const QString columns = QStringLiteral(
      "変動因\u3000  \u3000\u3000       \u3000  平方和\u3000   \u3000\u3000自由度   \u3000 平均平方     \u3000\u3000\u3000\u3000F\u3000\u3000\u3000");
  const auto blanks = [](int n) { return QString(n, u' '); };
  AnovaHead head;
  QStringList labels;
  QString itemTail = QStringLiteral("..処理対象項目"), note;
  // At 7 the rule falls before the total in the eight-row tables of designs 1 and 3, and before
  // the within-cell error in the nine-row table of design 2.
  int ruleAfter = 7;  // a rule before this row (from 0), -1 none
  if (flag == 4) {
    head = {QStringLiteral("三元配置 処理A×処理B×被験者C　"),
            {QStringLiteral("　　　処理A各水準に異なる被験者が使われる場合"),
             QStringLiteral("　　　　cf.実験群とコントロール群(処理A)の学習試行(処理B)等の実験に適合")},
            70};
    labels = {QStringLiteral("処理A主効果") + blanks(6), QStringLiteral("処理B主効果") + blanks(6),
              QStringLiteral("処理A×B交互作用") + blanks(1), QStringLiteral("被験者(C)") + blanks(7),
              QStringLiteral("処理B×C交互作用") + blanks(1), QStringLiteral("全体") + blanks(12)};
    itemTail = QStringLiteral("..処理対象項目(処理B）");
    note = QStringLiteral("A主効果のF値算出の分母は処理Cの平均平方.BとABではBCの平均平方");
    // The nested table has only six rows and gets no rule inside it.
    ruleAfter = -1;
  } else if (flag == 2) {
    head.title = QStringLiteral("三元配置 処理×処理×処理(実験セル内複数Ss)　");
    labels = {QStringLiteral("処理A主効果") + blanks(9),       QStringLiteral("処理B主効果") + blanks(9),
              QStringLiteral("処理C主効果") + blanks(9),       QStringLiteral("処理A×B交互作用") + blanks(4),
              QStringLiteral("処理A×C交互作用") + blanks(4),   QStringLiteral("処理B×C交互作用") + blanks(4),
              QStringLiteral("処理A×B×C交互作用") + blanks(1), QStringLiteral("ｾﾙ内誤差 (個体差)") + blanks(3),
              QStringLiteral("全体") + blanks(15)};
    note = QStringLiteral("F値の分母はｾﾙ内誤差の平均平方");
  } else {
    if (flag == 1) {
      head.title = QStringLiteral("三元配置 処理×処理×処理　");
      note = QStringLiteral("F値の分母は誤差の平均平方");
    } else {
      head.title = QStringLiteral("三元配置 処理A×処理B×被験者C　");
      head.notes = {QStringLiteral("　　　処理A、B各水準に同一被験者が使われる場合")};
      note = QStringLiteral("主効果AおよびBのF値算出時の分母はそれぞれACおよびBCの平均平方");
    }
    // The blanks even out display width, not character count. Counting full-width characters, ×
    // among them, as two, "処理A主効果" takes 11 columns plus 6 blanks and "処理A×B交互作用" 16 plus 1, both
    // 17.
    labels = {QStringLiteral("処理A主効果") + blanks(6),     QStringLiteral("処理B主効果") + blanks(6),
              QStringLiteral("処理C主効果") + blanks(6),     QStringLiteral("処理A×B交互作用") + blanks(1),
              QStringLiteral("処理A×C交互作用") + blanks(1), QStringLiteral("処理B×C交互作用") + blanks(1),
              QStringLiteral("誤差") + blanks(12),           QStringLiteral("全体") + blanks(12)};
  }
  const QString items = Label5->text(), recs = Label7->text() + QStringLiteral("～") + Label9->text(),
                group = Label12->text();
  // The wait for another run's block lets the event loop run: a close then
  // leaves the window to the lines written from its grid.
  HandlerRun run(this);
  // The lambda captures locals by reference, which holds because writeAnovaBlock calls it before
  // returning. A failed write is already reported there, so the result is not looked at.
  writeAnovaBlock(p_, head, [&](ResultsFile& out) {
    out.line(items + itemTail);
    out.line(recs + QStringLiteral("..処理対象記録"));
    out.line(group + QStringLiteral("..処理A帰属指定項目"));
    out.line(heading);
    out.line(columns);
    out.line(r78);
    for (int k = 0; k < labels.size(); ++k) {
      if (k == ruleAfter) out.line(r78);
      // Row 0 of the grid holds the headings, so labels[0] goes with row 1. The labels must keep
      // the row order of the calculation's grid, and their number decides how many rows are
      // written.
      out.line(tableLine(labels[k], k + 1));
    }
    out.line(r78);
    out.line(note);
  });
}

}  // namespace vok
