#pragma once
// The one loop of the whole-file rewrites of the open data file: every
// record of file 1 read in large blocks, turned into its new text by the
// caller's transform, padded to the new record length and written into a
// new pair beside the old one; the progress window and its stop, the bytes
// at the end that are no whole record, the new layout file, the commit, the
// abandon and the report of a failure are all here. The caller keeps only
// its transform and what it adopts after the commit.
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

#include "app/Program.h"
#include "store/Items.h"
#include "store/Rewrite.h"

namespace vok {

enum class RewriteEnd {
  Done,     // the new pair has replaced the old one
  Stopped,  // the user stopped: the old pair is untouched
  Failed    // told to the user: the old pair is untouched
};

struct RewriteSpec {
  // The new layout (written to the "K" layout file with the open file's
  // memo); null when the layout file stays as it is.
  const ItemLayout* layout = nullptr;
  const QString* memo = nullptr;  // the layout file's memo; null: the open file's
  int newClass = 0;          // record class of the new file; 0: the file's own
  int oldLen = 0;            // record length the file is read at; 0: its class's
  bool keepTail = true;      // bytes after the last whole record are carried over
  QString progressMessage;   // the progress window's message; empty: none
  bool stoppable = true;     // the progress window has its stop button
  // The progress window's line for done of total records; unset: the percent.
  std::function<QString(int64_t done, int64_t total)> progressLine;
  // Without a progress window: asked every 256 records, after the event
  // loop ran; true abandons the rewrite.
  std::function<bool()> stop;
};

class RewriteLoop {
 public:
  RewriteLoop(Program& p, const RewriteSpec& spec);
  ~RewriteLoop();
  RewriteLoop(const RewriteLoop&) = delete;
  RewriteLoop& operator=(const RewriteLoop&) = delete;

  // Creates the work files; false when they cannot be made (told).
  bool begin();
  // The next old record (oldLen bytes), or null at the end,
  // after a stop or on a failure.
  const char* next();
  // The new record: a text of exactly the new record length is a whole
  // record, its own line end included, and is written as it is; any other
  // is cut or padded with blanks to the text length and given CR LF. False
  // on a failure.
  bool put(Bytes& text);
  // Tail, layout, commit (or abandon) and the report of a failure.
  RewriteEnd finish();

 private:
  bool step();

  Program& p_;
  RewriteSpec spec_;
  FileRewrite rw_;
  std::unique_ptr<RecordReader> rd_;
  std::unique_ptr<StepProgress> progress_;
  int recLen_;
  size_t newText_;
  int64_t done_ = 0;
  bool stopped_ = false, failed_ = false;
};

// The whole rewrite: transform(const char* oldRecord, Bytes& newText) for
// every record, newText empty on entry. A transform that answers bool
// drops the record when it answers false.
template <class Transform>
RewriteEnd rewriteFile1(Program& p, const RewriteSpec& spec, Transform&& transform) {
  RewriteLoop loop(p, spec);
  if (!loop.begin()) return RewriteEnd::Failed;
  Bytes out;
  while (const char* rec = loop.next()) {
    out.clear();
    if constexpr (std::is_same_v<std::invoke_result_t<Transform&, const char*, Bytes&>, bool>) {
      if (!transform(rec, out)) continue;
    } else {
      transform(rec, out);
    }
    if (!loop.put(out)) break;
  }
  return loop.finish();
}

}  // namespace vok
