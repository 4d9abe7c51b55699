#pragma once
// Why a file could not be opened, read or written, in the words the user
// is told after the refusal itself: one sentence, ending in "。". The
// system's own words may be English, so an errno without words here is
// told by its number.
//
// What a writer found under its file's name (another user's link or file,
// a file marked read-only, something that is no plain file) is named, and
// followed by how the user goes on: one table for every writer.
#include <QString>

namespace vok {

// The errno of a link under the name that another user made.
inline constexpr int kForeignLink = 100002;
// The errno of a run that found no free work name.
inline constexpr int kNoWorkName = 100004;
// The errno of a file marked read-only (no write bit for its owner, or one
// this user may not write): no writer replaces it, root's neither.
inline constexpr int kReadOnlyFile = 100005;
// The errno of another user's file that this user may not write (or read
// to replace it): only its owner or root can change that.
inline constexpr int kOthersFile = 100006;
// The errno of another user's pipe, device or folder under the name.
inline constexpr int kOthersThing = 100007;
// The errno of a work file that another program removed while it was
// written: nothing was replaced.
inline constexpr int kWorkFileGone = 100008;

// A refusal to read says that reading is not allowed where one to write
// says that writing is not.
enum class FileUse { Writing, Reading };

QString fileCause(int err, FileUse use = FileUse::Writing);

// True for a refusal of what lies under the name (another user's link or
// file, a group or an ACL a new file cannot keep, a file marked read-only,
// a folder, something that is no plain file): another try fails the same
// way until the user does what the way on says.
bool refusedForWhatLies(int err);

// How the user goes on after a writer was refused for err: otherName, the
// writer's own words for writing under another name, where the user names
// the file; for a file whose name is fixed (otherName empty), what to do
// about what lies under the name. "" for a failure that is no refusal of
// what was found (a full disk, a failed write): the cause says it all.
QString wayOn(int err, const QString& otherName);

// The cause of a writer's failure followed by its way on.
QString writeFailureCause(int err, const QString& otherName);
// The usual way on of a file the user names: "別の名前で保存してください。"
QString otherNameWords();

}  // namespace vok
