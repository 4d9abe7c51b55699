/*
 * Connects help menu entries to commands that open a text file or a key guide. The wiring runs
 * once per menu set and only stores lambdas; files are read when an entry is chosen, so a missing
 * one shows up as a beep then. The lambdas hold the program by reference, so it must outlive the
 * menu.
 */
#include "mainwindow/HelpCommands.h"

#include <QDir>
#include <memory>

#include "platform/Beep.h"
#include "platform/Codec.h"
#include "speech/KeyGuides.h"
#include "speech/TextViewer.h"

namespace vok {

bool showHelpText(Program& p, const QString& file, const QString& caption) {
  // The two parts are joined without a separator, so appDir must already end with one.
  if (showTextFile(p, p.appDir + file, caption)) return true;
  beep();
  return false;
}

QString zeroToBlank(const QString& text) {
  Bytes b = textToSjis(text);
  // Stops at the first other byte, so "0070" becomes "  70" and "000" becomes three blanks; a
  // full-width zero starts with a different byte and stays.
  size_t i = 0;
  while (i < b.size() && b[i] == '0') ++i;
  for (size_t k = 0; k < i; ++k) b[k] = ' ';
  return sjisToText(b);
}

void showControlHelp(Program& p) {
  const QString file = QStringLiteral("各種ｺﾝﾄﾛｰﾙについて.txt");
  // Depends on the working directory at the time of the call, not on appDir.
  if (!showTextFile(p, QDir::currentPath() + u'/' + file, file)) beep();
}

void wireHelpMenus(MenuCommands& m, Program& p) {
  struct Help {
    const char* entry;
    const char* file;
    const char* caption;
  };
  // File and caption can differ: mnuREDME opens readme.txt under the title ReadMe.txt.
  static const Help helps[] = {
      {"menuGENERAL", "vokカルクについて.txt", "vokカルクについて.txt"},
      {"mnuWRITE", "ﾃｷｽﾄﾃﾞｰﾀの記入の仕方.txt", "ﾃｷｽﾄﾃﾞｰﾀの記入のしかた.txt"},
      {"mnuGUIDE", "音声案内について.txt", "音声案内について.txt"},
      {"mnuREDME", "readme.txt", "ReadMe.txt"},
      {"mnuSETU", "コードファイルを利用した置換機能について.txt", "コードファイルを利用した置換機能について.txt"},
      {"mnuOSETU", "他ファイルを参照して記録を並べ替える機能について.txt",
       "他ファイルを参照して記録を並べ替える機能について.txt"},
  };
  for (const Help& h : helps)
    m.setCommand(QString::fromUtf8(h.entry), [&p, file = QString::fromUtf8(h.file), caption = QString::fromUtf8(h.caption)] {
      showHelpText(p, file, caption);
    });

  static const std::pair<const char*, KeyGuideKind> guides[] = {
      {"mnuALT", KeyGuideKind::ALT},
      {"mnuCTRL", KeyGuideKind::CTRLK},
      {"mnuFKEY", KeyGuideKind::FUNC},
      {"mnuSfunc", KeyGuideKind::SFUNC},
  };
  for (const auto& [entry, kind] : guides) m.setCommand(QString::fromUtf8(entry), [&p, k = kind] { showKeyGuide(p, k); });

  // The sheet view always keeps its drawing, so the hidden drawing switch
  // only keeps its flag and redraws when it is switched off.
  m.setCommand(QStringLiteral("mnuAR"), [&p, flag = std::make_shared<int>(0)] {
    // The flag starts at 0, so the first choice only sets it and the second redraws; copies of the
    // command share it through the pointer.
    if (*flag == 1) {
      *flag = 0;
      p.dispREC(p.store.curItem);
    } else {
      *flag = 1;
    }
  });
}

}  // namespace vok
