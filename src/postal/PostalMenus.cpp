#include "postal/PostalMenus.h"

#include <QPointer>

#include "postal/FrmHAGAKItate.h"
#include "postal/PostalPort.h"
#include "postal/frmHAGAKI.h"
#include "postal/frmTEL.h"
#include "postal/frmZIPtoAD.h"

namespace vok {
namespace {

class PostalWindows : public PostalPort {
 public:
  explicit PostalWindows(Program& p) : p_(p) {}
  ~PostalWindows() override { delete zip_; }
  // Both postcard windows take the items; the vertical one waits hidden
  // until the horizontal one switches to it.
  void showPostcards(const PostcardItems& items) override {
    frmHAGAKI* h = frmHAGAKI::instance(p_);
    FrmHAGAKItate::instance(p_)->setItems(items);
    h->openForItems(items);
  }
  FoundCardValues showFoundCard(const FoundCardRequest& r) override {
    return frmHAGAKI::instance(p_)->openForFound(r);
  }
  void showZIPtoAD(bool option2) override {
    if (!zip_) zip_ = new frmZIPtoAD(p_);
    zip_->openWith(option2);
  }

 private:
  Program& p_;
  QPointer<frmZIPtoAD> zip_;
};

}  // namespace

void installPostalWindows(Program& p) { p.postal.install(std::make_unique<PostalWindows>(p)); }

void wirePostalMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuTEL"), [&p] { frmTEL::instance(p)->open(); });
  m.setCommand(QStringLiteral("mnuZIPtoAD"), [&p] { p.postal->showZIPtoAD(false); });
}

}  // namespace vok
