#pragma once
// The path model: POSIX paths have no drive letter. dataDrive stays empty and
// dataPath holds the full path; a relative name is taken against appDir.
#include <QString>

#include "platform/WholeFile.h"

namespace vok {

// The program folder: the executable's folder when it holds the resources
// and is writable, else XDG_DATA_HOME/vokcalc filled from the installed
// resources, each file only where none is, by the files makeNew makes
// (openNewWholeFile, store/Rewrite.h). Always ends in "/".
QString chooseAppDir(const WholeFileMaker& makeNew);
// Fills the folder to from the folder from, subfolders too: each file only
// where nothing stands under its name, written whole by the file makeNew
// makes (one that appears meanwhile is left alone). A file that cannot be
// copied is left for the next start.
void copyMissingTree(const QString& from, const QString& to, const WholeFileMaker& makeNew);

// Resolves name against appDir unless it is absolute. Leading "/" cut from a
// relative name is not needed here: a name starting with "/" is absolute.
QString resolveAgainst(const QString& appDir, const QString& name);

// The folder part of a path, with its trailing "/" ("" when there is none).
QString folderOf(const QString& path);
// The name without its folder.
QString fileNameOf(const QString& path);

}  // namespace vok
