#pragma once
// The read-only mark of a file is its write permission: marking a file
// read-only takes its write bits, and unmarking gives back the bits that
// were taken in this run (the owner's when none are known).
#include <QString>
#include <functional>

struct stat;

namespace vok {

// True when the file has no write bit for its owner or this user may not
// write it. Every writer keeps off such a file, root too: it is refused as
// kReadOnlyFile (platform/FileCause.h).
bool isWriteProtected(const QString& path);
// The same of the file name whose status is st (links followed).
bool isWriteProtected(const char* name, const struct stat& st);

// Sets or clears the mark. False with errno set when the system refused.
bool setWriteProtected(const QString& path, bool on);

// While set, the hook is asked before each change; a nonzero answer is
// taken as the errno of a refusal. nullptr removes it.
void setWriteProtectFaultHook(std::function<int(const QString& path, bool on)> hook);

}  // namespace vok
