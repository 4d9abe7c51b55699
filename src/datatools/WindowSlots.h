#pragma once
// The single instances of the data tools' windows, one set per Program.
#include <QPointer>
#include <QWidget>

#include "app/Program.h"

namespace vok {

// The slot of window kind W for p (null until created; cleared when the
// window is deleted).
QPointer<QWidget>& dataWindowSlot(const Program& p, const char* kind);

template <class W>
W* dataWindow(const Program& p, const char* kind) {
  return static_cast<W*>(dataWindowSlot(p, kind).data());
}

}  // namespace vok
