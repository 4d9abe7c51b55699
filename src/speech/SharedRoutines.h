#pragma once
// Small routines that act on windows of other subsystems for many callers:
// a folder made from the active window's folder list, the output-file
// window frozen while it writes, the caret sent silently to the end of a
// box, and a web address opened in the user's browser.
#include <QString>
#include <QUrl>
#include <functional>

#include "app/Program.h"

namespace vok {

class DriveList;

// Asks for a folder name, starting from the folder highlighted in the active
// window's folder list (a FolderListWindow), creates it (one level) and
// points the window's lists at it. A blank answer does nothing; a failure
// beeps and says so, and the lists stay as they were.
void makeFolder(Program& p);

// A drive chosen in a drive list that cannot be read: the drive message,
// and the list goes back to savedDrive (to the drive of folderShown when
// none was saved), without its change signal.
void driveNotReady(Program& p, DriveList& drive, const QString& folderShown, const QString& savedDrive);

// Freezes the output-file window (object name "formHOZON") while it writes:
// its name box read-only, its buttons and lists disabled. Nothing unlocks
// it; the window is closed when its write has ended.
void lockHOZON(Program& p);

// Sends the End key to the focused control and returns once it has been
// handled; endKeyFlag is 1 exactly meanwhile, so key handlers that skip
// their work then move the caret without a word. The argument is not used.
void sendEndKey(Program& p, const QString& unused = QString());

// Opens an http:// or https:// address in the user's browser, through the
// browser host window. Any other text beeps and opens nothing.
void showWeb(Program& p, const QString& address);
// The desktop's opener itself (the program's outside); beeps when it fails.
void openWebAddress(const QUrl& url);
// The address showWeb would open, if the text is one.
bool isWebAddress(const QString& text, QUrl* url = nullptr);

}  // namespace vok
