#pragma once
// The lines of a file shown in the results viewer, kept as they were read so
// that a save writes back the bytes of every line the user left as shown:
// its own line end (CR LF, LF, a lone CR, none at the end of the file) and
// bytes the viewer cannot show (a byte no character begins with, a cut
// double-byte character, another encoding's text). Only what the user
// changed or added is written from the text (CP932, CR LF).
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

#include "platform/Codec.h"

namespace vok {

struct ViewerLines {
  // Each line's bytes without its end, and its end ("" for the last line).
  std::vector<Bytes> bytes, ends;
  // Each line as the viewer shows it.
  QStringList shown;
  // The lines whose bytes the text shown does not give back (from 0).
  std::vector<int> unshown;
};

// A file's bytes split at CR LF, LF and a lone CR, each line decoded on its
// own; the shown text is the lines joined by LF.
ViewerLines splitViewerLines(std::string_view bytes);
// The lines the viewer really shows (its text read back, split at LF) in
// place of the decoded ones; a line whose bytes the text shown does not
// give back is noted in unshown (every line, should the count differ).
void takeShownLines(ViewerLines& lines, const QStringList& shown);

// For each line of after, the line of before it stands for (-1 when none):
// a longest run of equal lines in order, found past the common start and
// end; when the lines between differ too much to find it quickly, the
// lines equal in both, in order, as many as are found.
std::vector<int> matchLines(const QStringList& before, const QStringList& after);

// What a save of the text now writes, after the lines shown of was.
struct ViewerSave {
  Bytes bytes;
  // The first line of was (from 0) that the viewer could not show and that
  // this text no longer holds as it was; -1 when there is none.
  int lostLine = -1;
  // The first line of now (from 0) whose bytes depend on which of the lines
  // of was that show its text it stands for (they hold other bytes or line
  // ends): the text alone cannot tell which line the user kept. -1 when
  // there is none.
  int unsureLine = -1;
  // The first line of now (from 0) that holds a character CP932 has not,
  // and that character; -1 when there is none. U+FFFD, the mark of bytes
  // the viewer could not show, is no such character: it is written as "?",
  // as the user was told when the file was shown.
  int unwritableLine = -1;
  QString unwritable;
  // The lines as written: what the viewer shows after the save.
  ViewerLines left;
};
// A line of now equal to one of was keeps that line's bytes and end; one
// edited in place (between kept lines, as many as were there) keeps the
// end of the line it replaces; any other line is encoded and ends in
// CR LF. The last line has no end. Where lines of was that show the same
// text hold other bytes, the lines kept are found from the start and from
// the end; when the two give other bytes, unsureLine names the first line
// where they part.
ViewerSave viewerSave(const ViewerLines& was, const QStringList& now);

}  // namespace vok
