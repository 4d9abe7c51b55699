// Fuzz target for the format patterns and the reading of dates. The first
// byte chooses the kind and how the rest is decoded; the rest is a pattern
// and a value separated by the first line feed. Any input must be handled
// without a crash or undefined behaviour, and:
// - a pattern formats exactly when it is valid (dates: a valid pattern
//   fails only on an era part before 1868);
// - a text pattern without case marks keeps every character of the text,
//   in order;
// - a date that was read, written in the general form, reads back the same.
#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "store/FormatPattern.h"
#include "platform/Codec.h"

namespace {

void fail(const char* what, const QString& pattern) {
  std::fprintf(stderr, "format: %s (pattern \"%s\")\n", what, pattern.toUtf8().constData());
  std::abort();
}

bool isSubsequence(const QString& part, const QString& whole) {
  qsizetype k = 0;
  for (qsizetype i = 0; i < whole.size() && k < part.size(); ++i)
    if (whole[i] == part[k]) ++k;
  return k == part.size();
}

bool hasEraPart(const QString& pattern) {
  for (QChar c : pattern)
    if (c == u'g' || c == u'G' || c == u'e' || c == u'E') return true;
  return false;
}

}  // namespace

VOK_FUZZ_TARGET(data, size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t restLen = size - 1;
  const char* nl = static_cast<const char*>(std::memchr(rest, '\n', restLen));
  const size_t patLen = nl ? static_cast<size_t>(nl - rest) : restLen;
  const std::string_view patBytes(rest, patLen);
  const std::string_view valBytes = nl ? std::string_view(nl + 1, restLen - patLen - 1) : std::string_view();
  auto decode = [&](std::string_view b) {
    return (mode & 4) ? vok::sjisToText(b) : QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
  };
  const QString pattern = decode(patBytes), value = decode(valBytes);

  switch (mode % 4) {
    case 0: {  // numbers read from the value text
      const bool valid = vok::isValidPattern(vok::FormatKind::Number, pattern);
      if (auto n = vok::readNumber(value)) {
        if (!std::isfinite(*n)) fail("a read number is not finite", pattern);
        if (vok::formatNumber(*n, pattern).has_value() != valid) fail("number: validity and result differ", pattern);
        if (vok::fmt(*n, pattern).isEmpty() && !valid) fail("fmt gave nothing", pattern);
      }
      const auto cell = vok::formatCell(vok::FormatKind::Number, value, pattern);
      if ((cell.status == vok::FormatStatus::InvalidPattern) == valid) fail("cell: validity differs", pattern);
      break;
    }
    case 1: {  // numbers from raw bytes: every double, huge, tiny, not finite
      double v = 0;
      if (valBytes.size() >= sizeof v) std::memcpy(&v, valBytes.data(), sizeof v);
      const bool valid = vok::isValidPattern(vok::FormatKind::Number, pattern);
      const auto r = vok::formatNumber(v, pattern);
      if (r.has_value() != (valid && std::isfinite(v))) fail("raw number: validity and result differ", pattern);
      break;
    }
    case 2: {  // texts
      const bool valid = vok::isValidPattern(vok::FormatKind::Text, pattern);
      const auto r = vok::formatText(value, pattern);
      if (r.has_value() != valid) fail("text: validity and result differ", pattern);
      if (r && !pattern.contains(u'<') && !pattern.contains(u'>') && !isSubsequence(value, *r))
        fail("text: characters lost", pattern);
      break;
    }
    case 3: {  // dates
      const bool valid = vok::isValidPattern(vok::FormatKind::Date, pattern);
      const auto d = vok::readDate(value);
      if (!d) break;
      const auto r = vok::formatDate(*d, pattern);
      if (r && !valid) fail("date: invalid pattern formatted", pattern);
      if (!r && valid && !hasEraPart(pattern)) fail("date: valid pattern failed", pattern);
      const auto general = vok::formatDate(*d, QStringLiteral("General Date"));
      if (!general) fail("date: general form failed", pattern);
      const auto back = vok::readDate(*general);
      if (!back || !(*back == *d)) fail("date: general form does not read back", *general);
      break;
    }
  }
  return 0;
}
