#include "stats/ResultsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Clock.h"
#include "platform/Codec.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

constexpr int kZone = 14;
const QString kTitle = QStringLiteral("結果ファイル");

}  // namespace

QString resultsFilePath(const QString& folder) {
  QString f = folder;
  if (f.endsWith(u'/')) f.chop(1);
  return f + QStringLiteral("/KEKKA.TXT");
}

ResultsFile::~ResultsFile() {
  if (fd_ >= 0) {
    flush();
    ::close(fd_);
  }
}

bool ResultsFile::open(const QString& path, bool fresh) {
  path_ = path;
  const QByteArray native = path.toLocal8Bit();
  fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (fresh ? O_TRUNC : O_APPEND), 0644);
  if (fd_ < 0) {
    ok_ = false;
    p_.msgOK(path + QStringLiteral(" を開けません。結果は書き込まれません。"), kTitle);
    return false;
  }
  ok_ = true;
  column_ = 0;
  return true;
}

void ResultsFile::fail() {
  if (!ok_) return;
  ok_ = false;
  p_.msgOK(path_ + QStringLiteral(" に書き込めません。結果は書き込まれません。"), kTitle);
}

bool ResultsFile::flush() {
  size_t done = 0;
  while (ok_ && done < buf_.size()) {
    const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail();
      break;
    }
    done += static_cast<size_t>(n);
  }
  buf_.clear();
  return ok_;
}

void ResultsFile::put(const Bytes& b) {
  if (fd_ < 0 || !ok_) return;
  buf_ += b;
  for (char c : b) column_ = c == '\n' ? 0 : column_ + 1;
  if (buf_.size() >= 1 << 16) flush();
}

void ResultsFile::print(std::initializer_list<Item> items) {
  bool open = false;  // the statement ends with a separator
  for (const Item& it : items) {
    open = false;
    switch (it.kind) {
      case Item::Text:
        put(textToSjis(it.text));
        break;
      case Item::Number:
        put(textToSjis(numText(it.value) + u' '));
        break;
      case Item::Single:
        put(textToSjis(numText(static_cast<double>(static_cast<float>(it.value)), 7) + u' '));
        break;
      case Item::Semi:
        open = true;
        break;
      case Item::Comma:
        put(Bytes(static_cast<size_t>((column_ / kZone + 1) * kZone - column_), ' '));
        open = true;
        break;
    }
  }
  if (!open) put("\r\n");
}

void ResultsFile::dateTimeLine() {
  const QDateTime now = localNow();
  print({text(now.date().toString(QStringLiteral("MM-dd-yyyy"))), comma(),
         text(now.time().toString(QStringLiteral("HH:mm:ss")))});
}

void ResultsFile::head(const QString& title, const QString& dataPath) {
  line(title);
  line(QStringLiteral("ﾌｧｲﾙ名:") + dataPath);
  dateTimeLine();
}

void ResultsFile::trailer(int64_t first, int64_t last) {
  line(QStringLiteral("9999"));
  print({text(QStringLiteral("RECORD")), num(static_cast<double>(first)), text(QStringLiteral("-")),
         num(static_cast<double>(last))});
}

bool ResultsFile::close() {
  if (fd_ < 0) return false;
  flush();
  if (::close(fd_) != 0) fail();
  fd_ = -1;
  return ok_;
}

}  // namespace vok
