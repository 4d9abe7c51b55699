#pragma once
// The main window's menu entries as the subsystems see them: each hangs its
// commands on the entries it serves (a wire...Menus function beside the
// commands), so that the window does not grow with every menu.
#include <QString>
#include <functional>

class QAction;

namespace vok {

struct Program;

class MenuCommands {
 public:
  virtual ~MenuCommands() = default;
  // Connects an entry to a command, replacing any earlier one.
  virtual void setCommand(const QString& name, std::function<void()> command) = 0;
  // The entry itself (checks, enabled state), or nullptr.
  virtual QAction* menuAction(const QString& name) const = 0;
};

// Hangs every subsystem's commands on the main window's menu entries; an
// entry left without a command beeps. The main window calls it once its
// menus are built; the composition root (root/Composition.cpp), which
// knows every subsystem, defines it.
void wireMainMenus(MenuCommands& m, Program& p);

}  // namespace vok
