// Address labels: the questions answered by real keys, the geometry of a
// sheet, address splits and the honorific, stops per page and by the
// progress window, the records printed, and the document ended however the
// run ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "PrintFixture.h"
#include "printing/AddressLabels.h"
#include "speech/MessageBoxes.h"

using namespace vok;
using namespace vok::test;

namespace {

// Types text as keys; a character outside ASCII comes as the key event an
// input method would send.
void typeText(QWidget* w, const QString& text) {
  for (QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(w, ch.toLatin1());
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

// Answers the modal boxes in turn with keys: a text typed into the input
// box and Enter, "<enter>" (the default), "<esc>", or keys for the question
// box ("y", "n").
class KeyScript {
 public:
  explicit KeyScript(QStringList steps) : steps_(std::move(steps)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  ~KeyScript() {
    EXPECT_TRUE(steps_.isEmpty()) << "answers left: " << steps_.join(',').toStdString();
    EXPECT_FALSE(unexpected_) << "a box the script did not expect";
  }
  QStringList titles;  // of the boxes answered, in order

 private:
  void tick() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || !w->isActiveWindow() || w == last_) return;
    last_ = w;
    if (steps_.isEmpty()) {
      unexpected_ = true;
      w->close();
      return;
    }
    const QString s = steps_.takeFirst();
    titles << w->windowTitle();
    QWidget* target = ModalDriver::keyTarget(w);
    if (s == QLatin1String("<esc>")) {
      QTest::keyClick(target, Qt::Key_Escape);
    } else if (auto* tin = qobject_cast<frmTin*>(w)) {
      if (s != QLatin1String("<enter>")) {
        QTest::keyClick(tin->Text1, Qt::Key_End);
        QTest::keyClick(tin->Text1, Qt::Key_Home, Qt::ShiftModifier);
        typeText(tin->Text1, s);
      }
      QTest::keyClick(tin->Text1, Qt::Key_Return);
    } else {
      typeText(target, s);
    }
  }
  QStringList steps_;
  QTimer timer_;
  QPointer<QWidget> last_;
  bool unexpected_ = false;
};

LabelParams params(int across, int down, bool stop = false) {
  LabelParams a;
  a.nameItem = 0;
  a.zipItem = 1;
  a.addressItem = 2;
  a.honorificItem = 3;
  a.across = across;
  a.down = down;
  a.stopPerPage = stop;
  return a;
}

// Records of name, postal code, address and honorific.
std::vector<std::vector<std::string>> people(int n) {
  std::vector<std::vector<std::string>> out;
  for (int i = 1; i <= n; ++i)
    out.push_back({"N" + std::to_string(i), "123-000" + std::to_string(i % 10), "A" + std::to_string(i), ""});
  return out;
}

struct LabelDoc : PrintDoc {
  explicit LabelDoc(int records) : PrintDoc({10, 8, 40, 6}, people(records)) {}
  // The names printed, page by page.
  QStringList names(size_t doc = 0) const {
    QStringList out;
    for (const QString& t : printed(doc).texts())
      if (t.endsWith(QStringLiteral("様"))) out << t.section(u' ', 0, 0);
    return out;
  }
};

TEST(Labels, QuestionsByRealKeys) {
  LabelDoc d(3);
  installDialogWindows(d.p);
  const QString items = QStringLiteral("印字項目番号の指定");
  {
    // Cancel at the name item ends.
    KeyScript keys({QStringLiteral("<esc>")});
    LabelParams a;
    EXPECT_EQ(askLabelParams(d.p, a), LabelChoice::Cancelled);
    EXPECT_EQ(keys.titles, QStringList{items});
  }
  {
    // Cancel at the postal-code item starts again; a number out of range
    // and a fraction are asked again; a non-number reads 0; 8 across is
    // refused; 0 across hands the items to the postcard windows.
    KeyScript keys({QStringLiteral("1"), QStringLiteral("<esc>"), QStringLiteral("０"), QStringLiteral("9"),
                    QStringLiteral("1.5"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("abc"),
                    QStringLiteral("8"), QStringLiteral("0")});
    LabelParams a;
    EXPECT_EQ(askLabelParams(d.p, a), LabelChoice::Postcards);
    EXPECT_EQ(keys.titles, QStringList(8, items) + QStringList(2, QStringLiteral("よこラベル数")));
    EXPECT_EQ(a.nameItem, 0);
    EXPECT_EQ(a.zipItem, 1);
    EXPECT_EQ(a.addressItem, 2);
    EXPECT_EQ(a.honorificItem, 0);
    EXPECT_EQ(a.across, 0);
    EXPECT_TRUE(d.rec->docs.empty());
  }
  {
    // Down 1 and 8 are refused, 7 taken; the page size by its defaults;
    // "no" to the stop per page.
    KeyScript keys({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("7"),
                    QStringLiteral("<enter>"), QStringLiteral("<enter>"), QStringLiteral("n")});
    LabelParams a;
    EXPECT_EQ(askLabelParams(d.p, a), LabelChoice::Labels);
    EXPECT_EQ(keys.titles.mid(4), QStringList({QStringLiteral("よこラベル数"), QStringLiteral("縦ラベル数"),
                                               QStringLiteral("縦ラベル数"), QStringLiteral("縦ラベル数"),
                                               QStringLiteral("1ﾍﾟｰｼﾞ幅"), QStringLiteral("1頁長)"),
                                               QStringLiteral("はい／いいえ／ｷｬﾝｾﾙ")}));
    EXPECT_EQ(a.across, 7);
    EXPECT_EQ(a.down, 7);
    EXPECT_EQ(a.honorificItem, 3);
    EXPECT_DOUBLE_EQ(a.pageWidthMm, 210);
    EXPECT_DOUBLE_EQ(a.pageLengthMm, 297);
    EXPECT_FALSE(a.stopPerPage);
  }
  {
    // Cancel at the stop-per-page question ends.
    KeyScript keys({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("182"), QStringLiteral("257"),
                    QStringLiteral("<esc>")});
    LabelParams a;
    EXPECT_EQ(askLabelParams(d.p, a), LabelChoice::Cancelled);
  }
}

TEST(Labels, DefaultSheetGeometry) {
  const LabelGeometry g = labelGeometry(params(2, 6), 200);
  EXPECT_NEAR(g.lineH, 255.15, 1e-9);
  EXPECT_NEAR(g.columnLeft(0), 200, 1e-9);
  EXPECT_NEAR(g.columnLeft(1), 5953.5 + 200, 1e-9);
  EXPECT_NEAR(g.pageLength, 16839.9, 1e-9);

  LabelDoc d(13);
  const double indent = printerOf(d.p).textHeight(QStringLiteral("Textsumple"));  // in the printer's font before the run
  ASSERT_EQ(printLabelRun(d.p, params(2, 6)), PrintOutcome::Printed);
  const auto& doc = d.printed();
  EXPECT_EQ(doc.pages, 2);
  const double L = 255.15;
  const auto t = d.textItems();
  // Row 1: the postal codes at 1L, the address at 3L, the names at 6L;
  // the second column at half the page width.
  struct Line {
    size_t k;
    const char* text;
    double x, y;
    const char* font;
    double size;
  } lines[] = {
      {0, "〒  123-0001", 0, 1 * L, "ＭＳ 明朝", 11},       {1, "〒  123-0002", 5953.5, 1 * L, "ＭＳ 明朝", 11},
      {2, "A1", 0, 3 * L, "ＭＳ 明朝", 11},                 {3, "A2", 5953.5, 3 * L, "ＭＳ 明朝", 11},
      {4, "N1   様", 0, 6 * L, "ＭＳ ゴシック", 15},         {5, "N2   様", 5953.5, 6 * L, "ＭＳ ゴシック", 15},
      {6, "〒  123-0003", 0, 12 * L, "ＭＳ 明朝", 11},      {36, "〒  123-0003", 0, 1 * L, "ＭＳ 明朝", 11},
  };
  for (const Line& l : lines) {
    const auto* it = t.at(l.k);
    EXPECT_EQ(it->text, QString::fromUtf8(l.text)) << l.k;
    EXPECT_NEAR(it->pos.x(), l.x + indent, 1e-6) << l.k;
    EXPECT_NEAR(it->pos.y(), l.y, 1e-6) << l.k;
    EXPECT_EQ(it->font.name, QString::fromUtf8(l.font)) << l.k;
    EXPECT_DOUBLE_EQ(it->font.size, l.size) << l.k;
  }
  // Six rows of two fill the first page; the thirteenth label starts the
  // second at its top.
  EXPECT_EQ(t.at(36)->page, 1);
  EXPECT_EQ(t.at(35)->page, 0);
  EXPECT_EQ(d.names(), QStringList({"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N10", "N11", "N12", "N13"}));
  EXPECT_EQ(d.progressShown, std::vector<QString>{QStringLiteral("ラベル印刷中。中止の際はＥＳＣを－－－")});
  EXPECT_EQ(d.refreshed, std::vector<int>{0});
  EXPECT_FALSE(printerOf(d.p).documentOpen());
}

TEST(Labels, AddressSplitsAndHonorific) {
  const QString a30 = QString(30, QChar(0x3042));
  struct Case {
    QString address, line2, line3;
    bool forced;
  } cases[] = {
      {a30, a30, QString(), false},
      {a30 + QStringLiteral("い"), a30, QStringLiteral("い"), true},
      {QStringLiteral(" 東京都 千代田区 1 "), QStringLiteral("東京都"), QStringLiteral("千代田区 1"), false},
      {QStringLiteral("東京都　千代田区 一丁目"), QStringLiteral("東京都　千代田区"), QStringLiteral("一丁目"), false},
      {QStringLiteral("東京都　千代田区"), QStringLiteral("東京都"), QStringLiteral("千代田区"), false},
      {QStringLiteral("大阪"), QStringLiteral("大阪"), QString(), false},
  };
  for (const Case& c : cases) {
    const AddressLines l = splitAddress(c.address);
    EXPECT_EQ(l.line2, c.line2) << c.address.toStdString();
    EXPECT_EQ(l.line3, c.line3) << c.address.toStdString();
    EXPECT_EQ(l.longSplit, c.forced) << c.address.toStdString();
  }
  EXPECT_EQ(labelNameLine(QStringLiteral(" 山田 "), QStringLiteral("    ")), QStringLiteral("山田   様"));
  EXPECT_EQ(labelNameLine(QStringLiteral("山田"), QStringLiteral(" 先生 ")), QStringLiteral("山田  先生"));
}

TEST(Labels, LongAddressIsAskedAndItsCancelEndsTheDocument) {
  const std::string long31 = sj("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほま");
  auto rows = people(5);
  rows[2][2] = long31;
  rows[4][2] = long31;
  PrintDoc doc({10, 8, 70, 6}, rows);
  // Yes to the first (record 3), cancel at the second (record 5): the first
  // two rows are printed and go out; the third is not printed.
  doc.yesNo = {6, 2};
  EXPECT_EQ(printLabelRun(doc.p, params(2, 6)), PrintOutcome::Cancelled);
  ASSERT_EQ(doc.yesNoAsked.size(), 2u);
  EXPECT_EQ(doc.yesNoAsked[0], QStringLiteral("記録 3:") + sjisToText(long31) +
                                   QStringLiteral("\r住所が長すぎるので強制的に２行に分割して印字します。"
                                                  "分割点をコントロールしたい場合は半角スペースを挿入して下さい."));
  EXPECT_TRUE(doc.yesNoAsked[1].startsWith(QStringLiteral("記録 5:")));
  ASSERT_EQ(doc.rec->printed().size(), 1u);
  const QStringList texts = doc.printed().texts();
  EXPECT_TRUE(texts.contains(sjisToText(long31).left(30)));
  EXPECT_TRUE(texts.contains(sjisToText(long31).mid(30)));
  EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("N5")));
  EXPECT_EQ(doc.refreshed, std::vector<int>{0});
  EXPECT_EQ(doc.progressClosed, 1);
  // The next print is a document of its own.
  EXPECT_FALSE(printerOf(doc.p).documentOpen());
  printerOf(doc.p).print(QStringLiteral("next"));
  printerOf(doc.p).endDoc();
  EXPECT_EQ(doc.rec->printed().size(), 2u);
  EXPECT_EQ(doc.printed(1).texts(), QStringList{"next"});
}

TEST(Labels, StopPerPageEjectsEachSheetAndAsksWhileRecordsRemain) {
  struct Case {
    int records;
    std::deque<int> answers;
    size_t sheets, asked;
    PrintOutcome outcome;
  } cases[] = {
      {9, {}, 3, 2, PrintOutcome::Printed},  // rows 1-2, 3-4, 5
      {8, {}, 2, 1, PrintOutcome::Printed},  // the last row fills its page: no question after it
      {9, {2}, 1, 1, PrintOutcome::Cancelled},
  };
  for (const Case& c : cases) {
    LabelDoc d(c.records);
    d.yesNo = c.answers;
    EXPECT_EQ(printLabelRun(d.p, params(2, 2, true)), c.outcome) << c.records;
    EXPECT_EQ(d.rec->printed().size(), c.sheets) << c.records;
    EXPECT_EQ(d.yesNoAsked.size(), c.asked) << c.records;
    for (const QString& q : d.yesNoAsked)
      EXPECT_EQ(q, QStringLiteral("出力していますが、残りがまだあります、印字位置は正しいですか？ＯＫﾎﾞﾀﾝを叩いて下さい"));
    for (size_t k = 0; k < d.rec->printed().size(); ++k) EXPECT_EQ(d.printed(k).pages, 1) << k;
    EXPECT_EQ(d.refreshed, std::vector<int>{0}) << c.records;
    EXPECT_FALSE(printerOf(d.p).documentOpen());
  }
}

TEST(Labels, RecordsPrinted) {
  struct Case {
    const char* what;
    int mode;
    int64_t first, last;
    const char* names;
  } cases[] = {
      {"whole records marked upwards", 2, 3, 1, "N1 N2 N3"},
      {"a range past the last record", 2, 4, 9, "N4 N5"},
      {"any other range: all records", 1, 2, 3, "N1 N2 N3 N4 N5"},
      {"nothing marked", 0, 0, 0, "N1 N2 N3 N4 N5"},
  };
  for (const Case& c : cases) {
    LabelDoc d(5);
    d.p.store.rangeMode = c.mode;
    d.p.store.rangeFirstREC = c.first;
    d.p.store.rangeLastREC = c.last;
    printLabelRun(d.p, params(3, 6));
    EXPECT_EQ(d.names().join(' '), QString::fromUtf8(c.names)) << c.what;
    EXPECT_EQ(d.refreshed, std::vector<int>{0}) << c.what;
  }
}

TEST(Labels, ProgressStopPrintsNoMoreRows) {
  LabelDoc d(9);
  d.stopAtEvent = 3;  // the run's first turn, then one before each row
  EXPECT_EQ(printLabelRun(d.p, params(2, 6)), PrintOutcome::Stopped);
  ASSERT_EQ(d.rec->docs.size(), 1u);
  EXPECT_EQ(d.names(), QStringList({"N1", "N2"}));
  EXPECT_EQ(d.refreshed, (std::vector<int>{0, 0}));  // the stop button's and the run's
  EXPECT_FALSE(printerOf(d.p).documentOpen());
}

TEST(Labels, PrinterMissingOrFailing) {
  {
    LabelDoc d(2);
    d.rec->unavailableText = QStringLiteral("none");
    EXPECT_EQ(printLabelRun(d.p, params(2, 6)), PrintOutcome::NoPrinter);
    EXPECT_EQ(d.messageTexts(), QStringList{QStringLiteral("printerが検知されません")});
    EXPECT_TRUE(d.progressShown.empty());
    EXPECT_TRUE(d.p.opMode.isEmpty());
  }
  {
    LabelDoc d(4);
    d.rec->failAtCall = 2;
    EXPECT_EQ(printLabelRun(d.p, params(2, 6)), PrintOutcome::PrinterError);
    EXPECT_EQ(d.messageTexts(), QStringList{QStringLiteral("プリンターエラーです")});
    EXPECT_EQ(d.rec->docs.size(), 1u);
    EXPECT_TRUE(d.rec->printed().empty());
    EXPECT_EQ(d.progressClosed, 1);
  }
}

}  // namespace
