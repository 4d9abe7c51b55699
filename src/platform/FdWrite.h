#pragma once
// Writing a whole buffer to a file descriptor: write() may take part of it
// or be interrupted by a signal.
#include <cstddef>
#include <functional>

namespace vok {

// False on a write error (errno tells which); true once all n bytes are written.
bool writeAll(int fd, const char* data, size_t n);

// Flushes a file (or a folder) to the disk: false on an error (errno tells
// which). Every durable write of the program goes through here.
bool syncFd(int fd);
// Flushes the folder that holds path, so that a file made, renamed or
// removed there keeps its name after a power cut: false on an error. A
// file system that cannot flush a folder counts as done.
bool syncFolderOf(const char* path);
// While set, asked by each syncFolderOf with its path; a nonzero answer is
// taken as the errno of a failed flush. For tests; nullptr removes it.
void setFolderSyncFaultHook(std::function<int(const char* path)> hook);
// Starts writing n bytes just written at off to the disk, without waiting
// for it: the disk works while a long write goes on, and its flush then
// finds little left to do. Nothing when the file system cannot.
void startDiskWrite(int fd, long long off, size_t n);
// For fuzzing only: the flushes are skipped, so that a target that goes
// through real files runs thousands of inputs a second; what is written is
// the same.
void skipDiskFlushes(bool skip);

}  // namespace vok
