#pragma once
// Holds speech off for the lifetime of the scope, beside the speech level
// it keeps, so that lower folders that change boxes and cells may use it.
#include "app/Program.h"

namespace vok {

// Holds speech off for the lifetime of the scope: changes the program makes
// itself to boxes and cells are not announced.
class SpeechOff {
 public:
  explicit SpeechOff(Program& p) : p_(p), kept_(p.talkLevel) { p.talkLevel = 0; }
  ~SpeechOff() { p_.talkLevel = kept_; }
  SpeechOff(const SpeechOff&) = delete;
  SpeechOff& operator=(const SpeechOff&) = delete;

 private:
  Program& p_;
  int kept_;
};

}  // namespace vok
