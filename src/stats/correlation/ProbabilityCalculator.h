#pragma once
// The probability calculator's computation: one typed value turned into a
// probability under the normal, binomial, t, F or chi-square distribution,
// the mode given by the window's caption; or the refusal to hear.
#include <QColor>
#include <QString>
#include <optional>

#include "app/Program.h"

namespace vok {

enum class CalculatorKind { Normal, Binomial, T, F, ChiSquare };
CalculatorKind calculatorKind(const QString& caption);

// What the window holds when its value box changes.
struct CalculatorInput {
  QString caption, text1, text2, text3, label3;
  bool rawScore = false;  // Check1: the value is a raw score
};

// What the window does with it. Texts left unset stay as they are.
struct CalculatorOutcome {
  std::optional<QString> label1, label3, label7;
  bool beep = false;
  QString message, title;  // a refusal said with msgOK
  int focus = 0;           // the box (1..3) that gets the focus; 0 none
  bool clearText1 = false;
};
CalculatorOutcome calculate(Program& p, const CalculatorInput& in);

// The result's background in the t, F and chi-square modes: pale yellow up
// to 0.05, yellow up to 0.01, white above and for a result that is no
// number; nullopt in the other modes (left as it is).
std::optional<QColor> resultColour(const QString& caption, const QString& result);

}  // namespace vok
