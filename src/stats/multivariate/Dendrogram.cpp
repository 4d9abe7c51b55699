#include "stats/multivariate/Dendrogram.h"

#include <cmath>
#include <vector>

#include "store/TextHelpers.h"

namespace vok {
namespace {

constexpr double kUnitX = 10, kUnitY = 15;
constexpr double kLeafStep = 25;   // units between leaves
constexpr double kTopHeight = 280;  // units of the highest merge
constexpr double kRootTop = 320;

}  // namespace

double dendrogramBaseline(const PictureCanvas& pic) { return std::nearbyint(0.7 * pic.outerHeight()); }

void dendr(PictureCanvas& pic, const ClusterTree& t, const DendrogramTexts& texts) {
  const int n = t.n;
  const double base = dendrogramBaseline(pic);
  // A tree whose merges are all at 0 has no scale: it lies flat on the
  // baseline.
  const bool scaled = t.hMax > 0 && std::isfinite(t.hMax);
  const double yScale = scaled ? kTopHeight / t.hMax : 0;
  if (n > 25) pic.setOuterSize(250.0 * (n + 2), pic.outerHeight());
  pic.cls();
  pic.moveTo(0, 0);
  const auto at = [&](double x, double y) { return std::pair{kUnitX * x, base - kUnitY * y}; };
  const auto moveTo = [&](double x, double y) {
    const auto [px, py] = at(x, y);
    pic.moveTo(px, py);
  };
  const auto lineTo = [&](double x, double y) {
    const auto [px, py] = at(x, y);
    pic.lineTo(px, py);
  };

  // Where each cluster (named by its smallest object) stands and the height
  // its branch starts from.
  std::vector<double> leafX(static_cast<size_t>(n), 0), top(static_cast<size_t>(n), 0);
  for (int k = 0; k < n && static_cast<size_t>(k) < t.order.size(); ++k)
    leafX[static_cast<size_t>(t.order[static_cast<size_t>(k)])] = kLeafStep * (k + 1);
  for (const Merge& m : t.merges) {
    const auto i = static_cast<size_t>(m.i), j = static_cast<size_t>(m.j);
    const double h = m.height * yScale;
    moveTo(leafX[i], top[i] * yScale);
    lineTo(leafX[i], h);
    lineTo(leafX[j], h);
    lineTo(leafX[j], top[j] * yScale);
    leafX[i] = (leafX[i] + leafX[j]) / 2;
    top[i] = top[j] = m.height;
  }
  if (!t.merges.empty()) {
    const Merge& last = t.merges.back();
    moveTo(leafX[static_cast<size_t>(last.i)], last.height * yScale);
    lineTo(leafX[static_cast<size_t>(last.i)], kRootTop);
  }

  for (int k = 0; k < n && static_cast<size_t>(k) < t.order.size(); ++k) {
    pic.setCurrentX(250.0 * (k + 1));
    pic.setCurrentY(base);
    pic.print(numText(static_cast<long long>(t.order[static_cast<size_t>(k)] + 1)).trimmed());
  }
  pic.print(QStringLiteral("→測定対象(記録)"));
  pic.print(QString());
  pic.print(QStringLiteral("   ファイル:") + texts.dataPath);
  pic.print(QStringLiteral("   日時:") + texts.when.date().toString(QStringLiteral("MM-dd-yyyy")) +
            texts.when.time().toString(QStringLiteral("HH:mm:ss")));
  pic.print(QStringLiteral("   距離マトリクス：") + texts.distance + QStringLiteral("   分析法：") + texts.method);
  pic.print(QString());

  if (!scaled) return;
  // Ticks at whole multiples of a power of ten, one above the highest
  // merge; every 5th longer, every 10th longest.
  int e = static_cast<int>(std::floor(std::log10(t.hMax)));
  if (std::floor(t.hMax / std::pow(10.0, e)) == 1) --e;
  const double unit = std::pow(10.0, e);
  const int m = static_cast<int>(std::floor(t.hMax / unit)) + 1;
  for (int k = 1; k <= m; ++k) {
    const double y = k * yScale * unit;
    moveTo(0, y);
    lineTo(k % 10 == 0 ? 8 : k % 5 == 0 ? 6 : 4, y);
  }
}

}  // namespace vok
