#pragma once
// The open document: data file, item layout, record window, cursor, range and
// entry settings. Plain data; the procedures that work on it live in the
// store's other files and take the Program.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Codec.h"
#include "store/RecFile.h"

namespace vok {

constexpr int kMaxItems = 2561;      // items 0..2560
constexpr int kRecClassMax = 10;
constexpr int kMaxRecordText = 2558; // bytes before CR LF in the largest class
constexpr int kFillerLen = 2794;
constexpr int kRowBytes = 5120;

// A file's layout as its layout file holds it: the items, the memo and the
// sampling values a WAV import wrote into the memo.
struct ItemLayout {
  int itemCount = 0;  // number of the last item; item 0 is the ID item
  std::vector<QString> itemName = std::vector<QString>(kMaxItems);
  std::vector<QString> itemLR = std::vector<QString>(kMaxItems);
  std::vector<int> itemWidth = std::vector<int>(kMaxItems, 0);
  std::vector<int> itemStart = std::vector<int>(kMaxItems, 0);
  QString memo;  // fileMemo
  int wavRate = 0, wavChannels = 0, wavBits = 0;
  int totalWidth() const {
    int t = 0;
    for (int i = 0; i <= itemCount; ++i) t += itemWidth[static_cast<size_t>(i)];
    return t;
  }
  // itemStart(0) = 1, each next = previous + previous width.
  void computeStarts() {
    itemStart[0] = 1;
    for (int i = 1; i <= itemCount + 1 && i < kMaxItems; ++i)
      itemStart[static_cast<size_t>(i)] = itemStart[static_cast<size_t>(i - 1)] + itemWidth[static_cast<size_t>(i - 1)];
  }
};

// The smallest class k with total + 2 <= 256 * k.
inline int recClassFor(int totalWidth) {
  int need = totalWidth + 2;
  return need / 256 + (need % 256 ? 1 : 0);
}

struct RecordStore {
  // File names: POSIX paths carry no drive; dataDrive stays empty.
  QString dataPath, dataDrive, outDrive;
  // Another data file a command works with (an output or a chosen file).
  QString outPath;

  // Current layout.
  ItemLayout layout;
  std::vector<int> itemWidth0 = std::vector<int>(kMaxItems, 0);  // widths as read
  int recClass = 1, recLen = 256, recClassSave = 1;
  int recClassMax = kRecClassMax;

  // Second layout: another file's, or the new one during a rewrite.
  ItemLayout oth;

  bool kfileFailed = false;  // set by a failed writeKfile; callers reset it

  // The current data file, "file number 1".
  RecFile file1;

  // Record window: rows -1..300 (index + 1 into rows).
  std::vector<Bytes> rows = std::vector<Bytes>(302, Bytes(kRowBytes, ' '));
  Bytes& recBuf(int k) { return rows[static_cast<size_t>(k + 1)]; }
  const Bytes& recBuf(int k) const { return rows[static_cast<size_t>(k + 1)]; }
  int64_t winTop = 1;
  int winSize = 20;
  int64_t curREC = 1;
  int curItem = 0;
  Bytes blankREC = Bytes(kFillerLen, ' ');
  Bytes noRecLine = Bytes(kFillerLen, '/');

  // Marked range: 0 none, 1 block, 2 records, 3 items.
  int rangeMode = 0;
  int64_t rangeFirstREC = 0, rangeLastREC = 0;
  int rangeFirstItem = 0, rangeLastItem = 0;
  // The point of a pending move or copy: the record (record move, copy,
  // move) or the item (item move) the block goes to.
  int64_t destREC = 0;

  // Entry settings.
  int allItemEntry = 1;
  std::vector<int> entryItem = std::vector<int>(kMaxItems, 0);
  int inputLimit = 0;
  int idAuto = 0;
  int64_t idNext = 0;
  QString idText;  // the ID text last written while on item 0, else ""

  // True while a width change is previewed in memory (the layout and the
  // window rows have the new shape, the file still the old one): the cursor
  // may not leave the record and no whole-file operation may start, so that
  // nothing of the new shape reaches the file before the change is committed.
  bool widthChangePending = false;
  // The data file's own record class and item widths while a width change
  // is previewed (taken when the preview starts; class 0 when none was
  // taken): records are read from the file in that shape and shown in the
  // new one.
  int previewFileClass = 0;
  std::vector<int> previewFileWidths;
  bool previewReshapes() const { return widthChangePending && previewFileClass > 0; }
  // The data file whose backups were made in this session ("" none): the
  // discard of edits is refused for any other file.
  QString backupMadeFor;

  // The block size of the data file: the layout's, except while a width
  // change is previewed.
  int fileRecLen() const { return 256 * (previewReshapes() ? previewFileClass : recClass); }
  // Record count of file 1: its length divided by its block size; a partial
  // tail is not counted.
  int64_t recordCount() const {
    int64_t len = file1.size();
    return len <= 0 ? 0 : len / fileRecLen();
  }
  // Bytes at the end of file 1 that are no whole record.
  int64_t partialTail() const {
    int64_t len = file1.size();
    return len <= 0 ? 0 : len % fileRecLen();
  }
  // Window row of the current record.
  Bytes& curRow() { return recBuf(static_cast<int>(curREC - winTop + 1)); }
};

}  // namespace vok
