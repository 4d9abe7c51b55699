#include "files/FrmLunchStartup.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <memory>
#include <string_view>

#include "editing/Paste.h"
#include "files/CommandLine.h"
#include "files/FrmLunch.h"
#include "files/OpenFile.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "platform/Clipboard.h"
#include "platform/Foreground.h"
#include "platform/PlainFile.h"
#include "platform/PlainMessage.h"
#include "speech/Talk.h"
#include "store/Rewrite.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

// "vokTalk" read as the start window reads it: a missing file or a value the
// 16-bit setting cannot hold is unreadable.
bool talkFileReadable(const Program& p) {
  QByteArray bytes;
  if (!readPlainFile(QFile::encodeName(p.appDir + QStringLiteral("vokTalk")), bytes)) return false;
  bool ok = false;
  long long v = parseSettingsValue(bytes, ok);
  return ok && v >= -32768 && v <= 32767;
}

}  // namespace

void copy000(Program& p) {
  const QString from = p.appDir + QStringLiteral("サンプル試験結果.0__");
  const QString to = p.appDir + QStringLiteral("サンプル試験結果.000");
  QByteArray bytes;
  if (!readPlainFile(QFile::encodeName(from), bytes)) return;
  // Replaced whole through the one writer, so that a kill leaves the board
  // there before or the packaged one. Only the board itself is put back: a
  // link there leads to a board of the user's, never replaced from here.
  // Every error is ignored: what stands in the way (a link, a board marked
  // read-only, another user's file) stays.
  FileRewrite rw(to, QString(), FileRewrite::Existing::ReplaceHere);
  if (rw.begin() && rw.append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) rw.commit();
}

void setReadingMarks(Program& p) {
  ReadingMenuMarks& m = p.readingMenu;
  m.dtkn = p.talkLevel == 1;
  m.dtkex = p.talkLevel != 0 && p.talkLevel != 1;
  m.dtkoff = p.talkLevel == 0;
  m.jyEnabled = p.talkLevel != 0;
  m.speekLabel = p.talkLevel != 0;
  m.agent = p.talkOut == 1;
  p.mainWindow->readingMenuChanged();
}

void lunchLoadStep(Program& p) {
  RecordStore& s = p.store;
  s.recClassMax = kRecClassMax;
  if (!p.appDir.endsWith(u'/')) p.appDir += u'/';
  // What a paste killed midway left beside its undo file.
  removeLeftoverPasteWork(p);

  // Both settings files; a missing or unreadable "vokTalk" means speech at
  // level 2, so that a first start speaks.
  readSpeechSettings(p);
  copy000(p);
  p.clipSuffix.clear();
  p.userClip = clipText().value_or(QString());
  if (!talkFileReadable(p)) p.talkLevel = 2;

  p.mainWindow->placeAtStart();
  frmSHEET* sheet = frmSHEET::instance(p);
  sheet->placeUnder(mainWindow(p));
  sheet->move(0, sheet->y());

  s.recLen = 256;
  s.blankREC = Bytes(kFillerLen, ' ');
  s.noRecLine = Bytes(kFillerLen, '/');
  s.allItemEntry = 1;
  s.winSize = 20;
  s.inputLimit = 0;
  s.rangeMode = 0;
  sheet->measure(p.charW, p.rowH);
  for (QString& m : p.talkMark) m.clear();
  p.talkKuten = QStringLiteral("。");
  p.talkTouten = QStringLiteral("､");
  p.spItem = -1;
  p.talkInterval = 0;
  setReadingMarks(p);
}

StartResult commandLineStart(Program& p, const QString& line) {
  RecordStore& s = p.store;
  const auto fail = [&p]() {
    // The hand-over run names what failed in its own words, silently.
    plainMessage(QStringLiteral("アドレス帖が開けません。アドレス帖の設定を調べてください"), QString());
    talkEnd(p);
    return StartResult{StartAction::Exit, 1};
  };

  // A name without a folder is the one a shell gives: in the current folder.
  CommandLinePath cl = resolveCommandLine(QDir::currentPath(), line);
  if (!cl.ok) {
    if (p.hgRun) return fail();
    p.msgOK(QStringLiteral("コマンドラインが異常です"), cl.text);
    return {StartAction::Exit, 1};
  }
  OpenOptions o;
  o.backup = false;
  o.sheetView = true;
  switch (openDataFile(p, cl.path, o)) {
    case OpenResult::Opened:
      break;
    case OpenResult::LayoutFailed:
      // The layout reader has told the user already.
      if (p.hgRun) return fail();
      return {StartAction::Exit, 1};
    case OpenResult::DataFailed:
      if (p.hgRun) return fail();
      p.msgOK(cl.path + QStringLiteral("はvokｶﾙｸﾌｧｲﾙではありません"), QString());
      return {StartAction::Exit, 1};
  }
  setReadingMarks(p);
  s.winTop = 1;
  dispREC(p, s.curItem);
  return {StartAction::Opened, 0};
}

StartResult startUp(Program& p, const QStringList& args) {
  lunchLoadStep(p);
  const QString line = commandLineText(args);
  if (line.isEmpty()) {
    FrmLunch* lunch = FrmLunch::instance(p);
    lunch->show();
    bringForward(lunch);
    lunch->Command2->setFocus(Qt::OtherFocusReason);
    return {StartAction::ShowLunch, 0};
  }
  return commandLineStart(p, line);
}

}  // namespace vok
