#pragma once
// A free print layout: one label per item, which prints that item of a
// record, and 51 labels with a text of their own, each with its font,
// frame, alignment and visibility. Lengths are designer units: twips of the
// designer window, where the page is drawn at layZoom with its top edge at
// layTextH.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace vok {

constexpr int kLayItemSlots = 256;  // item labels 0..255
constexpr int kLayAddSlots = 201;   // additional elements 0..200
constexpr int kLayAddLabels = 51;   // of which 0..50 are shown, kept and printed

struct LayElem {
  QString font;
  bool bold = false, italic = false, under = false, strike = false;
  int16_t size = 0;
  double left = 0, top = 0, width = 0, height = 0;
  int16_t align = 0;  // 0 left, 1 right, 2 centre
  bool visible = false, autoSize = false;
  QString caption;
};

// The element whose dialog was opened last, as it was then: what the
// dialog's undo writes back. Width and height are whole designer units.
struct LayCurrent {
  QString font;
  bool bold = false, italic = false, under = false, strike = false;
  int16_t size = 0;
  double left = 0, top = 0;
  int32_t width = 0, height = 0;
  int16_t align = 0;
  bool visible = false, autoSize = false;
  QString caption;
};

struct LayElemSet {
  std::array<LayElem, kLayItemSlots> item;
  std::array<LayElem, kLayAddSlots> add;
};

// Lives as long as the program: a closed designer keeps its layout.
struct PrintLayout {
  LayElemSet elems;
  LayCurrent cur, qcur;
  float layZoom = 0.6f;
  int32_t layTextH = 0, layCharW = 0, layLabelNo = 0;
  int16_t layLabelKind = 0;  // 0 item label, 1 additional label
  QString layFileName;       // the layout file in use, without folder
};

// Nearest whole number, a half to the even neighbour.
double roundEven(double x);

double twipToMm(int32_t twips);
// None when the result lies outside 32 bits.
std::optional<int32_t> mmToTwip(double mm);

// Element i into the current record (width and height rounded); false,
// nothing copied, when i lies outside the set.
bool getElemA(PrintLayout& L, int i);
bool getElemB(PrintLayout& L, int i);
// The current record into element i; false, nothing changed, outside the
// set. Showing it is the designer's.
bool storeElemA(PrintLayout& L, int i);
bool storeElemB(PrintLayout& L, int i);

// The default layout for items 0..itemCount: a column of item labels from
// the top left, a new column when the running top passes the page, each as
// wide as the item at layCharW; every additional element hidden. itemWidth
// and itemLR are the open file's; rowH the row height, h the text height.
struct LayDefaults {
  int itemCount = 0;
  const int* itemWidth = nullptr;      // itemWidth[0..itemCount]
  const QString* itemLR = nullptr;     // itemLR[0..itemCount]
  int rowH = 0;
  double textH = 0;                    // h, the height of a line of text
};
void setDefaultLayout(PrintLayout& L, const LayDefaults& d);

// The status texts of a label's frame in millimetres on paper ("##0.00").
QString mmText(double twips, float zoom);

}  // namespace vok
