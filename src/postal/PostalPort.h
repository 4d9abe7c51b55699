#pragma once
// The postal subsystem's windows as lower subsystems open them: the
// printing commands hand their postcard runs over here, the views the
// address conversion. Until the postal windows are installed the fallback
// answers as the window would with nothing typed, or beeps.
#include <QString>
#include <cstdint>

#include "platform/Beep.h"
#include "postal/PostcardFile.h"
#include "store/TextHelpers.h"

namespace vok {

// The item numbers of a postcard run, as the address-label command asked them.
struct PostcardItems {
  int zip = 0, name = 0, address = 0, honorific = 0;
};

// The found record of the hand-over run, printed as a horizontal postcard.
struct FoundCardRequest {
  PostcardItems items;
  QString senderText;  // the hand-over text, on the card's sender place
  int64_t record = 0;
};
// What the hand-over print reads back from the postcard window: the frame
// positions (millimetres as text), the record printed next and the sender text.
struct FoundCardValues {
  FramePositions frames;
  QString nextRecord;
  QString senderText;
};

class PostalPort {
 public:
  virtual ~PostalPort() = default;
  // The address-label command answered with 0 labels across: the postcard
  // windows take the item numbers and the horizontal one is shown.
  virtual void showPostcards(const PostcardItems& items) = 0;
  // The hand-over run: the horizontal postcard window shows the found record
  // in its hand-over layout and hands back what the print reads.
  virtual FoundCardValues showFoundCard(const FoundCardRequest& r) = 0;
  // The address conversion window; option2: "今の項目（項目幅50byteに拡幅)"
  // chosen as it opens.
  virtual void showZIPtoAD(bool option2) = 0;
};

class NoPostal : public PostalPort {
 public:
  void showPostcards(const PostcardItems&) override {}
  FoundCardValues showFoundCard(const FoundCardRequest& r) override {
    return {plainCardFrames(), numText(static_cast<long long>(r.record)), trimHalfBlanks(r.senderText)};
  }
  void showZIPtoAD(bool) override { beep(); }
};

}  // namespace vok
