#include "editing/PasteUndo.h"

#include <algorithm>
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

std::string PasteUndo::endLines(int64_t size, std::string_view tail) {
  std::string s = numLine(size);
  if (!tail.empty()) {
    s += '"';
    s += tail;
    s += "\"\r\n";
  }
  return s;
}

namespace {

// The lines before the rows.
struct Head {
  int64_t first = 0, recLen = 0, oldSize = 0;
  std::string_view path, layout, tail;
  bool hasEnd = false;
  size_t length = 0;
};

bool line(std::string_view& rest, std::string_view& l) {
  const size_t e = rest.find("\r\n");
  if (e == std::string_view::npos) return false;
  l = rest.substr(0, e);
  rest.remove_prefix(e + 2);
  return true;
}

bool readHead(std::string_view all, Head& h) {
  std::string_view rest = all, l[4];
  for (auto& one : l)
    if (!line(rest, one)) return false;
  if (!number(l[0], h.first) || h.first < 1 || !number(l[1], h.recLen) || h.recLen < 1) return false;
  if (!quoted(l[2], h.path) || !quoted(l[3], h.layout)) return false;
  // A row begins with its quote; the end's length with a blank.
  if (!rest.empty() && rest.front() == ' ') {
    std::string_view size;
    if (!line(rest, size) || !number(size, h.oldSize)) return false;
    h.hasEnd = true;
    // The tail is of its own length, whatever bytes it holds.
    const size_t n = static_cast<size_t>(h.oldSize % h.recLen);
    if (n > 0) {
      if (rest.size() < n + 4 || rest.front() != '"' || rest.substr(n + 1, 3) != "\"\r\n") return false;
      h.tail = rest.substr(1, n);
      rest.remove_prefix(n + 4);
    }
  }
  h.length = all.size() - rest.size();
  return true;
}

// The bytes of a record up to the end of its last item, by the layout line:
// the sum of the item widths.
bool layoutWidth(std::string_view layout, size_t& width) {
  width = 0;
  const size_t sp = layout.find(' ');
  if (sp == std::string_view::npos) return false;
  layout.remove_prefix(sp + 1);
  while (!layout.empty()) {
    const size_t e = std::min(layout.find(' '), layout.size());
    std::string_view item = layout.substr(0, e);
    layout.remove_prefix(std::min(e + 1, layout.size()));
    if (item.size() < 2 || (item.back() != 'L' && item.back() != 'R')) return false;
    item.remove_suffix(1);
    int64_t w = 0;
    if (!number(item, w) || w > (int64_t{1} << 20)) return false;
    width += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

int64_t PasteUndo::wholeLength(std::string_view head, int64_t size) {
  Head h;
  size_t width = 0;
  if (size < static_cast<int64_t>(head.size()) || !readHead(head, h) || !layoutWidth(h.layout, width)) return -1;
  // As the paste writes a row: no wider than the record's text.
  width = std::min(width, static_cast<size_t>(std::max<int64_t>(h.recLen - 2, 0)));
  const int64_t entry = static_cast<int64_t>(width + 4 + 1 + kSumDigits), at = static_cast<int64_t>(h.length);
  return at + (size - at) / entry * entry;
}

UndoRead PasteUndo::parse(std::string all, const UndoTarget& t) {
  all_ = std::move(all);
  body_ = tail_ = {};
  sums_.clear();
  first_ = rows_ = oldSize_ = 0;
  hasEnd_ = false;
  Head h;
  if (!readHead(all_, h)) return UndoRead::Damaged;
  first_ = h.first;
  if (h.path != t.pathLine) return UndoRead::OtherFile;
  if (h.layout != t.layoutLine || h.recLen != t.recLen) return UndoRead::OtherLayout;
  std::string_view rest = std::string_view(all_).substr(h.length);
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
  hasEnd_ = h.hasEnd;
  oldSize_ = h.oldSize;
  tail_ = h.tail;
  return UndoRead::Ok;
}

}  // namespace vok
