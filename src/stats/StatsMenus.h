#pragma once
// The two statistics menus of the main window, 統計処理(&S) and
// 時系列ﾃﾞｰﾀ処理(&W): each entry prepares its window (the mode, captions,
// explanations, start values) and shows it. What an entry writes into a
// window is a small value built here, which the window takes.
#include <QString>
#include <optional>

#include "app/Program.h"

namespace vok {

class MenuCommands;
class frmRP;

// A caption and an explanation label.
struct WindowTexts {
  QString caption, label1;
};
// The item tally (mnuFREQ), the group means report (mnuGMEAN, with the
// results file it appends to) and the item series (mnuSUII).
WindowTexts itemTallyTexts();
WindowTexts groupMeansTexts(const QString& resultsPath);
WindowTexts itemSeriesTexts();

// The probability calculator turned into another one (mnuCt, mnuFprob,
// mnuKD, mnuBiN): caption, Label10, Label7, Label6 and, for two-parameter
// calculators, Label8 (else it and Text3 stay as they are).
struct CalculatorMode {
  QString caption, label10, label7, label6, label8;
  bool twoParameters = false;
};
CalculatorMode calculatorMode(const QString& entry);

// The Spearman window's start: its range boxes Text1..Text4, its folder
// list, and between records also its caption and labels ("" keeps the
// window's own).
struct SpearmanStart {
  QString caption, label1, label2, label4;
  QString text1, text2, text3, text4;
  QString drive, folder;
};
SpearmanStart spearmanStart(const Program& p, bool betweenRecords);

// What the correlation window shows for an analysis; a visibility left
// unset is left as it is.
struct CorrelationTexts {
  QString mode, caption, label1, check1, check2;
  std::optional<bool> check1Shown, check2Shown, label2Shown;
};
CorrelationTexts correlationTexts(const QString& entry);
// The cluster analysis over raw items or over a distance matrix.
CorrelationTexts clusterTexts(bool matrix);
// Writes them into the window (the texts that are empty stay).
void applyCorrelationTexts(frmRP& w, const CorrelationTexts& t);

// The rank correlation window between items (mnuRS) or records (mnuRSR).
void openSpearman(Program& p, bool betweenRecords);

// The entries that open the correlation window.
void mnuFREQ_Click(Program& p);
void mnuRP_Click(Program& p);
void mnuFCTOR_Click(Program& p);
void mnuCROS_Click(Program& p);
void mnuCLUS_Click(Program& p);
// The group means report's window.
void mnuGMEAN_Click(Program& p);
// The item series: the group statistics window in the line graph's mode
// (asked first when speech is on, which this graph does not support).
void mnuSUII_Click(Program& p);

void wireStatsMenus(MenuCommands& m, Program& p);

}  // namespace vok
