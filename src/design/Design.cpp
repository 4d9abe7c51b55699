/*
 * Turns the cell texts of a design table into an item layout, and puts that layout on disk with
 * its data file. A table starts from defaultDesign or designFromLayout, its cells and then the
 * whole table can be checked, and takeDesign converts it to numbers and item starts.
 * commitNewDesign writes a layout beside an empty data file and opens the pair. commitOpenDesign
 * works on the document held in Program::store: it writes the layout alone, or passes each record
 * through rewriteRecord, then brings the store and the display into line with the disk. Both
 * commits report failures to the user themselves and return only how they ended.
 */
#include "design/Design.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "files/OpenFile.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Codec.h"
#include "platform/Paths.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// The widest total of items one record can hold: the largest record length less the two bytes of
// the CR LF that ends each record.
constexpr int kMaxWidth = 256 * kRecClassMax - 2;

// Clamps before the cast, because converting a double beyond the int range is undefined. With the
// default rounding mode halves go to the even number: "2.5" gives 2 and "3.5" gives 4.
int roundWidth(const QString& cell) {
  double v = Val(cell);
  if (v > 1e6) return 1000000;
  if (v < -1e6) return -1000000;
  return static_cast<int>(std::nearbyint(v));
}

size_t idx(int i) { return static_cast<size_t>(i); }

// A row that the table does not hold reads as a blank one, so a table with fewer rows than
// itemCount + 1 is refused by checkDesignTable for its missing mark instead of being read out of
// bounds. The static object keeps the returned reference valid.
const DesignRow& rowOf(const DesignTable& t, int i) {
  static const DesignRow blank;
  return i >= 0 && idx(i) < t.rows.size() ? t.rows[idx(i)] : blank;
}

}  // namespace

QString defaultItemName(int i) { return QStringLiteral("item.") + numText(static_cast<long long>(i)); }

DesignTable defaultDesign(int recLen, const QDateTime& now) {
  DesignTable t;
  // Integer division: a recLen of 256 gives 174 / 16 = 10, less 1 = 9, so items 0 to 9 take 6 + 9
  // * 16 = 150 bytes and leave room in the record. Short lengths would give a negative count,
  // which becomes 0; item 0 is still made.
  t.itemCount = (recLen - 82) / 16 - 1;
  if (t.itemCount < 0) t.itemCount = 0;
  t.rows.resize(idx(t.itemCount + 1));
  for (int i = 0; i <= t.itemCount; ++i) {
    DesignRow& r = t.rows[idx(i)];
    r.name = i == 0 ? QStringLiteral("ID No") : defaultItemName(i);
    r.lr = QStringLiteral("L");
    r.width = QString::number(i == 0 ? 6 : 16);
  }
  t.memo = QLocale().toString(now.date(), QLocale::ShortFormat) + " " + now.time().toString(QStringLiteral("H:mm:ss")) +
           QStringLiteral("作成");
  return t;
}

DesignTable designFromLayout(const ItemLayout& L) {
  DesignTable t;
  t.itemCount = L.itemCount;
  // Items are numbered from 0 to itemCount inclusive, hence one row more than the count.
  t.rows.resize(idx(L.itemCount + 1));
  for (int i = 0; i <= L.itemCount; ++i)
    t.rows[idx(i)] = {L.itemName[idx(i)], L.itemLR[idx(i)], QString::number(L.itemWidth[idx(i)])};
  t.memo = L.memo;
  return t;
}

int widthValue(const QString& cell) { return roundWidth(cell); }

// The entry is judged in upper case, so "l" passes as a mark, but the cell's text is not altered
// here. A column other than 1 to 3 is accepted unchecked.
CellRefusal checkCell(int col, const QString& entry) {
  const QString t = entry.trimmed().toUpper();
  switch (col) {
    case 1:
      return sjisLen(t) > 254 ? CellRefusal::NameTooLong : CellRefusal::None;
    case 2:
      return t == QLatin1String("L") || t == QLatin1String("R") ? CellRefusal::None : CellRefusal::BadMark;
    case 3: {
      // The value is compared before rounding: "0.6" is refused although widthValue would make it
      // 1. A text without a number counts as 0 and is refused as too small.
      double v = Val(t);
      if (v > kMaxWidth) return CellRefusal::WidthTooLong;
      if (v < 1) return CellRefusal::WidthTooSmall;
      return CellRefusal::None;
    }
    default:
      return CellRefusal::None;
  }
}

QString cellRefusalText(CellRefusal r, bool enterKey) {
  switch (r) {
    case CellRefusal::NameTooLong:
      return enterKey ? QStringLiteral("再入力、項目名は254文字以内。") : QStringLiteral("項目名は254文字以内に押さえて下さい");
    case CellRefusal::BadMark:
      return enterKey ? QStringLiteral("再入力、ＬかＲのみ記入。")
                      : QStringLiteral("Ｌ(左詰め指定)かＲ(右詰め指定）のみを入力して下さい");
    case CellRefusal::WidthTooLong:
      return enterKey ? QStringLiteral("再入力、項目幅が長い。") : QStringLiteral("項目幅が長すぎます");
    case CellRefusal::WidthTooSmall:
      return enterKey ? QStringLiteral("再入力、項目幅は１以上を。") : QStringLiteral("項目幅は１以上を指定して下さい");
    case CellRefusal::None:
      break;
  }
  return {};
}

bool rowBlank(const DesignRow& r) {
  return r.name.trimmed().isEmpty() && r.lr.trimmed().isEmpty() && r.width.trimmed().isEmpty();
}

// p is the 1-based position of the last run of digits, 0 when there is none. For "col9x" p is 4:
// "col" is kept, 9 becomes 10 and the text after the run follows, giving "col10x". A name without
// digits comes back unchanged.
QString nextRowName(const QString& name) {
  const int p = lastNumberPos(name);
  if (p == 0) return name;
  const QString digits = lastNumber(name);
  // A run too long for a number is copied as it stands.
  bool ok = false;
  qulonglong v = digits.toULongLong(&ok);
  if (!ok) return name;
  return name.left(p - 1) + QString::number(v + 1) + name.mid(p - 1 + digits.size());
}

// Stops at the first item that fails, testing its mark, then its width, then its name. On a
// failure n keeps the item number for the message, while row is one higher because the grid rows
// count from 1.
TableCheck checkDesignTable(const DesignTable& t) {
  TableCheck c;
  int n = 0;
  QString msg;
  bool itemFailed = false;
  if (t.itemCount < 0) {
    msg = QStringLiteral("項目数が未定義です");
    itemFailed = true;
  } else {
    // Does not end the check: the items are still examined, and an item's own failure replaces
    // this message.
    if (t.itemCount > kMaxWidth) msg = QStringLiteral("項目数が不正(1-254)");
    for (n = 0; n <= t.itemCount; ++n) {
      const DesignRow& r = rowOf(t, n);
      c.row = n + 1;
      const QString mark = r.lr.trimmed();
      const double w = Val(r.width);
      QString fail;
      if (mark.isEmpty()) {
        fail = QStringLiteral("L/Rが未定義です");
        c.col = 2;
      } else if (mark.toUpper() != QLatin1String("L") && mark.toUpper() != QLatin1String("R")) {
        fail = QStringLiteral("R/Lを入力して下さい");
        c.col = 2;
      } else if (w == 0) {
        fail = QStringLiteral("項目幅がが未定義です");
        c.col = 3;
      } else if (w < 0 || w > kMaxWidth) {
        fail = QStringLiteral("フィ－ルド幅が不正");
        c.col = 3;
      } else if (r.name.contains(u',')) {
        fail = QStringLiteral("文中に｢,｣があってはいけません");
        c.col = 1;
      }
      if (!fail.isEmpty()) {
        msg = fail;
        itemFailed = true;
        break;
      }
    }
    // The widths are summed only once each has proved positive; otherwise a negative width could
    // hide an overlong total. A total that is too long is reported at the width cell of the last
    // row, and its text is appended to a message about the item count.
    if (!itemFailed) {
      double total = 0;
      for (int i = 0; i <= t.itemCount; ++i) total += Val(rowOf(t, i).width);
      n = t.itemCount + 1;
      c.row = t.itemCount + 1;
      c.col = 3;
      if (total > kMaxWidth)
        msg += QStringLiteral("総フィ－ルド長が長すぎます.2560byte以内にしてください");
      else
        c.recClass = recClassFor(static_cast<int>(total));
    }
  }
  if (!msg.trimmed().isEmpty()) c.message = QStringLiteral("項目") + numText(static_cast<long long>(n)) + msg;
  // The loop and the sum have moved row and col to the last width cell, so a valid table sets them
  // back to the first cell.
  if (c.message.isEmpty()) c.row = 1, c.col = 1;
  return c;
}

ItemLayout takeDesign(const DesignTable& t, int& recClass) {
  ItemLayout L;
  L.itemCount = t.itemCount;
  int total = 0;
  for (int i = 0; i <= t.itemCount && i < kMaxItems; ++i) {
    const DesignRow& r = rowOf(t, i);
    L.itemName[idx(i)] = r.name.trimmed();
    L.itemLR[idx(i)] = r.lr.trimmed() == QLatin1String("L") ? QStringLiteral("L") : QStringLiteral("R");
    L.itemWidth[idx(i)] = roundWidth(r.width);
    total += L.itemWidth[idx(i)];
  }
  // Needs the widths filled in above, since the item starts follow from them.
  L.computeStarts();
  L.memo = t.memo.trimmed();
  recClass = recClassFor(total);
  return L;
}

// Names and the memo are not compared: a design that only renames items counts as unchanged, so
// commitOpenDesign saves it without asking about the records.
bool isDesignChanged(const DesignTable& t, const ItemLayout& loaded) {
  for (int n = 0; n <= t.itemCount; ++n) {
    // Tested first, so that the loaded layout is not read past its last item.
    if (n > loaded.itemCount) return true;  // a new item has no width yet
    const DesignRow& r = rowOf(t, n);
    if (roundWidth(r.width) != loaded.itemWidth[idx(n)] || r.lr.trimmed() != loaded.itemLR[idx(n)]) return true;
  }
  return false;
}

Bytes rewriteRecord(std::string_view oldRec, const ItemLayout& loaded, const ItemLayout& newL, int newClass) {
  Bytes text;
  for (int i = 0; i <= newL.itemCount; ++i) {
    const int w = newL.itemWidth[idx(i)];
    std::string_view t;
    // The old bytes are found by the loaded layout and clipped to the record, so an item starting
    // past its end becomes blank. The old padding is stripped before the text is justified again;
    // otherwise "    12" moved to a left-justified item of width 4 would keep four blanks and lose
    // its digits.
    if (i <= loaded.itemCount && loaded.itemWidth[idx(i)] > 0) {
      const size_t st = restructure::startOf(loaded, i), wd = restructure::widthOf(loaded, i);
      t = st < oldRec.size() ? oldRec.substr(st, std::min(wd, oldRec.size() - st)) : std::string_view();
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    }
    text += fitJustify(t, w, newL.itemLR[idx(i)] != QLatin1String("L"));
  }
  Bytes out;
  // Fills the joined items up to the new record length less its CR LF: 510 bytes of text for class
  // 2, 512 with the line end.
  restructure::appendRecord(out, text, static_cast<size_t>(256 * newClass - 2));
  return out;
}

CommitEnd commitNewDesign(Program& p, const QString& path, const ItemLayout& L, int recClass) {
  (void)recClass;  // the open sequence derives the class from the widths again
  // Either half of a pair is enough to ask: a data file, or a layout under the name that would be
  // read for it.
  const QString kpath = kFileName(path);
  if (QFileInfo::exists(path) || QFileInfo::exists(kFileNameForRead(path))) {
    // An existing pair is never given a new layout over its old records.
    if (p.msgOKCAN(fileNameOf(path) + QStringLiteral("は既にあります。置き換えて空のﾌｧｲﾙを作りますか？"),
                   QStringLiteral("ﾌｧｲﾙ名の確認")) == 2)
      return CommitEnd::Held;
  }
  // When the target is the open document, its handle is let go before the pair is replaced.
  if (p.store.file1.isOpen() && p.store.file1.path() == path.toStdString()) p.store.file1.close();
  {
    // No data is given to the rewrite, only a layout, which leaves the new data file empty. The
    // block ends the rewrite object's life before the pair is opened below.
    FileRewrite rw(path, kpath);
    bool ok = rw.begin();
    if (ok) {
      rw.setLayout(formatLayout(L.memo, L, L.itemCount));
      ok = rw.commit();
    }
    if (!ok) {
      beep();
      p.msgOK(QStringLiteral("不適切なﾌｧｲﾙを指定しました。") + writeFailureCause(rw.error(), otherNameWords()),
              QStringLiteral("ディスクエラー"));
      // Undoes the close above, so that the document still on screen has its data file again after
      // a failed write.
      if (!p.store.dataPath.isEmpty() && !p.store.file1.isOpen()) p.store.file1.open(p.store.dataPath.toStdString());
      return CommitEnd::Failed;
    }
  }
  // Reached only after a successful commit; a failed write returns above and leaves this step
  // undone.
  restructure::dropOtherLayoutSpelling(path);
  tellUnsyncedRewrite(p, path);
  OpenOptions o;
  o.backup = false;
  o.sheetView = true;
  if (openDataFile(p, path, o) != OpenResult::Opened) {
    beep();
    p.msgOK(QStringLiteral("不適切なﾌｧｲﾙを指定しました。"), QStringLiteral("ディスクエラー"));
    return CommitEnd::Failed;
  }
  return CommitEnd::Done;
}

CommitEnd commitOpenDesign(Program& p, const DesignTable& t) {
  RecordStore& s = p.store;
  // The layout as loaded: the rewrite takes the old items from it.
  const ItemLayout loaded = s.layout;
  const int fileClass = s.recClass;
  int newClass = 1;
  ItemLayout newL = takeDesign(t, newClass);
  // A different class means a different record length, so the layout can no longer be changed
  // without rewriting the records.
  const bool classChanged = newClass != fileClass;
  const bool changed = isDesignChanged(t, loaded) || classChanged;
  if (!mayStartWholeFileOp(p) || !checkWritable(p)) return CommitEnd::Failed;
  bool rewrite = false;
  if (changed) {
    const int a = p.msgYNC(QStringLiteral("項目幅区切り又は左／右詰め項目に変更がありました、新設定に沿って既存データを書き換えますか。") +
                               QStringLiteral("\r") +
                               QStringLiteral("書き換えるは　はい　　区切りのみ変更しデータはそのままの場合は いいえ を選択") +
                               QStringLiteral("<<<<<書き換えますか>>>>>　？"),
                           !classChanged, true);
    // 6 is yes and 7 is no. No goes on with the layout alone, but only while the class stays:
    // records of 256 bytes read as 512 would run together. Every other answer leaves the files as
    // they are.
    if (a == 6)
      rewrite = true;
    else if (a != 7 || classChanged)
      return CommitEnd::Held;
  }
  // The user's last edit reaches the file before its records are read.
  saveREC(p);
  if (rewrite) {
    BusyScope busy(p);
    RewriteSpec spec;
    // The spec holds pointers into newL, which therefore has to outlive the call to rewriteFile1.
    spec.layout = &newL;
    spec.memo = &newL.memo;
    spec.newClass = newClass;
    spec.oldLen = 256 * fileClass;
    // A partial record at the end is kept while the records keep their length.
    spec.keepTail = !classChanged;
    // The callback gets a bare pointer, so the record's length comes from the old class and not
    // from a terminator.
    const size_t oldLen = static_cast<size_t>(spec.oldLen);
    const RewriteEnd end = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
      out = rewriteRecord(std::string_view(rec, oldLen), loaded, newL, newClass);
    });
    if (end != RewriteEnd::Done) return CommitEnd::Failed;
  } else {
    // Only the layout file is written; the data bytes stay and are divided by the new widths from
    // now on.
    if (int err = 0; !writeLayoutTo(kFileName(s.dataPath), newL.memo, newL, newL.itemCount, QString(), &err)) {
      beep();
      p.msgOK(QStringLiteral("不適切なﾌｧｲﾙを指定しました。") + rewriteFailureCause(err), QStringLiteral("ディスクエラー"));
      return CommitEnd::Failed;
    }
    restructure::dropOtherLayoutSpelling(s.dataPath);
    tellUnsyncedRewrite(p, kFileName(s.dataPath));
  }
  // The pair on disk is the new one now: take it as the document's.
  if (!readKfile(p, s.dataPath)) {
    // The layout just written is still in newL, so the document can follow the disk even when
    // reading it back fails.
    restructure::adoptLayout(p, newL, newClass, true);
    s.layout.memo = newL.memo;
  }
  s.layout.computeStarts();
  // The rewrite has replaced the data file, so it is opened anew before records are counted or
  // read.
  if (rewrite) reopenFile1(p);
  s.recLen = 256 * s.recClass;
  // The design may have fewer items than before; a cursor on one that is gone goes to item 0.
  if (s.curItem > s.layout.itemCount) s.curItem = 0;
  // With 10 records, a cursor on 11, the new record, stays, and one on 12 goes to 10. The move
  // does not save first: saveREC already stored the edit, and the buffer may still have the old
  // layout.
  const int64_t count = s.recordCount();
  // A cursor past the new record goes back to the last record.
  moveToRecord(p, s.curREC > count + 1 ? count : s.curREC, RecordRule::WithNewRecord, SaveFirst::No);
  p.mainWindow->layoutChanged();
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.dispREC(s.curItem);
  p.setTitle();
  return CommitEnd::Done;
}

}  // namespace vok
