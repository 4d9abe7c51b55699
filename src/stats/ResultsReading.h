#pragma once
// The results file read by the windows that show it or read a table back
// from it: each reads it as readResultsFile does (the repair first, a plain
// file only, through no other user's link; a viewer no more than the shown
// bound, a reader of one block line by line) and says a refusal in the
// same words.
#include <QByteArray>
#include <QDir>
#include <QString>

#include "app/Program.h"
#include "stats/ResultsFile.h"

namespace vok {

class frmHelp;

// The file of folder named name, in any case (a copy from elsewhere may be
// "kekka.txt"): the name itself when it is there, which a folder the user
// may not list (a drop folder) still shows, else the first the listing
// gives; "" when there is none.
QString resultsFileIn(const QDir& folder, const QString& name);

// A refusal in words: the file named, then why (errno as readResultsFile
// left it).
QString resultsRefusal(const QString& path, int err);
// The refusal said (msgOK, titled "ファイルエラー").
void sayResultsRefusal(Program& p, const QString& path, int err);

// The results file's bytes (seen as readResultsFile gives it); false once
// the refusal has been said. Of a file too large to be shown whole, its
// newest blocks, once the user has been told so.
bool readShownResults(Program& p, const QString& path, QByteArray& bytes, ResultsSeen* seen = nullptr);
// The results file as the text of the viewer v; false (the refusal said,
// v as it was) when it cannot be read.
bool loadResults(Program& p, frmHelp& v, const QString& path);
// The results file in the text viewer titled with its path, shown beside
// the other windows; false (the refusal said, nothing shown) when it cannot
// be read.
bool showResultsModeless(Program& p, const QString& path);
// The results file in the text viewer shown modal (showResult); a refusal
// is said and nothing shown.
void showResultsModal(Program& p, const QString& path);

}  // namespace vok
