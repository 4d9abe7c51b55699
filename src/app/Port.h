#pragma once
// A port of the program state: the implementation installed by the
// subsystem that serves it, or a do-nothing one until then, so that a
// caller never tests for a missing window.
#include <memory>

namespace vok {

template <class Interface, class Fallback>
class Port {
 public:
  Interface& operator*() const { return installed_ ? *installed_ : fallback_; }
  Interface* operator->() const { return &**this; }
  void install(std::unique_ptr<Interface> impl) { installed_ = std::move(impl); }
  // Back to the do-nothing implementation.
  void reset() { installed_.reset(); }

 private:
  mutable Fallback fallback_;
  std::unique_ptr<Interface> installed_;
};

}  // namespace vok
