/*
 * Carries out the data menu's commands and binds them to their handlers by command name. The
 * width, block, random and designer entries begin with refuseWhenBusy; the width, block and random
 * ones then test a condition of their own and end with a beep or a message if it fails. Handlers
 * that open the output or block window leave the mode and other parameters in p first, because the
 * window picks them up from there. The three item entries change nothing and only explain which
 * keys to use.
 */
#include "datatools/DataMenus.h"


#include "app/OpMode.h"
#include "datatools/CodeReplace.h"
#include "datatools/DataWindows.h"
#include "datatools/RecordOutput.h"
#include "datatools/frmFRIWAKE.h"
#include "datatools/frmREPLACE.h"
#include "datatools/frmSRCH.h"
#include "design/DesignPort.h"
#include "files/FilesPort.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "store/Widths.h"

namespace vok {

// The comparison is made in double, so a fraction is not cut off first: with 100 records, 100 and
// 2.5 pass, while 0, 100.5 and 101 are refused.
bool randomCountAccepted(double n, int64_t recordCount) { return n != 0 && n <= static_cast<double>(recordCount); }

QString blockHelpText() {
  static const QStringList lines = {
      QStringLiteral("　　  　項目ﾌﾞﾛｯｸ　記録ﾌﾞﾛｯｸの抽出ファイル作成　"),
      QStringLiteral("記録と項目の抽出範囲を｢123...｣ と｢-｣ ｢/｣を使って記述してください"),
      QStringLiteral("以下に例を示します。"),
      QStringLiteral("cf.第10記録～１５記録及び第80記録より100記録と第３記録を指定する場合"),
      QStringLiteral("　　　10-15/80-100/3.......と記録範囲指定欄に記入する/で区切りいくつでも範囲を指定できます"),
      QStringLiteral("   項目の範囲を指定する場合も同じように"),
      QStringLiteral("　　　　0-3/6/9-12...........とすると第0～3項目､第6､第9～12項目を指定した事になります"),
      QStringLiteral("なお、空欄のままの場合はすべての記録､項目を指定したことになります。"),
      QStringLiteral("また作業は記録項目番号の大小に関わらず記述されたﾌﾞﾛｯｸの順に行われます")};
  // The lines are parted by a bare CR, with none after the last line.
  return lines.join(QChar(13));
}

void mnua_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  RecordStore& s = p.store;
  // Without a mark the range is the current item alone. Mode 3 supplies marked items; any other
  // mark, such as the record range of mode 2, ends in a beep.
  int first = s.curItem, last = s.curItem;
  if (s.rangeMode == 3) {
    first = s.rangeFirstItem;
    last = s.rangeLastItem;
  } else if (s.rangeMode != 0) {
    beep();
    return;
  }
  // The rewrite replaces the data file: a read-only one is refused before
  // anything changes.
  if (!checkWritable(p)) return;
  // The record being typed goes to the file first, so that the fitting works on data that holds
  // the last edit. If the fitting is refused, the display is not refreshed.
  saveREC(p);
  if (autoWidth(p, first, last, 4) == AutoWidthEnd::Refused) return;
  p.refreshALL(0);
}

void mnuBROCK_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  // Only a marked record range (mode 2) will do here; otherwise the user is told how to mark one
  // and the mode stays as it was.
  if (p.store.rangeMode != 2) {
    p.msgOK(QStringLiteral("Alt+↓↑で転記記録範囲を指定した上で、本ﾒﾆｭｰを選択して下さい"), QStringLiteral("記録ﾌﾞﾛｯｸの先指定"));
    return;
  }
  // The output window reads the mode as it opens; it says itself once the
  // speech interval allows.
  p.opMode = OpMode::rtenki;
  p.files->showOutputFile(recordBlockRequest(p));
}

void mnuFIND_Click(Program& p) {
  const QString text = p.mainWindow->inputBoxText();
  // The input box's text becomes the text to look for.
  showForm2(p, text);
}

void mnuMFIND_Click(Program& p) { showForm7(p); }

void mnuMBROCK_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (p.store.recordCount() < 1) {
    beep();
    return;
  }
  // showFrmBROCK is handed nothing but p, so the mode and the help text have to be in place before
  // it opens the window.
  p.opMode = OpMode::BTYU;
  p.workText = blockHelpText();
  showFrmBROCK(p);
}

void mnuRND_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  const QString answer =
      p.inputTin(QStringLiteral("指定数の行をランダムに抽出してﾌｧｲﾙを作ります,抽出するサンプル数を入力してください"),
                 QStringLiteral("抽出行数入力"), QStringLiteral("0"));
  // The prompt offers 0, so accepting it unchanged ends in the beep below.
  const double n = Val(answer);
  if (!randomCountAccepted(n, p.store.recordCount())) {
    beep();
    return;
  }
  {
    // Speech is off only while the output window is being opened; the scope ends before the
    // half-second wait, which therefore runs with speech restored.
    SpeechOff quiet(p);
    p.opMode = OpMode::RND;
    // The count is passed on as typed, without rounding, and is stored before the request is built
    // from p.
    p.dblParm[0] = n;
    p.files->showOutputFile(randomExtractionRequest(p));
  }
  waitSec(0.5);
}

void mnuKOUMOKU_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  DesignerRequest r;
  // Not a new file: the designer works on the layout of the open one.
  r.newFile = false;
  p.design->showDesigner(r);
}

void mnuRL_Click(Program& p) {
  p.mainWindow->toggleAlignment();
}

void mnuITEMINS_Click(Program& p) {
  p.msgOK(QStringLiteral("Alt+左右矢印を操作して項目範囲を指定して下さい（操作すると項目に赤色マスクがかかり案内表示が現れます。範囲の確定にはＣＲを叩きます。)次にinsertｷｰをを押すとメッセージが現れるので指示に従って下さい。挿入項目幅は1なので｢項目幅変更｣ﾒﾆｭｰ操作で必要な項目幅を設定してください"),
          QStringLiteral("項目挿入の仕方"));
}

void mnuITEMDEL_Click(Program& p) {
  p.msgOK(QStringLiteral("Alt+左右矢印を操作して削除項目範囲を指定して下さい（操作すると項目に赤色マスクがかかり案内表示が現れます。範囲の確定にはＣＲを叩きます)次にＤＥＬｷｰをを押すとメッセージが現れるので指示に従って下さい。"),
          QStringLiteral("項目削除の仕方"));
}

void mnuITEMMOVE_Click(Program& p) {
  p.msgOK(QStringLiteral("Alt+左右矢印を操作して移動する項目範囲を指定して下さい（操作すると選択項目に赤色マスクがかかり、案内表示が現れます。範囲の確定にはＣＲを叩きます)次に、左右矢印ｷｰを更に操作し始めると、移動点を示す緑マスクと、案内メッセージが現れるので、指示に従って下さい。"),
          QString());
}

// The commands keep p by reference, so p has to outlive them. The handlers of the first five
// entries come from the headers of the individual tools.
void wireDataMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuSEARCH"), [&p] { mnuSEARCH_Click(p); });
  m.setCommand(QStringLiteral("mnuREPLACE"), [&p] { mnuREPLACE_Click(p); });
  m.setCommand(QStringLiteral("mnuDICT"), [&p] { mnuDICT_Click(p); });
  m.setCommand(QStringLiteral("mnuFIWAKE"), [&p] { mnuFIWAKE_Click(p); });
  m.setCommand(QStringLiteral("mnuFRI"), [&p] { mnuFRI_Click(p); });
  m.setCommand(QStringLiteral("mnua"), [&p] { mnua_Click(p); });
  m.setCommand(QStringLiteral("mnuBROCK"), [&p] { mnuBROCK_Click(p); });
  m.setCommand(QStringLiteral("mnuFIND"), [&p] { mnuFIND_Click(p); });
  m.setCommand(QStringLiteral("mnuMFIND"), [&p] { mnuMFIND_Click(p); });
  m.setCommand(QStringLiteral("mnuMBROCK"), [&p] { mnuMBROCK_Click(p); });
  m.setCommand(QStringLiteral("mnuRND"), [&p] { mnuRND_Click(p); });
  m.setCommand(QStringLiteral("mnuKOUMOKU"), [&p] { mnuKOUMOKU_Click(p); });
  m.setCommand(QStringLiteral("mnuRL"), [&p] { mnuRL_Click(p); });
  m.setCommand(QStringLiteral("mnuITEMINS"), [&p] { mnuITEMINS_Click(p); });
  m.setCommand(QStringLiteral("mnuITEMDEL"), [&p] { mnuITEMDEL_Click(p); });
  m.setCommand(QStringLiteral("mnuITEMMOVE"), [&p] { mnuITEMMOVE_Click(p); });
}

}  // namespace vok
