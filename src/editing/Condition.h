#pragma once
// The check of a numeric condition value before a search, and the test of
// one condition for one record.
#include <QString>

namespace vok {

// Checks a formula written as a condition value: its characters (digits and
// - + * / \ @ ( ) ^ . |), its item numbers (each "@" followed by a number
// from 1 to itemCount) and its parentheses. Returns "" when it passes,
// otherwise the first complaint, to be shown to the user.
QString checkFormula(const QString& formula, int itemCount);

// Whether the condition "item op value" holds: 1 it holds, 0 it does not,
// -1 after a beep for an operator outside the table of the mode. The
// operator is trimmed in the caller's variable. Mode 0 compares the
// leading numbers of the texts with ">", "<", ">=" or "=>", "<=" or "=<"
// and "="; any other mode trims item and value (in the caller's variables
// too) and compares them as texts by their character codes with the same
// operators, and with "[" (value occurs in item), "]" (it does not) and
// "|" (item matches value as a pattern, see matchPattern).
int parseCond(QString& item, QString& op, QString& value, int mode);

// Whether the whole text matches the pattern: "*" any run of characters,
// "?" any one character, "#" one digit, "[list]" one character of the list,
// "[!list]" one not in it (a list may hold ranges such as "a-c"; a "-" first
// or last stands for itself); anything else stands for itself, and case
// counts. A malformed pattern (a "[" without its "]", a range running
// backwards) matches nothing.
bool matchPattern(const QString& text, const QString& pattern);

}  // namespace vok
