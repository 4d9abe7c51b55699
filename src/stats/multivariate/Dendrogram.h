#pragma once
// The dendrogram of a cluster run, drawn on a picture box: the objects
// along the bottom in the order the merges joined them, every merge a
// bracket at the height of its distance, the root stem, the object
// numbers, a few lines naming the file, the time, the distance and the
// method, and a scale of ticks on the left. Drawing units are 10 twips
// across and 15 twips up; the highest merge stands 280 units above the
// baseline.
#include <QDateTime>
#include <QString>

#include "platform/PictureCanvas.h"
#include "stats/multivariate/Cluster.h"

namespace vok {

struct DendrogramTexts {
  QString dataPath;
  QDateTime when;
  QString distance, method;
};

// The baseline (height 0) in twips from the top: 0.7 of the box's height.
double dendrogramBaseline(const PictureCanvas& pic);

// Clears pic and draws the tree. More than 25 objects set the box's width
// to 250 twips an object and two more.
void dendr(PictureCanvas& pic, const ClusterTree& t, const DendrogramTexts& texts);

}  // namespace vok
