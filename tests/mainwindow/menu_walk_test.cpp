// The whole menu tree walked as the subsystems wired it: every entry opens
// a menu, runs a command, is one the design leaves without a command, or
// beeps as not built yet; and a command hung on a name the tree does not
// hold is refused instead of leaving its entry beeping unnoticed.
#include <QAction>
#include <QSet>

#include "form1_fixture_test.h"
#include "mainwindow/Menu.h"

namespace vok::test {
namespace {

using Wiring = Form1::Wiring;

class MenuWalk : public MainWindowTest {};

TEST_F(MenuWalk, EveryEntryIsWiredLeftWithoutCommandOrBeepsAsNotBuilt) {
  open({4, 6}, {"0001alpha", "0002beta"});
  // Every wire...Menus function named entries the tree holds.
  EXPECT_EQ(f->refusedCommands(), QStringList());

  QSet<QString> seen;
  QStringList notBuilt;
  for (const MenuEntry& m : mainMenuTree()) {
    if (m.flags & kMenuSeparator) continue;
    const QString name = QString::fromUtf8(m.name);
    // One name, one entry: a second one would never get its command.
    EXPECT_FALSE(seen.contains(name)) << m.name;
    seen.insert(name);
    ASSERT_NE(f->menuAction(name), nullptr) << m.name;
    const Wiring w = f->menuWiring(name);
    if (m.flags & kMenuSubmenu || (!*m.parent && !(m.flags & kMenuTopCommand))) {
      EXPECT_EQ(w, Wiring::Menu) << m.name;
    } else if (m.flags & kMenuNoCommand) {
      EXPECT_EQ(w, Wiring::LeftWithoutCommand) << m.name;
    } else {
      EXPECT_TRUE(w == Wiring::Command || w == Wiring::NotBuilt) << m.name;
      if (w == Wiring::NotBuilt) notBuilt << name;
    }
  }
  RecordProperty("notBuilt", notBuilt.join(QLatin1Char(' ')).toStdString());
  // Every window is built: no entry is left beeping.
  EXPECT_EQ(notBuilt, QStringList());

  // What is not built only beeps, what has no command by design does
  // nothing: the file, the cursor and the box stay.
  const std::string before = file();
  for (const QString& name : f->menuNames()) {
    const Wiring w = f->menuWiring(name);
    if (w != Wiring::NotBuilt && w != Wiring::LeftWithoutCommand) continue;
    QAction* a = f->menuAction(name);
    const bool enabled = a->isEnabled();
    a->setEnabled(true);  // a disabled entry is chosen here all the same
    beeps = 0;
    a->trigger();
    a->setEnabled(enabled);
    EXPECT_EQ(beeps, w == Wiring::NotBuilt ? 1 : 0) << name.toStdString();
  }
  EXPECT_EQ(file(), before);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_TRUE(box()->text().isEmpty());
}

TEST_F(MenuWalk, CommandsOnUnknownMenusOrEntriesWithoutCommandAreRefused) {
  open({4, 6}, {"0001alpha"});
  int ran = 0;
  struct Case {
    const char* name;
    bool taken;
  };
  for (const Case& c : {Case{"mnuBACK", true}, Case{"mnuBACKUP", false}, Case{"mnuFILE", false},
                        Case{"mnuMREC", false}, Case{"", false}}) {
    ran = 0;
    const int refusedBefore = static_cast<int>(f->refusedCommands().size());
    f->setCommand(QString::fromLatin1(c.name), [&ran] { ++ran; });
    EXPECT_EQ(f->refusedCommands().size() == refusedBefore, c.taken) << c.name;
    if (QAction* a = f->menuAction(QString::fromLatin1(c.name))) {
      beeps = 0;
      a->trigger();
      EXPECT_EQ(ran, c.taken ? 1 : 0) << c.name;
    }
  }
  EXPECT_EQ(f->refusedCommands().last(), QString());
  EXPECT_EQ(f->menuWiring(QStringLiteral("mnuBACK")), Wiring::Command);
  EXPECT_EQ(f->menuWiring(QStringLiteral("mnuMREC")), Wiring::LeftWithoutCommand);
}

}  // namespace
}  // namespace vok::test
