#pragma once
// The speech settings kept between runs: "vokTalk" (the speech level) and
// "mAgent" (the speech route) in the program folder, one line each: a blank
// in the sign place, the number, a blank, CR LF (" 2 " CR LF).
#include <QString>

#include "app/Program.h"

namespace vok {

// Reads talkLevel from appDir + "vokTalk" and talkOut from appDir + "mAgent".
// A missing or unreadable file, or a value outside what the setting can
// hold, gives 0.
void readSpeechSettings(Program& p);
// Writes each file whole (store/Rewrite.h, writeWholeFile) unless it holds
// its line already. "" when both hold their settings now, else what the
// user is told of the first that could not be written (another user's
// file stays theirs); the settings of the next run are then the old ones.
QString writeSpeechSettings(Program& p);

// One settings line in the number format (" 2 \r\n", "-1 \r\n").
QByteArray settingsLine(long long value);
// The first number of a settings file's bytes; ok false when there is none.
long long parseSettingsValue(const QByteArray& bytes, bool& ok);

}  // namespace vok
