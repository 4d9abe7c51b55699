#pragma once
// The toolkit's open-file dialog (platform/OpenDialog.h) spoken as the
// program's own windows are: its caption and focused control as it opens,
// each control the focus reaches, the file list's entry as the arrows move,
// typing in the file name box and the entry of its completion list,
// Shift+Ctrl+A and the describe keys, and the cancellation.
#include "app/Program.h"

class QDialog;

namespace vok {

void speakFileDialog(Program& p, QDialog* dialog);

// The program's open-file dialogs speak (OutsidePort::fileDialogOpening).
void installFileDialogSpeech(Program& p);

}  // namespace vok
