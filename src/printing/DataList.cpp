#include "printing/DataList.h"
#include "app/OpMode.h"

#include <algorithm>
#include <vector>

#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

int widthOf(const ItemLayout& L, int i) {
  return i >= 0 && i < kMaxItems ? L.itemWidth[static_cast<size_t>(i)] : 0;
}

QString dashes(int n) { return QString(std::max(0, n), u'-'); }
QString blanks(int n) { return QString(std::max(0, n), u' '); }

// The first data column of items first..last in a record line (from 1),
// with the column before the first item taken as 0; any number of items.
std::vector<int> dataColumns(const ItemLayout& L, int first, int last, bool ruled) {
  std::vector<int> col;
  int c = ruled ? 2 : 1;
  for (int i = first; i <= last; ++i) {
    col.push_back(c);
    c += widthOf(L, i) + (ruled ? 1 : 0);
  }
  return col;
}

}  // namespace

ListBounds listBounds(const Program& p, DataListParams::Range range) {
  const RecordStore& s = p.store;
  const int64_t count = s.recordCount();
  const int items = s.layout.itemCount;
  ListBounds b{1, count, 0, items};
  if (range != DataListParams::Range::Marked || s.rangeMode == 0) return b;
  if (s.rangeMode != 3) {  // a block or whole records
    b.firstREC = std::min(s.rangeFirstREC, s.rangeLastREC);
    b.lastREC = std::max(s.rangeFirstREC, s.rangeLastREC);
  }
  if (s.rangeMode != 2) {  // a block or whole items
    b.firstItem = std::min(s.rangeFirstItem, s.rangeLastItem);
    b.lastItem = std::max(s.rangeFirstItem, s.rangeLastItem);
  }
  b.firstREC = std::max<int64_t>(b.firstREC, 1);
  b.lastREC = std::min(b.lastREC, count);
  b.firstItem = std::clamp(b.firstItem, 0, items);
  b.lastItem = std::clamp(b.lastItem, 0, items);
  return b;
}

double listFontSize(const ItemLayout& L, bool tenInchPaper) {
  if (tenInchPaper) return 6.6;
  const size_t n = static_cast<size_t>(std::clamp(L.itemCount, 0, kMaxItems - 1));
  const int lastByte = L.itemStart[n] + L.itemWidth[n] - 1;
  return lastByte <= 120 ? 9.6 : 7.8;
}

QString listPlainLine(const Program& p, const Bytes& row, int F, int L) {
  const ItemLayout& lay = p.store.layout;
  const size_t from = static_cast<size_t>(std::max(lay.itemStart[static_cast<size_t>(F)] - 1, 0));
  const size_t to = static_cast<size_t>(std::max(lay.itemStart[static_cast<size_t>(L)] + widthOf(lay, L) - 1, 0));
  if (from >= row.size() || to <= from) return {};
  return sjisToText(std::string_view(row).substr(from, std::min(to, row.size()) - from));
}

QString listRuledLine(const Program& p, const Bytes& row, int F, int L) {
  QString t = QStringLiteral("|");
  for (int i = F; i <= L; ++i) t += itemText(p, row, i) + u'|';
  return t;
}

QString listTopRule(const ItemLayout& L, int first, int last) {
  QString t = QStringLiteral("+");
  for (int i = first; i < last; ++i) t += dashes(widthOf(L, i) + 1);
  return t + dashes(widthOf(L, last)) + u'+';
}

QString listMidRule(const ItemLayout& L, int first, int last) {
  QString t = QStringLiteral("|");
  for (int i = first; i < last; ++i) t += dashes(widthOf(L, i)) + u'+';
  return t + dashes(widthOf(L, last)) + u'|';
}

QStringList listHeaderLines(const Program& p, int F, int L) {
  const ItemLayout& lay = p.store.layout;
  QStringList out;
  // A path has no drive here: the line shows the path alone.
  out << QStringLiteral("[ファイル名] ") + p.store.dataPath + QStringLiteral("   記録数;") +
             numText(static_cast<long long>(p.store.recordCount())) + u' ';
  out << QString();
  for (int i = F; i <= L; ++i) {
    const size_t k = static_cast<size_t>(i);
    out << QStringLiteral("項目") + numText(static_cast<long long>(i)) + u'.' + lay.itemName[k];
    out << QStringLiteral("    幅") + numText(static_cast<long long>(lay.itemWidth[k])) + u'/' +
               (lay.itemLR[k] == QLatin1String("L") ? QStringLiteral("左詰め　") : QStringLiteral("右詰め"));
  }
  return out;
}

QStringList listStaircase(const ItemLayout& L, int first, int last, bool ruled) {
  const std::vector<int> col = dataColumns(L, first, last, ruled);
  auto at = [&](int i) { return i < first ? 0 : col[static_cast<size_t>(i - first)]; };
  QStringList out;
  for (int i = first; i <= last; ++i) {
    QString t;
    for (int j = first; j < i; ++j) t += blanks(at(j) - at(j - 1) - 1) + u'|';
    t += blanks(at(i) - at(i - 1) - (ruled ? 2 : 1));
    t += numText(static_cast<long long>(i)) + u'.' + L.itemName[static_cast<size_t>(i)];
    out << t;
  }
  return out;
}

QString blockPrintInstruction(const Program& p) {
  const QStringList lines{
      QStringLiteral("記録と項目の") + (p.opMode == OpMode::PRINT ? QStringLiteral("印字") : QString()) +
          QStringLiteral("範囲を｢123...｣ と｢-｣｢/｣を使って記述してください"),
      QStringLiteral("以下に例を示します。"),
      QStringLiteral("cf.第10記録～１５記録及び第80記録より100記録と第３記録を指定する場合"),
      QStringLiteral("　　　10-15/80-100/3.......と記録範囲指定欄に記入する/で区切りいくつでも範囲を指定できます"),
      QStringLiteral("   項目の範囲を指定する場合も同じように"),
      QStringLiteral("　　　　0-3/6/9-12...........とすると第0～3項目､第6､第9～12項目を指定した事になります"),
      QStringLiteral("なお、空欄のままの場合はすべての記録､項目を指定したことになります。"),
      QStringLiteral("また作業は記録項目番号の大小に関わらず記述されたﾌﾞﾛｯｸの順に行われます"),
  };
  return lines.join(u'\r');
}

PrintOutcome printList(Program& p, const ListBounds& b, const DataListParams& o) {
  if (!checkPrinter(p)) return PrintOutcome::NoPrinter;
  Printer& pr = printerOf(p);
  const ItemLayout& lay = p.store.layout;
  const int F = b.firstItem, L = b.lastItem;

  showProgress(p, QStringLiteral("印刷中です－－"));
  auto failed = [&] {
    closeProgress(p);
    reportPrinterError(p);
    return PrintOutcome::PrinterError;
  };
  pr.setFontName(QStringLiteral("標準明朝"));
  pr.setFontSize(listFontSize(lay, o.tenInchPaper));
  if (o.withNames) {
    for (const QString& line : listHeaderLines(p, F, L))
      if (!pr.print(line)) return failed();
    pr.newPage();
    for (const QString& line : listStaircase(lay, F, L, o.ruled))
      if (!pr.print(line)) return failed();
  }
  if (o.ruled && !pr.print(listTopRule(lay, F, L))) return failed();
  bool stopped = false;
  for (int64_t r = b.firstREC; r <= b.lastREC; ++r) {
    p.processEvents();
    if (stopRequested(p)) {
      stopped = true;
      break;
    }
    Bytes& row = p.store.recBuf(0);
    row = getREC(p, r);
    if (o.ruled) {
      if (!pr.print(listRuledLine(p, row, F, L))) return failed();
      if (r != b.lastREC && !pr.print(listMidRule(lay, F, L))) return failed();
    } else if (!pr.print(listPlainLine(p, row, F, L))) {
      return failed();
    }
  }
  if (!stopped && o.ruled && !pr.print(listTopRule(lay, F, L))) return failed();
  // After a stop the stop button has ended the document already; ending it
  // here as well makes sure nothing later continues it.
  const bool ended = pr.endDoc();
  closeProgress(p);
  if (!ended) {
    p.msgOK(printerErrorWords(p), QStringLiteral("プリンタエラー"));
    return PrintOutcome::PrinterError;
  }
  return stopped ? PrintOutcome::Stopped : PrintOutcome::Printed;
}

PrintOutcome runDataList(Program& p, const DataListParams& o) {
  if (o.range == DataListParams::Range::Blocks) {
    p.msgOK(QStringLiteral("すみません多ﾌﾞﾛｯｸ範囲印字は未開発です。メニュ－のバリエーションﾌｧｲﾙのﾌﾞﾛｯｸ抽出で抽出ﾌｧｲﾙを作成した後印字して下さい。"),
            QStringLiteral("お詫び"));
    return PrintOutcome::Refused;
  }
  return printList(p, listBounds(p, o.range), o);
}

}  // namespace vok
