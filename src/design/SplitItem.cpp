#include "design/SplitItem.h"

#include <array>
#include <cerrno>
#include <system_error>
#include <thread>

#include "design/ShapeCommon.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "speech/Talk.h"
#include "speech/TextForms.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"
#include "store/TextHelpers.h"

namespace vok {

using restructure::startOf;
using restructure::widthOf;

namespace {

// The separators as Shift-JIS bytes, in their order (one that has no
// Shift-JIS form can match nothing and is left empty), and the bytes any of
// them starts with, so that most places of a cell are passed at a glance.
struct Separators {
  std::vector<Bytes> bytes;
  std::array<bool, 256> starts{};
};

Separators separatorBytes(const QStringList& seps) {
  Separators out;
  for (const QString& t : seps) {
    Bytes b = t.isEmpty() ? Bytes() : textToSjis(t);
    if (b.empty() || sjisToText(b) != t) b.clear();
    if (!b.empty()) out.starts[static_cast<unsigned char>(b[0])] = true;
    out.bytes.push_back(b);
  }
  return out;
}

// splitDATA on the cell's bytes: the earliest separator at a character
// boundary (the first of the list where two start together), both parts
// without their half-width blanks at either end.
void splitBytes(std::string_view cell, const Separators& seps, SplitOption option, std::string_view& first,
                std::string_view& second) {
  size_t at = std::string_view::npos, len = 0;
  for (size_t i = 0; i < cell.size() && at == std::string_view::npos;) {
    const unsigned char c = static_cast<unsigned char>(cell[i]);
    if (seps.starts[c])
      for (const Bytes& sep : seps.bytes)
        if (!sep.empty() && cell.substr(i, sep.size()) == sep) {
          at = i;
          len = sep.size();
          break;
        }
    i += isLeadByte(c) && i + 1 < cell.size() ? 2 : 1;
  }
  if (at == std::string_view::npos) {
    first = shape::trimmed(cell);
    second = {};
    return;
  }
  switch (option) {
    case SplitOption::DropSeparator:
      first = cell.substr(0, at);
      second = cell.substr(at + len);
      break;
    case SplitOption::SeparatorToFirst:
      first = cell.substr(0, at + len);
      second = cell.substr(at + len);
      break;
    case SplitOption::SeparatorToSecond:
      first = cell.substr(0, at);
      second = cell.substr(at);
      break;
  }
  first = shape::trimmed(first);
  second = shape::trimmed(second);
}

// The text a part keeps in a cell of width w: all of it when it fits, else
// what the cell shows of it, without the blanks the cut left.
std::string_view keptInWidth(std::string_view part, int w, bool right, Bytes& scratch) {
  if (part.size() <= static_cast<size_t>(std::max(w, 0))) return part;
  scratch = fitJustify(part, w, right);
  return shape::trimmed(scratch);
}

// The widest kept first and second parts over records first..last.
struct Widest {
  int first = 0, second = 0;
  bool failed = false;
};

Widest measureParts(const RecFile& f, int recLen, int64_t first, int64_t last, size_t at, size_t width,
                    const Separators& seps, SplitOption option, int W, bool rightC) {
  Widest w;
  Bytes scratch;
  std::string_view a, b;
  RecordReader rd(f, recLen, first);
  rd.stopAfter(last);
  while (const char* rec = rd.next()) {
    splitBytes(std::string_view(rec + at, width), seps, option, a, b);
    w.first = std::max(w.first, static_cast<int>(keptInWidth(a, W, rightC, scratch).size()));
    w.second = std::max(w.second, static_cast<int>(keptInWidth(b, W, false, scratch).size()));
  }
  w.failed = rd.failed();
  return w;
}

}  // namespace

QStringList splitSeparators(const QString& c1, const QString& c2, const QString& c3) {
  QStringList e{c1, c2, c3, narrowForm(c1), narrowForm(c2), narrowForm(c3), wideForm(c1), wideForm(c2), wideForm(c3)};
  for (int k = 0; k < 9; ++k) {
    const QString w = trimHalfBlanks(wideForm(e[k]));
    if (w == QStringLiteral("スペース")) {
      e[k] = QStringLiteral(" ");
      if (k < 3) e[k + 3] = QStringLiteral("　");
    } else if (w == QStringLiteral("なし")) {
      e[k].clear();
    }
  }
  return e;
}

void splitDATA(const QString& value, const QStringList& separators, SplitOption option, QString& first,
               QString& second) {
  qsizetype at = -1, len = 0;
  for (const QString& sep : separators) {
    if (sep.isEmpty()) continue;
    const qsizetype hit = value.indexOf(sep);
    if (hit >= 0 && (at < 0 || hit < at)) {
      at = hit;
      len = sep.size();
    }
  }
  if (at < 0) {
    first = value;
    second.clear();
    return;
  }
  switch (option) {
    case SplitOption::DropSeparator:
      first = value.left(at);
      second = value.mid(at + len);
      break;
    case SplitOption::SeparatorToFirst:
      first = value.left(at + len);
      second = value.mid(at + len);
      break;
    case SplitOption::SeparatorToSecond:
      first = value.left(at);
      second = value.mid(at);
      break;
  }
}

SplitEnd splitItem(Program& p, const SplitRequest& r) {
  if (!mayStartWholeFileOp(p)) return SplitEnd::Refused;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int c = r.item;
  if (c < 0 || c > L.itemCount) {
    beep();
    return SplitEnd::Refused;
  }
  if (!checkWritable(p)) return SplitEnd::Refused;
  s.recClassSave = s.recClass;
  p.dlgResult.clear();
  const int W = L.itemWidth[static_cast<size_t>(c)];
  const int newClass = recClassFor(L.totalWidth() + W);
  if (newClass > s.recClassMax || L.itemCount + 1 >= kMaxItems) {
    p.msgOK(QStringLiteral("1行2560byteの制限を越えました、項目幅は拡幅されません"), QStringLiteral("警告"));
    p.dlgResult = QStringLiteral("over");
    return SplitEnd::Over;
  }
  saveREC(p);
  bool fitOver = false;
  {
    BusyScope busy(p);
    s.recLen = 256 * s.recClass;

    ItemLayout newL = L;
    std::vector<int> entry = s.entryItem;
    newL.itemCount = L.itemCount + 1;
    for (int i = L.itemCount; i > c; --i) {
      const size_t to = static_cast<size_t>(i + 1), from = static_cast<size_t>(i);
      newL.itemName[to] = L.itemName[from];
      newL.itemLR[to] = L.itemLR[from];
      newL.itemWidth[to] = L.itemWidth[from];
      entry[to] = s.entryItem[from];
    }
    const size_t a = static_cast<size_t>(c), b = static_cast<size_t>(c + 1);
    newL.itemName[a] = r.firstName;
    newL.itemName[b] = r.secondName;
    newL.itemLR[b] = QStringLiteral("L");
    newL.itemWidth[b] = W;
    entry[b] = entry[a];
    newL.computeStarts();

    const Separators seps = separatorBytes(splitSeparators(r.sep1, r.sep2, r.sep3));
    const bool rightC = shape::isRight(L, c);
    // With the automatic widths (and no operation under way; one under way
    // keeps the widths as split) the parts' widths are measured first, so that the file is written once, already
    // in its fitted shape; fitted widths past the record limit leave the
    // split as it is, as the automatic widths would.
    int W1 = W, W2 = W, fileClass = newClass;
    bool fitted = false;
    Bytes scratch;
    std::string_view first, second;
    if (r.autoFit && p.opMode.isEmpty()) {
      // Parts of a large file measured side by side (up to four, of 4 MiB
      // or more each): this pass only reads, and the reading is most of its
      // time. A smaller part is read before a thread of its own would have
      // come to a core of a busy machine, and the window thread waits for
      // every part.
      constexpr int64_t kPartBytes = int64_t{4} << 20;
      const int64_t count = std::max<int64_t>(0, s.file1.size() / s.recLen);
      const int64_t parts = std::min<int64_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                               std::max<int64_t>(1, count * s.recLen / kPartBytes)});
      const auto measure = [&](int64_t from, int64_t to) {
        return measureParts(s.file1, s.recLen, from, to, startOf(L, c), widthOf(L, c), seps, r.option, W, rightC);
      };
      std::vector<Widest> got(static_cast<size_t>(parts));
      const auto from = [&](int64_t k) { return count * k / parts + 1; };
      bool apart = false;
      if (parts > 1) {
        std::vector<std::thread> others;
        try {
          for (int64_t k = 1; k < parts; ++k)
            others.emplace_back([&, k] { got[static_cast<size_t>(k)] = measure(from(k), from(k + 1) - 1); });
          apart = true;
        } catch (const std::system_error&) {
          // Too few threads to be had: measured in one pass below.
        }
        if (apart) got[0] = measure(from(0), from(1) - 1);
        for (std::thread& t : others) t.join();
      }
      if (!apart) got.assign(1, measure(1, count));
      int widest1 = 0, widest2 = 0;
      for (const Widest& w : got) {
        if (w.failed) {
          reportRewriteFailure(p, EIO);
          return SplitEnd::Failed;
        }
        widest1 = std::max(widest1, w.first);
        widest2 = std::max(widest2, w.second);
      }
      const int fitClass = recClassFor(L.totalWidth() - W + widest1 + 4 + widest2 + 4);
      fitOver = fitClass > s.recClassMax;
      if (!fitOver) {
        fitted = true;
        W1 = widest1 + 4;
        W2 = widest2 + 4;
        fileClass = fitClass;
        newL.itemWidth[a] = W1;
        newL.itemWidth[b] = W2;
        newL.computeStarts();
      }
    }
    RewriteSpec spec;
    spec.layout = &newL;
    spec.newClass = fileClass;
    std::vector<char> right(static_cast<size_t>(L.itemCount) + 1);
    for (int i = 0; i <= L.itemCount; ++i) right[static_cast<size_t>(i)] = shape::isRight(L, i);
    const RewriteEnd done = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
      for (int i = 0; i <= L.itemCount; ++i) {
        std::string_view cell(rec + startOf(L, i), widthOf(L, i));
        if (i != c) {
          appendFitted(out, shape::trimmed(cell), L.itemWidth[static_cast<size_t>(i)], right[static_cast<size_t>(i)]);
          continue;
        }
        splitBytes(cell, seps, r.option, first, second);
        if (fitted) {
          appendFitted(out, keptInWidth(first, W, rightC, scratch), W1, rightC);
          appendFitted(out, keptInWidth(second, W, false, scratch), W2, false);
        } else {
          appendFitted(out, first, W, rightC);
          appendFitted(out, second, W, false);
        }
      }
    });
    if (done != RewriteEnd::Done) {
      s.recLen = 256 * s.recClass;
      return SplitEnd::Failed;
    }
    if (fitted) s.recClassSave = newClass;  // the class of the split before its fitting
    SpeechOff quiet(p);
    restructure::adoptLayout(p, newL, fileClass, true);
    s.entryItem = entry;
    reopenFile1(p);
    s.curItem = c;
    const int64_t count = s.recordCount();
    if (count > 0 && s.curREC <= count) s.recBuf(0) = getREC(p, s.curREC);
    loadWIN(p, s.curREC);
    p.mainWindow->layoutChanged();
    p.dispREC(s.curItem);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    p.setTitle();
    p.noChangeTalk = 0;
  }
  if (fitOver) {
    p.msgOK(QStringLiteral("1行2560byteの制限を越えました、項目幅は変更されません"), QStringLiteral("警告"));
    p.dlgResult = QStringLiteral("over");
  }
  return SplitEnd::Done;
}

}  // namespace vok
