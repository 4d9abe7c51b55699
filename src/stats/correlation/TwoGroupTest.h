#pragma once
// Two groups given by mean, standard deviation (divisor n) and number of
// cases: Student's t of the difference of the means with the pooled
// variance, and the ratio of the two variances.
#include <QString>

namespace vok {

struct TwoGroups {
  double m1 = 0, s1 = 0, n1 = 0, m2 = 0, s2 = 0, n2 = 0;
};

struct TFStat {
  double t = 0, df = 0;
  // The larger variance n s^2 / (n - 1) over the smaller; blank (and fdf
  // "**") when the smaller is 0 or either is not a number.
  QString f;
  // The degrees of freedom of F, the larger variance's group first: "11 / 9".
  QString fdf = QStringLiteral("**");
};
// A group of 1 case or fewer: t 0, df 0, F 0, fdf "**".
TFStat tfStat(const TwoGroups& g);

// What the window's labels show.
struct TFLabels {
  QString t, tdf, f, fdf, p;
};
// t in "###.###" (with its sign), df as a bare number (" 20", " 1.5"), F in
// "#####.###", p two-sided in "0.#######" at df rounded half to even. A t
// that is not a finite number (no spread in either group) shows no t and
// no p.
TFLabels tfLabels(const TwoGroups& g);

}  // namespace vok
