#pragma once
// The printer document as lower subsystems reach it: the progress window's
// stop during a print run ends the document.
namespace vok {

class PrintPort {
 public:
  virtual ~PrintPort() = default;
  virtual void endDoc() = 0;
};

class NoPrinting : public PrintPort {
 public:
  void endDoc() override {}
};

}  // namespace vok
