#include "datatools/Distribute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>

#include "files/Chooser.h"
#include "platform/FileCause.h"
#include "platform/PlainFile.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kTargetTitle = QStringLiteral("出力ファイルの誤り");

// One output file of the run. It is written beside its target (with its
// layout copy, for data output) and takes the target's place only when the
// whole run has succeeded; until then the older file stays as it was.
struct Output {
  QString path;
  std::unique_ptr<FileRewrite> rw;
  std::string tail;  // bytes behind the last whole record of an older file

  // Added output starts with what the older file holds: its whole records
  // (data) or all of it (text); a partial record goes behind the new ones.
  // False with err set; use tells whether the older file could not be read
  // or the output not written.
  bool copyOlder(int recLen, bool text, int& err, FileUse& use) {
    use = FileUse::Reading;
    struct stat st {};
    const int fd = openPlainFile(QFile::encodeName(path), O_RDONLY, st);
    if (fd < 0 && errno == ENOENT) return true;  // nothing to add to
    if (fd < 0) {
      err = errno;
      return false;
    }
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      err = EIO;
      return false;
    }
    const int64_t size = in.size();
    const int64_t whole = text ? size : size / recLen * recLen;
    int64_t done = 0;
    while (done < whole) {
      const QByteArray chunk = in.read(std::min<int64_t>(whole - done, 1 << 20));
      if (chunk.isEmpty()) {
        err = EIO;
        return false;
      }
      if (!rw->append(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())))) {
        err = rw->error();
        use = FileUse::Writing;
        return false;
      }
      done += chunk.size();
    }
    // What lies past the whole records; never more than a whole-file read
    // takes (a file still growing may have no end).
    tail.clear();
    for (QByteArray piece; !(piece = in.read(1 << 16)).isEmpty();) {
      tail.append(piece.constData(), static_cast<size_t>(piece.size()));
      if (tail.size() > static_cast<size_t>(kMostWholeFile)) {
        err = kFileTooLarge;
        return false;
      }
    }
    return true;
  }
};

const QString kNotWritten = QStringLiteral("振り分けファイルに書き込めませんでした。");

DistributeOutcome failed(Program& p, const QString& path, int err, const QString& what = kNotWritten,
                         FileUse use = FileUse::Writing) {
  DistributeOutcome o;
  o.kind = DistributeOutcome::Kind::Failed;
  o.title = QStringLiteral("振り分けエラー");
  const QString cause = use == FileUse::Writing ? writeFailureCause(err, otherNameWords()) : fileCause(err, use);
  o.message = what + QDir::toNativeSeparators(path) + (err ? QStringLiteral("：") + cause : QString());
  p.msgOK(o.message, o.title);
  return o;
}

DistributeOutcome refused(Program& p, DistributeOutcome::Kind kind, int pair, const QString& message,
                          const QString& title) {
  DistributeOutcome o;
  o.kind = kind;
  o.pair = pair;
  o.message = message;
  o.title = title;
  p.msgOK(message, title);
  return o;
}

}  // namespace

int distributePairsInUse(const std::vector<DistributePair>& pairs) {
  int n = 0;
  while (n < static_cast<int>(pairs.size()) && n < kDistributePairs &&
         !trimHalfBlanks(pairs[static_cast<size_t>(n)].find).isEmpty())
    ++n;
  return n;
}

std::string distributeLine(const ItemLayout& L, std::string_view record) {
  const size_t last = static_cast<size_t>(L.itemCount);
  size_t end = static_cast<size_t>(std::max(0, L.itemStart[last] + L.itemWidth[last] - 1));
  end = std::min(end, record.size());
  // A blank byte is never the second byte of a character.
  while (end > 0 && record[end - 1] == ' ') --end;
  std::string line(record.substr(0, end));
  line += "\r\n";
  return line;
}

DistributeOutcome distribute(Program& p, const DistributeRequest& r,
                             const DistributeStep& step) {
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int inUse = distributePairsInUse(r.pairs);
  QString folder = r.folder;
  if (!folder.endsWith(u'/')) folder += u'/';

  // Every target is checked before anything is written.
  std::vector<QString> targets;
  for (int i = 0; i < inUse; ++i) {
    const QString name = trimHalfBlanks(r.pairs[static_cast<size_t>(i)].name);
    if (name.isEmpty())
      return refused(p, DistributeOutcome::Kind::NoName, i, QStringLiteral("ファイル名を指定してください"),
                     QStringLiteral("ファイル名未記入"));
    if (name.contains(u'/') || name.contains(QStringLiteral("..")))
      return refused(p, DistributeOutcome::Kind::Refused, i,
                     QStringLiteral("ファイル名に「/」や「..」は使えません。") + name, kTargetTitle);
    targets.push_back(folder + name + QStringLiteral(".txt"));
  }
  const QString doc = s.dataPath;
  const QString docLayout = kFileNameForRead(doc);
  std::vector<QString> written;  // every path the run writes, in pair order
  for (int i = 0; i < inUse; ++i) {
    const QString& t = targets[static_cast<size_t>(i)];
    QStringList mine{t};
    if (!r.text) mine.append(kFileName(t));
    for (const QString& w : mine) {
      if (sameFile(w, doc) || sameFile(w, docLayout) || sameFile(w, kFileName(doc)))
        return refused(p, DistributeOutcome::Kind::Refused, i,
                       QStringLiteral("編集中のファイルやその項目区切りファイルには出力できません。") +
                           QFileInfo(w).fileName(),
                       kTargetTitle);
      for (const QString& o : written)
        if (QDir::cleanPath(o) == QDir::cleanPath(w))
          return refused(p, DistributeOutcome::Kind::Refused, i,
                         QStringLiteral("同じファイルが複数の組で指定されています。") + QFileInfo(w).fileName(),
                         kTargetTitle);
    }
    written.insert(written.end(), mine.begin(), mine.end());
  }

  // The pass reads the file: the record being typed goes there first.
  saveREC(p);
  BusyScope busy(p);
  const int recLen = s.recLen;

  QByteArray layoutBytes;
  if (!r.text) {
    if (!readPlainFile(QFile::encodeName(docLayout), layoutBytes))
      return failed(p, docLayout, errno, QStringLiteral("編集中のファイルの項目区切りファイルを読めませんでした。"),
                    FileUse::Reading);
  }
  std::vector<std::unique_ptr<Output>> outs;
  for (int i = 0; i < inUse; ++i) {
    auto o = std::make_unique<Output>();
    o->path = targets[static_cast<size_t>(i)];
    o->rw = std::make_unique<FileRewrite>(o->path, r.text ? QString() : kFileName(o->path));
    if (!r.text) o->rw->setLayout(std::string_view(layoutBytes.constData(), static_cast<size_t>(layoutBytes.size())));
    if (!o->rw->begin()) return failed(p, o->path, o->rw->error());
    int err = 0;
    FileUse use = FileUse::Writing;
    if (r.append && !o->copyOlder(recLen, r.text, err, use))
      return use == FileUse::Reading
                 ? failed(p, o->path, err, QStringLiteral("追加先の振り分けファイルを読めませんでした。"), use)
                 : failed(p, o->path, err);
    outs.push_back(std::move(o));
  }

  // What each pair looks for: an ASCII text is found in the bytes as they
  // stand; any other is compared as characters, since some characters have
  // two spellings in Shift-JIS.
  struct Needle {
    QString text;
    Bytes ascii;
  };
  std::vector<Needle> needles;
  for (int i = 0; i < inUse; ++i) {
    const QString f = trimHalfBlanks(r.pairs[static_cast<size_t>(i)].find);
    needles.push_back({f, asciiNeedle(f)});
  }
  std::vector<int> items;
  for (int j = 0; j <= L.itemCount; ++j) {
    if (r.items == DistributeItems::Current && j != s.curItem) continue;
    if (r.items == DistributeItems::AllButId && j == 0) continue;
    if (r.onlyItems5and6 && (j < 5 || j > 6)) continue;
    items.push_back(j);
  }

  DistributeOutcome out;
  out.counts.assign(static_cast<size_t>(inUse), 0);
  const int64_t n = s.file1.size() / recLen;
  if (step) step(0, n, out.counts);
  RecordReader rd(s.file1, recLen);
  int64_t rec = 0;
  while (rec < n) {
    const char* data = rd.next();
    if (!data) break;
    ++rec;
    const std::string_view record(data, static_cast<size_t>(recLen));
    for (int i = 0; i < inUse; ++i) {
      const Needle& nd = needles[static_cast<size_t>(i)];
      bool holds = false;
      for (int j : items) {
        const size_t a = static_cast<size_t>(L.itemStart[static_cast<size_t>(j)] - 1);
        if (a >= record.size()) break;
        const std::string_view item = record.substr(a, static_cast<size_t>(L.itemWidth[static_cast<size_t>(j)]));
        if (nd.ascii.empty() ? sjisToText(item).contains(nd.text) : holdsWhole(item, nd.ascii)) {
          holds = true;
          break;
        }
      }
      if (holds == r.exclude) continue;
      Output& o = *outs[static_cast<size_t>(i)];
      if (!o.rw->append(r.text ? std::string_view(distributeLine(L, record)) : record))
        return failed(p, o.path, o.rw->error());
      ++out.counts[static_cast<size_t>(i)];
    }
    if (step && (rec % 256 == 0 || rec == n)) step(rec, n, out.counts);
  }
  if (rd.failed())
    return failed(p, doc, errno ? errno : EIO, QStringLiteral("編集中のファイルを読めませんでした。"), FileUse::Reading);
  // Complete: each output takes its target's place. What was not put in
  // place goes with its rewrite.
  for (auto& o : outs)
    if (!o->rw->append(o->tail) || !o->rw->commit()) {
      out = failed(p, o->path, o->rw->error());
      break;
    }
  for (const auto& o : outs)
    if (o->rw->committed()) tellUnsyncedRewrite(p, o->path);
  return out;
}

}  // namespace vok
