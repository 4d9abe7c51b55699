/*
 * Checks a condition table and tests records against it. checkCondTable comes first: it rewrites
 * the cells into the form testRecord compares with, and testRecord reports no faults in the table
 * itself. For each row testRecord takes the item's text from the record, gets the other side as
 * plain text or as the value of a formula, and lets parseCond compare them. Formulas reach the
 * record and the file through RecordCells, made anew for each evaluation.
 */
#include "datatools/CondTable.h"

#include "editing/Condition.h"
#include "editing/Formula.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString squeezed(const QString& s) {
  QString t = toHankaku(trimHalfBlanks(s)).toUpper();
  return delSpace(t);
}

bool blankRow(const CondRow& r) {
  for (const QString* c : {&r.kind, &r.item, &r.op, &r.value})
    if (!c->trimmed().isEmpty()) return false;
  return true;
}

// "@" references read the record under test; other references the file.
class RecordCells : public FormulaCells {
 public:
  // Keeps a reference to the record, not a copy, so the bytes must outlive this object. recNo
  // stands in for the cursor's record number, so the store's cursor need not move to the record
  // under test.
  RecordCells(Program& p, const Bytes& rec, int64_t recNo) : p_(p), rec_(rec), recNo_(recNo) {}
  int64_t recordCount() override { return p_.store.recordCount(); }
  int itemCount() override { return p_.store.layout.itemCount; }
  int64_t curREC() override { return recNo_; }
  int curItem() override { return p_.store.curItem; }
  QString recordItem(int64_t rec, int item) override { return itemText(p_, getREC(p_, rec), item); }
  QString currentItem(int item) override { return itemText(p_, rec_, item); }
  void message(const QString& text) override { p_.msgOK(text, QString()); }

 private:
  Program& p_;
  const Bytes& rec_;
  int64_t recNo_;
};

}  // namespace

QString checkCondTable(std::vector<CondRow>& rows, int itemCount, bool caseSensitive) {
  while (!rows.empty() && blankRow(rows.back())) rows.pop_back();
  if (rows.empty()) return QStringLiteral("検索条件表が全く未記入です");
  // Only blank rows at the end were dropped; one between filled rows stays and fails the kind
  // test. A fault leaves the rows before it normalised and those after it untouched.
  for (size_t r = 0; r < rows.size(); ++r) {
    CondRow& row = rows[r];
    const QString n = QStringLiteral("条件") + numText(static_cast<long long>(r + 1));
    row.kind = toHankaku(trimHalfBlanks(row.kind)).toUpper();
    if (row.kind != QLatin1String("N") && row.kind != QLatin1String("L"))
      return n + QStringLiteral("は判断タイプはＬかＮを入れて下さい");
    const bool text = row.kind == QLatin1String("L");
    row.item = squeezed(row.item);
    bool digits = !row.item.isEmpty();
    for (QChar c : row.item)
      if (c < u'0' || c > u'9') digits = false;
    if (!digits) return n + QStringLiteral("は数字で項目番号を入れて下さい");
    // toLongLong gives 0 for a number too big for it, which would pass the first test; the limit
    // of nine digits catches that and keeps the number within an int.
    if (row.item.toLongLong() > itemCount || row.item.size() > 9) return n + QStringLiteral("は存在する項目番号を入れて下さい");
    row.op = squeezed(row.op);
    static const QStringList numOps = {QStringLiteral(">"),  QStringLiteral("="),  QStringLiteral("<"), QStringLiteral("<="),
                                       QStringLiteral("=<"), QStringLiteral(">="), QStringLiteral("=>")};
    if (!text && !numOps.contains(row.op)) return n + QStringLiteral("は<,>,<=,>=,=を入れて下さい");
    if (text && !numOps.contains(row.op) && row.op != QLatin1String("[") && row.op != QLatin1String("]") &&
        row.op != QLatin1String("|"))
      return n + QStringLiteral("は<,>,<=,>=,=,[,]を入れて下さい");
    if (text) {
      // Not put through squeezed as a formula is: width and inner blanks are part of the text
      // compared.
      row.value = trimHalfBlanks(row.value);
      // With case told apart the value stays as typed, or no lower-case
      // text could ever be found.
      if (!caseSensitive) row.value = row.value.toUpper();
    } else {
      row.value = squeezed(row.value);
      const QString why = checkFormula(row.value, itemCount);
      if (!why.isEmpty()) return why;
    }
  }
  return QString();
}

int testRecord(Program& p, const Bytes& rec, int64_t recNo, const std::vector<CondRow>& rows, const CondOptions& o) {
  int item = 0;
  for (const CondRow& row : rows) {
    item = static_cast<int>(Val(row.item));
    QString left = itemText(p, rec, item);
    const bool numeric = row.kind.trimmed() == QLatin1String("N");
    QString value;
    bool failed = false;
    if (numeric) {
      QString f = row.value.trimmed();
      std::optional<double> v;
      // A formula without references has one value for every record.
      const bool constant = !f.contains(u'@') && !f.contains(u'#') && !f.contains(u'_');
      // The last constant formula and its result are kept between calls, a failed result too, so a
      // search evaluates it once and not at each record. There is one slot per thread: two
      // different constant formulas in a table displace each other.
      thread_local QString lastConstant;
      thread_local std::optional<double> lastValue;
      // lastConstant starts empty, so an empty formula must not count as already evaluated.
      if (constant && f == lastConstant && !f.isEmpty()) {
        v = lastValue;
      } else {
        RecordCells cells(p, rec, recNo);
        QString text = f;
        v = calcFormula(cells, text);
        if (constant) {
          lastConstant = f;
          lastValue = v;
        }
      }
      if (v)
        value = QString::number(*v, 'g', 17);
      else
        failed = true;
    } else {
      value = row.value.trimmed();
    }
    QString op = row.op.trimmed();
    if (!o.caseSensitive) {
      left = left.toUpper();
      value = value.toUpper();
    }
    // A failed formula gives -1, which stays below zero and so cannot hold under "negative"
    // either; only a comparison that gave 0 is turned round.
    int r = failed ? -1 : parseCond(left, op, value, numeric ? 0 : 1);
    const bool holds = r >= 0 && (o.negative ? r == 0 : r == 1);
    if (o.orMode && holds) return item;
    if (!o.orMode && !holds) return -1;
  }
  // With rows on items 3 and 5 that both hold, "or" has already returned 3 at the first row, while
  // "and" gets here and returns 5, the last row's item.
  return o.orMode ? -1 : item;
}

}  // namespace vok
