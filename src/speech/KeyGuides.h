#pragma once
// The spoken key chart of the main window: four small windows with one
// button per key (its caption names the key) and the key's function beside
// it. A key button speaks its key and function when it gets the focus and
// does nothing when pressed; only the return and the close button act.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "app/Program.h"

namespace vok {

class SpeakingWindow;

enum class KeyGuideKind { ALT, CTRLK, FUNC, SFUNC };

// One key of a guide: its button, caption, the words spoken before (or in
// place of) the caption, and the function label.
struct KeyRow {
  const char* button;
  const char* caption;
  const char* spoken;
  bool readCaption;  // false: the spoken words alone name the key
  const char* label;
};

class KeyGuide : public QWidget {
  Q_OBJECT
 public:
  KeyGuide(Program& p, KeyGuideKind kind);
  Program& program() { return p_; }
  KeyGuideKind kind() const { return kind_; }

  QPushButton* returnButton = nullptr;  // "戻る(CR)"
  QPushButton* closeButton = nullptr;   // "閉+戻る(esc)" / "閉+戻(ESC)"
  // The key buttons in focus order, and the function label of each.
  std::vector<QPushButton*> keyButtons;
  std::vector<QLabel*> functionLabels;
  // Every button in focus order, the closing buttons in their place.
  std::vector<QPushButton*> focusOrder;
  QPushButton* button(const QString& name) const;

  // What the window speaks for a button when it gets the focus.
  QString focusText(QPushButton* b) const;
  // Shift+Ctrl+A.
  QString describeText() const;

  // "戻る(CR)": the view redrawn, the focus to the main window's input box;
  // the guide stays loaded.
  void goBack();
  // "閉+戻る(esc)" and Esc: the guide unloaded, then as goBack.
  void closeGuide();

 private:
  void build();
  void layOutRows();
  void layOutFunctionRow();
  bool onKey(QWidget* w, QKeyEvent* e);
  void moveFocus(int step);

  Program& p_;
  KeyGuideKind kind_;
  const KeyRow* rows_ = nullptr;
  int rowCount_ = 0;
  SpeakingWindow* speaking_ = nullptr;
};

// One class per guide, named as the windows are.
class frmALT : public KeyGuide {
  Q_OBJECT
 public:
  explicit frmALT(Program& p) : KeyGuide(p, KeyGuideKind::ALT) {}
};
class frmCTRLK : public KeyGuide {
  Q_OBJECT
 public:
  explicit frmCTRLK(Program& p) : KeyGuide(p, KeyGuideKind::CTRLK) {}
};
class frmFUNC : public KeyGuide {
  Q_OBJECT
 public:
  explicit frmFUNC(Program& p) : KeyGuide(p, KeyGuideKind::FUNC) {}
};
class frmSFUNC : public KeyGuide {
  Q_OBJECT
 public:
  explicit frmSFUNC(Program& p) : KeyGuide(p, KeyGuideKind::SFUNC) {}
};

// Shows a guide modeless: created on first use, a loaded one brought
// forward unchanged. The main window's menu entries 音声案内ｷ-ｶﾞｲﾄﾞ
// (mnuALT), ctrlまたはshift+？ (mnuCTRL), Function? (mnuFKEY) and
// shift+Function? (mnuSfunc) call it.
KeyGuide* showKeyGuide(Program& p, KeyGuideKind kind);
inline KeyGuide* showALTGuide(Program& p) { return showKeyGuide(p, KeyGuideKind::ALT); }
inline KeyGuide* showCTRLKGuide(Program& p) { return showKeyGuide(p, KeyGuideKind::CTRLK); }
inline KeyGuide* showFUNCGuide(Program& p) { return showKeyGuide(p, KeyGuideKind::FUNC); }
inline KeyGuide* showSFUNCGuide(Program& p) { return showKeyGuide(p, KeyGuideKind::SFUNC); }
// p's loaded guide of that kind, or nullptr.
KeyGuide* loadedKeyGuide(const Program& p, KeyGuideKind kind);

}  // namespace vok
