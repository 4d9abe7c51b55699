#pragma once
// Menu speech: a window whose menus are to be heard speaks the highlighted
// item of its menu bar and menus, with a word added for the titles of the
// menu bars and for the one item that opens a submenu. It rides on the
// menus' hover signals: installing connects one window's menus, removing
// disconnects them.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "app/Program.h"

class QAction;
class QWidget;

namespace vok {

// What is spoken for a highlighted item's text (titles get "トップメニュー",
// "分散分析" gets "右メニューあり").
QString menuSpeechText(const QString& itemText);

// Attached to a window that wants its menus heard. At the window's first
// activation (and at the first one after rearm or unload) it connects the
// window's menu bar and menus.
class MenuSpeech : public QObject {
  Q_OBJECT
 public:
  MenuSpeech(Program& p, QWidget* window);
  ~MenuSpeech() override;

  // Disconnects; nothing when not installed.
  void remove();
  // Removes, and the next activation installs again (the layout designer's
  // print and its 項目 and ラベル commands).
  void rearm();
  // At the window's unload: removed, and a reopened window speaks again.
  void unload() { rearm(); }

  bool installed() const { return !connections_.empty(); }
  // The text of the last highlighted item; "" once the menu has closed.
  const QString& heldText() const { return held_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void install();
  void hovered(QAction* a);
  void speakItem(QAction* a);
  // The menu has closed when no menu shows and no title is highlighted.
  void checkClosed();
  void closed();

  Program& p_;
  QWidget* window_;
  bool activated_ = false;  // the window's first-activation flag
  QString held_;
  QPointer<QAction> lastAction_;
  std::vector<QMetaObject::Connection> connections_;
  std::vector<QPointer<QObject>> watched_;
};

// The removal by windows that do not carry menu speech (the main window
// before it opens a window that carries it, the main and the start window
// before the program ends): acts on the window of p's last installation;
// nothing when no window of p carries it. Another program's menus speak on.
void removeMenuSpeech(const Program& p);

}  // namespace vok
