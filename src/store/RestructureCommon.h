#pragma once
// Small pieces shared by the whole-file operations of the record store.
#include <QFile>
#include <QString>
#include <algorithm>
#include <string_view>

#include "app/Program.h"
#include "platform/Paths.h"
#include "store/LayoutFile.h"

namespace vok::restructure {

// The layout file a rewrite writes: always the "K" spelling.
inline QString layoutTarget(const QString& dataPath) { return kFileName(dataPath); }

// After the "K" file has been written, an older "k" partner gives way, so
// that one spelling remains.
inline void dropOtherLayoutSpelling(const QString& dataPath) {
  QString lower = folderOf(dataPath) + "k" + fileNameOf(dataPath);
  if (lower != kFileName(dataPath) && QFile::exists(lower)) QFile::remove(lower);
}

inline void clearRange(RecordStore& s) {
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
}

// Appends the record text (its first textLen bytes, padded with blanks when
// shorter) and CR LF.
inline void appendRecord(Bytes& out, std::string_view text, size_t textLen) {
  size_t n = std::min(text.size(), textLen);
  out.append(text.data(), n);
  out.append(textLen - n, ' ');
  out.append("\r\n", 2);
}

// Takes a new layout as the current one after its files were replaced.
inline void adoptLayout(Program& p, const ItemLayout& L, int recClass, bool setWidth0) {
  RecordStore& s = p.store;
  s.layout.itemCount = L.itemCount;
  for (int i = 0; i <= L.itemCount; ++i) {
    size_t k = static_cast<size_t>(i);
    s.layout.itemName[k] = L.itemName[k];
    s.layout.itemLR[k] = L.itemLR[k];
    s.layout.itemWidth[k] = L.itemWidth[k];
    if (setWidth0) s.itemWidth0[k] = L.itemWidth[k];
  }
  s.layout.computeStarts();
  s.recClass = recClass;
  s.recLen = 256 * recClass;
}

inline size_t startOf(const ItemLayout& L, int i) { return static_cast<size_t>(L.itemStart[static_cast<size_t>(i)] - 1); }
inline size_t widthOf(const ItemLayout& L, int i) { return static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]); }

}  // namespace vok::restructure
