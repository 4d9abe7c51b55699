/*
 * Copies chosen items of chosen records from the open data file into a new data file with its own
 * layout file. Block texts such as "1-5/8" become number ranges; planBlockExtract checks these
 * against the open file and builds the new layout, writeBlockExtract reads the records and writes
 * the rows, and extractBlock runs both around the dialogs for the output name. A plan holds item
 * and record numbers of the file open in p.store, so it has to be written before the store is
 * switched to another file.
 */
#include "store/Extract.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Beep.h"
#include "platform/Paths.h"
#include "speech/DialogPort.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// A number of a block text: its leading digits. A number too large for a
// record or item number reads as the largest one, so that it is past every
// maximum rather than 0.
int64_t blockNumber(const QString& t) {
  int64_t v = 0;
  for (QChar c : t) {
    if (c < u'0' || c > u'9') break;
    const int d = c.unicode() - u'0';
    // Tested before the multiplication, so v * 10 + d cannot overflow. Reading stops at the first
    // character that is not a digit, and a text without leading digits gives 0.
    if (v > (INT64_MAX - d) / 10) return INT64_MAX;
    v = v * 10 + d;
  }
  return v;
}

// The groups of a checked block text, in the order written ("8-3" is 3..8).
// Every group is taken, however long the text.
std::vector<std::pair<int64_t, int64_t>> blockGroups(QString text) {
  std::vector<std::pair<int64_t, int64_t>> groups;
  if (!text.endsWith('/')) text += '/';
  const QStringList parts = text.split('/');
  bool any = false;
  for (int k = 0; k < parts.size(); ++k) {
    QString g = parts[k];
    while (g.startsWith('-')) g.remove(0, 1);
    // The "/" at the end leaves an empty last part. Empty parts are skipped unless the last one is
    // reached with no group taken: "" becomes "/", splits into two empty parts, and the second
    // gives the group 0..0. A blank item text therefore means item 0, while a blank record text is
    // refused as below 1.
    if (g.isEmpty() && (any || k + 1 < parts.size())) continue;
    any = true;
    int dash = g.indexOf('-');
    int64_t a = 0, b = 0;
    if (dash < 0) {
      a = b = blockNumber(g);
    } else {
      // A missing end reads as 0: "5-" gives 5 and 0, which the swap below turns into 0..5.
      a = blockNumber(g.left(dash));
      b = blockNumber(g.mid(dash + 1));
    }
    if (a > b) std::swap(a, b);
    groups.emplace_back(a, b);
  }
  // A text without any group reads as the single number 0.
  if (groups.empty()) groups.emplace_back(0, 0);
  return groups;
}

bool sameFile(const QString& a, const QString& b) {
  // Comparing paths also works for a name that does not exist yet. Device and inode then find one
  // file under two names, such as a link, because stat follows links.
  if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
  struct stat sa {}, sb {};
  if (::stat(a.toStdString().c_str(), &sa) != 0 || ::stat(b.toStdString().c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// cause: why, when the output file could not be written.
void failStep(Program& p, int step, const QString& cause = QString()) {
  p.dialogs->announce(p, p.talkKuten + QStringLiteral("異常") + numText(static_cast<long long>(step)));
  p.msgOK(QStringLiteral("異常") + numText(static_cast<long long>(step)) + (cause.isEmpty() ? QString() : u'\n' + cause),
          QStringLiteral(" 異常"));
}

}  // namespace

void checkBlock(Program& p, QString& spec, QString& errText, int kind) {
  if (!spec.endsWith('/')) spec += '/';
  errText.clear();
  int dashes = 0;
  for (QChar c : spec) {
    if (c == u'/') {
      // Dashes are counted per group: "1-3/5-8" passes, "1-3-5" does not.
      dashes = 0;
    } else if (c == u'-') {
      if (++dashes > 1) {
        errText = QStringLiteral("ブロック中に１以上の「－」がある");
        return;
      }
    } else if (c < u'0' || c > u'9') {
      errText = QStringLiteral("数字-/以外の文字が含まれる、又は無駄なスペースが含まれる");
      return;
    }
  }
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const int64_t count = s.recordCount();
  for (const auto& [a, b] : blockGroups(spec)) {
    if (kind == 1) {
      // Groups arrive with a <= b. Records run from 1 to count, so in an empty file record 1 is
      // already past the end.
      if (a > count || b > count) {
        errText = QStringLiteral("レコード番号がオーバ");
        return;
      }
      if (a < 1 || b < 1) {
        errText = QStringLiteral("指定値が１より小さい");
        return;
      }
    } else {
      // Items are numbered from 0 and itemCount is itself the highest valid number, not one past
      // it.
      if (a > s.layout.itemCount || b > s.layout.itemCount) {
        errText = QStringLiteral("指定値が最大項目番号をオーバ");
        return;
      }
      if (a < 0 || b < 0) {
        errText = QStringLiteral("指定値が０より小さい");
        return;
      }
    }
  }
}

bool planBlockExtract(const Program& p, const QString& recSpec, const QString& itemSpec, BlockPlan& plan,
                      BlockRefusal& why) {
  const RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int64_t count = s.recordCount();
  plan = BlockPlan();

  // The item list: up to 256 positions, in the order written.
  for (const auto& [a, b] : blockGroups(itemSpec.trimmed())) {
    // The order of the tests matters: b can be INT64_MAX from blockNumber, and b - a + 1 would
    // overflow if b > L.itemCount had not ended the test first. The last test covers the sum over
    // the groups: 200 items and then 100 more make 300 and are refused.
    if (a < 0 || b > L.itemCount || b - a + 1 > 256 ||
        plan.items.size() + static_cast<size_t>(b - a + 1) > 256) {
      why = {a < 0 || b > L.itemCount ? QStringLiteral("指定値が最大項目番号をオーバ")
                                      : QStringLiteral("抽出できる項目は256項目までです"),
             QStringLiteral("項目ﾌﾞﾛｯｸ指定のあやまり")};
      return false;
    }
    // An item named twice is taken twice, each time as a position of its own in the new layout.
    for (int64_t i = a; i <= b; ++i) plan.items.push_back(static_cast<int>(i));
  }
  plan.records = blockGroups(recSpec.trimmed());
  // Record groups stay ranges and are not expanded, so a large range costs no memory. Overlapping
  // groups write their common records again.
  for (const auto& [a, b] : plan.records)
    if (a < 1 || b > count) {
      why = {a < 1 ? QStringLiteral("指定値が１より小さい") : QStringLiteral("レコード番号がオーバ"),
             QStringLiteral("記録ﾌﾞﾛｯｸ指定のあやまり")};
      return false;
    }
  ItemLayout& outL = plan.layout;
  // itemCount is the highest item number, so three chosen items give 2. blockGroups returns at
  // least one group, so this is never below 0.
  outL.itemCount = static_cast<int>(plan.items.size()) - 1;
  for (size_t k = 0; k < plan.items.size(); ++k) {
    outL.itemName[k] = L.itemName[static_cast<size_t>(plan.items[k])];
    outL.itemLR[k] = L.itemLR[static_cast<size_t>(plan.items[k])];
    outL.itemWidth[k] = L.itemWidth[static_cast<size_t>(plan.items[k])];
  }
  outL.computeStarts();
  plan.recClass = recClassFor(outL.totalWidth());
  if (plan.recClass > s.recClassMax) {
    why = {QStringLiteral("1行2560byteの制限を越えるため抽出できません"), QStringLiteral("警告")};
    return false;
  }
  plan.memo = s.dataPath + QStringLiteral("より、項目");
  for (int i : plan.items) {
    // Ends the list of item numbers once the memo, the data path included, is longer than 200
    // characters.
    if (plan.memo.size() > 200) {
      plan.memo += QStringLiteral("等");
      break;
    }
    plan.memo += numText(static_cast<long long>(i)) + QStringLiteral("､");
  }
  plan.memo += QStringLiteral("を転送による");
  return true;
}

BlockWrite writeBlockExtract(Program& p, const BlockPlan& plan, const QString& out, int& err) {
  const RecordStore& s = p.store;
  FileRewrite rw(out, kFileName(out));
  err = 0;
  if (!rw.begin()) {
    err = rw.error();
    return BlockWrite::CannotCreate;
  }
  rw.setLayout(formatLayout(plan.memo, plan.layout, plan.layout.itemCount,
                            QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"))));
  // The last two bytes of a record are CR LF: class 1 gives 254 bytes of text in a block of 256.
  const size_t text = static_cast<size_t>(256 * plan.recClass - 2);
  Bytes rec, row;
  for (const auto& [a, b] : plan.records)
    for (int64_t r = a; r <= b; ++r) {
      // Returns before the commit and with err still 0, by which extractBlock knows that there is
      // no cause to show.
      if (!getREC(p, s.file1, r, rec)) return BlockWrite::ReadFailed;
      row.clear();
      for (int i : plan.items) row.append(rec, restructure::startOf(s.layout, i), restructure::widthOf(s.layout, i));
      // Blanks fill the row up to the fixed text length, so that CR LF stands at the same place in
      // each record.
      row.resize(text, ' ');
      row += "\r\n";
      if (!rw.append(row)) {
        err = rw.error();
        return BlockWrite::CommitFailed;
      }
    }
  if (!rw.commit()) {
    err = rw.error();
    return BlockWrite::CommitFailed;
  }
  // Reached only after a successful commit; a failed run leaves the other spelling alone.
  restructure::dropOtherLayoutSpelling(out);
  return BlockWrite::Written;
}

ExtractEnd extractBlock(Program& p, const QString& recSpec, const QString& itemSpec, QString* outPathOut) {
  if (!mayStartWholeFileOp(p)) return ExtractEnd::Failed;
  BusyScope busy(p);
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  BlockPlan plan;
  BlockRefusal why;
  if (!planBlockExtract(p, recSpec, itemSpec, plan, why)) {
    beep();
    p.msgOK(why.message, why.title);
    return ExtractEnd::Failed;
  }

  const QString openLayout = kFileNameForRead(s.dataPath);
  QString out;
  while (true) {
    QString ans = p.inputTin(QStringLiteral("出力ファイル名は,（パスを含めて記述）"), QStringLiteral("抽出ファイル名の入力"),
                             folderOf(s.dataPath) + QStringLiteral("extract.txt"))
                      .trimmed();
    if (ans.isEmpty()) {
      beep();
      return ExtractEnd::Cancelled;
    }
    if (!fileNameOf(ans).contains('.')) ans += QStringLiteral(".TXT");
    // A relative name is resolved against the program's folder, not against that of the data file;
    // the proposed name carries the data file's folder for this reason.
    out = QDir::cleanPath(resolveAgainst(p.appDir, ans));
    const QString outLayout = kFileName(out);
    // Never over the open data file or its layout file.
    if (sameFile(out, s.dataPath) || sameFile(out, openLayout) || sameFile(outLayout, s.dataPath) ||
        sameFile(outLayout, openLayout) || sameFile(kFileNameForRead(out), s.dataPath) ||
        sameFile(kFileNameForRead(out), openLayout)) {
      beep();
      p.msgOK(QStringLiteral("開いているﾌｧｲﾙには抽出できません。別のﾌｧｲﾙ名を指定してください。"),
              QStringLiteral("抽出ファイル指定エラー"));
      continue;
    }
    // An existing layout file asks the question too, since the rewrite replaces both files of the
    // pair.
    if ((QFileInfo::exists(out) || QFileInfo::exists(outLayout)) &&
        p.msgOKCAN(out + QStringLiteral("は既にあります。置き換えますか？"), QStringLiteral("抽出ファイル名の入力")) != 1)
      continue;

    int err = 0;
    BlockWrite w = writeBlockExtract(p, plan, out, err);
    // What lies under the name (another user's file or link, a file marked
    // read-only, a pipe) is refused the same way at every try: said, and
    // back to the file name.
    if (w == BlockWrite::CannotCreate && refusedForWhatLies(err)) {
      beep();
      p.msgOK(out + QStringLiteral(" に抽出できません。") + writeFailureCause(err, otherNameWords()),
              QStringLiteral("抽出ファイル指定エラー"));
      continue;
    }
    // Other causes, such as a drive that is not ready, may pass, so OK tries the same name again
    // and any other answer leads back to the name.
    while (w == BlockWrite::CannotCreate) {
      if (p.msgOKCAN(QStringLiteral("出力ファイル名が間違っているかドライブの用意が出来ていません\n") + out +
                         (err ? u'\n' + fileCause(err) : QString()),
                     QStringLiteral("抽出ファイル指定エラー")) != 1)
        break;
      w = writeBlockExtract(p, plan, out, err);
    }
    if (w == BlockWrite::CannotCreate) continue;  // back to the file name
    if (w != BlockWrite::Written) {
      // Step 7 is a failed read of the open file, step 8 a failed write of the new one.
      failStep(p, w == BlockWrite::ReadFailed ? 7 : 8,
               err ? fileCause(err) + QStringLiteral("出力ﾌｧｲﾙは元のままです。") : QString());
      return ExtractEnd::Failed;
    }
    break;
  }
  // Set as soon as the file is written, whatever the final question brings.
  if (outPathOut) *outPathOut = out;
  tellUnsyncedRewrite(p, out);

  p.opMode.clear();
  // 6 is the answer for the original file and 7 the one for the extracted file; any other returns
  // Written without touching the display.
  int ans = p.msgYNC2(QStringLiteral("作業終了しました!\n元のﾌｧｲﾙで作業しますか、抽出ﾌｧｲﾙにいきますか。元のﾌｧｲﾙの場合　はい　、抽出ﾌｧｲﾙの場合 いいえ を押して下さい。\n<<<<<元のﾌｧｲﾙで作業しますか>>>>?"));
  if (ans == 6) {
    loadWIN(p, s.curREC);
    restructure::clearRange(s);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    p.dispREC(s.curItem);
    p.setTitle();
    return ExtractEnd::Stayed;
  }
  if (ans != 7) return ExtractEnd::Written;
  // The order counts: the old file is closed before dataPath changes, and the new layout is read
  // and its starts computed before openDataFileSteps, which opens dataPath with the current
  // layout's record length.
  s.file1.close();
  s.dataPath = out;
  s.dataDrive.clear();
  if (!readKfile(p, s.dataPath)) return ExtractEnd::Failed;
  s.layout.computeStarts();
  openDataFileSteps(p);
  restructure::clearRange(s);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.dispREC(s.curItem);
  p.setTitle();
  p.busy = false;  // the backup of the new file is an operation of its own
  makeBackup(p);
  return ExtractEnd::Switched;
}

}  // namespace vok
