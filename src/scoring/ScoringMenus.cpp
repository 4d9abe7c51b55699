/*
 * Connects the two menu commands and the scoring port to the one board window that
 * frmSAITEN::instance supplies, passing on the mode to open in; the commands keep a reference to
 * the Program, which must outlive them.
 */
#include "scoring/ScoringMenus.h"

#include "app/OpMode.h"
#include "scoring/ScoringPort.h"
#include "scoring/frmSAITEN.h"

namespace vok {
namespace {

class ScoringWindows : public ScoringPort {
 public:
  explicit ScoringWindows(Program& p) : p_(p) {}
  void showScoringBoard(const ScoringBoardRequest& r) override {
    // SIKISYORI has its own opening; every other mode opens as from the menu.
    if (r.mode == OpMode::SIKISYORI)
      frmSAITEN::instance(p_)->openForStandardScores();
    else
      frmSAITEN::instance(p_)->openFromMenu(r.mode);
  }

 private:
  Program& p_;
};

}  // namespace

void wireScoringMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuSAITEN"), [&p] { frmSAITEN::instance(p)->openFromMenu(OpMode::SAITEN); });
  m.setCommand(QStringLiteral("mnuHENSA"), [&p] { frmSAITEN::instance(p)->openFromMenu(OpMode::HENSA); });
}

void installScoringWindows(Program& p) { p.scoring.install(std::make_unique<ScoringWindows>(p)); }

}  // namespace vok
