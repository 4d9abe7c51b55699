#pragma once
// The postal subsystem's windows as lower subsystems open them. Until the
// postal windows are installed a request beeps.
#include "platform/Beep.h"

namespace vok {

class PostalPort {
 public:
  virtual ~PostalPort() = default;
  // The address conversion window; option2: "今の項目（項目幅50byteに拡幅)"
  // chosen as it opens.
  virtual void showZIPtoAD(bool option2) = 0;
};

class NoPostal : public PostalPort {
 public:
  void showZIPtoAD(bool) override { beep(); }
};

}  // namespace vok
