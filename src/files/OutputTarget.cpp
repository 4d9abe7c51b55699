/*
 * Settles whether an output name may be written and then builds the file there through a
 * FileRewrite. Each verdict comes as a TargetCheck from checkOutputTarget(), which refuseTarget()
 * turns into a message. OutputWriter::open() runs that check again itself, takes the count of old
 * records from it and copies those first, so append() only ever adds behind them. The order is
 * open(), append() per record, then finish(); leaving out finish() drops the work in the
 * destructor. drawRecords() stands apart and only picks record numbers.
 */
#include "files/OutputTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>

#include "platform/Beep.h"
#include "platform/FdWrite.h"
#include "platform/PlainFile.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"

namespace vok {

// name is rewritten, trimmed, only when the result is Ready or ExtensionAdded; after NoName the
// typed text stays as it was. For example " /a/list " becomes "/a/list.txt" with ExtensionAdded,
// and a second call on that gives Ready.
OutputName checkOutputName(QString& name) {
  const QString t = name.trimmed();
  const int slash = t.lastIndexOf(u'/');
  // Without a "/" slash is -1, so the whole text is taken as the file name.
  if (t.mid(slash + 1).trimmed().isEmpty()) return OutputName::NoName;
  if (!t.toUpper().endsWith(QLatin1String(".TXT"))) {
    name = t + QStringLiteral(".txt");
    return OutputName::ExtensionAdded;
  }
  name = t;
  return OutputName::Ready;
}

// The path comparison comes first because it also works for files that do not exist yet. The
// canonical path sees through symbolic links, and device plus inode also catch hard links. A blank
// name matches nothing, not even another blank one.
bool sameOutputFile(const QString& a, const QString& b) {
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  if (!ca.isEmpty() && ca == cb) return true;
  struct stat sa {}, sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

bool readAllBytes(const QString& path, Bytes& out) {
  QByteArray b;
  if (!readPlainFile(QFile::encodeName(path), b)) return false;
  out.assign(b.constData(), static_cast<size_t>(b.size()));
  return true;
}

// The existing target's layout against the open file's: the same item count
// and the same widths give the same record length and item places.
bool sameShape(const ItemLayout& a, const ItemLayout& b) {
  if (a.itemCount != b.itemCount) return false;
  // Runs to itemCount inclusive: item 0 has a width too but is not counted in itemCount.
  for (int i = 0; i <= a.itemCount; ++i)
    if (a.itemWidth[static_cast<size_t>(i)] != b.itemWidth[static_cast<size_t>(i)]) return false;
  return true;
}

}  // namespace

TargetCheck checkOutputTarget(const Program& p, const QString& out) {
  TargetCheck c;
  const RecordStore& s = p.store;
  const QString outLayout = kFileNameForRead(out);
  const QString outLayoutNew = kFileName(out);
  if (!s.dataPath.isEmpty()) {
    const QString docLayout = kFileNameForRead(s.dataPath);
    // Both layout names of the output are tested as well, since writing the output could otherwise
    // replace the open document's layout file.
    for (const QString& a : {out, outLayout, outLayoutNew})
      if (sameOutputFile(a, s.dataPath) || sameOutputFile(a, docLayout)) {
        c.state = TargetState::OpenFile;
        return c;
      }
  }
  const QFileInfo data(out);
  const bool layoutThere = QFileInfo::exists(outLayout) || QFileInfo::exists(outLayoutNew);
  if (!data.exists() && !layoutThere) return c;
  // Set ahead of the remaining tests so that every early return below refuses. Data without a
  // layout file, or a layout file without data, ends here too.
  c.state = TargetState::Incompatible;
  if (!data.isFile() || !layoutThere) return c;
  Bytes bytes;
  ParsedLayout parsed;
  if (!readAllBytes(outLayout, bytes) || parseLayout(bytes, parsed) != LayoutError::None) return c;
  if (!sameShape(parsed.layout, s.layout) || parsed.recClass != s.recClass) return c;
  // A tail that is no whole record says the file is not of this shape.
  if (data.size() % s.recLen != 0) return c;
  c.state = TargetState::Existing;
  // With a recLen of 256, 2560 bytes give 10 records, while 2600 bytes were turned away just
  // above. An empty data file counts as Existing with 0 records.
  c.records = data.size() / s.recLen;
  return c;
}

bool refuseTarget(Program& p, const TargetCheck& c) {
  if (c.state == TargetState::OpenFile) {
    beep();
    p.msgOK(QStringLiteral("開いているﾌｧｲﾙには出力できません。別のﾌｧｲﾙ名を指定してください。"),
            QStringLiteral("出力ﾌｧｲﾙ指定エラー"));
    return true;
  }
  if (c.state == TargetState::Incompatible) {
    beep();
    p.msgOK(QStringLiteral("項目の構成が違うﾌｧｲﾙには追加できません。別のﾌｧｲﾙ名を指定してください。"),
            QStringLiteral("出力ﾌｧｲﾙ指定エラー"));
    return true;
  }
  return false;
}

// check is filled in on a refusal too, so the caller can still see which state caused it.
bool acceptTarget(Program& p, const QString& out, TargetCheck* check) {
  const TargetCheck c = checkOutputTarget(p, out);
  if (check) *check = c;
  return !refuseTarget(p, c);
}

// ---------------------------------------------------------------------------

OutputWriter::OutputWriter(Program& p, const QString& path) : p_(p), path_(path), recLen_(p.store.recLen) {}

OutputWriter::~OutputWriter() {
  if (!finished_) discard();
}

bool OutputWriter::copyExisting() {
  // O_NONBLOCK keeps the open from hanging should a pipe have taken the file's place since the
  // check.
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err_ = errno;
    return false;
  }
  // The records the check counted, and no byte more.
  const int64_t want = before_ * recLen_;
  std::string buf(size_t{1} << 20, '\0');
  int64_t done = 0;
  bool ok = true;
  while (ok && done < want) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(buf.size()), want - done));
    const ssize_t r = ::pread(fd, buf.data(), n, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      err_ = r < 0 ? errno : EIO;  // shorter than it was checked: changed meanwhile
      ok = false;
      break;
    }
    // A failed append ends the loop without setting err_; open() takes that cause from the
    // rewriter instead.
    ok = rw_->append(std::string_view(buf.data(), static_cast<size_t>(r)));
    done += r;
  }
  ::close(fd);
  return ok;
}

// A refused target returns with cannotCreate_ still false; only a failure to begin or to copy sets
// it, so callers can tell the two apart.
bool OutputWriter::open() {
  TargetCheck c;
  if (!acceptTarget(p_, path_, &c)) return false;
  const bool created = c.state == TargetState::New;
  before_ = c.records;
  // A new target comes with the open file's layout file; an existing one
  // keeps its own.
  rw_ = std::make_unique<FileRewrite>(path_, created ? kFileName(path_) : QString());
  const RecordStore& s = p_.store;
  if (created) rw_->setLayout(formatLayout(s.layout.memo, s.layout, s.layout.itemCount));
  // The order matters: begin() must succeed before copyExisting() appends, and a new target has
  // nothing to copy.
  if (rw_->begin() && (created || copyExisting())) return true;
  // The rewriter's own error goes first; otherwise err_ holds what copyExisting() met while
  // reading. It must be fetched before the reset below.
  err_ = rw_->error() ? rw_->error() : err_;
  rw_.reset();
  finished_ = true;  // nothing of ours to put back
  cannotCreate_ = true;
  before_ = 0;
  p_.msgOK(QStringLiteral("出力ﾌｧｲﾙが開けません,再度ﾌｧｲﾙ設定をチェｯｸして下さい") +
               (err_ ? QStringLiteral("。") + writeFailureCause(err_, otherNameWords()) : QString()),
           QStringLiteral("出力ﾌｧｲﾙ異常"));
  return false;
}

// With a recLen of 256, a record of 200 bytes is followed by 56 zero bytes and one of 300 is cut
// to 256. It is counted only when both parts went through, so written_ stays a number of whole
// records.
bool OutputWriter::append(std::string_view record) {
  if (!rw_ || finished_) return false;
  const size_t n = std::min(record.size(), static_cast<size_t>(recLen_));
  const bool ok = rw_->append(record.substr(0, n)) &&
                  (n == static_cast<size_t>(recLen_) || rw_->append(std::string(static_cast<size_t>(recLen_) - n, '\0')));
  if (ok) ++written_;
  return ok;
}

bool OutputWriter::finish() {
  if (!rw_ || finished_) return false;
  if (!rw_->commit()) {
    discard();
    return false;
  }
  // From here discard() does nothing, so the destructor cannot undo a committed file.
  finished_ = true;
  // A name that may not outlast a power cut is said now, as the failure
  // it is.
  tellUnsyncedRewrite(p_, path_);
  return true;
}

// May be called repeatedly. before_ is kept, so records() falls back to the count the target had
// before the run.
void OutputWriter::discard() {
  if (finished_) return;
  finished_ = true;
  if (rw_) {
    err_ = rw_->error();
    rw_->abandon();
  }
  written_ = 0;
}

// ---------------------------------------------------------------------------

std::vector<int64_t> drawRecords(int64_t first, int64_t last, int64_t n, std::mt19937_64& rng) {
  std::vector<int64_t> out;
  const int64_t count = last - first + 1;
  if (count <= 0 || n <= 0) return out;
  // Capped because there are no more than count different numbers to give; a larger n would leave
  // pick an empty range.
  n = std::min(n, count);
  out.reserve(static_cast<size_t>(n));
  // A shuffle of first..last stopped after n steps, the untouched places
  // left implicit: each draw is uniform over the records not drawn yet, and
  // it ends after n draws whatever n is.
  std::unordered_map<int64_t, int64_t> moved;
  moved.reserve(static_cast<size_t>(n) * 2);
  auto at = [&](int64_t k) {
    auto it = moved.find(k);
    return it == moved.end() ? k : it->second;
  };
  // Example: 5..8 with n = 2. If the first draw picks j = 2, it gives 7 and place 2 now holds 0;
  // if the second picks j = 2 again, it gives 5, not 7. Place i is never looked at again, since
  // later draws start above it, so only place j has to be noted.
  for (int64_t i = 0; i < n; ++i) {
    std::uniform_int_distribution<int64_t> pick(i, count - 1);
    const int64_t j = pick(rng);
    const int64_t vj = at(j), vi = at(i);
    out.push_back(first + vj);
    moved[j] = vi;
  }
  return out;
}

}  // namespace vok
