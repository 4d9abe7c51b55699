#pragma once
// A program's port to the world outside it (Outside.h). While a program
// holds a double here, the free functions beep(), clockSeconds(),
// plainMessage(), ... go to it; when the program ends, so does the double.
#include <memory>

namespace vok {

class Outside;

class OutsidePort {
 public:
  OutsidePort();
  ~OutsidePort();
  OutsidePort(const OutsidePort&) = delete;
  OutsidePort& operator=(const OutsidePort&) = delete;

  // The double, or the real outside.
  Outside& operator*() const;
  Outside* operator->() const { return &**this; }
  // Takes a double; returns it for the caller to script.
  template <class D>
  D& install(std::unique_ptr<D> impl) {
    D& d = *impl;
    installed_ = std::move(impl);
    return d;
  }
  // Back to the real outside.
  void reset();
  bool hasDouble() const { return installed_ != nullptr; }

 private:
  std::unique_ptr<Outside> installed_;
};

}  // namespace vok
