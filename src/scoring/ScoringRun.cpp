#include "scoring/ScoringRun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/OpMode.h"
#include "printing/PrintingState.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kBoardTitle = QStringLiteral("採点表の記入ミス");
const QString kBoxTitle = QStringLiteral("記入欄指定ミス");
const QString kAbsent = QStringLiteral("*");

QString runTrimmed(const QString& s) { return trimHalfBlanks(s); }

// A whole item number from a value that may be anything a box holds.
int itemNumber(double v) {
  if (!std::isfinite(v)) return std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// The values a standard-score run counts: digits with at most one point.
bool countable(const QString& v) {
  if (v.isEmpty()) return false;
  int points = 0;
  for (const QChar c : v) {
    if (c == u'.') {
      if (++points > 1) return false;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return true;
}

// Present: some answer item (the ID item aside) holds more than "*".
bool present(Program& p) {
  for (int i = 1; i <= p.store.layout.itemCount; ++i) {
    const QString t = runTrimmed(getItem1(p, i));
    if (!t.isEmpty() && t != kAbsent) return true;
  }
  return false;
}

// z as far as the values can tell it. A value written in decimals, and the
// mean summed from such values, carry a rounding of a few units in the last
// place of the largest one; divided by SD that is z's own uncertainty, which
// grows with the values' size against their spread (scores near a million
// with an SD of 0.2 leave z uncertain in its ninth decimal). A z within it of
// a four-decimal step is that step, so that a person on the mean gets 0 and
// one at half an SD gets .5 exactly: Z and the level are cut at such steps,
// and a hair below would cost a point of Z or a whole level.
double settledZ(double z, double largest, double sd) {
  const double tol = 16 * std::numeric_limits<double>::epsilon() * largest / sd * (1 + std::fabs(z));
  const double step = std::round(z * 1e4) / 1e4;
  if (std::fabs(z - step) > tol) return z;
  return step == 0 ? 0.0 : step;
}

// The total of the scores with the rounding error of every addition kept
// beside it (Neumaier), and its mean rounded once: summed plainly, hundreds
// of scores lose a unit in the 15th digit of the mean that the window shows.
class ScoreTotal {
 public:
  void add(double v) {
    const double t = sum_ + v;
    err_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
    sum_ = t;
  }
  double total() const { return sum_ + err_; }
  // The quotient's own remainder (exact through fma) joins the error.
  double mean(double n) const {
    const double q = sum_ / n;
    return q + (std::fma(-q, n, sum_) + err_) / n;
  }

 private:
  double sum_ = 0, err_ = 0;
};

}  // namespace

ScoringMode scoringModeOf(const QString& opMode) {
  if (opMode == OpMode::HENSA) return ScoringMode::Hensa;
  if (opMode == OpMode::SIKISYORI) return ScoringMode::Sikisyori;
  return ScoringMode::Saiten;
}

bool BoardRow::blank() const {
  return runTrimmed(item).isEmpty() && runTrimmed(name).isEmpty() && runTrimmed(answer).isEmpty() && runTrimmed(points).isEmpty();
}

int rawItemOf(const QString& box) {
  const QString t = runTrimmed(box);
  return t.isEmpty() ? -1 : itemNumber(std::nearbyint(Val(t)));
}

int resultItemOf(const QString& box) {
  const QString t = runTrimmed(box);
  return t.isEmpty() ? -1 : itemNumber(std::trunc(Val(t)));
}

int questionItemOf(const QString& cell) { return itemNumber(std::nearbyint(Val(runTrimmed(cell)))); }

BoardCheck checkScoring(ScoringMode mode, const ResultBoxes& boxes, const std::vector<BoardRow>& rows, int itemCount,
                        bool optionChosen) {
  BoardCheck c;
  c.gridRows = static_cast<int>(rows.size()) + 1;
  c.questions = static_cast<int>(rows.size());
  const bool saiten = mode == ScoringMode::Saiten;
  const QString b[4] = {runTrimmed(boxes.raw), runTrimmed(boxes.bigZ), runTrimmed(boxes.z), runTrimmed(boxes.level)};
  const int item[4] = {rawItemOf(b[0]), resultItemOf(b[1]), resultItemOf(b[2]), resultItemOf(b[3])};
  const BoardFocus focus[4] = {BoardFocus::Text2, BoardFocus::Text3, BoardFocus::Text4, BoardFocus::Text5};
  static const QString kBadItem[4] = {QStringLiteral("素点記入項目番号が不適切"), QStringLiteral("Zscore記入項目番号が不適切"),
                                      QStringLiteral("標準得点ｚ記入項目番号が不適切"),
                                      QStringLiteral("5段階値記入項目番号が不適切")};
  auto refuse = [&c](const QString& message, const QString& title, BoardFocus f, bool beep) {
    c.message = message;
    c.title = title;
    c.focus = f;
    c.beep = beep;
    return c;
  };
  auto cellRefusal = [&](const QString& message, int row, int col) {
    c.row = row;
    c.col = col;
    return refuse(message, kBoardTitle, BoardFocus::Grid, false);
  };

  // Two boxes name one item: as texts (the board check's own test, where
  // two blanks are equal too), or as the item numbers the run would write.
  struct Pair {
    int second, first;
    const char* message;
  };
  static const Pair kPairs[] = {{1, 0, "Z得点記入項目が素点記入項目と同じ"},
                                {2, 0, "標準得点ｚ記入項目が素点記入項目と同じ"},
                                {3, 0, "5段階値項目が素点記入項目と同じ"},
                                {2, 1, "標準得点z記入項目がZ得点記入項目と同じ"},
                                {3, 1, "5段階値記入項目がZ得点記入項目と同じ"},
                                {3, 2, "5段階値記入項目が標準得点ｚ記入項目と同じ"}};
  auto equalBoxes = [&](bool asTexts) {
    bool failed = false;
    for (const Pair& pr : kPairs) {
      const bool filled = !b[pr.first].isEmpty() && !b[pr.second].isEmpty();
      const bool textEqual = asTexts && (pr.first == 0 || !b[pr.first].isEmpty()) && b[pr.second] == b[pr.first];
      if (!textEqual && !(filled && item[pr.first] == item[pr.second])) continue;
      // Every test runs; the last one that fails is the one heard.
      refuse(QString::fromUtf8(pr.message), kBoardTitle, focus[pr.second], true);
      failed = true;
    }
    return failed;
  };

  if (saiten) {
    for (int k = 0; k < 4; ++k) {
      if (k == 0 && b[0].isEmpty() && !optionChosen)
        return refuse(QStringLiteral("素点記入項目が未記入"), kBoardTitle, BoardFocus::Text2, true);
      if (b[k].isEmpty()) continue;
      const double v = Val(b[k]);
      // Item 0 holds the IDs: no result goes there, also after rounding.
      if (!(v > 0 && v <= itemCount) || item[k] < 1) return refuse(kBadItem[k], kBoardTitle, focus[k], true);
    }
    if (equalBoxes(true)) return c;

    // The blank rows at the end are no questions and leave the grid (one
    // question row always stays).
    int q = static_cast<int>(rows.size());
    int gridRows = q + 1;
    for (int k = q - 1; k >= 0 && rows[static_cast<size_t>(k)].blank(); --k) {
      --q;
      if (gridRows >= 3) --gridRows;
    }
    c.questions = q;
    c.gridRows = gridRows;
    if (q == 0) return cellRefusal(QStringLiteral("ﾋｮｳが未記入"), 0, 0);
    for (int r = 1; r <= q; ++r) {
      const BoardRow& row = rows[static_cast<size_t>(r - 1)];
      const QString cells[4] = {runTrimmed(row.item), runTrimmed(row.name), runTrimmed(row.answer), runTrimmed(row.points)};
      for (int col = 1; col <= 4; ++col) {
        const QString& t = cells[col - 1];
        if (t.isEmpty()) return cellRefusal(QStringLiteral("ﾋｮｳ未記入"), r, col);
        if (col == 1) {
          const double n = Val(t);
          if (!(n >= 1 && n <= itemCount)) return cellRefusal(QStringLiteral("不適切な項目番号"), r, col);
          static const QString kOnResult[4] = {
              QStringLiteral("採点項目が素点記入項目"), QStringLiteral("採点項目がT値記入項目"),
              QStringLiteral("採点項目がZ値記入項目"), QStringLiteral("採点項目が5段階値記入項目")};
          const int qi = questionItemOf(t);
          for (int k = 0; k < 4; ++k)
            if (!b[k].isEmpty() && qi == item[k]) return cellRefusal(kOnResult[k], r, col);
        } else if (col == 4) {
          const double v = Val(t);
          if (!(v > -1000 && v < 1000)) return cellRefusal(QStringLiteral("不適切な配点<1000 >-1000のこと"), r, col);
        }
      }
    }
  }

  static const QString kField[4] = {QStringLiteral("素点欄"), QStringLiteral("Z得点欄"), QStringLiteral("標準得点z欄"),
                                    QStringLiteral("5段階値欄")};
  for (int k = 0; k < 4; ++k) {
    const double v = Val(b[k]);
    if (v < 0 || v > itemCount)
      return refuse(kField[k] + QStringLiteral("の値が正しくありません｡存在しない項目番号が指定されてます"), kBoxTitle,
                    focus[k], false);
  }
  if (!saiten) {
    // The standard scores are written: never into the IDs, the raw scores
    // or another standard score.
    for (int k = 1; k < 4; ++k)
      if (!b[k].isEmpty() && item[k] < 1) return refuse(kBadItem[k], kBoardTitle, focus[k], true);
    if (equalBoxes(false)) return c;
  }
  if (mode == ScoringMode::Hensa && b[1].isEmpty() && b[2].isEmpty() && b[3].isEmpty())
    return refuse(QStringLiteral("記入項目の指定がありません"), kBoxTitle, BoardFocus::Text3, false);
  if (b[0].isEmpty()) return refuse(QStringLiteral("素点項目の指定がありません"), kBoxTitle, BoardFocus::Text2, false);
  return c;
}

std::vector<ScoreQuestion> scoreQuestions(const std::vector<BoardRow>& rows, int q) {
  std::vector<ScoreQuestion> out;
  for (int k = 0; k < q && k < static_cast<int>(rows.size()); ++k) {
    const BoardRow& r = rows[static_cast<size_t>(k)];
    out.push_back({questionItemOf(r.item), runTrimmed(r.answer), Val(runTrimmed(r.points))});
  }
  return out;
}

void scoringRange(const Program& p, int64_t& first, int64_t& last) {
  const RecordStore& s = p.store;
  const int64_t count = s.recordCount();
  if (s.rangeMode == 2) {
    first = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
    last = std::min(std::max(s.rangeFirstREC, s.rangeLastREC), count);
  } else {
    first = 1;
    last = count;
  }
}

QString zText(double z) {
  // The number text of so small a value has the exponent form; 0 itself
  // (a person exactly on the mean) is the plain "0".
  if (z != 0 && std::fabs(z) < 1e-4) return z < 0 ? QStringLiteral("-.0000") : QStringLiteral(".0000");
  const QString t = runTrimmed(numText(z));
  const int dot = static_cast<int>(t.indexOf(u'.'));
  if (dot < 0) return t + QStringLiteral(".0000");
  return t.left(dot + 1) + t.mid(dot + 1).left(4).leftJustified(4, u'0');
}

double bigZOf(double z) { return std::floor(10 * z + 50); }

QString levelOf(double z) {
  if (z < -1.5) return QStringLiteral("1");
  if (z < -0.5) return QStringLiteral("2");
  if (z < 0.5) return QStringLiteral("3");
  if (z < 1.5) return QStringLiteral("4");
  return QStringLiteral("5");
}

QString printedNumber(double v) { return numText(v) + u' '; }

QStringList personLines(int64_t rec, const QString& idText, double bigZ, double z, const QString& level) {
  // The ID starts at the next print zone; zones are 14 characters wide.
  QString first = printedNumber(static_cast<double>(rec));
  first = first.leftJustified((first.size() / 14 + 1) * 14, u' ');
  return {first + QStringLiteral("ID:") + idText,
          QStringLiteral("  T=") + printedNumber(bigZ) + QStringLiteral("   z=") + printedNumber(z) +
              QStringLiteral("    5段階評価=") + printedNumber(Val(level))};
}

ScoringResult calcScores(Program& p, const ScoringRequest& r, const ScoringHooks& hooks) {
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  ScoringResult out;
  ScoringStats& st = out.stats;
  st.first = r.first;
  st.last = r.last;
  st.item = r.rawItem;
  st.itemName = runTrimmed(L.itemName[static_cast<size_t>(r.rawItem)]);
  st.hensa = r.mode != ScoringMode::Saiten;
  const bool saiten = r.mode == ScoringMode::Saiten;
  const size_t count = r.last >= r.first ? static_cast<size_t>(r.last - r.first + 1) : 0;
  // The persons the first pass counts, and their values: every later pass
  // and every statistic works on exactly these.
  std::vector<char> counted(count, 0);
  std::vector<double> values(count, 0);
  Bytes& row = s.recBuf(0);
  const size_t text = static_cast<size_t>(s.recLen - 2);
  auto write = [&](int64_t rec) {
    Bytes b = row.substr(0, text);
    b.resize(text, ' ');
    b += "\r\n";
    return putREC(p, rec, b);
  };

  if (saiten) {
    // Every score first: one that does not fit its item refuses the run
    // before anything is written.
    int need = 0;
    for (size_t k = 0; k < count; ++k) {
      row = getREC(p, r.first + static_cast<int64_t>(k));
      if (!present(p)) continue;
      double score = 0;
      for (const ScoreQuestion& q : r.questions) {
        const QString answer = runTrimmed(getItem1(p, q.item));
        if (!answer.isEmpty() && answer == q.answer) score += q.points;
      }
      // The value written is the value counted.
      const QString raw = runTrimmed(numText(score));
      counted[k] = 1;
      values[k] = Val(raw);
      need = std::max(need, static_cast<int>(textToSjis(raw).size()));
    }
    const int width = L.itemWidth[static_cast<size_t>(r.rawItem)];
    if (need > width) {
      p.msgOK(QStringLiteral("素点記入項目(") + runTrimmed(numText(static_cast<long long>(r.rawItem))) +
                  QStringLiteral(")の幅") + runTrimmed(numText(static_cast<long long>(width))) +
                  QStringLiteral("バイトには素点が入りきりません。") + runTrimmed(numText(static_cast<long long>(need))) +
                  QStringLiteral("バイト以上の幅の項目を指定して下さい"),
              kBoxTitle);
      return out;
    }
    for (size_t k = 0; k < count; ++k) {
      const int64_t rec = r.first + static_cast<int64_t>(k);
      row = getREC(p, rec);
      if (counted[k]) {
        const QString raw = runTrimmed(numText(values[k]));
        if (hooks.scored) hooks.scored(rec, runTrimmed(getItem1(p, 0)), values[k]);
        setItem(p, raw, r.rawItem);
      } else {
        setItem(p, kAbsent, r.rawItem);
      }
      if (!write(rec)) {  // told by the write
        out.end = ScoringEnd::WriteFailed;
        return out;
      }
    }
  } else {
    for (size_t k = 0; k < count; ++k) {
      row = getREC(p, r.first + static_cast<int64_t>(k));
      const QString v = runTrimmed(getItem1(p, r.rawItem));
      if (!countable(v)) continue;
      counted[k] = 1;
      values[k] = Val(v);
      // A score whose square leaves the double's range would write
      // overflows as standard scores: nothing is written then.
      if (!valueInRange(values[k])) {
        p.msgOK(QStringLiteral("計算できない大きさの素点がありました。ﾃﾞｰﾀをチェｯｸしなおしてください(") +
                    numText(static_cast<long long>(r.first + static_cast<int64_t>(k))) + QStringLiteral("記録") +
                    numText(static_cast<long long>(r.rawItem)) + QStringLiteral("項目)"),
                QStringLiteral("数値が大きすぎます"));
        out.end = ScoringEnd::Refused;
        return out;
      }
    }
  }

  ScoreTotal total;
  for (size_t k = 0; k < count; ++k) {
    if (!counted[k]) continue;
    if (st.n == 0) st.max = st.min = values[k];
    ++st.n;
    total.add(values[k]);
    st.max = std::max(st.max, values[k]);
    st.min = std::min(st.min, values[k]);
  }
  if (st.n == 0) {
    out.end = ScoringEnd::NoneCounted;
    return out;
  }
  const double n = static_cast<double>(st.n);
  st.total = total.total();
  st.mean = total.mean(n);
  double ss = 0;
  for (size_t k = 0; k < count; ++k)
    if (counted[k]) ss += (st.mean - values[k]) * (st.mean - values[k]);
  st.sd = std::sqrt(ss / n);
  st.sd1 = st.n > 1 ? std::sqrt(ss / (n - 1)) : std::numeric_limits<double>::quiet_NaN();

  Printer* printer = r.printOut ? &printerOf(p) : nullptr;
  for (size_t k = 0; k < count; ++k) {
    const int64_t rec = r.first + static_cast<int64_t>(k);
    row = getREC(p, rec);
    if (counted[k] && st.sd != 0) {
      const double z = settledZ((values[k] - st.mean) / st.sd, std::max(std::fabs(st.max), std::fabs(st.min)), st.sd);
      const double bigZ = bigZOf(z);
      const QString level = levelOf(z);
      if (r.bigZItem >= 0) setItem(p, runTrimmed(numText(bigZ)), r.bigZItem);
      if (r.zItem >= 0) setItem(p, zText(z), r.zItem);
      if (r.levelItem >= 0) setItem(p, level, r.levelItem);
      if (printer && !out.printFailed)
        for (const QString& line : personLines(rec, getItem1(p, 0), bigZ, z, level))
          if (!printer->print(line)) out.printFailed = true;
    } else {
      for (int i : {r.bigZItem, r.zItem, r.levelItem})
        if (i >= 0) setItem(p, kAbsent, i);
    }
    if (!write(rec)) {
      out.end = ScoringEnd::WriteFailed;
      return out;
    }
  }
  if (printer && (out.printFailed || !printer->endDoc())) {
    out.printFailed = true;
    reportPrinterError(p);
  }
  out.end = ScoringEnd::Done;
  return out;
}

MeanTexts meanTexts(const ScoringStats& s) {
  auto range = [&s](double k) {
    return numText(s.mean + k * s.sd) + QStringLiteral(" --- ") + numText(s.mean - k * s.sd);
  };
  MeanTexts t;
  t.Text1 = numText(static_cast<long long>(s.first));
  t.Text2 = numText(static_cast<long long>(s.last));
  t.Text3 = numText(static_cast<long long>(s.item));
  t.Label25 = s.itemName;
  t.Label13 = numText(s.total);
  t.Label14 = numText(s.mean);
  t.Label15 = numText(s.sd);
  // One value has no deviation divided by N - 1.
  t.Label16 = s.n > 1 ? numText(s.sd1) : QStringLiteral("*");
  t.Label17 = numText(static_cast<long long>(s.n));
  t.Label23 = numText(static_cast<long long>(s.last - s.first + 1 - s.n));
  t.Label18 = numText(s.max) + QStringLiteral(" --- ") + numText(s.min);
  t.Label19 = range(0.5);
  t.Label20 = range(1.0);
  t.Label21 = range(1.5);
  t.Label12 = s.hensa ? QStringLiteral("偏差値記入ﾒﾆｭｰ実行結果－－－－") : QStringLiteral("採点メニュ－実行による結果－－－－");
  return t;
}

}  // namespace vok
