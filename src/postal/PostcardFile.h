#pragma once
// The postcard settings file "vokHAHAKI" in the program folder, shared by
// the horizontal and the vertical postcard window: one value per line in
// Shift-JIS, CR LF. Lines 1 to 9 (frame positions and sender) belong to
// both windows, lines 10 to 14 (font, sizes, text positions) to the
// vertical one only.
#include <QString>
#include <QStringList>

namespace vok {

struct Program;

// The four postal-code frame positions, millimetres as the boxes hold them:
// Text1 sender's frame from the top, Text2 addressee's frame from the top,
// Text3 addressee's frame from the left, Text4 sender's frame from the left.
struct FramePositions {
  QString senderTop, destTop, destLeft, senderLeft;
  bool operator==(const FramePositions&) const = default;
};
// The presets "普通葉書" and "お年玉付年賀葉書".
FramePositions plainCardFrames();
FramePositions newYearCardFrames();

constexpr int kHorizontalSettingsLines = 9;
constexpr int kVerticalSettingsLines = 14;

QString postcardSettingsPath(const Program& p);

// A box's text as its line: a line break becomes a blank (so every value
// stays on its own line), blanks at both ends removed.
QString settingsValue(const QString& boxText);
// A list position as its line: " 3 ", "-1 ".
QString listPositionValue(int position);
// The list position a line holds (blanks around it ignored); false when
// the line holds no whole number.
bool readListPosition(const QString& line, int& position);

// The values read in line order, up to `lines`; lines 10 to 12 must hold a
// list position. Reading stops at the first line missing or unfit: `values`
// then holds the lines before it and complete is false (so is a missing file).
struct SettingsRead {
  QStringList values;
  bool complete = false;
};
SettingsRead readPostcardSettings(const QString& path, int lines);

// Writes the values as lines 1, 2, ... (texts through settingsValue, list
// positions as they stand); lines of an existing file past the
// last value are kept (the horizontal window's 9 lines leave the vertical
// window's 10 to 14 as they were). Written whole (store/Rewrite.h,
// writeWholeFile): 0, or the errno of the failure, the old file then
// unchanged.
int writePostcardSettings(Program& p, const QString& path, const QStringList& values);

// The vertical window's values that its no-change rule compares.
struct VerticalSettings {
  FramePositions frames;
  int cardOption = 1;  // 1 普通葉書, 2 お年玉付年賀葉書, 3 設定値による
  QString nameTop, addressTop;  // Text10, Text11
  QStringList senders;          // the five sender boxes
  int fontPosition = 0, nameSizePosition = 13, addressSizePosition = 3;  // Combo2, Combo3, Combo1
};
// True when the vertical window holds exactly a preset with the defaults:
// nothing is written then.
bool verticalHoldsDefaults(const VerticalSettings& v);

}  // namespace vok
