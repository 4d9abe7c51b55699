#pragma once
// The one window of a kind per program, for the statistics windows that
// are made on first use and live on when closed.
#include <QObject>
#include <map>

#include "app/Program.h"

namespace vok {

// The window of type W of a program (tests run several programs), made
// when create is true and none is there yet; forgotten when deleted.
template <class W>
W* statsWindowOf(Program& p, bool create) {
  static std::map<const Program*, W*> windows;
  if (auto it = windows.find(&p); it != windows.end()) return it->second;
  if (!create) return nullptr;
  W* w = new W(p);
  windows[&p] = w;
  QObject::connect(w, &QObject::destroyed, [key = &p] { windows.erase(key); });
  return w;
}

}  // namespace vok
