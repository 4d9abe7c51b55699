#pragma once
// The place-name research tools over "KEN.txt", the postal-code data file
// (item 5 and 6 readings in half-width katakana, 8 and 9 names in kanji,
// 15 the prefecture number): the reading reductions, the reduced copy of
// the file, and the per-prefecture counts of strings in the place names.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/Program.h"

namespace vok {

// The 47 prefectures in code order (index 0 = code 1).
extern const std::array<const char*, 47> kPrefectureNames;

// The reading without its voiced and semi-voiced marks.
QString delDAK(const QString& text);
// The reading trimmed, without one municipality ending (ｸ or ｼ; ﾑﾗ, ﾏﾁ or
// ｿﾝ; ﾁﾖｳ), its last county word ｸﾞﾝ made "*".
QString delGUNTYOU(const QString& text);
// The same keeping the endings ｸ and ｼ.
QString delGUNTYOUrev(const QString& text);

// The reduced copy beside the chosen KEN.txt: "KEN郡市町濁音抜クシ配慮.txt"
// (items 5 and 6 reduced) with its layout "KKEN郡市町濁音抜クシ配慮.txt", both
// written anew from the chosen file and its "KKEN.txt". What went wrong is
// told with a plain message; false then.
bool makeReducedFile(Program& p, const QString& kenPath);

// One string counted: the reading items reduced or as stored.
struct CountedString {
  QString text;
  bool reduced = false;
};
enum class PlaceCount { Kana, Kasi, Kanji };
// The strings of a count, in the order of their blocks; t is the kanji
// string of PlaceCount::Kanji.
std::vector<CountedString> countedStrings(PlaceCount kind, const QString& t = QString());

// Per prefecture 1..47: records and records whose name holds each string.
struct PlaceTally {
  std::array<int32_t, 48> all{};
  std::vector<std::array<int32_t, 48>> hit;  // per string
  bool stopped = false;
};
// One pass over the open file's records counting every string at once.
// Every record lets the event loop run; progress(r) is told every 100th
// record; msgVar(0) = 1 stops the pass (and is cleared), as it is cleared
// when the pass starts. A prefecture number outside 1..47 counts nowhere.
PlaceTally tallyPlaces(Program& p, PlaceCount kind, const std::vector<CountedString>& strings,
                       const std::function<void(int64_t)>& progress = {});

// The tables of one count's blocks, lines ending in CR LF. A kana count
// writes thousands of blocks whose numbers are mostly the same few (0
// above all): each distinct number is formatted once.
class PlaceTables {
 public:
  PlaceTables(const PlaceTally& t, PlaceCount kind);
  // One string's block: the head (the prefectures' names and their
  // records, the same in every block), the hits and, but for a kanji
  // count, the rates.
  QString table(size_t string);

 private:
  const PlaceTally& t_;
  PlaceCount kind_;
  QString head_;
  std::unordered_map<int32_t, QString> hits_;
  std::unordered_map<double, QString> rates_;
};

// Where a count writes and what it shows.
struct PlaceCountRun {
  PlaceCount kind = PlaceCount::Kana;
  QString kanji;         // the string of PlaceCount::Kanji
  QString folder;        // of the results file
  bool fresh = false;    // KEKKA.TXT cleared first
  // The viewer's text, as the run builds it (may be empty).
  std::function<void(const QString&)> viewer;
};
// The whole count: the head, then one block per string into KEKKA.TXT in
// the folder (through the statistics port). A stop writes no block. False
// when the results file failed.
bool runPlaceCount(Program& p, const PlaceCountRun& run);

}  // namespace vok
