#include "files/OutputTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "platform/Beep.h"
#include "platform/FdWrite.h"
#include "platform/PlainFile.h"
#include "store/LayoutFile.h"

namespace vok {

OutputName checkOutputName(QString& name) {
  const QString t = name.trimmed();
  const int slash = t.lastIndexOf(u'/');
  if (t.mid(slash + 1).trimmed().isEmpty()) return OutputName::NoName;
  if (!t.toUpper().endsWith(QLatin1String(".TXT"))) {
    name = t + QStringLiteral(".txt");
    return OutputName::ExtensionAdded;
  }
  name = t;
  return OutputName::Ready;
}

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
    for (const QString& a : {out, outLayout, outLayoutNew})
      if (sameOutputFile(a, s.dataPath) || sameOutputFile(a, docLayout)) {
        c.state = TargetState::OpenFile;
        return c;
      }
  }
  const QFileInfo data(out);
  const bool layoutThere = QFileInfo::exists(outLayout) || QFileInfo::exists(outLayoutNew);
  if (!data.exists() && !layoutThere) return c;
  c.state = TargetState::Incompatible;
  if (!data.isFile() || !layoutThere) return c;
  Bytes bytes;
  ParsedLayout parsed;
  if (!readAllBytes(outLayout, bytes) || parseLayout(bytes, parsed) != LayoutError::None) return c;
  if (!sameShape(parsed.layout, s.layout) || parsed.recClass != s.recClass) return c;
  // A tail that is no whole record says the file is not of this shape.
  if (data.size() % s.recLen != 0) return c;
  c.state = TargetState::Existing;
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

bool OutputWriter::open() {
  TargetCheck c;
  if (!acceptTarget(p_, path_, &c)) return false;
  const QByteArray name = QFile::encodeName(path_);
  created_ = c.state == TargetState::New;
  fd_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC | (created_ ? O_CREAT | O_EXCL : 0), 0644);
  if (fd_ >= 0 && created_ && !writeKfile(p_, path_)) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(name.constData());
  }
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_END) < 0) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    finished_ = true;  // nothing of ours to put back
    cannotCreate_ = true;
    p_.msgOK(QStringLiteral("出力ﾌｧｲﾙが開けません,再度ﾌｧｲﾙ設定をチェｯｸして下さい"), QStringLiteral("出力ﾌｧｲﾙ異常"));
    return false;
  }
  before_ = c.records;
  return true;
}

bool OutputWriter::flushBuffer() {
  if (buf_.empty()) return true;
  const bool ok = writeAll(fd_, buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

bool OutputWriter::append(std::string_view record) {
  if (fd_ < 0) return false;
  const size_t n = std::min(record.size(), static_cast<size_t>(recLen_));
  buf_.append(record.data(), n);
  buf_.append(static_cast<size_t>(recLen_) - n, '\0');
  ++written_;
  if (buf_.size() >= (1u << 20)) return flushBuffer();
  return true;
}

bool OutputWriter::finish() {
  if (fd_ < 0) return false;
  const bool ok = flushBuffer() && syncFd(fd_);
  if (!ok) {
    discard();
    return false;
  }
  ::close(fd_);
  fd_ = -1;
  finished_ = true;
  return true;
}

void OutputWriter::discard() {
  if (finished_) return;
  finished_ = true;
  buf_.clear();
  const QByteArray name = QFile::encodeName(path_);
  if (created_) {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(name.constData());
    QFile::remove(kFileName(path_));
  } else if (fd_ >= 0) {
    // The records that were there stay; ours go.
    if (::ftruncate(fd_, static_cast<off_t>(before_) * recLen_) != 0) {
      // Nothing more can be done; the caller reports the failure.
    }
    ::close(fd_);
  }
  fd_ = -1;
  written_ = 0;
}

// ---------------------------------------------------------------------------

std::vector<int64_t> drawRecords(int64_t first, int64_t last, int64_t n, std::mt19937_64& rng) {
  std::vector<int64_t> out;
  const int64_t count = last - first + 1;
  if (count <= 0 || n <= 0) return out;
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
