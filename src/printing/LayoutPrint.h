#pragma once
// Printing a free layout: every visible label's text in its own font, at
// its place on paper, aligned in its frame; item labels first, in item
// order, then the additional labels.
#include <functional>

#include "app/Program.h"
#include "platform/Printer.h"
#include "printing/PrintLayout.h"

namespace vok {

// Where a label's text starts on paper (twips): left, right or centred in
// its frame, w being the text's printed width. The frame does not clip.
QPointF alignedPos(const LayElem& e, float zoom, int32_t textH, double w);

enum class LayoutPageEnd { Done, Cancelled, PrinterFailed };

// One page of the layout: items 0..itemCount, then additional labels 0..50,
// with the texts that itemText and addText give. The event loop turns before
// every label; printing false when it comes back stops the page.
LayoutPageEnd printLayoutPage(Program& p, Printer& printer, const PrintLayout& L, int itemCount,
                              const std::function<QString(int)>& itemText, const std::function<QString(int)>& addText,
                              const bool& printing);

}  // namespace vok
