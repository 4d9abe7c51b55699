#include "postal/PostalWindows.h"

#include "postal/FrmHAGAKItate.h"
#include "postal/frmHAGAKI.h"

namespace vok {
namespace {

class PostalWindows : public PostalPort {
 public:
  explicit PostalWindows(Program& p) : p_(p) {}
  // Both windows take the items; the vertical one waits hidden until the
  // horizontal one switches to it.
  void showPostcards(const PostcardItems& items) override {
    frmHAGAKI* h = frmHAGAKI::instance(p_);
    FrmHAGAKItate::instance(p_)->setItems(items);
    h->openForItems(items);
  }
  FoundCardValues showFoundCard(const FoundCardRequest& r) override {
    return frmHAGAKI::instance(p_)->openForFound(r);
  }

 private:
  Program& p_;
};

}  // namespace

void installPostalWindows(Program& p) { p.postal.install(std::make_unique<PostalWindows>(p)); }

}  // namespace vok
