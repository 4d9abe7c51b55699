/*
 * Shortens place-name readings, writes a reduced copy of the place-name file, and counts by
 * prefecture how many records contain given strings. A count runs in a fixed order: countedStrings
 * lists the strings, tallyPlaces goes through the open file once for them all, and PlaceTables
 * turns the tally into text that runPlaceCount sends to the results file. The index of a string in
 * that list also selects its hits and its block, so the list must not be reordered between the
 * steps. The reduced copy does not use the open file; it streams a file chosen by path.
 */
#include "postal/PlaceNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "store/FormatPattern.h"
#include "platform/Codec.h"
#include "platform/PlainFile.h"
#include "platform/PlainMessage.h"
#include "stats/StatsPort.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

const std::array<const char*, 47> kPrefectureNames = {
    "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県", "福島県", "茨城県", "栃木県", "群馬県",
    "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県", "石川県", "福井県", "山梨県", "長野県",
    "岐阜県", "静岡県", "愛知県", "三重県", "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県",
    "鳥取県", "島根県", "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県", "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};

namespace {

// Three half-width characters, the middle one a voiced mark, so the word can no longer be found
// once delDAK has run.
const QString kCounty = QStringLiteral("ｸﾞﾝ");

// Removes at most one ending, and only then replaces the county word. For example ｱﾌﾞﾀｸﾞﾝﾆｾｺﾁﾖｳ
// loses ﾁﾖｳ and becomes ｱﾌﾞﾀ*ﾆｾｺ. With oneChar set, a closing ｸ or ｼ is the ending that goes.
QString cutEnding(QString t, bool oneChar) {
  t = trimHalfBlanks(t);
  if (oneChar && (t.endsWith(u'ｸ') || t.endsWith(u'ｼ')))
    t.chop(1);
  else if (t.endsWith(QStringLiteral("ﾑﾗ")) || t.endsWith(QStringLiteral("ﾏﾁ")) || t.endsWith(QStringLiteral("ｿﾝ")))
    t.chop(2);
  else if (t.endsWith(QStringLiteral("ﾁﾖｳ")))
    t.chop(3);
  const int at = static_cast<int>(t.lastIndexOf(kCounty));
  if (at >= 0) t = t.left(at) + u'*' + t.mid(at + kCounty.size());
  return t;
}

// The 46 kana of the counts: ｱ to ﾝ in code order, then ｦ.
QStringList kanaTable() {
  // In code order ｦ stands before the small kana, outside the run from ｱ to ﾝ, so it is added by
  // hand to the 45 others.
  QStringList out;
  for (char16_t c = u'ｱ'; c <= u'ﾝ'; ++c) out << QString(QChar(c));
  out << QStringLiteral("ｦ");
  return out;
}

QString fmt(double v, const CompiledPattern& pattern) { return pattern.formatNumber(v).value_or(QString()); }

}  // namespace

QString delDAK(const QString& text) {
  QString out = text;
  out.remove(u'ﾞ');
  out.remove(u'ﾟ');
  return out;
}

QString delGUNTYOU(const QString& text) { return cutEnding(text, true); }
QString delGUNTYOUrev(const QString& text) { return cutEnding(text, false); }

// Checks the layout before it opens the data, then writes the layout copy and last the reduced
// records. Each failure is told to the user here, so a caller needs no message of its own.
bool makeReducedFile(Program& p, const QString& kenPath) {
  saveREC(p);
  const QString folder = QFileInfo(kenPath).absolutePath() + u'/';
  const QString title = QStringLiteral("郡市町濁音抜きファイル作成");
  QByteArray layoutRead;
  if (!readPlainFile(QFile::encodeName(folder + QStringLiteral("KKEN.txt")), layoutRead)) {
    plainMessage(folder + QStringLiteral("KKEN.txtがありません。"), title);
    return false;
  }
  const Bytes layoutBytes = layoutRead.toStdString();
  ParsedLayout parsed;
  if (parseLayout(layoutBytes, parsed) != LayoutError::None || parsed.layout.itemCount < 15) {
    plainMessage(QStringLiteral("KKEN.txtは項目5、6、15のある地名ファイルの構成ではありません。"), title);
    return false;
  }
  // The place-name file is read a run of records at a time: it holds every
  // postal code of the country, more than a whole-file read takes.
  struct stat st {};
  const int in = openPlainFile(QFile::encodeName(kenPath), O_RDONLY, st);
  if (in < 0) {
    plainMessage(kenPath + QStringLiteral("が読めません。"), title);
    return false;
  }
  // Closes the input on every way out, the failure returns included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeIn{in};
  const ItemLayout& L = parsed.layout;
  // Records have a fixed length of 256 bytes times the class, and the offsets below are bytes of
  // the encoded row, so items are cut out before they are decoded. Item starts count from 1, hence
  // the - 1.
  const size_t recLen = static_cast<size_t>(256 * parsed.recClass);
  auto reduced = [&](Bytes row) {
    auto item = [&](int i) {
      return sjisToText(row.substr(static_cast<size_t>(L.itemStart[static_cast<size_t>(i)] - 1),
                                   static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)])));
    };
    // Puts a text back at the item's full width. The replacement must keep that width in bytes, or
    // the items behind it would shift.
    auto store = [&](int i, const QString& t) {
      const size_t w = static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]);
      row.replace(static_cast<size_t>(L.itemStart[static_cast<size_t>(i)] - 1), w,
                  fitJustify(textToSjis(t), static_cast<int>(w), L.itemLR[static_cast<size_t>(i)] == u"R"));
    };
    // The order of the two reductions matters. Item 5 has its county word starred before the marks
    // go; in item 6 the marks go first, so ｸﾞﾝ is already ｸﾝ and stays, as do the endings ｸ and ｼ.
    const QString r5 = delDAK(delGUNTYOU(item(5)));
    const QString r6 = delGUNTYOUrev(delDAK(item(6)));
    store(5, r5);
    store(6, r6);
    // The last two bytes of each record become CR LF whatever they held, and the length stays
    // recLen.
    return row.substr(0, recLen - 2) + "\r\n";
  };
  // Both names are fixed: another user's file stays theirs.
  auto cannotWrite = [&](const QString& path, int err) {
    plainMessage(path + QStringLiteral("に書き込めませんでした。") + writeFailureCause(err, QString()), title);
    return false;
  };
  const QString layoutCopy = folder + QStringLiteral("KKEN郡市町濁音抜クシ配慮.txt");
  // The layout is copied byte for byte, since the reduction changes neither the starts nor the
  // widths of the items.
  if (const int err = writeWholeFile(p, layoutCopy, layoutBytes)) return cannotWrite(layoutCopy, err);
  const QString outPath = folder + QStringLiteral("KEN郡市町濁音抜クシ配慮.txt");
  FileRewrite out(outPath, QString());
  if (!out.begin()) return cannotWrite(outPath, out.error());
  // Only whole records: a part record at the end is left out.
  Bytes buf, piece;
  // The largest whole number of records within 1 MiB, and at least one. A 256-byte record gives
  // 4096 to a run, a 768-byte one 1365, so no record is split between two runs.
  const size_t run = recLen * std::max<size_t>(1, (size_t{1} << 20) / recLen);
  buf.resize(run);
  for (;;) {
    size_t have = 0;
    // A read may return less than asked for or be interrupted by a signal, so the run is filled in
    // a loop. Otherwise the next run would start in the middle of a record.
    while (have < run) {
      const ssize_t n = ::read(in, buf.data() + have, run - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.abandon();
        plainMessage(kenPath + QStringLiteral("が読めません。"), title);
        return false;
      }
      if (n == 0) break;
      have += static_cast<size_t>(n);
    }
    piece.clear();
    for (size_t at = 0; at + recLen <= have; at += recLen) piece += reduced(buf.substr(at, recLen));
    if (!out.append(piece)) return cannotWrite(outPath, out.error());
    // Only the end of the file leaves a run short. A file that ends exactly on a run takes one
    // more pass, which reads nothing and appends an empty piece.
    if (have < run) break;
  }
  if (!out.commit()) return cannotWrite(outPath, out.error());
  tellUnsyncedRewrite(p, outPath);
  return true;
}

// Kana gives the 46 single kana and then their 46 x 46 pairs, 2162 strings in all; Kasi gives 2 +
// 92 = 94, and Kanji just one.
std::vector<CountedString> countedStrings(PlaceCount kind, const QString& t) {
  const QStringList kana = kanaTable();
  std::vector<CountedString> out;
  switch (kind) {
    case PlaceCount::Kana:
      for (const QString& a : kana) out.push_back({a, true});
      for (const QString& a : kana)
        for (const QString& b : kana) out.push_back({a + b, true});
      break;
    case PlaceCount::Kasi:
      out.push_back({QStringLiteral("ｸ"), true});
      out.push_back({QStringLiteral("ｼ"), true});
      // The pairs are looked for in the readings as stored, because the reduction cuts off a
      // closing ｸ or ｼ that such a pair may need.
      for (const QString& a : kana) {
        out.push_back({a + QStringLiteral("ｸ"), false});
        out.push_back({a + QStringLiteral("ｼ"), false});
      }
      break;
    case PlaceCount::Kanji:
      out.push_back({t, false});
      break;
  }
  return out;
}

PlaceTally tallyPlaces(Program& p, PlaceCount kind, const std::vector<CountedString>& strings,
                       const std::function<void(int64_t)>& progress) {
  PlaceTally t;
  t.hit.assign(strings.size(), {});
  // A stop left by another window does not stop this run.
  p.msgVar[0] = 0;
  const int itemA = kind == PlaceCount::Kanji ? 8 : 5, itemB = kind == PlaceCount::Kanji ? 9 : 6;
  const int64_t n = p.store.recordCount();
  for (int64_t r = 1; r <= n; ++r) {
    p.store.recBuf(0) = getREC(p, r);
    p.processEvents();
    // The stop flag can be set while processEvents runs, so it is tested right after. A stopped
    // tally holds only the records counted so far.
    if (p.msgVar[0].toInt() == 1) {
      p.msgVar[0] = 0;
      t.stopped = true;
      return t;
    }
    if (r % 100 == 0 && progress) progress(r);
    const QString a = getItem1(p, itemA), b = getItem1(p, itemB);
    // Reduced once per record, outside the loop over the strings, which may run thousands of
    // times.
    const QString ra = delDAK(delGUNTYOU(a)), rb = delDAK(delGUNTYOU(b));
    const double pv = std::nearbyint(Val(getItem1(p, 15)));
    // Tested while still a double, so a negative or huge number is never converted to an index.
    if (pv < 1 || pv > 47) continue;
    const auto pref = static_cast<size_t>(pv);
    ++t.all[pref];
    for (size_t s = 0; s < strings.size(); ++s) {
      const QString& c = strings[s].text;
      // Either name is enough, and a record counts once for a string even when both names hold it.
      const bool found = strings[s].reduced ? (rb.contains(c) || ra.contains(c)) : (b.contains(c) || a.contains(c));
      if (found) ++t.hit[s][pref];
    }
  }
  return t;
}

namespace {
// Read once: a count writes thousands of tables.
const CompiledPattern& countPattern() {
  static const CompiledPattern pattern(FormatKind::Number, QStringLiteral(" 00000"));
  return pattern;
}
}  // namespace

// Keeps a reference to the tally, which must therefore outlive this object. The head is built once
// here, as it does not depend on the string.
PlaceTables::PlaceTables(const PlaceTally& t, PlaceCount kind) : t_(t), kind_(kind) {
  QString names, all;
  for (size_t k = 1; k <= 47; ++k) {
    // Three characters keep the columns narrow: 神奈川県 becomes 神奈川, while 青森県 stays whole.
    names += QString::fromUtf8(kPrefectureNames[k - 1]).left(3) + u' ';
    all += fmt(t.all[k], countPattern()) + u' ';
  }
  head_ = names + QStringLiteral("\r\n") + all + QStringLiteral("\r\n");
}

QString PlaceTables::table(size_t string) {
  const QString crlf = QStringLiteral("\r\n");
  static const CompiledPattern kanjiCount(FormatKind::Number, QStringLiteral("0000.00"));
  static const CompiledPattern rate(FormatKind::Number, QStringLiteral(" 00.00"));
  const std::array<int32_t, 48>& hit = t_.hit[string];
  // Each line is 47 columns of up to 7 characters and a blank.
  QString out = head_;
  out.reserve(head_.size() + 2 * (47 * 8 + 2));
  for (size_t k = 1; k <= 47; ++k) {
    // try_emplace adds an empty text for a number not met before, and fresh says that it still has
    // to be formatted. The cache lasts from block to block; the kind is fixed per object, so one
    // number never needs two formats.
    auto [at, fresh] = hits_.try_emplace(hit[k]);
    if (fresh) at->second = fmt(hit[k], kind_ == PlaceCount::Kanji ? kanjiCount : countPattern());
    out += at->second;
    out += u' ';
  }
  out += crlf;
  if (kind_ == PlaceCount::Kanji) return out;
  for (size_t k = 1; k <= 47; ++k) {
    // A prefecture without records has the rate 0.
    const double r = t_.all[k] ? 100.0 * hit[k] / t_.all[k] : 0.0;
    auto [at, fresh] = rates_.try_emplace(r);
    if (fresh) at->second = fmt(r, rate);
    out += at->second;
    out += u' ';
  }
  out += crlf;
  return out;
}

// Opens the results file before counting, so a folder that cannot be used is found out before the
// long pass.
bool runPlaceCount(Program& p, const PlaceCountRun& run) {
  saveREC(p);
  const auto strings = countedStrings(run.kind, run.kanji);
  // The kanji count always appends.
  const std::unique_ptr<ResultsSink> out = p.stats->openResults(run.folder, run.fresh && run.kind != PlaceCount::Kanji);
  if (!out) return false;
  auto show = [&run](const QString& t) {
    if (run.viewer) run.viewer(t);
  };
  const QString title = run.kind == PlaceCount::Kanji ? run.kanji + QStringLiteral("を含むZIPﾃﾞｰﾀ頻度集計")
                                                      : QStringLiteral("特定のひらがな2文字の組み合わせを含むZIPﾃﾞｰﾀ頻度集計");
  const QString& dataPath = p.store.dataPath;
  out->head(title, dataPath);
  // The record number printed as a number: its number text and a blank.
  out->line(QStringLiteral("/Access File(A) Name:") + dataPath + QStringLiteral("/Record:") +
            numText(static_cast<long long>(p.store.idNext)) + QStringLiteral("  ---- "));
  const QDateTime now = QDateTime::currentDateTime();
  const QString s = QStringLiteral("/Access File(A) Name:") + dataPath + QStringLiteral("/Record:") +
                    QString::number(p.store.idNext) + QStringLiteral(" ---- \r\n") +
                    QLocale().toString(now.date(), QLocale::ShortFormat) + u' ' +
                    QLocale().toString(now.time(), QLocale::ShortFormat) + QStringLiteral("\r\n");
  show(s);
  // Progress replaces the viewer's text each time: the heading and the number of the record
  // reached.
  const PlaceTally t = tallyPlaces(p, run.kind, strings, [&](int64_t r) { show(s + QString::number(r)); });
  // The head is already written by now and stays in the file. A stop is no failure: the result is
  // that of closing the file.
  if (t.stopped) return out->close();
  PlaceTables tables(t, run.kind);
  for (size_t k = 0; k < strings.size(); ++k) {
    out->line(QStringLiteral("「") + strings[k].text + QStringLiteral("」を含むZIP地名数") + QStringLiteral("\r\n"));
    out->line(tables.table(k));
  }
  if (run.kind != PlaceCount::Kanji) show(QString());
  return out->close();
}

}  // namespace vok
