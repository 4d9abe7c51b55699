// Whole-file reads of outside files: never more than the bound, known from
// the file's length before a byte is read, or while it is read from a file
// that tells no length.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/PlainFile.h"

namespace vok {
namespace {

TEST(PlainFile, NoWholeReadTakesMoreThanTheBound) {
  QTemporaryDir dir;
  const QByteArray name = QFile::encodeName(dir.path() + QStringLiteral("/file"));
  struct Case {
    const char* name;
    off_t length;  // a sparse file: nothing of it on the disk
    bool read;
  };
  const Case cases[] = {
      {"as long as the bound", kMostWholeFile, true},
      {"a byte more", kMostWholeFile + 1, false},
      {"64 GiB", off_t{64} << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile f(QFile::decodeName(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    ASSERT_EQ(::truncate(name.constData(), c.length), 0);
    QByteArray out("what was there");
    errno = 0;
    EXPECT_EQ(readPlainFile(name, out), c.read);
    if (c.read) {
      EXPECT_EQ(out.size(), c.length);
    } else {
      EXPECT_EQ(errno, kFileTooLarge);
      EXPECT_TRUE(out.isEmpty());
    }
  }
}

// A file of the system's that tells no length and has no end for a reader
// (the page map of the process, under a name a link may give it): the read
// stops at the bound.
TEST(PlainFile, AFileThatTellsNoLengthStopsAtTheBound) {
  const char* const name = "/proc/self/pagemap";
  struct stat st {};
  if (::stat(name, &st) != 0 || st.st_size != 0 || ::access(name, R_OK) != 0) GTEST_SKIP() << "no page map to read";
  QByteArray out;
  errno = 0;
  EXPECT_FALSE(readPlainFile(name, out));
  EXPECT_EQ(errno, kFileTooLarge);
  EXPECT_TRUE(out.isEmpty());
}

}  // namespace
}  // namespace vok
