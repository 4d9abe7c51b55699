/*
 * Deletes records in two ways: a counted or marked run through killRECs, and blank records through
 * one rewriting pass over the data file. Both commands first check that a whole-file operation may
 * start and that the file is writable, and both ask before they change it. They share the range
 * fields and the cursor in the record store, and redraw the view afterwards. The menu wiring puts
 * a busy test in front of each.
 */
#include "mainwindow/RecordDeletion.h"
#include "app/OpMode.h"

#include <algorithm>

#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/RecordOps.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

// The answer to the count question: a whole number of 1 or more; 0 for a
// blank answer or 0 (nothing is deleted); -1 for anything else.
int64_t countAnswer(const QString& answer) {
  const QString t = toHankaku(answer).trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // Text, negative numbers and numbers too long for the type all give -1, which makes menuRKILL
  // ask again.
  if (!ok || v < 0) return -1;
  return v;
}

// Strips plain spaces only. The result is a view into the caller's buffer, so it lasts no longer
// than that buffer.
std::string_view trimBlanks(std::string_view v) {
  size_t a = v.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = v.find_last_not_of(' ');
  return v.substr(a, b - a + 1);
}

}  // namespace

void menuRKILL(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  RecordStore& s = p.store;
  // Only marked whole records are deleted as a range; with a marked block or marked items the
  // command asks for a number, as with no range.
  if (s.rangeMode != 2) {
    p.opMode = OpMode::killrecord;
    int64_t n = -1;
    while (n < 0) {
      n = countAnswer(p.inputTin(
          QStringLiteral("今の記録より、何記録削除しますか？（なお、１を指定すると、今の記録のみ、２で今の記録と次の記録の２記録削除です。また、後の記録は前に詰められ。削除部はクリップファイルになります｡記録数の多い場合は時間がかかります。）"),
          QStringLiteral("指定数の記録の排除"), QString()));
      // Only whole numbers of 1 or more delete: anything else is asked again.
      if (n < 0) beep();
    }
    if (n > 0) {
      s.recLen = 256 * s.recClass;
      const int64_t count = s.recordCount();
      // The run is cut at the last record: from record 8 of 10, an answer of 5 deletes 8 to 10.
      int64_t first = s.curREC, last = std::min(s.curREC + n - 1, count);
      s.rangeFirstREC = first;
      s.rangeLastREC = last;
      // first exceeds last when the cursor stands past the last record; nothing is deleted then.
      if (first <= last) killRECs(p, first, last);
      loadWIN(p, s.curREC);
      s.idAuto = 0;
    }
  } else {
    p.opMode = OpMode::killrecord;
    const int64_t a = s.rangeFirstREC, b = s.rangeLastREC;
    const QString range = a != b ? QStringLiteral("記録") + numText(static_cast<long long>(a)) + QStringLiteral("から") +
                                       QStringLiteral("記録") + numText(static_cast<long long>(b)) +
                                       QStringLiteral("の範囲の記録")
                                 : QStringLiteral("記録") + numText(static_cast<long long>(a));
    if (p.msgOKCAN(range + QStringLiteral("を　削除し、以後のﾃﾞｰﾀを前に詰めます。削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。"),
                   QStringLiteral("指定範囲の記録の排除")) == 1) {
      int64_t first = a, last = b;
      killRECs(p, first, last);
      s.recLen = 256 * s.recClass;
      // The cursor stays on a record (or the new record of an empty file).
      placeCursor(p, std::min(a, b), RecordRule::Existing);
      s.idAuto = 0;
    }
    loadWIN(p, s.curREC);
    s.idAuto = 0;
  }
  p.opMode.clear();
  s.rangeMode = 0;
  p.dispREC(s.curItem);
  p.clearInputBox(true);
}

void mnDELSP(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  s.recLen = 256 * s.recClass;
  const int64_t n = s.recordCount();
  // With no range marked the whole file is the range; rangeMode stays 0, so the question names no
  // scope.
  if (s.rangeMode == 0) {
    s.rangeFirstREC = 1;
    s.rangeLastREC = n;
  }
  // The pass below compares against first and last in this order; a range marked upwards would
  // select no records.
  if (s.rangeFirstREC > s.rangeLastREC) swapV(s.rangeFirstREC, s.rangeLastREC);
  if (s.rangeFirstItem > s.rangeLastItem) swapV(s.rangeFirstItem, s.rangeLastItem);
  const auto num = [](int64_t v) { return numText(static_cast<long long>(v)); };
  QString scope;
  switch (s.rangeMode) {
    case 1:
      scope = QStringLiteral("指定の行!!") + num(s.rangeFirstREC) + QStringLiteral("～ ") + num(s.rangeLastREC) +
              QStringLiteral("における　") + QStringLiteral("項目") + num(s.rangeFirstItem) + QStringLiteral("～") +
              num(s.rangeLastItem) + QStringLiteral("!!の");
      break;
    case 2:
      scope = QStringLiteral("指定の行!!") + num(s.rangeFirstREC) + QStringLiteral("～ ") + num(s.rangeLastREC) +
              QStringLiteral("における!!");
      break;
    case 3:
      scope = QStringLiteral("指定の項目範囲!!項目") + num(s.rangeFirstItem) + QStringLiteral("～") + num(s.rangeLastItem) +
              QStringLiteral("!!の");
      break;
    default:
      break;
  }
  if (p.msgOKCAN(scope + QStringLiteral("空白行を削除します。"), QStringLiteral("空白行の削除")) != 1) return;
  BusyScope busy(p);

  const bool byItems = s.rangeMode == 1 || s.rangeMode == 3;
  const int loItem = std::clamp(s.rangeFirstItem, 0, L.itemCount);
  const int hiItem = std::clamp(s.rangeLastItem, 0, L.itemCount);
  // One byte span covers the marked items: with starts 10 and 15 and widths 5 and 8, from is 10
  // and len is 15 + 8 - 10 = 13.
  const size_t from = restructure::startOf(L, loItem);
  const size_t len = restructure::startOf(L, hiItem) + restructure::widthOf(L, hiItem) - from;
  const size_t recLen = static_cast<size_t>(s.recLen);

  RewriteSpec spec;
  spec.progressMessage = QStringLiteral("記録削除中");
  spec.progressLine = [&](int64_t i, int64_t total) {
    return QStringLiteral("行") + num(i) + "/" + num(total) + QStringLiteral("完了");
  };
  int64_t kept = 0, i = 0;
  const RewriteEnd end = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    // Counts the records from 1 as the pass hands them over, to match the record numbers of the
    // range.
    ++i;
    bool keep = i < s.rangeFirstREC || i > s.rangeLastREC;
    if (!keep) {
      if (byItems) {
        keep = !trimBlanks(std::string_view(rec + from, len)).empty();
      } else {
        std::string_view t = trimBlanks(std::string_view(rec, recLen));
        // A record with nothing but spaces before its carriage return counts as blank, so the line
        // end alone does not keep it.
        keep = !t.empty() && t.front() != '\r';
      }
    }
    if (!keep) return false;
    out.assign(rec, recLen);
    ++kept;
    return true;
  });
  const bool ok = end == RewriteEnd::Done;
  if (ok) {
    reopenFile1(p);
    p.msgVar[0] = 0;
  }
  // Done whether or not the pass succeeded; reopening the file and placing the cursor need
  // success.
  restructure::clearRange(s);
  // The cursor stays where it stood, within the records that remain.
  if (ok) placeCursor(p, s.curREC, RecordRule::Existing);
  p.setTitle();
  p.refreshALL(0);
  p.views->gridLayout();
}

void wireRecordDeletionMenus(MenuCommands& m, Program& p) {
  // The command holds a reference to p, so p must outlive the menu entries.
  m.setCommand(QStringLiteral("menuRKILL"), [&p] {
    if (!refuseWhenBusy(p)) menuRKILL(p);
  });
  m.setCommand(QStringLiteral("mnDELSP"), [&p] {
    if (!refuseWhenBusy(p)) mnDELSP(p);
  });
}

}  // namespace vok
