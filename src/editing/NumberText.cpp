#include "editing/NumberText.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace vok {
namespace {

// A decimal value 0.d × 10^point with its sign; d has no leading or trailing
// zeros, and is empty for zero.
struct Dec {
  bool neg = false;
  std::string d;
  int point = 0;
  bool zero() const { return d.empty(); }
};

void stripTrailingZeros(std::string& d) {
  while (!d.empty() && d.back() == '0') d.pop_back();
}

// The exact decimal expansion of a finite double (every binary fraction has
// one; 800 digits hold the longest).
Dec exactDigits(double v) {
  Dec r;
  if (v == 0) return r;
  r.neg = std::signbit(v);
  char buf[840];
  std::snprintf(buf, sizeof buf, "%.800e", std::fabs(v));
  // The digits up to the exponent, whatever decimal point the locale prints.
  const std::string s(buf);
  const size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') r.d += s[i];
  r.point = std::stoi(s.substr(e + 1)) + 1;
  stripTrailingZeros(r.d);
  return r;
}

// Keeps the first keep digits, rounding half away from zero on the digits
// dropped (which are exact, so a half is a true half).
void roundAt(Dec& x, int keep) {
  if (keep >= static_cast<int>(x.d.size())) return;
  if (keep < 0) {
    x.d.clear();
    return;
  }
  const bool up = x.d[static_cast<size_t>(keep)] >= '5';
  x.d.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && x.d[static_cast<size_t>(i)] == '9') x.d[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      x.d.insert(x.d.begin(), '1');
      ++x.point;
    } else {
      ++x.d[static_cast<size_t>(i)];
    }
  }
  stripTrailingZeros(x.d);
}

QString generalText(double v, int digits) {
  if (!std::isfinite(v)) return {};
  Dec x = exactDigits(v);
  roundAt(x, digits);
  if (x.zero()) return QStringLiteral("0");
  std::string out = x.neg ? "-" : "";
  const int e = x.point - 1;  // exponent of the leading digit
  const int size = static_cast<int>(x.d.size());
  if (e >= digits || e < kPlainTextMinExponent) {
    out += x.d[0];
    if (size > 1) {
      out += '.';
      out.append(x.d, 1);
    }
    out += e < 0 ? "E-" : "E+";
    std::string ed = std::to_string(std::abs(e));
    if (ed.size() < 2) ed.insert(ed.begin(), '0');
    out += ed;
  } else if (x.point <= 0) {
    out += '.';
    out.append(static_cast<size_t>(-x.point), '0');
    out += x.d;
  } else if (x.point >= size) {
    out += x.d + std::string(static_cast<size_t>(x.point - size), '0');
  } else {
    out += x.d.substr(0, static_cast<size_t>(x.point)) + "." + x.d.substr(static_cast<size_t>(x.point));
  }
  return QString::fromLatin1(out);
}

}  // namespace

QString generalTextSingle(float v) { return generalText(static_cast<double>(v), 7); }

QString generalTextDouble(double v) { return generalText(v, 15); }

QString fixedDecimalsText(float v) {
  if (!std::isfinite(v)) return {};
  Dec x = exactDigits(static_cast<double>(v));
  roundAt(x, 7);
  roundAt(x, x.point + 7);
  if (x.zero()) return QStringLiteral(".");
  std::string out = x.neg ? "-" : "";
  const int size = static_cast<int>(x.d.size());
  if (x.point <= 0) {
    out += '.';
    out.append(static_cast<size_t>(-x.point), '0');
    out += x.d;
  } else if (x.point >= size) {
    out += x.d + std::string(static_cast<size_t>(x.point - size), '0') + ".";
  } else {
    out += x.d.substr(0, static_cast<size_t>(x.point)) + "." + x.d.substr(static_cast<size_t>(x.point));
  }
  return QString::fromLatin1(out);
}

}  // namespace vok
