#pragma once
// What the file chooser does with a chosen file, apart from its window:
// the chosen name, "the same file", the deletion of a data file with its
// layout file, the reference file added beside the document, and the
// document's data file opened again.
#include <QString>

#include "app/Program.h"

namespace vok {

// The file an entry of a list stands for: folder, a "/" unless it ends with
// one, and the entry, without its first character (the "K") when it is a
// layout file's entry. A blank entry gives the folder and "/": no file.
QString chosenPath(const QString& folder, const QString& entry, bool layoutEntry);

// True when a and b name the same file: their canonical paths (links and
// ".." resolved) compared without regard to case.
bool sameFile(const QString& a, const QString& b);

enum class DeleteResult {
  Deleted,
  OpenDocument,  // the open document (or its layout file) was chosen
  NoDataFile,
  BadLayout,     // its layout cannot be read (the user was told)
  Failed         // the file system refused
};
// Deletes the data file and its layout file, after the checks: never the
// open document, only an existing data file, and, while a document is
// open, only one whose layout can be read. The document stays as it is.
DeleteResult deleteDataFile(Program& p, const QString& dataFile);

enum class RefResult { Added, NoFile, SameFile, BadLayout, DataFailed };
// Reads the layout of the data file path into ref (items, starts, memo,
// record class and length), refusing with the user told; nothing else
// changes.
bool refjinput(Program& p, const QString& path, RefFile& ref);
// Opens the data file path read-only as reference file p.refs.refCount,
// the slot its caller counted. On a refusal the user was told (or heard a
// beep) and nothing was added; the document, its record length and every
// open reference file stay as they are.
RefResult refFileacs(Program& p, const QString& path);

// Opens the document's data file again as file 1 when it is not open (the
// File menu's 読み込み closed it), keeping the cursor and the record window.
// True when it is open afterwards, or when there is no document.
bool reopenDocument(Program& p);

}  // namespace vok
