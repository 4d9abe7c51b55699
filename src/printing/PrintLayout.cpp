/*
 * Holds the operations on a layout in memory: copying elements to and from the current records,
 * building the default layout, and converting between twips and millimetres. The get functions
 * fill cur or qcur and the store functions write them back, so a store is only meaningful after a
 * get for the same kind of element. File access and printing work on the same elements but don't
 * go through the current records.
 */
#include "printing/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vok {

namespace {

const QString kDefaultFont = QStringLiteral("ＭＳ ゴシック");
constexpr double kPageBottom = 9135;

LayCurrent toCurrent(const LayElem& e) {
  LayCurrent c;
  c.font = e.font;
  c.bold = e.bold;
  c.italic = e.italic;
  c.under = e.under;
  c.strike = e.strike;
  c.size = e.size;
  c.left = e.left;
  c.top = e.top;
  // The current record has whole units, so a get followed by a store also rounds the element
  // itself: a width of 100.5 comes back as 100.
  c.width = static_cast<int32_t>(roundEven(e.width));
  c.height = static_cast<int32_t>(roundEven(e.height));
  c.align = e.align;
  c.visible = e.visible;
  c.autoSize = e.autoSize;
  c.caption = e.caption;
  return c;
}

void fromCurrent(LayElem& e, const LayCurrent& c) {
  e.font = c.font;
  e.bold = c.bold;
  e.italic = c.italic;
  e.under = c.under;
  e.strike = c.strike;
  e.size = c.size;
  e.left = c.left;
  e.top = c.top;
  e.width = c.width;
  e.height = c.height;
  e.align = c.align;
  e.visible = c.visible;
  e.autoSize = c.autoSize;
  e.caption = c.caption;
}

void defaultFont(LayElem& e) {
  e.font = kDefaultFont;
  e.bold = e.italic = e.strike = e.under = false;
  e.size = 12;
}

}  // namespace

// nearbyint follows the floating-point rounding mode; in the default one 2.5 gives 2 and 3.5 gives
// 4.
double roundEven(double x) { return std::nearbyint(x); }

double twipToMm(int32_t twips) { return twips / 56.7; }

std::optional<int32_t> mmToTwip(double mm) {
  double t = roundEven(mm * 56.7);
  // Tested before the cast, because converting a double outside the int32_t range is undefined. 10
  // mm gives 567.
  if (!std::isfinite(t) || t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(t);
}

bool getElemA(PrintLayout& L, int i) {
  if (i < 0 || i >= kLayItemSlots) return false;
  L.cur = toCurrent(L.elems.item[static_cast<size_t>(i)]);
  return true;
}

bool getElemB(PrintLayout& L, int i) {
  if (i < 0 || i >= kLayAddSlots) return false;
  L.qcur = toCurrent(L.elems.add[static_cast<size_t>(i)]);
  return true;
}

bool storeElemA(PrintLayout& L, int i) {
  if (i < 0 || i >= kLayItemSlots) return false;
  fromCurrent(L.elems.item[static_cast<size_t>(i)], L.cur);
  return true;
}

bool storeElemB(PrintLayout& L, int i) {
  if (i < 0 || i >= kLayAddSlots) return false;
  fromCurrent(L.elems.add[static_cast<size_t>(i)], L.qcur);
  return true;
}

// Sets font, frame, alignment and visibility but leaves captions as they are. With layTextH 0 and
// rowH 300 the tops run 300, 700 and so on to 9100, so a column takes 23 labels.
void setDefaultLayout(PrintLayout& L, const LayDefaults& d) {
  // Products with the zoom are single precision, as the zoom itself.
  const float zoom = L.layZoom;
  const double top0 = L.layTextH + 300;
  double T = top0, Lx = 980;
  const int last = std::min(d.itemCount, kLayItemSlots - 1);
  for (int i = 0; i <= last; ++i) {
    LayElem& e = L.elems.item[static_cast<size_t>(i)];
    defaultFont(e);
    e.top = T;
    e.left = Lx;
    const double width = zoom * static_cast<float>(d.itemWidth[i]) * static_cast<float>(L.layCharW);
    T += d.rowH + 100;
    // T is already the next label's top here, so this decides where the next label goes, not the
    // one being placed.
    if (T > kPageBottom) {
      T = top0;
      Lx += width + 100;
    }
    e.width = width;
    e.height = zoom * static_cast<float>(d.textH);
    // "L" in either case aligns left; any other text aligns right.
    e.align = d.itemLR[i].toUpper() == QLatin1String("L") ? 0 : 1;
    e.visible = true;
    e.autoSize = false;
  }
  T = top0;
  Lx = 4000;
  // Covers all 201 slots, not just the 51 that are printed, and steps columns by a fixed 2000.
  for (LayElem& e : L.elems.add) {
    defaultFont(e);
    e.top = T;
    e.left = Lx;
    T += d.rowH + 100;
    if (T > kPageBottom) {
      T = top0;
      Lx += 2000;
    }
    e.width = 1000;
    e.height = zoom * static_cast<float>(d.textH);
    e.align = 0;
    e.visible = false;
    e.autoSize = false;
  }
}

QString mmText(double twips, float zoom) {
  // The frame is rounded to whole twips before the zoom is taken out: 567 at zoom 0.6 is 10 mm in
  // the designer and shows as "16.67".
  return QString::number(twipToMm(static_cast<int32_t>(roundEven(twips))) / zoom, 'f', 2);
}

}  // namespace vok
