/*
 * Converts a scoring board to Shift-JIS lines and back, and reads and writes it as a whole file.
 * Writing goes from boardFileBytes to writeWholeFile; reading goes from readPlainFile to
 * parseBoard. The format has no field names or counts, so both directions must keep the same
 * order: five heading lines, then three lines per question.
 */
#include "scoring/BoardFile.h"

#include <QFile>
#include <cmath>

#include "platform/PlainFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString trimmed(const QString& s) { return trimHalfBlanks(s); }

}  // namespace

std::vector<BoardQuestion> boardQuestions(const std::vector<BoardRow>& rows) {
  std::vector<BoardQuestion> out;
  for (const BoardRow& r : rows) {
    BoardQuestion q{trimmed(r.item), trimmed(r.answer), trimmed(r.points)};
    // The row's name is not looked at, so a row with only a name is dropped too.
    if (q.item.isEmpty() && q.answer.isEmpty() && q.points.isEmpty()) continue;
    out.push_back(q);
  }
  return out;
}

Bytes boardFileBytes(const Board& b) {
  Bytes out;
  auto line = [&out](const QString& v) {
    // A line break inside a value would split it into two lines.
    QString t = trimmed(v);
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    // A break at either end has just become a blank, hence the second trim.
    out += textToSjis(trimmed(t));
    out += "\r\n";
  };
  for (const QString* v : {&b.name, &b.raw, &b.bigZ, &b.z, &b.level}) line(*v);
  for (const BoardQuestion& q : b.questions) {
    line(q.item);
    line(q.answer);
    line(q.points);
  }
  return out;
}

int boardItemNumber(const QString& itemText) {
  const double v = std::nearbyint(Val(trimmed(itemText)));
  // The negated test also catches NaN, and the limits keep the cast within int: "99999" gives
  // 2561, which parseBoard refuses.
  if (!(v >= -1 && v <= 2561)) return v < 0 ? -1 : 2561;
  return static_cast<int>(v);
}

std::optional<Board> parseBoard(std::string_view bytes) {
  // Lines end in CR LF (a lone CR or LF ends one too).
  std::vector<QString> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.push_back(trimmed(sjisToText(bytes.substr(at, end - at))));
    // CR LF counts as one end; otherwise each would add an empty line and shift the values.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    at = end + 1;
  }
  // Two questions make 5 + 6 = 11 lines; a twelfth, even an empty one, refuses the file.
  if (lines.size() < 5 || (lines.size() - 5) % 3 != 0) return std::nullopt;
  Board b{lines[0], lines[1], lines[2], lines[3], lines[4], {}};
  for (size_t k = 5; k < lines.size(); k += 3) {
    const int n = boardItemNumber(lines[k]);
    if (n < 0 || n > 2560) return std::nullopt;
    b.questions.push_back({lines[k], lines[k + 1], lines[k + 2]});
  }
  return b;
}

std::optional<Board> readBoardFile(const QString& path) {
  QByteArray all;
  if (!readPlainFile(QFile::encodeName(path), all)) return std::nullopt;
  return parseBoard(std::string_view(all.constData(), static_cast<size_t>(all.size())));
}

int writeBoardFile(Program& p, const QString& path, const Board& b) {
  return writeWholeFile(p, path, boardFileBytes(b));
}

bool isBoardDigits(const QString& digits) {
  if (digits.size() != 3) return false;
  // Compared by range because QChar::isDigit would also accept full-width digits.
  for (const QChar c : digits)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QString boardNameStem(const QString& folder, const QString& base) {
  return folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + base + u'.';
}

}  // namespace vok
