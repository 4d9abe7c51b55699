#pragma once
// Reading a whole file that has to be a plain file: it is opened without
// waiting, so that a pipe or a device under its name holds nothing up, and
// checked before a byte of it is read (a link to an endless device would
// fill the memory).
#include <QByteArray>

struct stat;

namespace vok {

// The errno of a name that leads to no plain file (a pipe, a device, a
// folder); no system error has this number.
inline constexpr int kNotPlainFile = 100001;

// Opens name with flags (O_CREAT makes it 0644) without waiting, and keeps
// it only when it is a plain file, st then its status; the descriptor
// blocks as usual from then on. -1 with errno set.
int openPlainFile(const QByteArray& name, int flags, struct stat& st);

// The bytes of the plain file name; extraFlags go with the reading open
// (O_NOFOLLOW, say). False with errno set when it cannot be read.
bool readPlainFile(const QByteArray& name, QByteArray& out, int extraFlags = 0);

}  // namespace vok
