#pragma once
// The ready-made model and sample files of the program folder, their
// packaged copies, and the new file made from a model's layout.
#include <QString>
#include <vector>

#include "app/Program.h"

namespace vok {

struct ModelFile {
  int kind;                  // 1..6, 10..14 models; 100, 101 samples
  const char* data;          // the data file's name; its layout is "k" + it
  const char* packedData;    // the packaged copies in the program folder
  const char* packedLayout;
};

// Every model and sample pair, in the order of the table (kinds 1, 2, 3, 4,
// 5, 6, 10, 11, 12, 13, 14, 100, 101).
const std::vector<ModelFile>& modelFiles();
const ModelFile* modelFile(int kind);
QString modelLayoutName(const ModelFile& m);

// The start window's choices. A menu entry with kind 0 is a separator; the
// message is the one its failure shows (sample true: the sample-file one).
struct ModelChoice {
  const char* caption;
  int kind;
  bool sampleMessage;
};
const std::vector<ModelChoice>& modelMenu();   // "モデルファイル"
const std::vector<ModelChoice>& sampleMenu();  // "記入済みファイル例"
// The kind that picture box PictureN (1..6) opens; 0 for another number.
int pictureKind(int picture);

// Opens the model or sample file of kind as the document (with its backup
// copies). A pair whose layout file is missing is first restored from its
// packaged copies; an existing data file is never overwritten. result: ""
// when opened, "" also when its layout file was refused (the reader told
// the user, a beep sounded, the names are as before), "雛型なし" when a
// packaged copy is missing (nothing changed).
void fopen(Program& p, int kind, QString& result);
// fopen and, when it returns "雛型なし", the caller's message: the model-file
// or the sample-file one, titled "ファイル読み込みエラー".
void openModelFile(Program& p, int kind, bool sampleMessage);

// Copies every model and sample pair from its packaged copies in the program
// folder into folder, under their own names, each file only where it is
// missing (an existing file, filled or not, stays). Errors are ignored.
void mfcopy(Program& p, const QString& folder);

// ---- The new file named in a cell, made from a model's layout ----

// True for a name that names a file in a folder and nothing else: not
// empty, no "/", not "." or "..".
bool isPlainFileName(const QString& name);

// The new data file the model dialog offers: the open data file's folder,
// the current cell's text trimmed, and ".txt" (always appended). "" after a
// message when the cell does not hold a plain file name; msgVar(1) is then
// "err".
QString modelDialogTarget(Program& p);

// The dialog's OK with a chosen model layout file: the new file's layout
// file ("K" + its name, beside it) is made as a copy of the model, unless a
// layout file of that name exists already (it is never replaced). On success
// msgVar(0) = newPath; when the model is no layout file or the copy fails,
// a message, msgVar(1) = "err" and false.
bool modelDialogCommit(Program& p, const QString& newPath, const QString& modelLayout);

}  // namespace vok
