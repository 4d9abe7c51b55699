#pragma once
// The main window's menu entries as the subsystems see them: each hangs its
// commands on the entries it serves (a wire...Menus function beside the
// commands), so that the window does not grow with every menu.
#include <QString>
#include <functional>

class QAction;

namespace vok {

class MenuCommands {
 public:
  virtual ~MenuCommands() = default;
  // Connects an entry to a command, replacing any earlier one.
  virtual void setCommand(const QString& name, std::function<void()> command) = 0;
  // The entry itself (checks, enabled state), or nullptr.
  virtual QAction* menuAction(const QString& name) const = 0;
};

}  // namespace vok
