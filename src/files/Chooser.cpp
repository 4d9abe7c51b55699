/*
 * Carries out what the file chooser decides, apart from its window: it forms the chosen path,
 * deletes a data file with its layout, adds a reference file and opens the document's file again.
 * sameFile() keeps the open document from being deleted or added as its own reference.
 * refFileacs() builds a RefFile aside, has refjinput() fill in the layout, opens the data and only
 * then moves the result into the slot its caller counted.
 */
#include "files/Chooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "platform/Beep.h"
#include "platform/PlainFile.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kNotLayout = QStringLiteral("vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です");

QString canonicalOrClean(const QString& path) {
  const QFileInfo fi(path);
  // Qt gives an empty canonical path for a file that does not exist. The cleaned absolute path
  // then stands in, so "/a/b/../c" and "/a/c" still compare equal.
  const QString c = fi.canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

void refuse(Program& p, const QString& text, const QString& title) {
  waitSec(p.talkInterval);
  beep();
  p.msgOK(text, title);
}

// Line 1 as the reader takes it: a tag with "'" as its sixth character and a
// value of at least 100, and an item count the record can hold.
bool headerOk(const Bytes& bytes) {
  const size_t e = bytes.find('\n');
  QString line = sjisToText(std::string_view(bytes).substr(0, e == Bytes::npos ? bytes.size() : e));
  if (line.endsWith(u'\r')) line.chop(1);
  const QStringList f = line.split(u',');
  if (f.size() < 4) return false;
  // Cuts blanks and tabs at the front only. The tag's sixth character is therefore counted from
  // its first visible one.
  auto lead = [](const QString& s) {
    int a = 0;
    while (a < s.size() && (s[a] == u' ' || s[a] == u'\t')) ++a;
    return s.mid(a);
  };
  const QString tag = lead(f[0]);
  const double count = std::nearbyint(Val(lead(f[3])));
  // A tag starting "12345'" passes: the quote is at index 5 and the value is 12345. "00050'" has
  // its quote in place but fails on the value.
  return tag.indexOf(u'\'') == 5 && Val(tag) >= 100 && count >= 0 && count <= 256 * kRecClassMax - 2;
}

}  // namespace

QString chosenPath(const QString& folder, const QString& entry, bool layoutEntry) {
  QString path = folder;
  if (!path.endsWith(u'/')) path += u'/';
  const QString e = entry.trimmed();
  // Folder "/data" with layout entry "Kabc.txt" gives "/data/abc.txt".
  return path + (layoutEntry ? e.mid(1) : e);
}

bool sameFile(const QString& a, const QString& b) {
  // A blank path equals nothing, not even another blank one, so a comparison with the document's
  // path is false when no document is open.
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  return canonicalOrClean(a).compare(canonicalOrClean(b), Qt::CaseInsensitive) == 0;
}

DeleteResult deleteDataFile(Program& p, const QString& dataFile) {
  const QString layoutFile = kFileNameForRead(dataFile);
  const QString& doc = p.store.dataPath;
  // The layout files are compared as well, since deleting another data file that shares the
  // document's layout would take that layout away.
  if (!doc.isEmpty() && (sameFile(dataFile, doc) || sameFile(layoutFile, kFileNameForRead(doc)))) {
    p.msgOK(QStringLiteral("作業中のﾌｧｲﾙは削除出来ません"), QStringLiteral("確認"));
    return DeleteResult::OpenDocument;
  }
  // False for a folder as well as for a missing file.
  if (!QFileInfo(dataFile).isFile()) {
    p.msgOK(QStringLiteral("vokｶﾙｸﾌｧｲﾙではない可能性があります。"), QStringLiteral("確認"));
    return DeleteResult::NoDataFile;
  }
  // The layout is only read here: the document keeps its own.
  ParsedLayout checked;
  if (!readKfileInto(p, dataFile, checked) && !doc.isEmpty()) return DeleteResult::BadLayout;
  // The layout file first: when it cannot go, the data file stays.
  if (!QFile::remove(layoutFile)) return DeleteResult::Failed;
  if (!QFile::remove(dataFile)) return DeleteResult::Failed;
  return DeleteResult::Deleted;
}

bool refjinput(Program& p, const QString& path, RefFile& ref) {
  QByteArray all;
  if (!readPlainFile(QFile::encodeName(kFileNameForRead(path)), all)) {
    refuse(p, kNotLayout, QStringLiteral("項目挿入不可能"));
    return false;
  }
  const Bytes bytes(all.constData(), static_cast<size_t>(all.size()));
  ParsedLayout parsed;
  switch (parseLayout(bytes, parsed)) {
    case LayoutError::None:
      break;
    case LayoutError::TooLong:
      refuse(p, numText(static_cast<long long>(p.store.recLen)) + QStringLiteral("文字ﾌｧｲﾙでありません."),
             QStringLiteral("ﾌｧｲﾙ長エラー"));
      return false;
    case LayoutError::NotLayout:
      // A bad first line is the reader's refusal; lines that do not follow
      // it are a failure while reading.
      refuse(p, kNotLayout, headerOk(bytes) ? QStringLiteral("項目挿入不可能") : QStringLiteral("項目ﾌｧｲﾙ読込エラー"));
      return false;
  }
  // ref is first written here, after the last refusal, so a refused file leaves it untouched.
  ref.layout = parsed.layout;
  // The starts follow from the item widths and must be computed before anyone places or reads
  // items by them.
  ref.layout.computeStarts();
  ref.recClass = parsed.recClass;
  // Record class 2 means records of 512 bytes.
  ref.recLen = 256 * parsed.recClass;
  return true;
}

RefResult refFileacs(Program& p, const QString& path) {
  // A path ending in a slash is what chosenPath() gives for a blank entry.
  if (path.endsWith(u'/') || path.trimmed().isEmpty()) {
    beep();
    return RefResult::NoFile;
  }
  if (sameFile(path, p.store.dataPath)) {
    p.msgOK(QStringLiteral("編集中のﾌｧｲﾙと同じです｡"), QStringLiteral("確認"));
    return RefResult::SameFile;
  }
  const int k = p.refs.refCount;
  // The caller has already counted this file in refCount, so slots run from 1 to kMax and the new
  // file's slot is the count itself.
  if (k < 1 || k > RefFiles::kMax) {
    beep();
    return RefResult::DataFailed;
  }
  auto ref = std::make_unique<RefFile>();
  if (!refjinput(p, path, *ref)) return RefResult::BadLayout;
  if (!QFileInfo(path).isFile() || !ref->file.openRead(path.toStdString())) {
    waitSec(p.talkInterval);
    p.msgOK(QStringLiteral("ﾌｧｲﾙがオープンできません。ﾌｧｲﾙ名を確認してください"), QString());
    return RefResult::DataFailed;
  }
  ref->name = path;
  // Moved in as the last step: any earlier return destroys the half-made RefFile and leaves the
  // slot as it was.
  p.refs.slot[static_cast<size_t>(k)] = std::move(ref);
  return RefResult::Added;
}

bool reopenDocument(Program& p) {
  RecordStore& s = p.store;
  if (s.dataPath.isEmpty()) return true;
  // An open file with another path does not count; it goes on to be opened under the document's
  // path.
  if (s.file1.isOpen() && s.file1.path() == s.dataPath.toStdString()) return true;
  // A document that vanished meanwhile is not made anew as an empty file.
  if (!QFileInfo(s.dataPath).isFile()) return false;
  return s.file1.open(s.dataPath.toStdString());
}

}  // namespace vok
