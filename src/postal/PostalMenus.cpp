/*
 * Connects the postal windows to the rest of the program in two ways: as the port through which
 * other subsystems open them, and as commands of the main menu. installPostalWindows must run
 * before the port is used for real windows, since the address conversion entry goes through the
 * port too. The place-name entries share countPlaces, which gathers the settings and hands them to
 * runPlaceCount.
 */
#include "postal/PostalMenus.h"

#include <QPointer>

#include "platform/OpenDialog.h"
#include "postal/FrmHAGAKItate.h"
#include "postal/FrmIK.h"
#include "postal/PlaceNames.h"
#include "postal/PostalPort.h"
#include "postal/frmJAPAN.h"
#include "postal/frmHAGAKI.h"
#include "postal/frmTEL.h"
#include "postal/frmZIPtoAD.h"
#include "speech/TextViewer.h"
#include "stats/StatsPort.h"

namespace vok {
namespace {

class PostalWindows : public PostalPort {
 public:
  explicit PostalWindows(Program& p) : p_(p) {}
  // The pointer turns null if the window has been destroyed elsewhere, and deleting null does
  // nothing, so the window is not deleted twice.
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
    // Made at the first request, and again if the earlier window has since been destroyed.
    if (!zip_) zip_ = new frmZIPtoAD(p_);
    zip_->openWith(option2);
  }

 private:
  Program& p_;
  QPointer<frmZIPtoAD> zip_;
};

// The place-name counts: the tally window gives the folder of KEKKA.TXT,
// the viewer shows the progress.
void countPlaces(Program& p, PlaceCount kind) {
  PlaceCountRun run;
  run.kind = kind;
  TallyRequest ask{QStringLiteral("集計"), QStringLiteral("特定のひらがな1文字ないしは2文字を含む府県別ZIP番号数"), true};
  if (kind == PlaceCount::Kanji) {
    run.kanji = p.inputTin(QStringLiteral("漢字文字列を指定してください"), QStringLiteral("県別特定漢字文字列出現率"), {});
    // An empty or blank answer ends the command before any window opens. Otherwise the string is
    // searched for as typed, blanks included.
    if (run.kanji.trimmed().isEmpty()) return;
    ask = {{}, {}, false};
  }
  const auto tally = p.stats->openTally(ask);
  if (!tally) return;
  run.folder = tally->folder.trimmed();
  run.fresh = tally->fresh;
  frmHelp* viewer = frmHelp::instance(p);
  viewer->showModeless();
  // This path only serves the window title; the count receives the folder itself.
  QString path = run.folder;
  if (!path.endsWith(u'/')) path += u'/';
  path += QStringLiteral("KEKKA.TXT");
  viewer->setWindowTitle(kind == PlaceCount::Kanji
                             ? QStringLiteral("各県") + run.kanji + QStringLiteral("を含む地名集計結果表示(") + path
                             : QStringLiteral("各県どんな音を含む地名が多いか集計結果表示(") + path);
  // The count lets events run at every record, so the viewer may be destroyed meanwhile. The
  // guarded pointer then drops the text and the count goes on.
  QPointer<frmHelp> alive(viewer);
  run.viewer = [alive](const QString& t) {
    if (alive) alive->setText(t);
  };
  runPlaceCount(p, run);
}

}  // namespace

void installPostalWindows(Program& p) { p.postal.install(std::make_unique<PostalWindows>(p)); }

// The commands hold a reference to the program, which must outlive the menu. Values such as the
// current record are read when an entry is chosen, not when it is wired.
void wirePostalMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuTEL"), [&p] { frmTEL::instance(p)->open(); });
  m.setCommand(QStringLiteral("mnuZIPtoAD"), [&p] { p.postal->showZIPtoAD(false); });
  m.setCommand(QStringLiteral("mnuWhite"), [&p] { frmJAPAN::instance(p)->openAt(p.store.curREC); });
  m.setCommand(QStringLiteral("mnuEK"), [&p] { FrmIK::instance(p)->open(); });
  m.setCommand(QStringLiteral("mnuTimei"), [&p] { countPlaces(p, PlaceCount::Kana); });
  m.setCommand(QStringLiteral("mnukasi"), [&p] { countPlaces(p, PlaceCount::Kasi); });
  m.setCommand(QStringLiteral("mnuKMOJI"), [&p] { countPlaces(p, PlaceCount::Kanji); });
  m.setCommand(QStringLiteral("mnuDELDAK"), [&p] {
    const QString ken = openFileDialog(nullptr, QStringLiteral("KEN.txtのある場所を指定してください"),
                                       QStringLiteral("KEN.txt(KEN.txt)|KEN.txt"));
    // A cancelled dialog gives an empty path. The result is not used, as makeReducedFile reports
    // its own failures.
    if (!ken.isEmpty()) makeReducedFile(p, ken);
  });
}

}  // namespace vok
