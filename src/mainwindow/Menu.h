#pragma once
// The main window's menu tree as data: every entry in order with its
// caption, shortcut and design-time marks. The window builds its menu bar
// from it; the tests read it back from the built bar.
#include <vector>

namespace vok {

enum MenuFlag : unsigned {
  kMenuHidden = 1,
  kMenuDisabled = 2,
  kMenuChecked = 4,
  kMenuSeparator = 8,
  kMenuTopCommand = 16,  // a top-level entry without a submenu: a command itself
  kMenuSubmenu = 32,     // an entry that opens a submenu
  kMenuNoCommand = 64,   // chosen, it does nothing (and does not beep)
};

struct MenuEntry {
  const char* parent;    // "" for a top-level menu
  const char* name;      // "" for a separator
  const char* caption;   // UTF-8; "&" marks the access key
  const char* shortcut;  // QKeySequence text, "" for none
  unsigned flags;
};

// The whole tree: top-level menus in menu-bar order, each followed by its
// entries (submenu entries follow the entry that opens them).
const std::vector<MenuEntry>& mainMenuTree();

}  // namespace vok
