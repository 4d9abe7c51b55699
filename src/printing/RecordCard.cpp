/*
 * Prints a run of records as boxed cards. printCardFromMenu picks the range and asks for
 * confirmation; printCard then orders and clips the range, loads the records one after another
 * into working row 0 and sends heading, borders and item lines to the printer, stopping at the
 * first failure. The border, number text and columns are computed separately but share
 * digitsBeyondThree, so they widen together; a change to one of these widths has to be made in the
 * others too.
 */
#include "printing/RecordCard.h"

#include <algorithm>
#include <cmath>

#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "printing/PrintingState.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

int digitsBeyondThree(int itemCount) {
  const int digits = static_cast<int>(QString::number(std::max(itemCount, 0)).size());
  return std::max(0, digits - 3);
}

}  // namespace

QString cardHeading(Program& p, int64_t rec) {
  return QStringLiteral("記録") + numText(static_cast<long long>(rec)) + QStringLiteral("/  ＩＤ(") +
         p.store.layout.itemName[0] + u')' + trimHalfBlanks(getItem1(p, 0));
}

QString cardBorder(const CardParams& c, int itemCount) {
  // With the default widths 15 and 90 and up to 999 items this gives 112 dashes; with the fixed
  // "+-----" before and the "+" after them the line is 119 characters long.
  const int n = static_cast<int>(std::nearbyint(c.nameWidth + c.valueWidth + 7)) + digitsBeyondThree(itemCount);
  return QStringLiteral("+-----") + QString(std::max(0, n), u'-') + u'+';
}

int cardNumberColumn(int itemCount) { return 6 + digitsBeyondThree(itemCount); }

QString cardNumberText(int item, int itemCount) {
  // Up to item 999 the number takes four places with its sign blank; the
  // column widens for longer numbers, so that every number fits.
  const QString num = numText(static_cast<long long>(item));
  const int room = 4 + digitsBeyondThree(itemCount);
  return u'|' + QString(std::max(0, room - static_cast<int>(num.size())), u' ') + num + u':';
}

CardColumns cardColumns(const CardParams& c, int itemCount, double charW) {
  const double extra = digitsBeyondThree(itemCount);
  return {(7 + extra) * charW, (c.nameWidth + 7 + extra) * charW};
}

PrintOutcome printCard(Program& p, const CardParams& c) {
  const int64_t count = p.store.recordCount();
  const int64_t a = std::max<int64_t>(std::min(c.firstREC, c.lastREC), 1);
  // Either order is accepted: 5 and 2 in a store of 3 become 2 to 3. An empty store gives b = 0
  // below a = 1, so nothing is printed.
  const int64_t b = std::min(std::max(c.firstREC, c.lastREC), count);
  if (a > b) {
    beep();
    return PrintOutcome::NothingToPrint;
  }
  if (!checkPrinter(p)) return PrintOutcome::NoPrinter;
  Printer& pr = printerOf(p);
  const int items = p.store.layout.itemCount;
  const CardColumns col = cardColumns(c, items, p.charW);
  const QString border = cardBorder(c, items);
  // The border without its last "+" ends where that "+" begins, which is where the closing bar has
  // to start.
  const double close = pr.textWidth(border.chopped(1));
  auto failed = [&] {
    reportPrinterError(p);
    return PrintOutcome::PrinterError;
  };
  for (int64_t r = a; r <= b; ++r) {
    // This must come before the heading, since cardHeading and the item lines read their contents
    // from this row.
    p.store.recBuf(0) = getREC(p, r);
    if (!pr.print(cardHeading(p, r)) || !pr.print(border)) return failed();
    // Starts at 1 because item 0 already stands in the heading.
    for (int i = 1; i <= items; ++i) {
      if (!pr.print(cardNumberText(i, items), false)) return failed();
      pr.setCurrentX(col.name);
      if (!pr.print(trimHalfBlanks(p.store.layout.itemName[static_cast<size_t>(i)]), false)) return failed();
      pr.setCurrentX(col.value);
      if (!pr.print(trimHalfBlanks(getItem1(p, i)), false)) return failed();
      pr.setCurrentX(close);
      if (!pr.print(QStringLiteral("|"))) return failed();
    }
    if (!pr.print(border)) return failed();
  }
  if (p.msgOKCAN(QStringLiteral("プリンタ用紙を排出します。作業継続はｷｬﾝｾﾙを"), QStringLiteral("用紙の排出")) == 1 &&
      !pr.endDoc()) {
    p.msgOK(printerErrorWords(p), QStringLiteral("プリンタエラー"));
    return PrintOutcome::PrinterError;
  }
  return PrintOutcome::Printed;
}

PrintOutcome printCardFromMenu(Program& p) {
  const RecordStore& s = p.store;
  CardParams c;
  c.firstREC = c.lastREC = s.curREC;
  if (s.rangeMode == 2) {
    c.firstREC = s.rangeFirstREC;
    c.lastREC = s.rangeLastREC;
  }
  if (p.msgOKCAN(numText(static_cast<long long>(c.firstREC)) + QStringLiteral("～") +
                     numText(static_cast<long long>(c.lastREC)) +
                     QStringLiteral("まで個人記録を打ち出します。プリンタの準備をして下さい"),
                 QStringLiteral("個人記録印字")) != 1)
    return PrintOutcome::Cancelled;
  return printCard(p, c);
}

}  // namespace vok
