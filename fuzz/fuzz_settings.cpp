// Fuzz target for the settings files ("vokTalk", "mAgent", "vokTEL",
// "vokHAHAKI"): any bytes read without a crash into a value the setting can
// hold, and what the reader accepts reads back the same from what the writer
// makes of it; the postcard settings into at most the lines asked for.
#include "FuzzSupport.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "postal/PostcardFile.h"
#include "postal/Telephone.h"

namespace {
const char* kName = "settings";
}

VOK_FUZZ_TARGET(data, size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  bool ok = false;
  const long long v = vok::parseSettingsValue(bytes, ok);
  if (ok) {
    bool again = false;
    if (vok::parseSettingsValue(vok::settingsLine(v), again) != v || !again) fuzz::fail(kName, "round trip");
  }
  fuzz::writeFile(fuzz::scratch() + "vokTalk", std::string_view(bytes.constData(), size));
  fuzz::writeFile(fuzz::scratch() + "mAgent", std::string_view(bytes.constData(), size));
  vok::Program p;
  p.appDir = QString::fromStdString(fuzz::scratch());
  p.talkLevel = p.talkOut = 9;
  vok::readSpeechSettings(p);
  if (p.talkLevel < 0 || p.talkLevel > 2 || p.talkOut < 0 || p.talkOut > 1) fuzz::fail(kName, "value out of range");
  fuzz::writeFile(fuzz::scratch() + "vokHAHAKI", std::string_view(bytes.constData(), size));
  for (int lines : {vok::kHorizontalSettingsLines, vok::kVerticalSettingsLines}) {
    const vok::SettingsRead r = vok::readPostcardSettings(vok::postcardSettingsPath(p), lines);
    if (r.values.size() > lines || (r.complete && r.values.size() != lines)) fuzz::fail(kName, "postcard lines");
  }

  fuzz::writeFile(fuzz::scratch() + "vokTEL", std::string_view(bytes.constData(), size));
  const vok::TelSettings tel = vok::readTelSettings(p.appDir);
  if ((tel.telKind != "TONE" && tel.telKind != "PULSE") ||
      (tel.telPort != "COM1" && tel.telPort != "COM2" && tel.telPort != "COM3"))
    fuzz::fail(kName, "dialling setting out of range");
  if (vok::writeTelSettings(p, tel) != 0) fuzz::fail(kName, "dialling settings not written");
  const vok::TelSettings again = vok::readTelSettings(p.appDir);
  if (again.telKind != tel.telKind || again.telPort != tel.telPort) fuzz::fail(kName, "dialling round trip");
  return 0;
}
