/*
 * Carries out the sort commands of the menus: by one key or several, in the open file or into a
 * new one, and in the sequence another file gives. Each run saves the working record first, so
 * that the sort reads what the user last typed, then settles the stretch of records from the
 * marked range or takes the whole file. The sorts into a file get their target from an
 * OutputSession and meet again in askStayOrSwitch, which closes the session and may make the new
 * file the open one. The sequence of another file is applied by reorderByFile, which rewrites the
 * data file and commits only when every step went well.
 */
#include "datatools/SortCommands.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <deque>

#include "app/OpMode.h"
#include "datatools/DataWindows.h"
#include "datatools/GetFileNo.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"
#include "platform/Beep.h"
#include "store/Backup.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/Sort.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

const QString kAllTitle = QStringLiteral("全記録の並べ替え");
const QString kRangeTitle = QStringLiteral("指定範囲の記録の並べ替え");
const QString kKeyTitle = QStringLiteral("並べ替えｷｰ項目の指定");

// A record range marked upwards is the same range marked downwards.
void orderRecordRange(RecordStore& s) {
  if (s.rangeMode == 2 && s.rangeFirstREC > s.rangeLastREC) std::swap(s.rangeFirstREC, s.rangeLastREC);
}

// The confirmation of the single-key sorts; rangeHint names the keys that
// mark a range. True on OK.
bool confirmSort(Program& p, const QString& rangeHint) {
  const RecordStore& s = p.store;
  // Only mode 2 counts as a record range. The callers run orderRecordRange first, so the question
  // reads from the lower number to the higher and the sort gets the same pair.
  if (s.rangeMode != 2)
    return p.msgOKCAN(QStringLiteral("ｷｰ項目のﾃﾞｰﾀに従って全記録（行）を並べ替えます。\r") +
                          QStringLiteral("もし、並べ替えの記録範囲を特定したいなら。前もって") + rangeHint +
                          QStringLiteral("で範囲指定した後、本メニューを再度選択してください。"),
                      kAllTitle) == 1;
  return p.msgOKCAN(QStringLiteral("ｷｰ項目のﾃﾞｰﾀに従って") + numText(static_cast<long long>(s.rangeFirstREC)) +
                        QStringLiteral("～") + numText(static_cast<long long>(s.rangeLastREC)) +
                        QStringLiteral("記録（行）を並べ替えます。\r"),
                    kRangeTitle) == 1;
}

// The range is given up and its marks hidden.
void endRange(Program& p) {
  restructure::clearRange(p.store);
  p.views->hideRangeMarks();
}

// Text without its outer half-width blanks (the blanks of fixed-width
// items), full-width blanks kept.
// The user's answer after a sort into a file: stay with the open file or go
// on with the new one. Either way the cursor starts at the first record.
void askStayOrSwitch(Program& p, OutputSession& out, const QString& question, const std::function<void()>& done) {
  RecordStore& s = p.store;
  endRange(p);
  p.opMode.clear();
  const int answer = p.msgYNC2(question);
  // The path is taken before the session is closed, because it is needed below if the user moves
  // to the new file.
  const QString target = out.outputPath();
  out.close();
  if (done) done();
  bool switched = false;
  if (answer == 7) {
    const QString was = s.dataPath;
    // The old file is closed before dataPath changes. The steps after it depend on each other: the
    // new file is opened only when readKfile has accepted its path.
    s.file1.close();
    s.dataPath = target;
    s.dataDrive.clear();
    switched = readKfile(p, target) && openDataFileSteps(p);
    if (!switched) {
      // The new file cannot be opened as a document: the old one stays.
      s.dataPath = was;
      readKfile(p, was);
      openDataFileSteps(p);
    }
  }
  s.curItem = 0;
  moveToRecord(p, 1, RecordRule::Existing, SaveFirst::No);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.setTitle();
  if (switched) makeBackup(p);
}

// Asks for the single key of a sort into a file and its direction; false
// when the user gave no key.
bool askFileSortKey(Program& p, SortKey& key) {
  const QString direction = QStringLiteral("昇順 あ、い、う、え.　の順 ですか？\r   降順 の場合は いいえ を選択して下さい");
  while (true) {
    // Full-width digits are accepted, since the answer is made half-width before it is read as a
    // number.
    QString ans = toHankaku(p.inputTin(QStringLiteral("キー項目番号を入力して下さい。"), kKeyTitle,
                                       numText(static_cast<long long>(p.store.curItem))))
                      .trimmed();
    if (ans.isEmpty()) return false;
    bool number = false;
    const double v = ans.toDouble(&number);
    // Item 0 is a valid key. A fraction is cut off further down: with 5 items, 2.7 sorts by item
    // 2, while 5.5 is refused here because it exceeds 5.
    if (!number || v < 0 || v > p.store.layout.itemCount) {
      beep();
      continue;
    }
    const int answer = p.msgYNC(direction);
    // Cancel (2) goes back to the key question; only an empty answer there leaves the function
    // without a key.
    if (answer == 2) continue;
    key = {static_cast<int>(v), answer == 6};
    return true;
  }
}

// The single-key sort in the file itself, from the key question on.
void sortInPlaceByOneKey(Program& p) {
  RecordStore& s = p.store;
  int key = 0;
  while (true) {
    QString ans = toHankaku(p.inputTin(QStringLiteral("キー項目番号を入力して下さい。(ctrl+Lで項目参照)"), kKeyTitle,
                                       numText(static_cast<long long>(s.curItem))))
                      .trimmed();
    // An empty answer is the only way out without sorting; a number out of range or a Cancel at
    // the direction question asks for the key again.
    if (ans.isEmpty()) return;  // the range stays as it is
    const double v = Val(ans);
    if (v < 0 || v > s.layout.itemCount) {
      beep();
      continue;
    }
    const int answer = p.msgYNC2(QStringLiteral("昇順ですか？\r昇順は　はい  降順の場合は いいえ を選択して下さい"));
    if (answer == 2) continue;
    key = static_cast<int>(v);
    // qSort takes the direction as a number: 1 ascending, 0 descending.
    int order = answer == 6 ? 1 : 0;
    // Both ends belong to the stretch, so the whole file is 1 to recordCount().
    int64_t first = 1, last = s.recordCount();
    if (s.rangeMode == 2) {
      first = s.rangeFirstREC;
      last = s.rangeLastREC;
    }
    showProgress(p, QStringLiteral("並べ替え中"));
    qSort(p, first, last, key, order);
    closeProgress(p);
    break;
  }
  p.views->hideRangeMarks();
  // The records have changed places, so the window around the cursor is loaded again before
  // anything is displayed.
  loadWIN(p, s.curREC);
  p.dispItemInfo();
  restructure::clearRange(s);
  p.dispREC(s.curItem);
}

// The order of another file: the new sequence of the data file's records,
// or false (told to the user) when nothing is to be done.
struct OrderPlan {
  // The file whose records give the sequence; its layout is expected in store.oth.
  QString orderPath;
  // The item compared in the order file. In the open file it is the current item that is compared.
  int item = 0;
  bool exactCase = true;
};

// Writes the stretch anew by walking the order file and taking, for each key, the next unused
// record that has it. With records A, B, A, C and the order A, X, A, B, the result is the first A,
// a blank record for X, the second A, B, and then C, which was not asked for. The file can
// therefore grow, here from 4 records to 5, or shrink when blank records drop out.
void reorderByFile(Program& p, const OrderPlan& plan) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const int64_t n = s.recordCount();
  // The order file is read with its own record length.
  const ItemLayout& L = s.oth;
  const int otherLen = 256 * recClassFor(L.totalWidth());
  RecFile orderFile;
  // Only whole records count: 1300 bytes at a record length of 512 give 2. A file that cannot be
  // opened is treated like an empty one.
  const int64_t orders = orderFile.openRead(plan.orderPath.toStdString()) ? orderFile.size() / otherLen : 0;
  if (orders <= 0) {
    p.msgOK(QStringLiteral("順序指定ﾌｧｲﾙにはﾃﾞｰﾀがありません"), QStringLiteral("確認"));
    return;
  }
  if (n <= 0) {
    p.msgOK(QStringLiteral("編集中のﾌｧｲﾙにはﾃﾞｰﾀがありません"), QStringLiteral("確認"));
    return;
  }
  if (!mayStartWholeFileOp(p)) return;
  BusyScope busy(p);

  int64_t first = 1, last = n;
  if (s.rangeMode != 0) {
    // The ends may be marked in either order and may pass the end of the file: 12 to 3 in a file
    // of 10 records becomes 3 to 10.
    first = std::min(s.rangeFirstREC, s.rangeLastREC);
    last = std::max(s.rangeFirstREC, s.rangeLastREC);
    first = std::max<int64_t>(first, 1);
    last = std::min(last, n);
  }
  const size_t recLen = static_cast<size_t>(s.recLen);
  // Cells of both files go through this, so items of different widths still compare equal once
  // their padding is gone.
  auto keyOf = [&](const QString& t) { return plan.exactCase ? trimHalfBlanks(t) : trimHalfBlanks(t).toUpper(); };

  // The stretch's records by their key, each key's records in file order.
  std::vector<Bytes> stretch;
  // The values are positions in stretch, not record numbers. The stretch is held in memory because
  // the order file may ask for its records in any sequence.
  QHash<QString, std::deque<size_t>> byKey;
  const size_t from = restructure::startOf(s.layout, s.curItem), width = restructure::widthOf(s.layout, s.curItem);
  {
    RecordReader rd(s.file1, s.recLen, first);
    for (int64_t r = first; r <= last; ++r) {
      const char* rec = rd.next();
      if (!rec) {
        reportRewriteFailure(p, EIO);
        return;
      }
      stretch.emplace_back(rec, recLen);
      const QString k = keyOf(sjisToText(std::string_view(rec + from, width)));
      // A record whose key cell is blank is not indexed, so no order can claim it; it is written
      // with the rest of the stretch unless it is wholly blank.
      if (!k.isEmpty()) byKey[k].push_back(stretch.size() - 1);
    }
  }
  std::vector<bool> used(stretch.size(), false);
  // Blanks up to the last two bytes, then CR LF: 254 blanks for a record of 256 bytes. asRecord
  // puts the same ending on the records of the stretch, whatever they had there.
  const Bytes blank = Bytes(recLen - 2, ' ') + "\r\n";
  auto asRecord = [&](const Bytes& rec) { return rec.substr(0, recLen - 2) + "\r\n"; };

  FileRewrite rw(s.dataPath, QString());
  // From here ok carries the first failure through all the loops, so that nothing more is appended
  // and the commit is not reached.
  bool ok = rw.begin();
  {
    RecordReader before(s.file1, s.recLen, 1);
    // Records outside the stretch are copied byte for byte, here those before it and further down
    // those after it.
    for (int64_t r = 1; ok && r < first; ++r) {
      const char* rec = before.next();
      ok = rec && rw.append(std::string_view(rec, recLen));
    }
  }
  const size_t kStart = restructure::startOf(L, plan.item), kWidth = restructure::widthOf(L, plan.item);
  Bytes orderRec;
  for (int64_t j = 1; ok && j <= orders; ++j) {
    ok = orderFile.readBlock(j, otherLen, orderRec);
    if (!ok) break;
    // The start is limited to the size of the block read, because substr throws when it begins
    // past the end.
    const QString key = keyOf(sjisToText(std::string_view(orderRec).substr(std::min(kStart, orderRec.size()), kWidth)));
    // An order record without a key is skipped and leaves no gap, unlike a key that finds no
    // record.
    if (key.isEmpty()) continue;
    auto it = byKey.find(key);
    // The key is unknown or its records are used up. A blank record keeps the place, so a key
    // ordered three times with two records behind it gives two records and one blank.
    if (it == byKey.end() || it->empty()) {
      ok = rw.append(blank);
      continue;
    }
    const size_t k = it->front();
    it->pop_front();
    // Marked so that the pass over the rest does not write the record a second time.
    used[k] = true;
    ok = rw.append(asRecord(stretch[k]));
  }
  // The rest of the stretch in its order; blank records are left out.
  for (size_t k = 0; ok && k < stretch.size(); ++k) {
    const Bytes& rec = stretch[k];
    if (used[k] || std::all_of(rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(recLen - 2),
                               [](char c) { return c == ' '; }))
      continue;
    ok = rw.append(asRecord(stretch[k]));
  }
  {
    RecordReader after(s.file1, s.recLen, last + 1);
    for (int64_t r = last + 1; ok && r <= n; ++r) {
      const char* rec = after.next();
      ok = rec && rw.append(std::string_view(rec, recLen));
    }
  }
  ok = ok && appendTail(rw, s.file1, s.recLen);
  if (!ok || !rw.commit()) {
    // A failed read leaves no error in the rewrite, so EIO is reported in its place.
    reportRewriteFailure(p, rw.error() ? rw.error() : EIO);
    return;
  }
  reopenFile1(p);
  // The number of records may have changed, so the cursor is placed anew by the rule for existing
  // records.
  placeCursor(p, s.curREC, RecordRule::Existing);
}

}  // namespace

void mnuSORT_Click(Program& p) {
  if (!checkWritable(p)) return;
  saveREC(p);
  RecordStore& s = p.store;
  // This must come before the question and the sort, as both use the two ends without comparing
  // them.
  orderRecordRange(s);
  const bool ok = confirmSort(p, QStringLiteral("alt+↑↓"));
  p.views->hideRangeMarks();
  if (!ok) {
    restructure::clearRange(s);
    p.dispREC(s.curItem);
    p.views->hideRangeMarks();
    return;
  }
  sortInPlaceByOneKey(p);
}

void mnuSORTF_Click(Program& p) {
  p.opMode = OpMode::narabekaef;
  OutputFileRequest r;
  r.mode = OutputMode::SortToFile;
  r.runWrites = true;
  // The sort runs later, when the output file has been settled. The callbacks hold p by reference,
  // so it has to outlive the request.
  r.run = [&p](OutputSession& out) { runSortFile(p, out); };
  r.cancel = [&p] { outputCancelled(p, true); };
  p.files->showOutputFile(r);
}

void runSortFile(Program& p, OutputSession& out) {
  RecordStore& s = p.store;
  saveREC(p);
  orderRecordRange(s);
  const bool ok = confirmSort(p, QStringLiteral("shift+ctrl+↑↓"));
  p.views->hideRangeMarks();
  if (!ok) {
    endRange(p);
    p.opMode.clear();
    out.close();
    p.dispREC(s.curItem);
    p.setTitle();
    p.dispItemInfo(s.curREC, s.curItem, QString());
    return;
  }
  SortKey key;
  if (!askFileSortKey(p, key)) {
    // Without a key the session stays open and the range stays set, so the command can be run
    // again from the same window.
    out.allowRetry();
    return;
  }
  int64_t first = 1, last = s.recordCount();
  if (s.rangeMode == 2) {
    first = s.rangeFirstREC;
    last = s.rangeLastREC;
  }
  SortEnd end;
  {
    // The block ends the busy state before the result is handled, and so before the user is asked
    // where to go on.
    BusyScope busy(p);
    showProgress(p, QStringLiteral("ソート中"));
    end = multiSortToFile(p, first, last, {key}, out.outputPath());
    closeProgress(p);
  }
  if (end == SortEnd::Failed) {
    out.allowRetry();
    return;
  }
  if (end == SortEnd::Stopped) {
    // Nothing was written; the open file is as it was.
    p.opMode.clear();
    out.close();
    loadWIN(p, s.curREC);
    p.dispREC(s.curItem);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    return;
  }
  askStayOrSwitch(p,
                  out,
                  QStringLiteral("作業終了しました!\r元のﾌｧｲﾙで作業しますか。元のﾌｧｲﾙの場合 はい、並べ替えﾌｧｲﾙの場合 いいえ "
                                 "を押して下さい。\r<<<<<元のﾌｧｲﾙで作業しますか>>>>?"),
                  nullptr);
}

void IDSORT_Click(Program& p) {
  if (!checkWritable(p)) return;
  saveREC(p);
  if (p.store.recordCount() <= 0) {
    beep();
    p.msgOK(QStringLiteral("現在編集中のﾌｧｲﾙは全く未記入です"), QStringLiteral("確認"));
    return;
  }
  otherFoder(p);
}

void otherFoder(Program& p) {
  getfileno(p);
  // getfileno answers through shared state: the item in msgVar[0], where a negative number means
  // that nothing was chosen, and the file in outDrive and outPath.
  const int item = p.msgVar[0].toInt();
  if (item < 0) {
    p.refreshALL(1);
    return;
  }
  const int answer = p.msgYNC(QStringLiteral("大文字小文字を区別しますか"));
  if (answer != 6 && answer != 7) {
    p.refreshALL(0);
    return;
  }
  OrderPlan plan;
  const RecordStore& s = p.store;
  plan.orderPath = s.outDrive.isEmpty() ? s.outPath : s.outDrive + ":" + s.outPath;
  // The item is held within the order file's own layout, which can have fewer items than the open
  // file.
  plan.item = std::clamp(item, 0, s.oth.itemCount);
  plan.exactCase = answer == 6;
  reorderByFile(p, plan);
  p.refreshALL(0);
}

void mnuMSORT_Click(Program& p) {
  if (!checkWritable(p)) return;
  // Both commands with several keys open the same window; the mode, set before it is shown, is
  // what tells them apart.
  p.opMode = OpMode::MSORT;
  showFrmMSORT(p);
}

void mnuMSORTF_Click(Program& p) {
  p.opMode = OpMode::MSORTF;
  showFrmMSORT(p);
}

void multiSortStretch(const Program& p, int64_t& first, int64_t& last) {
  const RecordStore& s = p.store;
  first = 1;
  last = s.recordCount();
  if (s.rangeMode == 2) {
    // The ends are ordered in the results only; the marked range in the store is left as the user
    // set it.
    first = std::min(s.rangeFirstREC, s.rangeLastREC);
    last = std::max(s.rangeFirstREC, s.rangeLastREC);
  }
}

// Returns false when the run is refused, which happens before anything is saved or sorted. The
// caller's keys are passed on unchanged.
bool runMultiSort(Program& p, const std::vector<SortKey>& keys) {
  if (!mayStartWholeFileOp(p)) return false;
  if (!checkWritable(p)) return false;
  RecordStore& s = p.store;
  saveREC(p);
  int64_t first = 1, last = 1;
  multiSortStretch(p, first, last);
  {
    BusyScope busy(p);
    showProgress(p, QStringLiteral("並べ替え中"));
    multiSortInPlace(p, first, last, keys);
    closeProgress(p);
  }
  endRange(p);
  s.curItem = 0;
  // The working record was saved before the sort. It is not saved again here, because its old
  // place may now hold another record, which would be overwritten.
  moveToRecord(p, 1, RecordRule::Existing, SaveFirst::No);
  p.setTitle();
  p.dispREC(s.curItem);
  p.dispItemInfo();
  return true;
}

// done is called only after a finished sort, once the user has answered and the session is closed;
// a failed or stopped run returns without it.
void runMultiSortFile(Program& p, OutputSession& out, const std::vector<SortKey>& keys,
                      const std::function<void()>& done) {
  saveREC(p);
  int64_t first = 1, last = 1;
  multiSortStretch(p, first, last);
  SortEnd end;
  {
    BusyScope busy(p);
    showProgress(p, QStringLiteral("並べ替え中"));
    end = multiSortToFile(p, first, last, keys, out.outputPath());
    closeProgress(p);
  }
  if (end == SortEnd::Failed) {
    // Nothing was written: the name may be given again.
    out.allowRetry();
    return;
  }
  if (end == SortEnd::Stopped) {
    // Nothing was written; the keys stay for another run.
    p.opMode.clear();
    out.close();
    return;
  }
  askStayOrSwitch(p,
                  out,
                  QStringLiteral("作業終了しました!\r元のﾌｧｲﾙで作業しますか、抽出ﾌｧｲﾙにいきますか。元のﾌｧｲﾙの場合　はい　、"
                                 "並べ替えﾌｧｲﾙの場合 いいえ を押して下さい。\r<<<<<元のﾌｧｲﾙで作業しますか>>>>?"),
                  done);
}

void wireSortMenus(MenuCommands& m, Program& p) {
  auto wire = [&m, &p](const char* name, void (*command)(Program&)) {
    m.setCommand(QString::fromLatin1(name), [&p, command] {
      // The busy state is tested at each click, not when the menu is wired, so no sort command
      // starts while another operation runs.
      if (!refuseWhenBusy(p)) command(p);
    });
  };
  wire("mnuSORT", mnuSORT_Click);
  wire("mnuSORTF", mnuSORTF_Click);
  wire("IDSORT", IDSORT_Click);
  wire("mnuMSORT", mnuMSORT_Click);
  wire("mnuMSORTF", mnuMSORTF_Click);
}

}  // namespace vok
