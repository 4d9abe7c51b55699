#pragma once
// The platform's key codes, as the key handlers of the design compare them
// (the key's code, not the character it types).
namespace vok {

inline constexpr int kShiftKey = 16, kCtrlKey = 17, kAltKey = 18, kEsc = 27, kSpace = 32, kPageUp = 33,
                     kPageDown = 34, kEnd = 35, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45,
                     kDelete = 46, kD = 68, kE = 69, kF = 70, kG = 71, kH = 72, kI = 73, kJ = 74, kK = 75, kM = 77,
                     kN = 78, kO = 79, kP = 80, kQ = 81, kR = 82, kS = 83, kT = 84, kU = 85, kW = 87, kF12 = 123;

inline constexpr bool isArrow(int key) { return key >= kLeft && key <= kDown; }

}  // namespace vok
