/*
 * Replaces codes in the open file by texts taken from a second data file. After the save and the
 * two choices, the code file is read once into a hash from code to text; then the open file's
 * records are gone through, each cell costing one lookup. The code file's layout and path and the
 * chosen item number are all read from the program state after getfileno has returned.
 */
#include "datatools/CodeReplace.h"

#include <QHash>

#include "datatools/GetFileNo.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/RecordWriter.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

void reloadOwnLayout(Program& p) {
  readKfile(p, p.store.dataPath);
  p.refreshALL(0);
}

}  // namespace

void mnuDICT_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (!checkWritable(p, false)) return;
  if (p.store.recordCount() < 1) {
    beep();
    p.msgOK(QStringLiteral("現在編集中のﾌｧｲﾙは全く未記入です"), QStringLiteral("確認"));
    return;
  }
  codeReplace(p);
}

void codeReplace(Program& p) {
  RecordStore& s = p.store;
  // The run reads the file: the record being typed goes there first.
  saveREC(p);
  getfileno(p);
  const int k = p.msgVar[0].toInt();
  // k is the item of the code file whose text replaces a code; a negative one ends the run with
  // nothing replaced.
  if (k < 0) {
    p.refreshALL(1);
    return;
  }
  const int answer = p.msgYNC(QStringLiteral("大文字小文字を区別しますか"));
  if (answer == 2) {
    reloadOwnLayout(p);
    return;
  }
  // Answer 6 tells case apart. Otherwise codes and cells are both put in upper case before they
  // are compared, so a cell "ab1" finds the code "AB1".
  const bool ignoreCase = answer != 6;

  // The code file is read with its own record length, from its layout.
  const ItemLayout codeL = s.oth;
  const int codeLen = 256 * recClassFor(codeL.totalWidth());
  const QString codePath = s.outDrive.isEmpty() ? s.outPath : s.outDrive + QStringLiteral(":") + s.outPath;
  QHash<QString, QString> texts;  // code -> text; the first record of a code wins
  int64_t codes = 0;
  {
    RecFile f3;
    // k is tested here because itemStart and itemWidth are indexed with it below.
    if (!f3.openRead(codePath.toStdString()) || k > codeL.itemCount) {
      beep();
      p.msgOK(QStringLiteral("コードﾌｧｲﾙには記入が有りません"), QStringLiteral("確認"));
      return;
    }
    RecordReader rd(f3, codeLen);
    const size_t w0 = static_cast<size_t>(codeL.itemWidth[0]);
    const size_t ks = static_cast<size_t>(codeL.itemStart[static_cast<size_t>(k)] - 1);
    const size_t kw = static_cast<size_t>(codeL.itemWidth[static_cast<size_t>(k)]);
    while (const char* rec = rd.next()) {
      ++codes;
      const std::string_view r(rec, static_cast<size_t>(codeLen));
      QString code = trimHalfBlanks(sjisToText(r.substr(0, w0)));
      if (ignoreCase) code = code.toUpper();
      // substr throws when the start lies beyond the end, so the start is cut to the record's
      // length; the text is then empty.
      if (!texts.contains(code)) texts.insert(code, sjisToText(r.substr(std::min(ks, r.size()), kw)));
    }
  }
  if (codes == 0) {
    p.msgOK(QStringLiteral("コードﾌｧｲﾙには記入が有りません"), QStringLiteral("確認"));
    return;
  }

  int64_t r1 = 1, r2 = s.recordCount();
  int i1 = s.curItem, i2 = s.curItem;
  if (s.rangeMode != 0) {
    // The block may be marked from either end and reach past the file: records 9 to 4 in a file of
    // 7 run from 4 to 7.
    r1 = std::min(s.rangeFirstREC, s.rangeLastREC);
    r2 = std::min(r2, std::max(s.rangeFirstREC, s.rangeLastREC));
    i1 = std::max(0, std::min(s.rangeFirstItem, s.rangeLastItem));
    i2 = std::min(s.layout.itemCount, std::max(s.rangeFirstItem, s.rangeLastItem));
  }
  if (r1 < 1) {
    p.msgOK(QStringLiteral("現在編集中のﾌｧｲﾙは全く未記入です"), QStringLiteral("確認"));
    return;
  }
  {
    BusyScope busy(p);
    Bytes& row = s.recBuf(0);
    RecordWriter out(p, s.file1);
    for (int64_t r = r1; r <= r2 && !out.failed(); ++r) {
      if (!getREC(p, s.file1, r, row)) break;
      for (int j = i1; j <= i2; ++j) {
        QString c = trimHalfBlanks(getItem1(p, j));
        if (ignoreCase) c = c.toUpper();
        const auto it = texts.constFind(c);
        if (it == texts.constEnd()) continue;
        const Bytes before = row;
        setItem(p, *it, j);
        // Only a changed record is written.
        if (row != before) out.put(r, row);
        // One match ends the record, even when it changed nothing; the later items are not looked
        // up.
        break;
      }
    }
  }
  reloadOwnLayout(p);
}

}  // namespace vok
