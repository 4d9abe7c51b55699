/*
 * Sends each Ctrl+keypad code to a total, the scoring board or a stored formula, and brings the
 * value to the user. A total is offered in a question first, then goes to the clipboard or the
 * input box. A formula's value goes to the input box, with a question only when it is too wide. A
 * refused total, a blank formula or a code outside the family beeps.
 */
#include "editing/FormulaKeys.h"

#include "app/OpMode.h"
#include "editing/Totals.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "scoring/ScoringPort.h"
#include "speech/Talk.h"

namespace vok {
namespace {

void offerTotal(Program& p, const TotalOutcome& t, bool toClipboard) {
  if (t.refused) {
    beep();
    return;
  }
  if (p.msgOKCAN(t.question, t.title) != 1) {
    // Declining clears the input box, also when the total was meant for the clipboard.
    p.clearInputBox(false);
    return;
  }
  if (toClipboard) copyToClipboard(p, t.okText);
  else p.mainWindow->typeIntoInputBox(t.okText);
}

void formulaKey(Program& p, int index) {
  const FormulaKeyOutcome r = formulaKeyValue(p, p.userFormula[static_cast<size_t>(index)]);
  switch (r.kind) {
    case FormulaKeyOutcome::Blank:
      beep();
      break;
    case FormulaKeyOutcome::Error:
      p.msgOK(kFormulaErrorText, kFormulaErrorTitle);
      break;
    case FormulaKeyOutcome::Fits:
      p.mainWindow->typeIntoInputBox(r.okText);
      break;
    case FormulaKeyOutcome::TooWide:
      if (p.msgOKCAN(r.question, kTooWideTitle) == 1) p.mainWindow->typeIntoInputBox(r.okText);
      else p.clearInputBox(false);
      break;
  }
}

}  // namespace

void sumTateYoko(Program& p, int keyCode, int /*shift*/) {
  const bool toClipboard = p.callMode == kRangeCallMode;
  if (keyCode == 96) {
    offerTotal(p, horizontalTotal(p, toClipboard), toClipboard);
  } else if (keyCode == 97) {
    offerTotal(p, verticalTotal(p, toClipboard), toClipboard);
  } else if (keyCode == 98) {
    p.scoring->showScoringBoard({OpMode::SIKISYORI});
  } else if (keyCode >= 99 && keyCode <= 105) {
    // Codes 99 to 105 give indexes 4 to 10; the range test above is the only bound on the index
    // into userFormula.
    formulaKey(p, keyCode - 95);
  } else {
    beep();  // no key of this family
  }
}

}  // namespace vok
