#include "store/LayoutFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>

#include "platform/Beep.h"
#include "platform/Paths.h"
#include "platform/PlainFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kNotLayoutMsg = QStringLiteral("vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です");
const QString kReadErrTitle = QStringLiteral("項目ﾌｧｲﾙ読込エラー");

// The number at the start of a text, as the platform's value function reads
// it: blanks are skipped, the number ends at the first character that cannot
// belong to it.
double valueOf(const QString& s) {
  QString digits;
  bool seenDigit = false, seenDot = false, seenExp = false;
  for (int i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == ' ' || c == '\t') continue;
    if ((c == '-' || c == '+') && (digits.isEmpty() || digits.endsWith('E'))) {
      digits += c;
    } else if (c.isDigit() && c.unicode() < 128) {
      digits += c;
      seenDigit = true;
    } else if (c == '.' && !seenDot && !seenExp) {
      digits += c;
      seenDot = true;
    } else if ((c == 'e' || c == 'E') && seenDigit && !seenExp) {
      digits += 'E';
      seenExp = true;
    } else {
      break;
    }
  }
  if (digits.endsWith('E') || digits.endsWith('-') || digits.endsWith('+')) digits.chop(1);
  bool ok = false;
  double v = digits.toDouble(&ok);
  return ok ? v : 0.0;
}

int roundInt(double v) {
  if (!std::isfinite(v) || v > 1e9 || v < -1e9) return -1;
  return static_cast<int>(std::nearbyint(v));
}

// The number that follows key in memo, skipping `skip` characters after it;
// 0 when the key is missing.
int memoValue(const QString& memo, const QString& key, int skip) {
  int k = memo.indexOf(key);
  if (k < 0) return 0;
  return roundInt(valueOf(memo.mid(k + key.size() + skip)));
}

// A field of the layout file may not hold the field or line separators.
QString safeField(QString s) {
  s.replace(',', QStringLiteral("、"));
  s.replace('\r', ' ');
  s.replace('\n', ' ');
  return s;
}

void reportRead(Program& p, const QString& text, const QString& title) {
  waitSec(p.talkInterval);
  beep();
  p.msgOK(text, title);
}

bool readFileBytes(const QString& path, Bytes& out) {
  QByteArray all;
  if (!readPlainFile(QFile::encodeName(path), all)) return false;
  out.assign(all.constData(), static_cast<size_t>(all.size()));
  return true;
}

}  // namespace

QString kFileName(const QString& path) { return folderOf(path) + "K" + fileNameOf(path); }

QString kFileNameForRead(const QString& path) {
  QString upper = kFileName(path);
  if (QFileInfo::exists(upper)) return upper;
  QString lower = folderOf(path) + "k" + fileNameOf(path);
  if (QFileInfo::exists(lower)) return lower;
  return upper;
}

LayoutError parseLayout(const Bytes& bytes, ParsedLayout& out, int maxItem) {
  // Lines, without their CR LF; trailing empty lines do not count.
  std::vector<QString> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t e = bytes.find('\n', pos);
    size_t end = e == Bytes::npos ? bytes.size() : e;
    size_t len = end - pos;
    if (len > 0 && bytes[end - 1] == '\r') --len;
    lines.push_back(sjisToText(std::string_view(bytes).substr(pos, len)));
    pos = e == Bytes::npos ? bytes.size() : e + 1;
  }
  while (!lines.empty() && lines.back().trimmed().isEmpty()) lines.pop_back();

  // Fields in file order: each line splits at every comma; leading blanks of
  // a field are skipped.
  std::vector<QString> fields;
  std::vector<int> fieldLine;
  for (size_t l = 0; l < lines.size(); ++l) {
    const QStringList parts = lines[l].split(',');
    for (const QString& part : parts) {
      int a = 0;
      while (a < part.size() && (part[a] == ' ' || part[a] == '\t')) ++a;
      fields.push_back(part.mid(a));
      fieldLine.push_back(static_cast<int>(l));
    }
  }
  if (fields.size() < 4) return LayoutError::NotLayout;
  const QString& tag = fields[0];
  double count = valueOf(fields[3]);
  int itemCount = roundInt(count);
  if (itemCount < 0 || itemCount > maxItem || tag.indexOf('\'') != 5 || valueOf(tag) < 100)
    return LayoutError::NotLayout;
  // Line 1 holds exactly four fields, then one line per item name and one
  // per width: an item count that disagrees with the lines is refused.
  if (fieldLine[3] != 0 || (fields.size() > 4 && fieldLine[4] == 0)) return LayoutError::NotLayout;
  size_t need = 4 + static_cast<size_t>(itemCount + 1) * 3;
  if (fields.size() != need || lines.size() != static_cast<size_t>(2 * itemCount + 3))
    return LayoutError::NotLayout;

  ItemLayout& L = out.layout;
  L.itemCount = itemCount;
  size_t f = 4;
  for (int i = 0; i <= itemCount; ++i) {
    if (fieldLine[f] != fieldLine[f + 1]) return LayoutError::NotLayout;
    L.itemName[static_cast<size_t>(i)] = fields[f].mid(6, 248);
    L.itemLR[static_cast<size_t>(i)] = fields[f + 1];
    f += 2;
  }
  for (int i = 0; i <= itemCount; ++i) {
    int w = roundInt(valueOf(fields[f].mid(6, 5)));
    if (w < 0) return LayoutError::NotLayout;
    L.itemWidth[static_cast<size_t>(i)] = w;
    ++f;
  }
  L.computeStarts();
  L.memo = fields[1];
  L.wavRate = memoValue(L.memo, QStringLiteral("--より作成--- サンプルレート"), 0);
  L.wavChannels = memoValue(L.memo, QStringLiteral("チャンネル数"), 1);
  L.wavBits = memoValue(L.memo, QStringLiteral("サンプルデータbit幅"), 1);
  int total = L.totalWidth();
  if (total > kMaxRecordText) return LayoutError::TooLong;
  out.recClass = recClassFor(total);
  return LayoutError::None;
}

Bytes formatLayout(const QString& memo, const ItemLayout& layout, int count, const QString& note) {
  QString s = QStringLiteral("100  ' 0,") + safeField(memo) + "," + safeField(note) + "," +
              numText(static_cast<long long>(count)) + "\r\n";
  for (int i = 0; i <= count; ++i)
    s += QString::number(1000 + i) + " '" + safeField(layout.itemName[static_cast<size_t>(i)]) + "," +
         safeField(layout.itemLR[static_cast<size_t>(i)]) + "\r\n";
  for (int i = 0; i <= count; ++i)
    s += QString::number(2000 + i) + " '" + numText(static_cast<long long>(layout.itemWidth[static_cast<size_t>(i)])) + "\r\n";
  return textToSjis(s);
}

bool writeLayoutTo(const QString& kpath, const QString& memo, const ItemLayout& layout, int count,
                   const QString& note, int* err) {
  // Replaced only when complete (a failure leaves the old file whole), with
  // the owner, group and mode of the file it replaces.
  FileRewrite rw(kpath, QString());
  if (rw.begin() && rw.append(formatLayout(memo, layout, count, note)) && rw.commit()) return true;
  if (err) *err = rw.error();
  return false;
}

bool readKfileInto(Program& p, const QString& path, ParsedLayout& out) {
  Bytes bytes;
  const LayoutError why =
      readFileBytes(kFileNameForRead(path), bytes) ? parseLayout(bytes, out) : LayoutError::NotLayout;
  if (why == LayoutError::TooLong) {
    reportRead(p, QStringLiteral("2560文字より長くvokカルクﾌｧｲﾙでありません."), QStringLiteral("ﾌｧｲﾙ長エラー"));
    return false;
  }
  if (why != LayoutError::None) {
    reportRead(p, kNotLayoutMsg, kReadErrTitle);
    return false;
  }
  return true;
}

bool readKfile(Program& p, const QString& path) {
  ParsedLayout parsed;
  if (!readKfileInto(p, path, parsed)) return false;
  // Adopted only now that the whole file has been read.
  RecordStore& s = p.store;
  p.setReadOnlyLabel(false);
  s.layout = parsed.layout;
  for (int i = 0; i <= s.layout.itemCount; ++i) s.itemWidth0[static_cast<size_t>(i)] = s.layout.itemWidth[static_cast<size_t>(i)];
  s.recClass = parsed.recClass;
  s.recLen = 256 * s.recClass;
  return true;
}

bool readKfileOther(Program& p, const QString& path) {
  Bytes bytes;
  ParsedLayout parsed;
  const bool present = readFileBytes(kFileNameForRead(path), bytes);
  const LayoutError why = present ? parseLayout(bytes, parsed) : LayoutError::NotLayout;
  if (present && why != LayoutError::NotLayout) {
    if (parsed.layout.itemCount > 2550) {
      reportRead(p, kNotLayoutMsg, QStringLiteral("エラーです"));
      return false;
    }
    if (parsed.layout.totalWidth() > p.store.recLen) {
      reportRead(p, numText(static_cast<long long>(p.store.recLen)) + QStringLiteral("文字ﾌｧｲﾙでありません."),
                 QStringLiteral("ﾌｧｲﾙ長エラー"));
      return false;
    }
    p.store.oth = parsed.layout;
    p.store.oth.computeStarts();
    return true;
  }
  reportRead(p, kNotLayoutMsg, present ? kReadErrTitle : QStringLiteral("エラーです"));
  return false;
}

bool writeKfile(Program& p, const QString& path) {
  RecordStore& s = p.store;
  QString kpath = kFileName(path);
  // The copy that only reads a file another copy writes leaves its layout
  // alone too.
  if (s.file1.isOpen() && s.file1.lockedElsewhere() && path == s.dataPath) {
    beep();
    p.msgOK(QStringLiteral("このﾌｧｲﾙは他のvokｶﾙｸで開かれているため、項目設定を書き込めません。"),
            QStringLiteral("使用中のﾌｧｲﾙ"));
    s.kfileFailed = true;
    return false;
  }
  int err = ENOENT;
  if (path.trimmed().isEmpty() || !writeLayoutTo(kpath, s.layout.memo, s.layout, s.layout.itemCount, QString(), &err)) {
    p.msgOK(QStringLiteral("不適切なﾌｧｲﾙを指定しました。") + rewriteFailureCause(err), QStringLiteral("ディスクエラー"));
    s.kfileFailed = true;
    return false;
  }
  tellUnsyncedRewrite(p, kpath);
  // One partner only: an older lower-case "k" file gives way to the new one.
  QString lower = folderOf(path) + "k" + fileNameOf(path);
  if (lower != kpath && QFileInfo::exists(lower)) QFile::remove(lower);
  return true;
}

QString baseName(const QString& name) {
  QString n = fileNameOf(name);
  int dot = n.indexOf('.');
  return dot < 0 ? n : n.left(dot);
}

void splitDrivePath(Program& p, QString& name) {
  name = name.trimmed();
  p.store.dataDrive.clear();
  p.store.dataPath = name;
}

}  // namespace vok
