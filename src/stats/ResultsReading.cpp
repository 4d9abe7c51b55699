/*
 * Finds a results file, reads it for display and tells the user of a refusal. The functions that
 * fill a window go through readShownResults(), which says a failure itself, so its false needs no
 * second message. The bytes are then decoded into an frmHelp viewer or handed to showResult() as
 * they are.
 */
#include "stats/ResultsReading.h"

#include <QFileInfo>
#include <cerrno>
#include <string_view>

#include "platform/Codec.h"
#include "speech/TextViewer.h"
#include "stats/ResultsFile.h"

namespace vok {

QString resultsFileIn(const QDir& folder, const QString& name) {
  const QString exact = folder.filePath(name);
  if (QFileInfo(exact).isFile()) return exact;
  for (const QString& entry : folder.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
  return {};
}

QString resultsRefusal(const QString& path, int err) {
  return path + QStringLiteral(" を開けません。") + resultsFileCause(err);
}

void sayResultsRefusal(Program& p, const QString& path, int err) {
  p.msgOK(resultsRefusal(path, err), QStringLiteral("ファイルエラー"));
}

bool readShownResults(Program& p, const QString& path, QByteArray& bytes, ResultsSeen* seen) {
  ResultsSeen here;
  // The read position is needed below even when the caller passes no seen.
  ResultsSeen& s = seen ? *seen : here;
  if (!readResultsFile(path, bytes, &s)) {
    // errno is taken before another call can change it.
    sayResultsRefusal(p, path, errno);
    return false;
  }
  // A start past byte 0 means older blocks were left out; the user is told, and it still counts as
  // success.
  if (s.readFrom > 0)
    p.msgOK(path + QStringLiteral(" は大きいので、新しい結果だけを表示します。前の結果は表示していません。") +
                resultsNewFileWords(),
            QStringLiteral("結果ファイル"));
  return true;
}

bool loadResults(Program& p, frmHelp& v, const QString& path) {
  QByteArray bytes;
  if (!readShownResults(p, path, bytes)) return false;
  v.setText(sjisToText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  return true;
}

bool showResultsModeless(Program& p, const QString& path) {
  frmHelp* v = frmHelp::instance(p);
  if (!loadResults(p, *v, path)) return false;
  v->setWindowTitle(path);
  v->showModeless();
  return true;
}

void showResultsModal(Program& p, const QString& path) {
  QByteArray bytes;
  if (readShownResults(p, path, bytes)) showResult(p, path, bytes);
}

}  // namespace vok
