#include "editing/PasteUndo.h"

#include <utility>

namespace vok {
namespace {

bool number(std::string_view l, int64_t& v) {
  while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
  while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
  if (l.empty() || l.size() > 18) return false;
  v = 0;
  for (char c : l) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

bool quoted(std::string_view l, std::string_view& inner) {
  if (l.size() < 2 || l.front() != '"' || l.back() != '"') return false;
  inner = l.substr(1, l.size() - 2);
  return true;
}

constexpr size_t kSumDigits = 16;

bool hexSum(std::string_view h, uint64_t& v) {
  if (h.size() != kSumDigits) return false;
  v = 0;
  for (char c : h) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

}  // namespace

// FNV-1a: a wrong match only by chance, one in 2^64 per row.
uint64_t pastedRowSum(std::string_view record) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : record) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string PasteUndo::numLine(int64_t n) {
  std::string s(1, ' ');
  s += std::to_string(n);
  s += " \r\n";
  return s;
}

std::string PasteUndo::rowLine(std::string_view oldText, uint64_t sum) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(oldText.size() + 4 + 1 + kSumDigits);
  s += '"';
  s += oldText;
  s += "\" ";
  for (int shift = 60; shift >= 0; shift -= 4) s += kHex[(sum >> shift) & 15];
  s += "\r\n";
  return s;
}

UndoRead PasteUndo::parse(std::string all, const UndoTarget& t) {
  all_ = std::move(all);
  body_ = {};
  sums_.clear();
  first_ = rows_ = 0;
  std::string_view rest(all_);
  std::string_view line[4];
  for (auto& l : line) {
    const size_t e = rest.find("\r\n");
    if (e == std::string_view::npos) return UndoRead::Damaged;
    l = rest.substr(0, e);
    rest.remove_prefix(e + 2);
  }
  int64_t recLen = 0;
  if (!number(line[0], first_) || first_ < 1 || !number(line[1], recLen)) return UndoRead::Damaged;
  std::string_view path, layout;
  if (!quoted(line[2], path) || !quoted(line[3], layout)) return UndoRead::Damaged;
  if (path != t.pathLine) return UndoRead::OtherFile;
  if (layout != t.layoutLine || recLen != t.recLen) return UndoRead::OtherLayout;
  // Every row is exactly as long as the layout says, in its quotes, with
  // its sum.
  width_ = t.width;
  entry_ = width_ + 4 + 1 + kSumDigits;
  if (rest.size() % entry_ != 0) return UndoRead::Damaged;
  const int64_t rows = static_cast<int64_t>(rest.size() / entry_);
  sums_.reserve(static_cast<size_t>(rows));
  for (size_t k = 0; k < rest.size(); k += entry_) {
    uint64_t sum = 0;
    if (rest[k] != '"' || rest.substr(k + width_ + 1, 2) != "\" " ||
        !hexSum(rest.substr(k + width_ + 3, kSumDigits), sum) || rest.substr(k + entry_ - 2, 2) != "\r\n")
      return UndoRead::Damaged;
    sums_.push_back(sum);
  }
  // A first record so far out that no row could be addressed is no paste.
  if (first_ > (int64_t{1} << 40)) return UndoRead::Damaged;
  rows_ = rows;
  body_ = rest;
  return UndoRead::Ok;
}

}  // namespace vok
