/*
 * Carries an analysis-of-variance run from the marked data to the results file, leaving the sums
 * of squares to its callers. The region is settled first and its cells are read as text by
 * position; a failed check returns offsets that the caller turns back into a record and an item.
 * Mean squares and F values then become table texts. Writing a block depends on opMode and the
 * folder window together, and a finished run resets both.
 */
#include "stats/inference/AnovaFrame.h"

#include <QCheckBox>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/OpMode.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "stats/Analysis.h"
#include "stats/ReportText.h"
#include "stats/frmOUTF.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

// The two item ends may be stored in either order, so they are sorted here: ends 7 and 3 give
// items 3..7. The records come from analysisRange with or without a marked range.
AnovaRegion anovaRegion(const Program& p, int defaultFirst, int defaultLast) {
  const RecordStore& s = p.store;
  const RecordRange rec = analysisRange(p, RangeRule::AnyRange);
  AnovaRegion r;
  r.firstRec = rec.first;
  r.lastRec = rec.last;
  if (s.rangeMode != 0) {
    r.firstItem = std::min(s.rangeFirstItem, s.rangeLastItem);
    r.lastItem = std::max(s.rangeFirstItem, s.rangeLastItem);
  } else {
    r.firstItem = defaultFirst;
    r.lastItem = defaultLast;
  }
  return r;
}

bool anovaTooManyRows(Program& p, const AnovaRegion& r) {
  if (r.rows() <= kAnovaMaxRows) return false;
  p.msgOK(QStringLiteral("データ数(行数）は600以内にしてください"), QStringLiteral("確認"));
  p.refreshALL(0);
  return true;
}

// An empty region returns before reserve, where a negative count cast to size_t would become huge.
AnovaCells readAnovaCells(Program& p, const AnovaRegion& r) {
  AnovaCells cells;
  if (r.rows() <= 0 || r.columns() <= 0) return cells;
  cells.reserve(static_cast<size_t>(r.rows()));
  for (int64_t rec = r.firstRec; rec <= r.lastRec; ++rec) {
    const Bytes row = getREC(p, rec);
    std::vector<QString>& line = cells.emplace_back();
    line.reserve(static_cast<size_t>(r.columns()));
    for (int i = r.firstItem; i <= r.lastItem; ++i) line.push_back(itemText(p, row, i));
  }
  return cells;
}

QString anovaCellMessage(const QString& start, int64_t rec, int item, const QString& ending) {
  return start + numText(static_cast<long long>(rec)) + QStringLiteral("記録") + numText(static_cast<long long>(item)) +
         QStringLiteral("項目") + ending;
}

void anovaDataError(Program& p, QWidget* window, const QString& message, const QString& title, int64_t rec,
                    int item) {
  p.msgOK(message, title);
  // What was typed into the current record must not be lost by the move.
  saveREC(p);
  placeCursor(p, rec, RecordRule::Existing);
  p.store.curItem = item;
  // The close may end the window's life, so only p is used after it.
  if (window) window->close();
  p.refreshALL(1);
}

QString anovaNum(double v) { return numText(v).trimmed(); }
QString anovaNum(long long v) { return numText(v).trimmed(); }

namespace {

// "a/b=q", or "q=a/b" when the quotient comes first; no blanks.
QString quotient(const QString& a, const QString& b, const QString& q, bool quotientFirst) {
  QString t = quotientFirst ? q + u'=' + a + u'/' + b : a + u'/' + b + u'=' + q;
  return t.remove(u' ');
}

const QString kNotNumber =
    QStringLiteral("項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください(");

}  // namespace

// The offsets returned count from 0: row 2 in a region starting at record 11 is record 13.
std::optional<AnovaCellError> anovaFirstNonNumber(const AnovaCells& c) {
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t j = 0; j < c[i].size(); ++j)
      if (!cellNumber(c[i][j])) return AnovaCellError{static_cast<int64_t>(i), static_cast<int>(j), kNotNumber};
      else if (!valueInRange(cellNumber(c[i][j]).value_or(0)))
        return AnovaCellError{static_cast<int64_t>(i), static_cast<int>(j), tooLargeStart()};
  return std::nullopt;
}

std::optional<AnovaCellError> anovaFirstOutOfRange(const AnovaCells& c) {
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t j = 0; j < c[i].size(); ++j)
      if (!valueInRange(cellNumber(c[i][j]).value_or(0)))
        return AnovaCellError{static_cast<int64_t>(i), static_cast<int>(j), tooLargeStart()};
  return std::nullopt;
}

QString anovaNotNumberStart() { return kNotNumber; }

// ms is emptied first so that a zero df leaves no value from an earlier call, and anovaFCell then
// finds no mean square to test. With ss 12 and df 4, ms becomes 3.
QString anovaMsCell(double ss, long long df, std::optional<double>& ms, bool quotientFirst) {
  ms.reset();
  if (df == 0) return {};
  ms = ss / static_cast<double>(df);
  return quotient(anovaNum(ss), anovaNum(df), anovaNum(*ms), quotientFirst);
}

QString anovaFCell(const std::optional<double>& ms, const std::optional<double>& den, bool quotientFirst) {
  if (!ms || !den || *den == 0) return QStringLiteral("検定できない");
  return quotient(anovaNum(*ms), anovaNum(*den), anovaNum(*ms / *den), quotientFirst);
}

// The width counts UTF-16 units, so a full-width character counts as one even where it is drawn
// twice as wide.
QString anovaField(const QString& t, int width) { return t.size() >= width ? t : t.leftJustified(width); }

bool writeAnovaBlock(Program& p, const QString& title, const std::function<void(ResultsFile&)>& body,
                     bool keepChoice) {
  return writeAnovaBlock(p, AnovaHead{title, {}, 48}, body, keepChoice);
}

bool writeAnovaBlock(Program& p, const AnovaHead& head, const std::function<void(ResultsFile&)>& body,
                     bool keepChoice) {
  const bool chosen = p.opMode.contains(OpMode::BUNSAN);
  const QString folder = chosen ? frmOUTF::folder(p) : p.appDir;
  const bool fresh = chosen && frmOUTF::fresh(p);
  const QString path = resultsFilePath(folder);
  bool ok = false;
  {
    // This scope ends the ResultsFile before the closing message is shown, so the file object does
    // not live on while the box waits.
    ResultsFile out(p);
    if (out.open(path, fresh)) {
      const QString rule(head.rule, u'-');
      out.line(rule);
      out.line(head.title + localNow().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")));
      for (const QString& note : head.notes) out.line(note);
      out.line(rule);
      out.line(QStringLiteral("ファイル") + p.store.dataPath);
      body(out);
      // Success is decided by close(), so a block whose lines were all passed on can still count
      // as failed.
      ok = out.close();
    }
  }
  // After a failure the folder choice stays for another try.
  if (!ok) return false;
  p.msgOK(path + QStringLiteral("に出力終了"), QStringLiteral("確認"));
  if (keepChoice) {
    // With the box left checked, the next block would start the file anew and wipe out the one
    // just written.
    if (frmOUTF* w = frmOUTF::existing(p); chosen && w && w->loaded()) w->Check1->setChecked(false);
    return true;
  }
  // Once opMode is cleared, the next block goes to the program folder unless a folder is chosen
  // again.
  p.opMode.clear();
  frmOUTF::unloadIfLoaded(p);
  return true;
}

int anovaAskItem(Program& p, const QString& message, const QString& title, const QString& def,
                 const std::function<QString(int)>& refusal) {
  for (;;) {
    const QString answer = p.inputTin(message, title, def);
    if (answer.trimmed().isEmpty()) return 0;
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. An answer such as
    // 0.4 becomes 0, so refusal has to reject 0, or the caller would take it for a cancel.
    const int v = static_cast<int>(std::nearbyint(std::clamp(Val(answer), -1e6, 1e6)));
    const QString no = refusal(v);
    if (no.isEmpty()) return v;
    beep();
    p.msgOK(no, QStringLiteral("再入力"));
  }
}

}  // namespace vok
