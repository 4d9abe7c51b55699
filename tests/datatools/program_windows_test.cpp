// The windows of which a program has at most one, with two programs alive
// at once: each gets its own, the second asking leaves the first's alone,
// and a deleted window is made anew at the next use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <functional>
#include <memory>
#include <new>

#include "TestSupport.h"
#include "app/WindowOf.h"
#include "datatools/Form2.h"
#include "datatools/Form7.h"
#include "datatools/FrmBROCK.h"
#include "datatools/frmEOCR.h"
#include "design/Form5.h"
#include "design/frmDESIGN.h"
#include "editing/ClipBytes.h"
#include "editing/ClipFile.h"
#include "editing/MDIForm1.h"
#include "editing/frmDISPclip.h"
#include "files/ExportWindows.h"
#include "files/FrmWord.h"
#include "files/formHOZON.h"
#include "speech/KeyGuides.h"
#include "speech/TextViewer.h"
#include "speech/frmDOE.h"

namespace vok::test {
namespace {

struct Kind {
  const char* name;
  std::function<QWidget*(Program&)> ask;   // the use that makes the window when p has none
  std::function<QWidget*(Program&)> held;  // p's window, without making one
};

template <class W>
QWidget* heldOf(Program& p) {
  return existingWindow<W>(p);
}

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A test of its own for each kind: each makes its windows anew, and the
// kinds are independent.
const Kind kKinds[] = {
    {"frmDOE", [](Program& p) { return touchProgressWindow(p); }, [](Program& p) { return progressWindow(p); }},
    {"frmHelp", [](Program& p) { return frmHelp::instance(p); }, [](Program& p) { return frmHelp::loaded(p); }},
    {"frmALT", [](Program& p) { return showKeyGuide(p, KeyGuideKind::ALT); },
     [](Program& p) { return loadedKeyGuide(p, KeyGuideKind::ALT); }},
    {"frmDISPclip",
     [](Program& p) {
       writeBytes(clipFilePath(p), clipBytes(1, 1, {"a"}));
       showClipFile(p);
       return clipFileWindow(p);
     },
     [](Program& p) { return clipFileWindow(p); }},
    {"MDIForm1", [](Program& p) { return MDIForm1::instance(p); }, [](Program& p) { return MDIForm1::current(p); }},
    {"formHOZON", [](Program& p) { return formHOZON::instance(p); },
     [](Program& p) { return formHOZON::existing(p); }},
    {"frmCSV", [](Program& p) { return frmCSV::instance(p); }, heldOf<frmCSV>},
    {"frmWPC", [](Program& p) { return frmWPC::instance(p); }, heldOf<frmWPC>},
    {"FrmWord", [](Program& p) { return FrmWord::instance(p); }, [](Program& p) { return FrmWord::existing(p); }},
    {"Form5", [](Program& p) { return Form5::instance(p); }, [](Program& p) { return Form5::existing(p); }},
    {"frmDESIGN", [](Program& p) { return frmDESIGN::instance(p); }, heldOf<frmDESIGN>},
    {"Form2", [](Program& p) { return Form2::instance(p); }, heldOf<Form2>},
    {"FrmBROCK", [](Program& p) { return FrmBROCK::instance(p); },
     [](Program& p) { return FrmBROCK::existing(p); }},
    {"frmEOCR", [](Program& p) { return frmEOCR::instance(p); }, heldOf<frmEOCR>},
    {"Form7", [](Program& p) { return Form7::instance(p); }, heldOf<Form7>},
};

class ProgramWindowsOfAKind : public ::testing::TestWithParam<Kind> {};

TEST_P(ProgramWindowsOfAKind, EachProgramHasItsOwnAndKeepsItWhileAnotherAsks) {
  const Kind& k = GetParam();
  auto a = std::make_unique<TestProgram>();
  auto b = std::make_unique<TestProgram>();
  Program& pa = a->p;
  Program& pb = b->p;

  const QPointer<QWidget> first = k.ask(pa);
  ASSERT_TRUE(first);
  EXPECT_EQ(k.held(pa), first.data());
  EXPECT_EQ(k.held(pb), nullptr);

  const QPointer<QWidget> second = k.ask(pb);
  ASSERT_TRUE(second);
  EXPECT_NE(second.data(), first.data());
  settle();  // a close or unload of the first would take it now
  ASSERT_TRUE(first);
  EXPECT_EQ(k.held(pa), first.data());
  EXPECT_EQ(k.ask(pa), first.data());
  EXPECT_EQ(k.held(pb), second.data());

  delete first.data();
  EXPECT_EQ(k.held(pa), nullptr);
  const QPointer<QWidget> again = k.ask(pa);
  ASSERT_TRUE(again);
  EXPECT_EQ(k.held(pa), again.data());
  EXPECT_EQ(k.held(pb), second.data());

  delete again.data();
  delete second.data();
  settle();
}

INSTANTIATE_TEST_SUITE_P(ProgramWindows, ProgramWindowsOfAKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

// A program that ends leaves no entry behind: a later one made at the same
// address must not find the old program's window.
TEST(ProgramWindows, AProgramThatEndsTakesItsEntriesWithIt) {
  alignas(Program) unsigned char room[sizeof(Program)];
  Program* p = new (room) Program;
  auto window = std::make_unique<QWidget>();
  keepWindow(*p, window.get());
  p->~Program();
  Program* q = new (room) Program;
  EXPECT_EQ(existingWindow<QWidget>(*q), nullptr);
  q->~Program();
}

}  // namespace
}  // namespace vok::test
