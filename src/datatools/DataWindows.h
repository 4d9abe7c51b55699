#pragma once
// The windows of the data tools that their menu entries and one another
// open. Each refuses with a beep until it is built.
#include "app/Program.h"

namespace vok {

// String extraction "Form2"; and its unload.
void showForm2(Program& p);
// The same with the search box holding text (the main window's input box).
void showForm2(Program& p, const QString& text);
void closeForm2(Program& p);

// Condition extraction "Form7".
void showForm7(Program& p);

// Record and item blocks "FrmBROCK"; opMode tells who asks ("" the block
// extraction, "PRINT", "MLINE").
void showFrmBROCK(Program& p);

// Character conversion "frmEOCR".
void showFrmEOCR(Program& p);

// String search "frmSRCH".
void showFrmSRCH(Program& p);

// The data tools' port: what the views open of them.
void installDataToolWindows(Program& p);

// Replace "frmREPLACE".
void showFrmREPLACE(Program& p);

// Distribution into files "frmFRIWAKE".
void showFrmFRIWAKE(Program& p);

// Multi-key sort "frmMSORT".
void showFrmMSORT(Program& p);

}  // namespace vok
