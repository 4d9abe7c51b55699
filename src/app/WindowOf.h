#pragma once
// The one window of a kind per program. Every window of which a program
// has at most one, made on first use, is held here, keyed by the program
// (tests run several programs one after the other). A window that is
// deleted is forgotten by itself, so the next use makes a new one; a window
// that lives on when closed stays held until it is deleted.
#include <QPointer>
#include <map>
#include <vector>

namespace vok {

struct Program;

namespace detail {
// One forgetting function per kind of window held, so that a program that
// ends takes its entries with it.
using Forget = void (*)(const Program*);
std::vector<Forget>& forgetters();

template <class W>
std::map<const Program*, QPointer<W>>& heldWindows() {
  static std::map<const Program*, QPointer<W>> windows;
  static const bool registered = [] {
    forgetters().push_back([](const Program* p) { windows.erase(p); });
    return true;
  }();
  (void)registered;
  return windows;
}
}  // namespace detail

// Forgets every window held for p (not deleting them): called as a program
// ends, so that a later program made at the same address starts with none.
void forgetAllWindows(const Program* p);

// The program's window of type W, or nullptr when it has none.
template <class W>
W* existingWindow(const Program& p) {
  auto& m = detail::heldWindows<W>();
  auto it = m.find(&p);
  if (it == m.end()) return nullptr;
  if (!it->second) {
    m.erase(it);
    return nullptr;
  }
  return it->second.data();
}

// Holds w as the program's window of type W (replacing any other).
template <class W>
void keepWindow(const Program& p, W* w) {
  detail::heldWindows<W>()[&p] = w;
}

// Forgets w when it is the program's window of type W: a destructor or an
// unload that must not be found again calls it.
template <class W>
void forgetWindow(const Program& p, const W* w) {
  auto& m = detail::heldWindows<W>();
  if (auto it = m.find(&p); it != m.end() && (!it->second || it->second.data() == w)) m.erase(it);
}

// The program's window of type W, made by make() when there is none yet.
template <class W, class Make>
W* windowOf(const Program& p, Make make) {
  if (W* w = existingWindow<W>(p)) return w;
  W* w = make();
  keepWindow(p, w);
  return w;
}

// The program's window of type W, made as W(p) when there is none yet.
template <class W, class P>
W* windowOf(P& p) {
  return windowOf<W>(p, [&p] { return new W(p); });
}

}  // namespace vok
