#pragma once
// Writing a whole buffer to a file descriptor: write() may take part of it
// or be interrupted by a signal.
#include <cstddef>
#include <functional>
#include <string>

namespace vok {

// The descriptor's own entry under /proc: it leads to the file itself,
// whatever became of the name it was opened by.
std::string fdEntry(int fd);

// False on a write error (errno tells which); true once all n bytes are written.
bool writeAll(int fd, const char* data, size_t n);

// Flushes a file (or a folder) to the disk: false on an error (errno tells
// which). Every durable write of the program goes through here.
bool syncFd(int fd);
// Flushes the folder that holds path, so that a file made, renamed or
// removed there keeps its name after a power cut: false on an error. A
// file system that cannot flush a folder counts as done, and so does a
// folder the user may write in but not read (a drop folder): it cannot be
// opened to be flushed.
bool syncFolderOf(const char* path);
// The same for the folder open as dir (read-only or as a place), path
// naming the file in it for the flush hook.
bool syncFolder(int dir, const char* path);
// What a flush is asked for: a file's own bytes, or the folder that holds it.
enum class Flush { File, Folder };
// While set, asked before each flush with what is flushed and the file's
// path (for a file, the path its descriptor has now); a nonzero answer is
// taken as the errno of a failed flush. Tests fail a flush, or follow the
// order of flushes, through it; nullptr removes it.
void setFlushFaultHook(std::function<int(Flush what, const char* path)> hook);
// Starts writing n bytes just written at off to the disk, without waiting
// for it: the disk works while a long write goes on, and its flush then
// finds little left to do. Nothing when the file system cannot.
void startDiskWrite(int fd, long long off, size_t n);
// For fuzzing only: the flushes are skipped, so that a target that goes
// through real files runs thousands of inputs a second; what is written is
// the same.
void skipDiskFlushes(bool skip);

}  // namespace vok
