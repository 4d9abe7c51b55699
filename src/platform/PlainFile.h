#pragma once
// Reading a whole file that has to be a plain file: it is opened without
// waiting, so that a pipe or a device under its name holds nothing up, and
// checked before a byte of it is read (a link to an endless device would
// fill the memory). No more than kMostWholeFile bytes are ever taken.
#include <QByteArray>

struct stat;

namespace vok {

// The errno of a name that leads to no plain file (a pipe, a device); no
// system error has this number. A folder gives EISDIR.
inline constexpr int kNotPlainFile = 100001;
// The errno of a file larger than a whole-file read takes.
inline constexpr int kFileTooLarge = 100003;

// The most bytes a whole-file read takes: 16 MiB, some 280 000 lines of
// results. The text viewers take some ten seconds on a busy machine and a
// quarter of a gigabyte to show that much, and far longer to show more.
inline constexpr qsizetype kMostWholeFile = qsizetype{16} << 20;

// Opens name with flags (O_CREAT makes it 0644) only when it is a plain
// file, st then its status: a pipe or a device is not even opened, and a
// link another user made is not followed (platform/FileSharing.h,
// reachFile). -1 with errno set.
int openPlainFile(const QByteArray& name, int flags, struct stat& st);

// The bytes of the plain file name; extraFlags go with the reading open
// (O_NOFOLLOW, say). False with errno set when it cannot be read:
// kFileTooLarge for a file of more than kMostWholeFile bytes, known from
// its length before a byte is read, or from what it gave while read (a
// file still growing, or one of the system's that tells no length).
bool readPlainFile(const QByteArray& name, QByteArray& out, int extraFlags = 0);

}  // namespace vok
