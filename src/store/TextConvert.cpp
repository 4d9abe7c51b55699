#include "store/TextConvert.h"

#include <QDir>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/SpeechOff.h"
#include "platform/Beep.h"
#include "platform/PlainFile.h"
#include "speech/ProgressPort.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"

namespace vok {

std::vector<Bytes> lineToRecords(std::string_view line) {
  constexpr size_t kPiece = 253, kText = 254;
  const size_t n = line.size() / kPiece + 1;
  std::vector<Bytes> records;
  records.reserve(n);
  Bytes carry;
  size_t pos = 0;
  for (size_t k = 0; k < n; ++k) {
    Bytes piece = carry;
    if (pos < line.size()) piece.append(line.substr(pos, kPiece));
    pos += kPiece;
    carry.clear();
    // Walk the piece from its start (always a character boundary) to learn
    // what its last byte is.
    bool lastDouble = false, loneLead = false;
    for (size_t i = 0; i < piece.size();) {
      if (isLeadByte(static_cast<unsigned char>(piece[i]))) {
        if (i + 1 < piece.size()) {
          lastDouble = true;
          i += 2;
        } else {
          loneLead = true;
          i += 1;
        }
      } else {
        lastDouble = false;
        i += 1;
      }
    }
    if (loneLead) {
      // The first half of a character: it goes on with the next piece.
      carry.assign(1, piece.back());
      piece.pop_back();
    } else if (piece.size() > 1 && !lastDouble) {
      const unsigned char b = static_cast<unsigned char>(piece.back());
      if (b <= 0x1F || b >= 0xFD) {
        size_t a = piece.find_first_not_of(' ');
        size_t e = piece.find_last_not_of(' ');
        piece = a == Bytes::npos ? Bytes() : piece.substr(a, e - a + 1);
      }
    }
    piece.resize(kText, ' ');
    piece += "\r\n";
    records.push_back(std::move(piece));
  }
  return records;
}

void convToCalc(Program& p, const QString& source, const QString& target, QString& result) {
  result.clear();
  if (!mayStartWholeFileOp(p)) {
    result = QStringLiteral("er");
    return;
  }
  BusyScope busy(p);
  const int fd = ::open(source.toStdString().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    beep();
    p.msgOK(QStringLiteral("入力ﾌｧｲﾙが開けません。もう一度確認してください"), QStringLiteral("入力ﾌｧｲﾙが開けない"));
    result = QStringLiteral("er");
    return;
  }
  const QString path = target.trimmed();
  // The target is written beside itself and replaces an older file of that
  // name as a whole, so nothing of the older file stays behind.
  FileRewrite rw(path, kFileName(path));
  if (path.isEmpty() || !rw.begin()) {
    ::close(fd);
    result = QStringLiteral("出力ﾌｧｲﾙが開けない");
    p.msgOK(outputRefusalWords(path.isEmpty() ? 0 : rw.error(), otherNameWords()),
            QStringLiteral("出力ﾌｧｲﾙが開けない"));
    return;
  }
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  showProgress(p, QStringLiteral("ｶﾙｸﾌｧｲﾙ変換中"));
  StepProgress progress(p, size > 0 ? static_cast<int64_t>(size) : 1);

  bool ok = true, stopped = false, eof = false;
  int64_t consumed = 0;
  // No more than the file needs, up to 1 MiB a read: a small file costs no
  // large buffer.
  std::string pending, chunk(static_cast<size_t>(std::clamp<off_t>(size + 1, 4096, off_t{1} << 20)), '\0');
  auto emitLine = [&](std::string_view line) {
    for (const Bytes& r : lineToRecords(line)) {
      if (!rw.append(r)) ok = false;
      p.progress->message(sjisToText(std::string_view(r).substr(0, r.size() - 2)));
    }
  };
  while (ok && !stopped && !eof) {
    ssize_t r = ::read(fd, chunk.data(), chunk.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok = false;
      break;
    }
    if (r == 0) eof = true;
    pending.append(chunk.data(), static_cast<size_t>(std::max<ssize_t>(r, 0)));
    // Lines end in CR LF, LF or CR.
    size_t i = 0;
    while (ok) {
      size_t j = pending.find_first_of("\r\n", i);
      if (j == std::string::npos) break;
      if (pending[j] == '\r' && j + 1 == pending.size() && !eof) break;  // a LF may follow
      if (!progress.step(consumed + static_cast<int64_t>(j))) {
        stopped = true;
        break;
      }
      emitLine(std::string_view(pending).substr(i, j - i));
      i = j + ((pending[j] == '\r' && j + 1 < pending.size() && pending[j + 1] == '\n') ? 2 : 1);
    }
    consumed += static_cast<int64_t>(i);
    pending.erase(0, i);
    // A line longer than a whole-file read takes is no text (a sparse file
    // or a device of zeros): it is not held on for.
    if (pending.size() > static_cast<size_t>(kMostWholeFile)) ok = false;
    if (eof && !pending.empty() && ok && !stopped) {
      emitLine(pending);
      pending.clear();
    }
  }
  ::close(fd);
  closeProgress(p);
  if (stopped) {
    rw.abandon();
    return;
  }

  RecordStore& s = p.store;
  QString name = path;
  // One item 0 named " 0", "L", 254 bytes wide; no memo; the source named in
  // line 1's note.
  ItemLayout one;
  one.itemCount = 0;
  one.itemName[0] = QStringLiteral(" 0");
  one.itemLR[0] = QStringLiteral("L");
  one.itemWidth[0] = 254;
  one.computeStarts();
  const Bytes layout = formatLayout(QString(), one, 0, path);
  if (ok) {
    SpeechOff quiet(p);
    rw.setLayout(layout);
    ok = rw.commit();
  }
  if (!ok) {
    rw.abandon();
    const int err = rw.error();
    p.msgOK(QStringLiteral("不適切なﾌｧｲﾙを指定しました。") +
                (err ? writeFailureCause(err, otherNameWords()) + QStringLiteral("元のﾌｧｲﾙはそのままです。") : QString()),
            QStringLiteral("ディスクエラー"));
    s.kfileFailed = true;
    result = QStringLiteral("er");
    return;
  }
  restructure::dropOtherLayoutSpelling(path);
  tellUnsyncedRewrite(p, path);
  s.file1.close();
  splitDrivePath(p, name);
  s.layout = one;
  s.recClass = 1;
  s.recLen = 256;
}

QStringList listCalcFiles(const QString& folder) {
  QDir d(folder);
  // Name patterns match without regard to case, as the file list does; the
  // partner must then match exactly.
  const QStringList layouts = d.entryList({QStringLiteral("K?*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  const QStringList texts = d.entryList({QStringLiteral("*.txt")}, QDir::Files);
  const QSet<QString> textSet(texts.begin(), texts.end());
  QStringList out;
  QSet<QString> seen;
  for (const QString& k : layouts) {
    QString name = k.mid(1);
    if (textSet.contains(name) && !seen.contains(name)) {
      out << name;
      seen.insert(name);
    }
  }
  return out;
}

}  // namespace vok
