#pragma once
// Why a file could not be opened, read or written, in the words the user
// is told after the refusal itself: one sentence, ending in "。". The
// system's own words may be English, so an errno without words here is
// told by its number.
#include <QString>

namespace vok {

// The errno of a link under the name that another user made.
inline constexpr int kForeignLink = 100002;
// The errno of a run that found no free work name.
inline constexpr int kNoWorkName = 100004;

// A refusal to read says that reading is not allowed where one to write
// says that writing is not.
enum class FileUse { Writing, Reading };

QString fileCause(int err, FileUse use = FileUse::Writing);

}  // namespace vok
