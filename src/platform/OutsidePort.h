#pragma once
// A program's port to the world outside it (Outside.h). While a program
// holds a double here, the free functions beep(), clockSeconds(),
// plainMessage(), ... go to it; when the program ends, so does the double.
#include <functional>
#include <memory>

class QDialog;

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

  // Given each plain box before it opens, so that the program's speech can
  // make it speak: the user's reader is the clipboard, which reads no
  // window by itself. The newest live program's hook is used.
  std::function<void(QDialog*)> plainBoxOpening;
  // The same for the toolkit's open-file dialog (OpenDialog.h).
  std::function<void(QDialog*)> fileDialogOpening;

 private:
  std::unique_ptr<Outside> installed_;
};

}  // namespace vok
