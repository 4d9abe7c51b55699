#pragma once
// The lines of a results file for a reader that needs one block of it (the
// rank correlations read back, the loadings table of the plot): the file is
// read a piece at a time from its start, so that one of any length is read
// in little memory, and the reader stops once it has its block.
//
// A line is what lies between two LF, a CR before the LF dropped; after the
// last LF comes the piece that follows it (empty when the file ends with
// LF), as a split of the whole text at LF gives them.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace vok {

class ResultsLines {
 public:
  // The results file at path, opened as readResultsFile opens it (the
  // repair first, a plain file only, through no other user's link).
  explicit ResultsLines(const QString& path);
  // The lines of bytes held by the caller, which outlive this.
  explicit ResultsLines(std::string_view bytes);
  ~ResultsLines();
  ResultsLines(const ResultsLines&) = delete;
  ResultsLines& operator=(const ResultsLines&) = delete;

  // The next line; the view stays valid until the next call. False after
  // the last one, and on a failure (error() then tells).
  bool next(std::string_view& line);
  // The errno of a file that could not be opened or read (see
  // resultsFileCause): kFileTooLarge for a line longer than a whole-file
  // read takes (a sparse file, say, which holds none). 0 while none.
  int error() const { return err_; }

 private:
  bool fill();

  int fd_ = -1;
  int err_ = 0;
  std::string buf_;
  std::string_view data_;  // buf_'s bytes read, or the caller's
  size_t pos_ = 0;
  bool eof_ = false, done_ = false;
};

}  // namespace vok
