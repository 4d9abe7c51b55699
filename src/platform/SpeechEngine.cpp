/*
 * Takes speed and pitch tags off the front of a text, converts their numbers to engine values
 * within -1 to 1, and chooses a voice by how a character file's name begins. These functions keep
 * no state between calls. The recording engine instead adds a line to calls for each request, and
 * speak also stores the text unparsed.
 */
#include "platform/SpeechEngine.h"

#include <QRegularExpression>
#include <algorithm>

namespace vok {

SpeechEngine::~SpeechEngine() = default;

namespace {

// The tag values the character window uses run from 0 to 6000 for the speed
// (four steps: 0, 500, 1500, 6000) and 0 to 60000 for the pitch. They are
// mapped monotonically onto the engine's scale, the middle steps near the
// engine's normal.
double rateFromSpd(double v) {
  struct Step {
    double tag, rate;
  };
  static constexpr Step steps[] = {{0, -0.5}, {500, 0.0}, {1500, 0.4}, {6000, 1.0}};
  if (v <= steps[0].tag) return steps[0].rate;
  for (size_t i = 1; i < std::size(steps); ++i) {
    if (v <= steps[i].tag) {
      const Step& a = steps[i - 1];
      const Step& b = steps[i];
      // Linear between the two neighbouring steps: 1000 lies halfway from 500 to 1500 and gives
      // 0.0 + 0.4 * 500 / 1000 = 0.2.
      return a.rate + (b.rate - a.rate) * (v - a.tag) / (b.tag - a.tag);
    }
  }
  return 1.0;
}

// 0 gives -0.4, 30000 gives 0 and 60000 gives 0.4; the clamp matters only for tags far outside
// that range, as 120000 would give 1.2.
double pitchFromPit(double v) { return std::clamp(-0.4 + 0.8 * v / 60000.0, -1.0, 1.0); }

}  // namespace

SpeechTags parseSpeechTags(const QString& text) {
  static const QRegularExpression tag(QStringLiteral("^\\\\(Spd|Pit)=(-?\\d+)\\\\"),
                                      QRegularExpression::CaseInsensitiveOption);
  SpeechTags out;
  QString rest = text;
  for (;;) {
    // The pattern is anchored to the front, so a tag further inside the text stays in the body.
    // "\Spd=1500\\Pit=0\Hi" takes two passes and gives rate 0.4, pitch -0.4 and body "Hi"; of a
    // repeated tag the last one counts.
    const QRegularExpressionMatch m = tag.match(rest);
    if (!m.hasMatch()) break;
    const double v = m.captured(2).toDouble();
    if (m.captured(1).compare(QStringLiteral("spd"), Qt::CaseInsensitive) == 0)
      out.rate = rateFromSpd(v);
    else
      out.pitch = pitchFromPit(v);
    rest = rest.mid(m.capturedLength(0));
  }
  out.body = rest;
  return out;
}

VoicePreset voicePresetFor(const QString& characterFile) {
  // Lower case makes the prefix tests ignore case.
  const QString f = characterFile.toLower();
  VoicePreset v;
  if (f.startsWith(QStringLiteral("robby"))) {
    v.gender = VoicePreset::Gender::Male;
    v.pitch = -0.3;
  } else if (f.startsWith(QStringLiteral("peedy"))) {
    v.gender = VoicePreset::Gender::Any;
    v.pitch = 0.4;
  } else if (f.startsWith(QStringLiteral("merlin"))) {
    v.gender = VoicePreset::Gender::Male;
    v.pitch = -0.15;
  } else {  // genie and anything else
    v.gender = VoicePreset::Gender::Female;
    v.pitch = 0;
  }
  return v;
}

void RecordingSpeechEngine::load(const QString& name, const QString& file) {
  calls << QStringLiteral("load %1 %2").arg(name, file);
}
void RecordingSpeechEngine::unload(const QString& name) { calls << QStringLiteral("unload ") + name; }
void RecordingSpeechEngine::setLanguage(int id) { calls << QStringLiteral("language %1").arg(id); }
void RecordingSpeechEngine::show() { calls << QStringLiteral("show"); }
void RecordingSpeechEngine::hide() { calls << QStringLiteral("hide"); }
void RecordingSpeechEngine::stop() { calls << QStringLiteral("stop"); }
void RecordingSpeechEngine::speak(const QString& text) {
  calls << QStringLiteral("speak ") + text;
  spoken << text;
}

}  // namespace vok
