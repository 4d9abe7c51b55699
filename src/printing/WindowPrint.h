#pragma once
// Printing a window as it stands on the screen: its picture (kept images
// included) as one page of a document of its own.
#include "app/Program.h"

class QWidget;

namespace vok {

// Prints window's picture at the top left of a page, at screen size (15
// twips a pixel), scaled down with its proportions kept when the page is
// smaller. A document left open by an earlier print is ended first. Beeps
// and prints nothing during a print run. Shows no message: false when
// nothing went out (no printer, a failure: the document is dropped), and
// the caller says its own words.
bool printWindow(Program& p, QWidget* window);

}  // namespace vok
