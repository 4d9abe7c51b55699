#pragma once
// The scoring board as lower subsystems open it: the totals key Ctrl+keypad
// 2 of the main window's input box opens it for standard scores.
#include <QString>

namespace vok {

struct ScoringBoardRequest {
  // The opMode the board opens in; for SIKISYORI a board already open stays
  // as it is and only its mode, its board buttons and the focus change.
  QString mode;
};

class ScoringPort {
 public:
  virtual ~ScoringPort() = default;
  virtual void showScoringBoard(const ScoringBoardRequest& r) = 0;
};

class NoScoring : public ScoringPort {
 public:
  void showScoringBoard(const ScoringBoardRequest&) override {}
};

}  // namespace vok
