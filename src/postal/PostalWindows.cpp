#include "postal/PostalWindows.h"

#include "postal/frmHAGAKI.h"

namespace vok {
namespace {

class PostalWindows : public PostalPort {
 public:
  explicit PostalWindows(Program& p) : p_(p) {}
  void showPostcards(const PostcardItems& items) override { frmHAGAKI::instance(p_)->openForItems(items); }
  FoundCardValues showFoundCard(const FoundCardRequest& r) override {
    return frmHAGAKI::instance(p_)->openForFound(r);
  }

 private:
  Program& p_;
};

}  // namespace

void installPostalWindows(Program& p) { p.postal.install(std::make_unique<PostalWindows>(p)); }

}  // namespace vok
