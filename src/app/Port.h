#pragma once
// A port of the program state: the implementation installed by the
// subsystem that serves it, or a do-nothing one until then, so that a
// caller never tests for a missing window.
//
// Both are held by pointer, so that the program state names the interfaces
// without including them: a caller includes the port header it calls, and a
// change of one port rebuilds only its callers. The holder (Program) makes
// and destroys its ports where every interface is complete (Program.cpp).
#include <memory>

namespace vok {

template <class Interface, class Fallback>
class Port {
 public:
  Port() : fallback_(std::make_unique<Fallback>()) {}
  Interface& operator*() const { return installed_ ? *installed_ : *fallback_; }
  Interface* operator->() const { return &**this; }
  void install(std::unique_ptr<Interface> impl) { installed_ = std::move(impl); }
  // Back to the do-nothing implementation.
  void reset() { installed_.reset(); }

 private:
  std::unique_ptr<Interface> fallback_;
  std::unique_ptr<Interface> installed_;
};

}  // namespace vok
