#pragma once
// The item-layout file ("K" + data file name) and file-name helpers.
#include "app/Program.h"

namespace vok {

// "K" + the file name, in the data file's folder. Reading also finds an
// existing file whose prefix is a lower-case "k".
QString kFileName(const QString& path);
QString kFileNameForRead(const QString& path);

// Reads the layout file of path into the current layout (names, marks,
// widths, itemWidth0, memo, wav values, recClass, recLen). Nothing changes
// unless the whole file is read without error; false when it was refused
// (the user was told).
bool readKfile(Program& p, const QString& path);
// Reads another file's layout into p.store.oth (with its item starts);
// false when refused (the user was told).
bool readKfileOther(Program& p, const QString& path);
// Writes the layout file of path from the current layout; on failure sets
// kfileFailed. The file is replaced only when complete.
bool writeKfile(Program& p, const QString& path);
// Writes a layout file at kpath from memo and items 0..count of layout;
// note is line 1's third field (a date or a source), never read back.
// False when it could not, err (when given) then set to why. A name that
// may not outlast a power cut is the caller's to say (tellUnsyncedRewrite).
bool writeLayoutTo(const QString& kpath, const QString& memo, const ItemLayout& layout, int count,
                   const QString& note = QString(), int* err = nullptr);

// Why a layout file's bytes were refused.
enum class LayoutError {
  None,
  NotLayout,  // not a layout file, or bad values
  TooLong     // the widths add up to more than a record holds
};
// Parses a layout file's bytes.
struct ParsedLayout {
  ItemLayout layout;  // with the memo and its WAV values
  int recClass = 1;
};
LayoutError parseLayout(const Bytes& bytes, ParsedLayout& out, int maxItem = 2558);
// Reads the layout file of path into out, refusing as readKfile refuses
// (the user is told); the current layout, its record length and every open
// file stay as they are.
bool readKfileInto(Program& p, const QString& path, ParsedLayout& out);
// The bytes of a layout file: the only place its lines are composed.
Bytes formatLayout(const QString& memo, const ItemLayout& layout, int count, const QString& note = QString());

// The name without folder and without extension (from the first ".").
QString baseName(const QString& name);
// Trims name; dataDrive = "" and dataPath = the trimmed name.
void splitDrivePath(Program& p, QString& name);

}  // namespace vok
