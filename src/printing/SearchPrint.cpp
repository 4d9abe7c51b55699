/*
 * Looks up a record by text in the name item and prints it as a postcard, with the user deciding
 * at each match. searchAndPrint repeats srch from the record after the last match and hands the
 * accepted one to printFoundLabel. That function first shows the card in the postcard window,
 * because the frame positions, sender text and record number it prints from come back from there.
 * It then borrows the shared printer's scale and font and puts them back before it returns.
 */
#include "printing/SearchPrint.h"

#include <cmath>

#include "app/OpMode.h"
#include "mainwindow/Status.h"
#include "postal/PostalPort.h"
#include "printing/AddressLabels.h"
#include "printing/PrintingState.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

double mm(const QString& text) { return Val(text); }

}  // namespace

bool handOverItems(Program& p, HandOverItems& items) {
  const int count = p.store.layout.itemCount;
  int* const out[] = {&items.name, &items.zip, &items.address, &items.honorific};
  const QString* const in[] = {&p.hgItemA, &p.hgItemB, &p.hgItemC, &p.hgItemD};
  // Item numbers read before a bad one are already written to items, so a caller must drop the
  // struct when false comes back. The negated test refuses fractions such as 2.5 and also NaN.
  for (int k = 0; k < 4; ++k) {
    const double v = Val(*in[k]);
    // An item outside the layout would read past the record.
    if (!(v >= 0 && v <= count && v == std::floor(v))) {
      p.msgOK(QStringLiteral("引き継ぎﾌｧｲﾙの項目番号") + numText(v) + QStringLiteral("がありません。項目番号は0から") +
                  numText(static_cast<long long>(count)) + QStringLiteral("までです"),
              QStringLiteral("項目番号の誤り"));
      return false;
    }
    *out[k] = static_cast<int>(v);
  }
  return true;
}

// Scans forward without wrapping, so a start past the last record gives 0. An empty text would
// match the first record scanned, which is why searchAndPrint turns blank text away beforehand.
int64_t srch(Program& p, const QString& text, int item, int64_t start) {
  const QString t = text.toUpper();
  const int64_t count = p.store.recordCount();
  for (int64_t n = std::max<int64_t>(start, 1); n <= count; ++n)
    if (getItemR(p, n, item).toUpper().contains(t)) return n;
  return 0;
}

SearchPrintEnd searchAndPrint(Program& p, const QString& text) {
  if (trimHalfBlanks(text).isEmpty()) return SearchPrintEnd::StayOpen;
  HandOverItems it;
  if (!handOverItems(p, it)) return SearchPrintEnd::StayOpen;
  int64_t start = 1;
  for (;;) {
    const int64_t found = srch(p, text, it.name, start);
    if (found == 0) {
      if (p.msgOKCAN(QStringLiteral("見つかりませんでした。検索文字列を替えて再検索してください。"),
                     QStringLiteral("再検索しますか")) == 1)
        return SearchPrintEnd::FocusText;
      return SearchPrintEnd::EndProgram;
    }
    const QString description = trimHalfBlanks(getItemR(p, found, it.name)) + u' ' +
                                trimHalfBlanks(getItemR(p, found, it.zip)) + u' ' +
                                trimHalfBlanks(getItemR(p, found, it.address));
    p.processEvents();
    const int answer = p.msgYNC(QStringLiteral("見つかりました、印刷しますか。「いいえ」は次検索。行") +
                                    QString::number(found) + u' ' + description,
                                QStringLiteral("印刷確認"));
    if (answer == 6)
      return printFoundLabel(p, found) == kFoundPrinted ? SearchPrintEnd::EndProgram : SearchPrintEnd::StayOpen;
    if (answer == 2) return SearchPrintEnd::EndProgram;
    start = found + 1;
    // Refusing a match in record 10 of 10 makes start 11, so the search begins again at record 1.
    if (start > p.store.recordCount()) {
      p.msgOKCAN(QStringLiteral("最後まで検索しました。もう一度最初から検索します"), QStringLiteral("注意"));
      start = 1;
    }
  }
}

QString postcardDigits(const QString& zip) {
  QString d = trimHalfBlanks(zip);
  d.remove(u'-');
  return d;
}

double postcardDigitX(double frameLeft, int k) { return frameLeft + 7 * k + 1.5 + (k >= 4 ? 0.6 : 0); }
double postcardDigitY(double frameTop) { return frameTop + 1.5; }

int printFoundLabel(Program& p, int64_t rec) {
  HandOverItems it;
  if (!handOverItems(p, it)) return kFoundNotPrinted;
  // The postcard window shows the card and holds the positions it is
  // printed at.
  const FoundCardValues card = p.postal->showFoundCard(
      {{it.zip, it.name, it.address, it.honorific}, p.hgText, rec});

  if (p.msgOKCAN(QStringLiteral("①プリンタの用紙設定をはがきに設定して②はがきをプリンタにセットしてください"),
                 QStringLiteral("確認")) != 1)
    return kFoundNotPrinted;
  if (!checkPrinter(p)) return kFoundNoPrinter;

  Printer& pr = printerOf(p);
  // These are kept before the first change; restore puts scale and font back, but not the mode, so
  // the cancel path below resets that itself.
  const PrintFont keptFont = pr.font();
  const PrintScale keptScale = pr.scaleMode();
  const QString keptMode = p.opMode;
  pr.setScaleMode(PrintScale::Millimetres);
  pr.setFontName(QStringLiteral("ＭＳ ゴシック"));
  pr.setFontSize(11);
  p.opMode = OpMode::labelp;
  p.processEvents();
  showProgress(p, QStringLiteral("ラベル印刷中。中止の際はＥＳＣを－－－"));
  pr.setCurrentX(0);
  pr.setCurrentY(0);
  auto restore = [&] {
    closeProgress(p);
    pr.setScaleMode(keptScale);
    pr.setFontName(keptFont.name);
    pr.setFontSize(keptFont.size);
  };

  const int64_t n = static_cast<int64_t>(Val(card.nextRecord));
  // A number outside the store leaves the working row as it is, and the card is then printed from
  // that row.
  if (n >= 1 && n <= p.store.recordCount()) p.store.recBuf(0) = getREC(p, n);
  const QString zip = trimHalfBlanks(getItem1(p, it.zip));
  const QString address = trimHalfBlanks(getItem1(p, it.address));
  const AddressLines al = splitAddress(address);
  if (al.longSplit) {
    const QString text = longAddressQuestion(rec, address);
    talkActive(p, p.talkKuten + text);
    // Just the cancel answer stops here; the other answers go on with the split address.
    if (p.msgYNC(text, QString()) == 2) {
      // Nothing was printed: back to the search window as after a
      // cancelled paper question.
      restore();
      p.opMode = keptMode;
      return kFoundNotPrinted;
    }
  }
  const QString lines[] = {al.line2, al.line3, QString()};
  const QString name = labelNameLine(getItem1(p, it.name), getItem1(p, it.honorific));

  // An empty text counts as success without moving the position, so an unused address line does
  // not end the print.
  auto at = [&](double x, double y, const QString& text) {
    if (text.isEmpty()) return true;
    pr.setCurrentX(x);
    pr.setCurrentY(y);
    return pr.print(text);
  };
  bool ok = true;
  pr.setFontSize(15);
  const QString digits = postcardDigits(zip);
  // A shorter postal code leaves the last boxes empty, and digits after the seventh are not
  // printed.
  for (int k = 0; k < 7 && ok; ++k)
    if (k < digits.size())
      ok = at(postcardDigitX(mm(card.frames.destLeft), k), postcardDigitY(mm(card.frames.destTop)), digits.mid(k, 1));
  pr.setFontName(QStringLiteral("ＭＳ Ｐ明朝"));
  pr.setFontSize(12);
  // The lines stand at 55, 59.5 and 64 mm, and the name below them at 70.5 mm.
  for (int k = 0; k < 3 && ok; ++k) ok = at(25, 55 + 4.5 * k, lines[k]);
  pr.setFontSize(15);
  if (ok) ok = at(25, 55 + 4.5 * 3 + 2, name);
  pr.setFontSize(10);
  // Every line of the sender text starts at the sender's left edge.
  double y = mm(card.frames.senderTop) - 12;
  // Line ends are unified on a copy, since card is const. An empty line prints nothing but still
  // moves y down by one line height, measured at font size 10.
  for (const QString& l : QString(card.senderText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
    if (!ok) break;
    ok = at(mm(card.frames.senderLeft), y, l);
    y += pr.textHeight(QStringLiteral("あ"));
  }
  if (ok) ok = pr.endDoc();
  restore();
  if (!ok) {
    reportPrinterError(p);
    return kFoundNoPrinter;
  }
  p.msgOK(QStringLiteral("印刷終了しました"), QStringLiteral("印刷終わり"));
  return kFoundPrinted;
}

}  // namespace vok
