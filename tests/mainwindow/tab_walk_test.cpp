// Every window of the program walked as a keyboard user walks it, by Tab
// and back by Shift+Tab: each enabled control is reached, the walk comes
// back to where it began, and no control (a grid above all) holds the key.
// What is heard is checked as a listener hears it: at each stop the last
// announcement names the control that has the focus, one key is heard
// once, and nothing is said about a control that does not have the focus.
// The windows are opened as the user opens them: the main window's menus
// by their keys, and then the menus and buttons of the windows they open.
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

#include "form1_fixture_test.h"
#include "files/Chooser.h"
#include "editing/MDIForm1.h"
#include "editing/frmREF.h"
#include "editing/ClipBytes.h"
#include "editing/ClipFile.h"
#include "design/frmItemList.h"
#include "printing/frmLAYOUT.h"
#include "files/FrmLunch.h"
#include "mainwindow/Menu.h"
#include "platform/Outside.h"
#include "postal/PostalPort.h"
#include "postal/postal_fixture.h"
#include "postal/frmJAPAN.h"
#include "root/Composition.h"
#include "speech/FileDialogSpeech.h"
#include "speech/MessageBoxes.h"
#include "speech/Talk.h"
#include "stats/descriptive/GroupMeans.h"
#include "stats/descriptive/frmMDIST.h"
#include "stats/frmBMP.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

using Wiring = Form1::Wiring;

// How long a window may take to become active before the walk counts it a
// fault; generous, for a loaded machine.
constexpr int kActivationMs = kWaitMs;
// How far the walk follows windows opened from windows.
constexpr int kDepth = 3;

// A control by its name, a window without one by its caption.
QString nameOf(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  QString n = !w->objectName().isEmpty()                       ? w->objectName()
              : w->isWindow() && !w->windowTitle().isEmpty() ? w->windowTitle()
                                                             : QString::fromLatin1(w->metaObject()->className());
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) n += u'[' + b->text() + u']';
  return n;
}

// A text as the walk compares it: width, case, blanks and pauses taken out
// ("ｷｬﾝｾﾙ" and "キャンセル", "OK" and "ＯＫ" are one).
QString plain(const QString& s) {
  QString out;
  for (const QChar c : s.normalized(QString::NormalizationForm_KC).toCaseFolded())
    if (!c.isSpace() && !QStringLiteral("､、。｡.,:：・").contains(c)) out += c;
  return out;
}

// Words that say what a control is, not which one.
QStringList plainWords(std::initializer_list<const char*> words) {
  QStringList out;
  for (const char* w : words) out << plain(QString::fromUtf8(w));
  return out;
}
const QStringList& kindWords() {
  static const QStringList words =
      plainWords({"リッチテキストボックス", "ﾃｷｽﾄﾎﾞｯｸｽ", "ｺﾏﾝﾄﾞﾎﾞﾀﾝ", "ｺﾏﾝﾄﾞぼたん", "こまんどぼたん", "ﾁｪｯｸﾎﾞｯｸｽ",
                  "ｵﾌﾟｼｮﾝﾎﾞﾀﾝ", "ｺﾝﾎﾞﾎﾞｯｸｽ", "ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ", "ﾌｫﾙﾀﾞﾎﾞｯｸｽ", "ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ", "ﾘｽﾄﾎﾞｯｸｽ", "ｸﾞﾘｯﾄﾞ",
                  "ﾂﾘｰ", "ﾋﾟｸﾁｬｰﾎﾞｯｸｽ", "ｺﾝﾄﾛｰﾙ"});
  return words;
}
// Words that say what a control holds or how it stands.
const QStringList& stateWords() {
  static const QStringList words = plainWords({"ノーチェック", "チェック", "オン", "オフ", "ブランク", "空欄"});
  return words;
}
bool hasKindWord(const QString& said) {
  const QString heard = plain(said);
  for (const QString& k : kindWords())
    if (heard.contains(k)) return true;
  return false;
}

// The name a sighted user reads for a control: its accessible name, the
// label whose buddy it is, or its own caption.
QString shownName(QWidget* c) {
  if (!c) return QString();
  QString name = c->accessibleName();
  for (const QLabel* l : c->window()->findChildren<QLabel*>())
    if (name.isEmpty() && l->buddy() == c) name = shownCaption(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(c); b && name.isEmpty())
    name = b->text().isEmpty() ? b->toolTip() : shownCaption(b->text());
  // An access key shown as "(F)" may be left out of the words, a label's
  // colon is not read.
  static const QRegularExpression marks(QStringLiteral("(\\(\\w\\))?[:：]?$"));
  return name.trimmed().remove(marks);
}

// What a control holds, as it would be read.
QString contentOf(QWidget* c) {
  if (!c) return QString();
  if (auto* v = qobject_cast<const QAbstractItemView*>(c)) return v->currentIndex().data().toString();
  return controlText(c).value_or(QString());
}

// Whether the announcement holds the control's shown name.
bool holdsName(const QString& said, QWidget* c) {
  const QString name = plain(shownName(c));
  return !name.isEmpty() && plain(said).contains(name);
}
// What an announcement says beside the control's content and the words of
// kind and state.
QString beside(const QString& said, QWidget* c) {
  QString rest = plain(said);
  if (const QString content = plain(contentOf(c)); !content.isEmpty()) rest.remove(content);
  for (const QStringList* words : {&kindWords(), &stateWords()})
    for (const QString& k : *words) rest.remove(k);
  return rest;
}
// Whether an announcement names the control: it holds the control's name
// as shown, or words of the window's own for it (a box heard only as
// "1､ﾃｷｽﾄﾎﾞｯｸｽ" is not named).
bool names(const QString& said, QWidget* c) { return holdsName(said, c) || beside(said, c).size() >= 2; }
// Whether an announcement is about the control: it holds its name, or its
// kind with what it holds.
bool speaksOf(const QString& said, QWidget* c) {
  const QString content = plain(contentOf(c));
  return holdsName(said, c) || (!content.isEmpty() && hasKindWord(said) && plain(said).contains(content));
}

// An option group is one stop, its chosen option (the arrows move within it).
bool optionPassedOver(const QWidget* c) {
  const auto* r = qobject_cast<const QRadioButton*>(c);
  if (!r || r->isChecked()) return false;
  if (const QButtonGroup* g = r->group()) return g->exclusive() && g->checkedButton();
  if (!r->autoExclusive() || !r->parentWidget()) return false;
  for (const QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (o != r && o->isChecked() && o->autoExclusive()) return true;
  return false;
}
// The controls Tab may stop at in a window: the focus chain's members that
// take the focus by Tab and can have it now.
QList<QWidget*> tabStops(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* c : window->findChildren<QWidget*>())
    if (c->window() == window && !c->focusProxy() && (c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(window) &&
        c->isEnabled() && !optionPassedOver(c))
      out << c;
  return out;
}
// An option group is reached when one of its options is, an inner window
// of a parent window when what it holds is.
const QObject* groupOf(QWidget* c) {
  for (QWidget* w = c; w; w = w->parentWidget())
    if (auto* inner = qobject_cast<QMdiSubWindow*>(w)) return inner;
  auto* o = qobject_cast<QRadioButton*>(c);
  if (!o) return c;
  if (o->group()) return o->group();
  return o->autoExclusive() ? static_cast<const QObject*>(o->parentWidget()) : c;
}

// One fault the walk found.
struct Fault {
  QString via;      // how the window was reached
  QString window;
  QString key;      // "Tab", "Shift+Tab" or "open"
  QString control;  // where the focus was after the key
  QString kind;     // see FaultPattern
  QStringList heard;
  QString text() const {
    QString t = via + QStringLiteral(" | ") + window + u' ' + key + u' ' + control + QStringLiteral(": ") + kind;
    if (!heard.isEmpty()) t += QStringLiteral(", heard \"") + heard.join(QStringLiteral("\" / \"")) + u'"';
    return t;
  }
};

// Kinds of fault: silent (nothing heard), unnamed (the last announcement
// does not name the control), echo (the key's release was heard), twice
// (the control or one text heard twice for one key), elsewhere (a control
// heard without the focus), unreached, trapped, no cycle, not active, held
// (a window that came up inside a wait that never let keys through), not
// reached (a window the walk must reach), not chosen (a menu entry its keys
// did not choose), not found (a button of kOpeners).
// A fault is matched by window, control (a prefix of its name), key, kind
// and, when given, a part of what was heard; "*" for any.
struct FaultPattern {
  const char* window;
  const char* control;
  const char* key;
  const char* kind;
  const char* heard = nullptr;
};

// What some windows do on purpose, which the walk would otherwise take for
// a fault.
const FaultPattern kByDesign[] = {
    // 指定終了 refuses the focus with a beep until an item is chosen.
    {"frmFileNo", "*", "*", "unreached"},
    {"frmFileNo", "*", "*", "no cycle"},
    // The label run's item numbers are read as each box takes them.
    {"frmHAGAKI", "*", "open", "twice"},
};

bool matches(const FaultPattern& k, const Fault& f) {
  auto fits = [](const char* want, const QString& have, bool prefix) {
    const QString w = QString::fromUtf8(want);
    return w == u'*' || (prefix ? have.startsWith(w) : have == w);
  };
  return fits(k.window, f.window, false) && fits(k.control, f.control, true) && fits(k.key, f.key, false) &&
         fits(k.kind, f.kind, false) && (!k.heard || f.heard.join(u'|').contains(QString::fromUtf8(k.heard)));
}
bool listed(const Fault& f) {
  auto in = [&f](const auto& list) {
    return std::any_of(std::begin(list), std::end(list), [&f](const FaultPattern& k) { return matches(k, f); });
  };
  return in(kByDesign);
}

// Buttons that open further windows, pressed once their window is walked.
struct Opener {
  const char* window;  // its name or its caption
  const char* button;
  const char* answer = nullptr;  // the answer to the question the button asks first
  int item = 0;                  // the data file's item the cell stands on first
};
const Opener kOpeners[] = {
    {"ようこそvokカルク", "新規作成(Y)"},      // the start window: the designer
    {"ようこそvokカルク", "既存ファイル(N)"},  // the file chooser
    {"frmDIST", "ﾋﾟｸﾁｬｰ保存(&S)"},    // BMPﾌｧｲﾙ保存
    {"FrmFrir", "保存(&S)"},          // BMPﾌｧｲﾙ保存
    {"frmCDMES", "ﾃﾞﾚｸﾄﾘ変更"},       // the results folder
    {"frmCDMES", "実行(CR)", "3", 2},  // item 2 grouped by item 3: the group graphs, the summary, the results viewer
    {"frmFDSP", "KEKKA参照"},         // the file dialog
    {"frmKEKKA", "参照"},             // the file dialog
    {"frmSAITEN", "採点盤読込"},      // the board chooser
    {"frmSAITEN", "採点盤保存"},      // the board's name
    {"frmHAGAKI", "縦書きに変更"},    // the vertical postcard
};

// What was announced, in order, with where the focus was at the time.
class Listener : public QObject {
 public:
  struct Said {
    QString text;
    QPointer<QWidget> focus;
    QPointer<QWidget> window;  // the active one
  };
  std::vector<Said> log;

  Listener() {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) log.push_back({t, QApplication::focusWidget(), QApplication::activeWindow()});
    });
  }
};

class TabWalk : public MainWindowTest {
 protected:
  // The tests' small postal dictionary: the address window walks the same
  // with it, and reading the installed one (4 MB) took most of a walk that
  // opens it under the sanitizers.
  UsePostalFixture smallPostalDictionary;
  std::unique_ptr<Listener> ear;
  int asked = 0;         // questions since the last action began
  std::vector<Fault> faults;
  QSet<QString> walked;

  void SetUp() override {
    MainWindowTest::SetUp();
    // Every subsystem's windows as the program has them; the spoken boxes
    // stay the test's scripted ones.
    installSubsystemWindows(p);
    // The open-file dialog speaks as in the program.
    installFileDialogSpeech(p);
    ear = std::make_unique<Listener>();
    // A question asked again and again (the scripted answer does not fit)
    // is cancelled, as a user would at last.
    tp.dialogs->onAsk = [this] {
      if (++asked < 20) return;
      if (tp.dialogs->tinAnswers.empty()) tp.dialogs->tinAnswers.push_back(QString());
      if (tp.dialogs->okcanAnswers.empty()) tp.dialogs->okcanAnswers.push_back(2);
    };
  }
  void TearDown() override {
    ear.reset();
    MainWindowTest::TearDown();
  }

  // One key as a keyboard gives it: the press goes to what has the focus
  // (an open menu first), the release to what has it after the press.
  // Returns where the release began in what was heard.
  size_t stroke(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    auto target = [] {
      if (QWidget* m = QApplication::activePopupWidget()) return m;
      if (QWidget* w = QApplication::focusWidget()) return w;
      return QApplication::activeWindow();
    };
    QPointer<QWidget> at = target();
    if (!at) return SIZE_MAX;
    const QSet<QWidget*> before = shownWindows();
    QTest::keyPress(at, key, mods);
    QApplication::processEvents();
    // A key is up only well after the window its press opened came up: its
    // opening is said before the release, as on a real keyboard.
    QList<QPointer<QWidget>> opened;
    for (QWidget* w : shownWindows())
      if (!before.contains(w)) opened << w;
    if (!opened.isEmpty()) {
      // The window manager hands the keyboard to a window that comes up,
      // also when the press opened a box over it and closed it again.
      auto up = [&] {
        return std::any_of(opened.begin(), opened.end(),
                           [](const QPointer<QWidget>& w) { return w && w->isActiveWindow(); });
      };
      if (!up() && opened.last()) opened.last()->activateWindow();
      (void)QTest::qWaitFor(up, kActivationMs);
      // The opening's words wait for the activation's own handlers.
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
    }
    QPointer<QWidget> to = target();
    const size_t released = ear->log.size();
    if (to) QTest::keyRelease(to, key, mods);
    QApplication::processEvents();
    return released;
  }

  // What was heard from mark on, and its faults for one key that left the
  // focus on focus; release is where the key's release began (a key that
  // only moves the focus says nothing as it is released). A stop is heard,
  // once, and named; an opening may say the window first. An announcement
  // that holds a control's kind while another window or control had the
  // focus is about a control without the focus.
  void hearKey(size_t mark, size_t release, const QString& via, QWidget* window, const QString& key, QWidget* focus,
               bool stop) {
    auto add = [&](const QString& kind, const QStringList& heard) {
      faults.push_back({via, nameOf(window), key, nameOf(focus), kind, heard});
    };
    QStringList said, echoes, elsewhere;
    for (size_t i = mark; i < ear->log.size(); ++i) {
      const Listener::Said& e = ear->log[i];
      QWidget* about = e.window != (focus ? focus->window() : nullptr) ? e.window.data()
                       : e.focus && e.focus != focus && e.focus->window() == e.window ? e.focus.data()
                                                                                      : nullptr;
      if (about && hasKindWord(e.text) && !holdsName(e.text, focus))
        elsewhere << nameOf(e.focus ? e.focus.data() : about) + QStringLiteral(": ") + e.text;
      else if (i >= release)
        echoes << e.text;
      else
        said << e.text;
    }
    if (!elsewhere.isEmpty()) add(QStringLiteral("elsewhere"), elsewhere);
    if (!echoes.isEmpty()) add(QStringLiteral("echo"), echoes);
    // The same words twice, or two announcements of the control.
    bool twice = false;
    for (int i = 0; i < said.size(); ++i)
      for (int j = i + 1; j < said.size(); ++j)
        twice = twice || said[i] == said[j] || (speaksOf(said[i], focus) && speaksOf(said[j], focus));
    if (twice) add(QStringLiteral("twice"), said);
    if (!stop) return;
    const QStringList& last = said.isEmpty() ? echoes : said;
    if (last.isEmpty() && elsewhere.isEmpty()) add(QStringLiteral("silent"), {});
    else if (last.isEmpty() || !names(last.last(), focus)) add(QStringLiteral("unnamed"), last.mid(last.size() - 1));
  }

  // Tabs (or Shift+Tabs) round the window from its focused control.
  void walk(QWidget* window, const QString& via, bool back) {
    const QString key = back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    auto add = [&](const QString& kind, const QString& control) {
      faults.push_back({via, nameOf(window), key, control, kind, {}});
    };
    QWidget* start = window->focusWidget();
    const QList<QWidget*> stops = tabStops(window);
    if (!start || !start->isVisible()) {
      if (stops.isEmpty()) return;
      start = stops.first();
      start->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
    }
    QSet<QWidget*> reached{start};
    QWidget* at = start;
    bool cycled = false;
    for (int n = 0; n <= stops.size() + 1; ++n) {
      size_t mark = ear->log.size();
      const size_t told = tp.messages.size();
      size_t released = stroke(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      QWidget* to = QApplication::focusWidget();
      if (to == at && tp.messages.size() > told && qobject_cast<QLineEdit*>(at)) {
        // A box that checks what it holds keeps the focus with a message:
        // a fitting value lets the walk go on.
        static_cast<QLineEdit*>(at)->setText(QStringLiteral("5"));
        mark = ear->log.size();
        released = stroke(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        to = QApplication::focusWidget();
      }
      if (to == at) {
        add(QStringLiteral("trapped"), nameOf(at));
        break;
      }
      if (!to || to->window() != window) break;  // the walk left the window: not a cycle
      hearKey(mark, released, via, window, key, to, true);
      at = to;
      reached.insert(at);
      if (at == start) {
        cycled = true;
        break;
      }
    }
    QSet<const QObject*> reachedGroups;
    for (QWidget* c : reached) reachedGroups.insert(groupOf(c));
    for (QWidget* s : stops)
      if (!reachedGroups.contains(groupOf(s))) add(QStringLiteral("unreached"), nameOf(s));
    if (!cycled) add(QStringLiteral("no cycle"), nameOf(at));
  }

  // The windows on the screen that are no menu, tip or other popup.
  static QSet<QWidget*> shownWindows() {
    QSet<QWidget*> s;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) && !qobject_cast<QMenu*>(w))
        s.insert(w);
    return s;
  }

  // Runs act (a key, or a call that opens a window), and walks every window
  // it opens, modal ones from inside their own wait; then closes them and
  // gives the activation back to from. act returns where its key's release
  // began in what was heard (SIZE_MAX when it pressed none): what the
  // release says is an echo, not the opening.
  void openFrom(QWidget* from, const QString& via, int depth, const std::function<size_t()>& act) {
    const QSet<QWidget*> before = shownWindows();
    size_t mark = ear->log.size();
    asked = 0;
    bool busy = false;
    QTimer modal;
    QElapsedTimer inactive;  // how long a new modal window has not been active
    QElapsedTimer held;      // how long a wait of the program has held the keys from it
    auto close = [](QWidget* m) {
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else
        m->close();
    };
    // Whether the window is not to be walked yet: what holds it is waited
    // out up to the limit, then counted a fault of its kind and the window
    // closed.
    auto blocked = [&](QWidget* m, bool still, QElapsedTimer& since, const QString& kind) {
      if (!still) {
        since.invalidate();
        return false;
      }
      if (!since.isValid()) since.start();
      if (since.elapsed() >= kActivationMs) {
        faults.push_back({via, nameOf(m), QStringLiteral("open"), QString(), kind, {}});
        close(m);
        since.invalidate();
      }
      return true;
    };
    QObject::connect(&modal, &QTimer::timeout, [&] {
      QWidget* m = QApplication::activeModalWidget();
      if (busy || !m || before.contains(m)) return;
      // Keys wait while the program waits out an announcement (its wait
      // runs the event loop without the user's input); a walk begun inside
      // that wait would hear nothing deferred until the wait is over. A
      // window whose keys such a wait holds for good is a fault.
      if (blocked(m, waiting(), held, QStringLiteral("held")) ||
          blocked(m, !m->isActiveWindow(), inactive, QStringLiteral("not active")))
        return;
      busy = true;
      QApplication::processEvents();
      visit(m, via, depth, mark, SIZE_MAX);
      close(m);
      // What the next window says is its own.
      mark = ear->log.size();
      busy = false;
    });
    modal.start(20);
    const size_t released = act();
    QApplication::processEvents();
    // Answers the action left unasked are not the next one's.
    tp.dialogs->tinAnswers.clear();
    tp.dialogs->okcanAnswers.clear();
    modal.stop();
    for (QWidget* w : shownWindows()) {
      if (before.contains(w) || !w->isVisible()) continue;
      w->activateWindow();
      visit(w, via, depth, mark, released);
      w->close();
      if (w->isVisible()) w->hide();
    }
    QApplication::processEvents();
    if (from && from->isVisible()) {
      from->activateWindow();
      if (!QTest::qWaitForWindowActive(from, kActivationMs))
        faults.push_back({via, nameOf(from), QStringLiteral("back"), QString(), QStringLiteral("not active"), {}});
      // The words of the return belong to this action, not the next.
      QApplication::processEvents();
    }
  }

  // A window the walk reached: how it opened is heard, it is walked both
  // ways (once per window), and the windows it opens are reached from it.
  void visit(QWidget* w, const QString& via, int depth, size_t mark, size_t released) {
    if (!QTest::qWaitForWindowActive(w, kActivationMs)) {
      faults.push_back({via, nameOf(w), QStringLiteral("open"), QString(), QStringLiteral("not active"), {}});
      return;
    }
    QApplication::processEvents();
    hearKey(mark, released, via, w, QStringLiteral("open"), QApplication::focusWidget(), false);
    if (walked.contains(nameOf(w))) return;
    walked.insert(nameOf(w));
    for (const bool back : {false, true}) walk(w, via, back);
    if (depth >= kDepth) return;
    reachFrom(w, via, depth + 1);
  }

  // The windows a window opens by its own menus and by its buttons that
  // open windows.
  void reachFrom(QWidget* w, const QString& via, int depth) {
    for (const Opener& o : kOpeners) {
      if ((w->objectName() != QLatin1String(o.window) && w->windowTitle() != QString::fromUtf8(o.window)) ||
          !w->isVisible())
        continue;
      QAbstractButton* b = nullptr;
      bool exists = false;
      for (QAbstractButton* c : w->findChildren<QAbstractButton*>()) {
        if (c->text() != QString::fromUtf8(o.button)) continue;
        exists = true;
        if (c->isVisible() && c->isEnabled()) b = c;
      }
      if (!exists)
        faults.push_back({via, nameOf(w), QStringLiteral("button"), QString::fromUtf8(o.button), QStringLiteral("not found"), {}});
      if (!b) continue;
      b->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      if (o.answer) tp.dialogs->tinAnswers = {QString::fromUtf8(o.answer)};
      if (o.item) p.store.curItem = o.item;
      openFrom(w, via + QStringLiteral(" > ") + shownCaption(b->text()), depth, [this] { return stroke(Qt::Key_Return); });
    }
    for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
      if (bar->window() != w) continue;
      std::function<void(QMenu*, const QString&)> entries = [&](QMenu* m, const QString& path) {
        for (QAction* a : m->actions()) {
          if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
          const QString here = path + QStringLiteral(" > ") + shownCaption(a->text());
          if (a->menu()) {
            entries(a->menu(), here);
            continue;
          }
          if (!w->isVisible()) return;
          openFrom(w, here, depth, [a] {
            a->trigger();
            return SIZE_MAX;
          });
        }
      };
      for (QAction* t : bar->actions())
        if (t->menu() && t->isVisible()) entries(t->menu(), via + QStringLiteral(" > ") + shownCaption(t->text()));
    }
  }

  // Whether the entry's menus are on the bar and can be opened.
  bool reachableByKeys(const QString& name) const {
    for (const MenuEntry& m : mainMenuTree())
      if (name == QLatin1String(m.name)) {
        if (!*m.parent) return true;
        const QAction* up = f->menuAction(QString::fromUtf8(m.parent));
        return up && up->isVisible() && up->isEnabled() && reachableByKeys(QString::fromUtf8(m.parent));
      }
    return false;
  }
  // Goes to a main menu entry by its keys: Alt and the title's letter, the
  // arrows down to the entry (right into a submenu). The key that chooses
  // it then (Enter, or the letter of a title that is a command itself), or
  // none when the keys did not reach it.
  std::optional<QKeyCombination> goToByKeys(const QString& name) {
    QStringList path{name};
    for (;;) {
      const MenuEntry* e = nullptr;
      for (const MenuEntry& m : mainMenuTree())
        if (path.first() == QLatin1String(m.name)) e = &m;
      if (!e || !*e->parent) break;
      path.prepend(QString::fromUtf8(e->parent));
    }
    const QKeyCombination enter(Qt::Key_Return);
    QMenuBar* bar = f->menuBar();
    QAction* title = f->menuAction(path.first());
    const QKeySequence letter = QKeySequence::mnemonic(title->text());
    if (path.size() == 1 && !letter.isEmpty()) return letter[0];
    if (letter.isEmpty()) {
      // A title without a letter: the bar opened by another, the arrows along it.
      stroke(Qt::Key_F, Qt::AltModifier);
      for (int i = 0; i < bar->actions().size() && bar->activeAction() != title; ++i) stroke(Qt::Key_Left);
      if (bar->activeAction() != title || path.size() > 1) return std::nullopt;
      return enter;
    }
    stroke(letter[0].key(), Qt::AltModifier);
    for (int level = 1; level < path.size(); ++level) {
      QMenu* m = f->menu(path[level - 1]);
      QAction* want = f->menuAction(path[level]);
      if (!QTest::qWaitFor([&] { return m->isVisible(); }, kActivationMs)) return std::nullopt;
      for (int i = 0; i <= m->actions().size() && m->activeAction() != want; ++i) stroke(Qt::Key_Down);
      if (m->activeAction() != want) return std::nullopt;
      if (level + 1 < path.size()) stroke(Qt::Key_Right);
    }
    return enter;
  }
  // Closes whatever menu the keys left open.
  void closeMenus() {
    // (Esc is sent only to a menu: in the main window's box it ends the program.)
    for (int i = 0; i < 8 && (QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(QApplication::focusWidget()));
         ++i)
      stroke(Qt::Key_Escape);
  }
};

// Entries that end the program, leave the main window or change what
// every later entry may do.
const char* const kNotChosen[] = {"mnuEND", "mnuDel", "mnuDiscard", "makeSC", "mnuenddoc", "mnuFbt"};

// The top-level menu an entry is in (a command on the bar is its own), and
// whether the entry or a menu above it is kept out of sight.
const MenuEntry* topMenuOf(const char* name, bool* hidden = nullptr) {
  const MenuEntry* e = nullptr;
  for (const MenuEntry& m : mainMenuTree())
    if (qstrcmp(m.name, name) == 0) e = &m;
  if (hidden && e) *hidden = *hidden || (e->flags & kMenuHidden);
  return e && *e->parent ? topMenuOf(e->parent, hidden) : e;
}
// The walk runs the main menu's entries a top-level menu at a time, each in
// a test of its own: the menus on the bar that hold an entry it chooses.
std::vector<std::string> chosenMenus() {
  std::vector<std::string> out;
  for (const MenuEntry& m : mainMenuTree()) {
    if (m.flags & (kMenuSeparator | kMenuSubmenu | kMenuNoCommand) || (!*m.parent && !(m.flags & kMenuTopCommand)) ||
        std::any_of(std::begin(kNotChosen), std::end(kNotChosen), [&](const char* n) { return qstrcmp(m.name, n) == 0; }))
      continue;
    bool hidden = false;
    const MenuEntry* top = topMenuOf(m.name, &hidden);
    if (top && !hidden && std::find(out.begin(), out.end(), top->name) == out.end()) out.push_back(top->name);
  }
  return out;
}

// The main window itself, and the ways the program opens windows other than
// by its menu: each a test of TabWalkOtherwise.
const char* const kRoutes[] = {"main", "start", "postcards", "no results file", "reference file"};

// The windows the walk must reach, by name or caption, and how: the
// top-level menu of the main window, an entry of it (of a menu walked in
// parts, below), or a route above. Those opened from other windows above
// all.
const std::pair<const char*, const char*> kMustReach[] = {
    {"start", "ようこそvokカルク"},
    {"start", "項目区切りの設定"},
    {"mnuFE", "frmSRCH"},
    {"mnuTEL", "frmTEL"},
    {"no results file", "frmKEKF"},
    {"mnuKEKKA", "frmKEKKA"},
    {"mnuDIST", "frmBMP"},
    {"mnuGMEAN", "frmHelp"},
    {"mnuGMEAN", "結果読み上げ"},
    {"reference file", "MDIForm1"},
    {"mnuSrial", "frmHOKAN"},
    {"mnuWhite", "frmJAPAN"},
    {"mnuFdsp", "frmFDSP"},
    {"postcards", "FrmHAGAKItate"},
};

// The top-level menus whose entries are walked in so many tests, each
// taking its share of them in their order on the menu, and what a part
// after the first finds that the entries before it leave: the whole walk of
// the statistics menu's windows took up to two CPU-seconds under the
// sanitizers. Its group means' run (item 2 by the groups of item 3, as the
// walk runs it from the group means' window) writes the results file that
// the later entries find, the results viewer's above all (with none, that
// entry asks for a folder: the route "no results file").
struct SplitMenu {
  const char* menu;
  int parts;
  void (*leftBefore)(Program&);
};
void groupMeansResults(Program& p) {
  GroupMeansRequest r = groupMeansRange(p);
  r.grpItem = 3;
  r.folder = p.appDir;
  r.fresh = true;
  ASSERT_EQ(groupMeans(p, r, {}).end, AnalysisEnd::Done);
}
const SplitMenu kSplitMenus[] = {{"mnuSTAT", 2, groupMeansResults}};

// A top-level menu, or a part of one, walked by a test.
struct MenuPart {
  std::string menu;
  int part = 0, parts = 1;
  void (*leftBefore)(Program&) = nullptr;
};
void PrintTo(const MenuPart& m, std::ostream* os) { *os << m.menu << ' ' << m.part + 1 << '/' << m.parts; }
std::vector<MenuPart> chosenMenuParts() {
  std::vector<MenuPart> out;
  for (const std::string& menu : chosenMenus()) {
    const SplitMenu* split = nullptr;
    for (const SplitMenu& s : kSplitMenus)
      if (menu == s.menu) split = &s;
    if (!split) out.push_back({menu});
    for (int part = 0; split && part < split->parts; ++part) out.push_back({menu, part, split->parts, split->leftBefore});
  }
  return out;
}

// The walk of every window, in parts: the data file the windows work on,
// with the cell on item 2, a number, as the tallies want it.
class EveryWindow : public TabWalk {
 protected:
  void SetUp() override {
    TabWalk::SetUp();
    // Item 3 holds group numbers; eight records make a series long enough to smooth.
    open({4, 6, 3, 3}, {"0001alpha 12 1", "0002beta  56 2", "0003gamma 9  1", "0004delta 23 2", "0005eps   7  1",
                        "0006zeta  31 2", "0007eta   18 1", "0008theta 44 2"});
    p.talkLevel = 1;
    p.talkInterval = 0;
    for (int i = 0; i < 3 && p.store.curItem < 2; ++i) key(Qt::Key_Right);
    ASSERT_EQ(p.store.curItem, 2);
    for (QWidget* w : QApplication::topLevelWidgets()) kept_.insert(w);
    walked.insert(nameOf(f));
  }
  void TearDown() override {
    // The windows the walk opened go with it.
    QList<QPointer<QWidget>> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!kept_.contains(w) && !w->parentWidget()) opened << w;
    for (const QPointer<QWidget>& w : opened) delete w.data();
    QApplication::processEvents();
    TabWalk::TearDown();
  }
  // The faults found, but those by design; and each window this part must
  // reach that it did not: by its route or menu, or by one of the entries
  // it takes.
  void failOnFaults(const std::string& part, const QStringList& entries = {}) {
    RecordProperty("walked", QStringList(walked.values()).join(u' ').toStdString());
    for (const auto& [by, name] : kMustReach)
      if ((part == by || entries.contains(QString::fromUtf8(by))) && !walked.contains(QString::fromUtf8(name)))
        faults.push_back({QString(), QString::fromUtf8(name), QString(), QString(), QStringLiteral("not reached"), {}});
    for (const Fault& fault : faults)
      if (!listed(fault)) ADD_FAILURE() << fault.text().toStdString();
  }

 private:
  QSet<QWidget*> kept_;
};

class TabWalkOfAMenu : public EveryWindow, public ::testing::WithParamInterface<MenuPart> {};

// Each entry of one top-level menu (or of its part) chosen by its keys, and
// every window it opens walked, and the windows those open.
TEST_P(TabWalkOfAMenu, EveryWindowWalkedAndHeardBothWays) {
  const MenuPart& menu = GetParam();
  QStringList entries;
  for (const QString& name : f->menuNames()) {
    // An entry of a menu kept out of sight is no entry the user can choose.
    const MenuEntry* top = topMenuOf(name.toUtf8().constData());
    if (top && top->name == menu.menu) entries << name;
  }
  const auto share = [&](int part) { return static_cast<int>(entries.size()) * part / menu.parts; };
  entries = entries.mid(share(menu.part), share(menu.part + 1) - share(menu.part));
  if (menu.part > 0) {
    menu.leftBefore(p);
    ASSERT_FALSE(HasFatalFailure());
    QApplication::processEvents();
  }
  int chosenEntries = 0;
  for (const QString& name : entries) {
    if (f->menuWiring(name) != Wiring::Command ||
        std::any_of(std::begin(kNotChosen), std::end(kNotChosen), [&](const char* n) { return name == QLatin1String(n); }) ||
        !reachableByKeys(name))
      continue;
    QAction* a = f->menuAction(name);
    if (!a->isEnabled() || !a->isVisible()) continue;
    ++chosenEntries;
    // The reading menu's entries change how the program speaks: each
    // window is heard with speech on, by the clipboard.
    p.talkLevel = 1;
    p.talkInterval = 0;
    p.talkOut = 0;
    box()->setFocus();
    QApplication::processEvents();
    bool chosen = false;
    const QMetaObject::Connection c = QObject::connect(a, &QAction::triggered, [&chosen] { chosen = true; });
    if (const std::optional<QKeyCombination> k = goToByKeys(name))
      openFrom(f, name, 1, [this, k] { return stroke(k->key(), k->keyboardModifiers()); });
    QObject::disconnect(c);
    closeMenus();
    if (!chosen) faults.push_back({name, nameOf(f), QStringLiteral("menu"), a->text(), QStringLiteral("not chosen"), {}});
    box()->setFocus();
  }
  EXPECT_GT(chosenEntries, 0) << "no entry of the menu can be chosen";
  failOnFaults(menu.menu, entries);
}

INSTANTIATE_TEST_SUITE_P(TheMainMenus, TabWalkOfAMenu, ::testing::ValuesIn(chosenMenuParts()),
                         [](const ::testing::TestParamInfo<MenuPart>& i) {
                           return i.param.parts == 1 ? i.param.menu : i.param.menu + std::to_string(i.param.part);
                         });

// The main window itself, and the windows the program opens other than by
// its menu, each walked the same way.
class TabWalkOtherwise : public EveryWindow, public ::testing::WithParamInterface<std::string> {};

TEST_P(TabWalkOtherwise, EveryWindowWalkedAndHeardBothWays) {
  const std::string route = GetParam();
  box()->setFocus();
  QApplication::processEvents();
  if (route == "main") {
    for (const bool back : {false, true}) walk(f, QStringLiteral("main window"), back);
    // A window to reach is looked for where the walk goes.
    const std::vector<std::string> menus = chosenMenus();
    const auto named = [](const char* by) { return [by](const char* n) { return qstrcmp(n, by) == 0; }; };
    for (const auto& [by, name] : kMustReach) {
      // A menu of the walk, or an entry of one that the walk does not leave out.
      bool hidden = false;
      const MenuEntry* top = topMenuOf(by, &hidden);
      const bool walkedEntry = top && !hidden && std::count(menus.begin(), menus.end(), top->name) &&
                               std::none_of(std::begin(kNotChosen), std::end(kNotChosen), named(by));
      EXPECT_TRUE(walkedEntry || std::any_of(std::begin(kRoutes), std::end(kRoutes), named(by)))
          << name << " is to be reached by " << by << ", which the walk does not take";
    }
  } else if (route == "start") {
    // The start window as the program starts.
    openFrom(f, QStringLiteral("start"), 1, [&] {
      FrmLunch* lunch = FrmLunch::instance(p);
      lunch->show();
      lunch->activateWindow();
      lunch->Command2->setFocus(Qt::OtherFocusReason);
      return SIZE_MAX;
    });
  } else if (route == "postcards") {
    // The postcards of the label run.
    openFrom(f, QStringLiteral("postcards"), 1, [&] {
      p.postal->showPostcards({1, 1, 1, 0});
      return SIZE_MAX;
    });
  } else if (route == "no results file") {
    // The results viewer's entry with no results file: the folder chooser.
    openFrom(f, QStringLiteral("no results file"), 1, [&] {
      const QDir dir(p.appDir);
      for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(QStringLiteral("KEKKA.TXT"), Qt::CaseInsensitive) == 0) QFile::remove(dir.filePath(name));
      if (const std::optional<QKeyCombination> k = goToByKeys(QStringLiteral("mnuKEKKA")))
        return stroke(k->key(), k->keyboardModifiers());
      return SIZE_MAX;
    });
  } else if (route == "reference file") {
    // A reference window inside its parent's work area, walked with a file
    // in it.
    const ItemLayout L = makeLayout({4, 6});
    const QString ref = tp.path(QStringLiteral("ref.txt"));
    writeDataFile(ref, L, recordBytes(L, {"1", "abc"}) + recordBytes(L, {"2", "def"}));
    auto* chooser = install(p.files, std::make_unique<RecordingWindows>());
    chooser->onChooser = [this, ref](const ChooserRequest&) {
      if (refFileacs(p, ref) == RefResult::Added) return;
      p.opMode.clear();
      p.refs.refStatus = QStringLiteral("tyusi");
    };
    openFrom(f, QStringLiteral("reference file"), kDepth, [this] {
      f->menuAction(QStringLiteral("mnuREFadd"))->trigger();
      return SIZE_MAX;
    });
  } else {
    FAIL() << "no such route: " << route;
  }
  closeMenus();
  failOnFaults(route);
}

INSTANTIATE_TEST_SUITE_P(TheRoutes, TabWalkOtherwise,
                         ::testing::ValuesIn(std::vector<std::string>(std::begin(kRoutes), std::end(kRoutes))),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// ---------------------------------------------------------------------
// Returns to the main window, and the one-line input box, walked as above.

// The windows a test opened go with it.
class OpenedWindows {
 public:
  OpenedWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) kept_.insert(w);
  }
  ~OpenedWindows() {
    QList<QPointer<QWidget>> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!kept_.contains(w) && !w->parentWidget()) opened << w;
    for (const QPointer<QWidget>& w : opened) delete w.data();
    QApplication::processEvents();
  }

 private:
  QSet<QWidget*> kept_;
};

// Esc in a window opened from the main window (or its close box, where it
// has no Esc) brings the user back to the input box, which says so once, as
// the last words heard. A test of its own for each window: each opens it
// over its own main window.
struct EscCase {
  const char* name;  // the menu entry, or the key that opens the window
  const char* window;
  bool closeBox = false;  // closed by the window manager's close, not Esc
};
class EscBackToTheMainWindow : public TabWalk, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscBackToTheMainWindow, EscFromAWindowOverTheMainWindowIsHeardOnceBack) {
  const EscCase& c = GetParam();
  open({4, 6}, {"0001alpha", "0002beta"});
  const OpenedWindows opened;
  p.talkLevel = 1;
  p.talkInterval = 0;
  p.talkOut = 0;
  // What the clip viewer shows.
  writeBytes(clipFilePath(p), clipBytes(1, 2, {"ab", "cd"}));
  closeMenus();
  box()->setFocus();
  settle();
  if (QString(c.name) == QLatin1String("F3")) {
    stroke(Qt::Key_F3);
  } else {
    const std::optional<QKeyCombination> k = goToByKeys(QString::fromUtf8(c.name));
    ASSERT_TRUE(k) << c.name << ": its menu keys do not reach it";
    stroke(k->key(), k->keyboardModifiers());
  }
  QWidget* w = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        w = QApplication::activeWindow();
        return w && w->objectName() == QLatin1String(c.window);
      },
      kWaitMs))
      << c.name << ": the window did not come up";
  settle();
  spoken.clear();
  if (c.closeBox)
    w->close();
  else
    stroke(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, kWaitMs)) << c.name << ": it did not close";
  // The window manager gives the keyboard back to the main window.
  if (!f->isActiveWindow()) f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, kWaitMs)) << c.name;
  settle();
  EXPECT_EQ(QApplication::focusWidget(), box()) << c.name;
  const QString back = QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  ASSERT_FALSE(spoken.isEmpty()) << c.name << ": the return is silent";
  EXPECT_TRUE(spoken.last().startsWith(back)) << c.name << ": " << spoken.join(u'|').toStdString();
  EXPECT_EQ(spoken.filter(back).size(), 1) << c.name << ": " << spoken.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(TabWalk, EscBackToTheMainWindow,
                         ::testing::Values(EscCase{"F3", "frmSRCH"}, EscCase{"mnuREPLACE", "frmREPLACE"},
                                           EscCase{"mnuT", "frmT"}, EscCase{"mnuFIWAKE", "frmFRIWAKE"},
                                           EscCase{"mnuSPLIT", "frmSPLIT"}, EscCase{"mnuFLN", "frmFLN"},
                                           EscCase{"mnuItemList", "frmItemList"}, EscCase{"mnuCSV", "frmCSV"},
                                           EscCase{"mnuWPF", "frmWPC"}, EscCase{"mnuRESAS", "formHOZON"},
                                           EscCase{"mnuLAY", "frmLAYOUT"}, EscCase{"mnuZIPtoAD", "frmZIPtoAD"},
                                           EscCase{"mnuFOMULA", "frmFOMULA"}, EscCase{"mnuCd", "frmDISPclip", true}),
                         [](const ::testing::TestParamInfo<EscCase>& i) { return std::string(i.param.name); });

// A window that says its result as it goes (the CSV export's end): the
// result is heard, and the return after it, as the last words. With an
// interval set, the return waits for the interval after the run's words
// rather than being dropped by it.
TEST_F(TabWalk, TheReturnComesAfterTheResultAWindowSaysAsItGoes) {
  open({4, 6}, {"0001alpha", "0002beta"});
  const OpenedWindows opened;
  p.talkLevel = 1;
  p.talkOut = 0;
  const QString result = QStringLiteral("作業終了しました");
  const QString back = QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  const struct {
    double interval;
    // Under an interval the run's start (the focus it moves to ｷｬﾝｾﾙ, said)
    // holds its result back: only the return is checked there.
    bool resultHeard;
  } cases[] = {
      {0.0, true},
      // The test's clock steps a second at each reading: an interval of
      // several seconds spans the steps of the run and the return.
      {5.0, false},
  };
  for (const auto& c : cases) {
    p.talkInterval = c.interval;
    box()->setFocus();
    settle();
    const std::optional<QKeyCombination> k = goToByKeys(QStringLiteral("mnuCSV"));
    ASSERT_TRUE(k) << "the export's menu keys do not reach it";
    stroke(k->key(), k->keyboardModifiers());
    QWidget* w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          w = QApplication::activeWindow();
          return w && w->objectName() == QLatin1String("frmCSV");
        },
        kWaitMs))
        << c.interval << ": the export did not come up";
    settle();
    spoken.clear();
    now += 2 * c.interval;  // the opening's words are heard out before the run
    stroke(Qt::Key_Return);  // 実行, which has the focus
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, kWaitMs)) << c.interval << ": the run left it open";
    if (!f->isActiveWindow()) f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kWaitMs)) << c.interval;
    settle();
    const QString heard = spoken.join(u'|');
    EXPECT_TRUE(!spoken.isEmpty() && spoken.last().startsWith(back)) << c.interval << ": " << heard.toStdString();
    EXPECT_EQ(spoken.filter(back).size(), 1) << c.interval << ": " << heard.toStdString();
    if (c.resultHeard) EXPECT_GE(heard.indexOf(result), 0) << c.interval << ": " << heard.toStdString();
  }
}

// Esc in a window opened over another window of the program (the item list
// from the input box by Ctrl+L, an element's dialog from the layout
// designer) brings the user back there, heard by the control that has the
// focus, as the last words.
TEST_F(TabWalk, EscBackToAWindowOfTheProgramIsHeardThere) {
  open({4, 6}, {"0001alpha", "0002beta"});
  const OpenedWindows opened;
  p.talkLevel = 1;
  p.talkInterval = 0;
  p.talkOut = 0;
  // The window manager gives the keyboard back to the window that was under
  // the one that went.
  auto heardBack = [&](const char* what, QWidget* under, QWidget* over) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !over->isVisible(); }, kWaitMs)) << what << ": Esc left it open";
    if (!under->isActiveWindow()) under->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(under, kWaitMs)) << what;
    settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == under) << what << ": the focus is at " << nameOf(focus).toStdString();
    if (spoken.isEmpty()) {
      ADD_FAILURE() << what << ": the return is silent";
      return;
    }
    EXPECT_TRUE(names(spoken.last(), focus)) << what << ": " << spoken.join(u'|').toStdString();
  };
  auto waitActive = [](const char* name) -> QWidget* {
    QWidget* w = nullptr;
    const bool up = QTest::qWaitFor(
        [&] {
          w = QApplication::activeWindow();
          return w && w->objectName() == QLatin1String(name);
        },
        kWaitMs);
    return up ? w : nullptr;
  };

  // The item list, modal over the input box: each step runs inside the
  // wait of the box under it.
  bool listed = false;
  QTimer::singleShot(0, [&] {
    QWidget* tin = waitActive("frmTin");
    if (!tin) {
      ADD_FAILURE() << "the input box did not come up";
      return;
    }
    settle();
    QTimer::singleShot(0, [&] {
      QWidget* list = waitActive("frmItemList");
      listed = list != nullptr;
      if (!list) return;
      settle();
      spoken.clear();
      stroke(Qt::Key_Escape);
    });
    stroke(Qt::Key_L, Qt::ControlModifier);
    if (listed) heardBack("the item list", tin, existingWindow<frmItemList>(p));
    stroke(Qt::Key_Escape);
  });
  vok::inputTin(p, QStringLiteral("並べ替えの項目番号を入力してください"), QStringLiteral("項目番号"), QStringLiteral("1"));
  EXPECT_TRUE(listed) << "Ctrl+L in the input box did not list the items";

  // An element's dialog over the layout designer.
  if (!f->isActiveWindow()) f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, kWaitMs));
  box()->setFocus();
  settle();
  const std::optional<QKeyCombination> k = goToByKeys(QStringLiteral("mnuLAY"));
  ASSERT_TRUE(k) << "the layout designer's menu keys do not reach it";
  stroke(k->key(), k->keyboardModifiers());
  auto* layout = dynamic_cast<frmLAYOUT*>(waitActive("frmLAYOUT"));
  ASSERT_TRUE(layout) << "the layout designer did not come up";
  // Gone before the other windows, with the dialogs it owns.
  const std::unique_ptr<frmLAYOUT> designer(layout);
  settle();
  layout->mnuItems->actions().value(1)->trigger();
  QWidget* element = waitActive("frmI");
  ASSERT_TRUE(element) << "the item's dialog did not come up";
  settle();
  spoken.clear();
  stroke(Qt::Key_Escape);
  heardBack("the item's dialog", layout, element);
}

// The one-line input box, asked by a caller that says its question first
// and by one that does not: opened, walked both ways and heard as every
// window is.
TEST_F(TabWalk, TheInputBoxIsWalkedAndHeardWhoeverAsks) {
  open({4, 6}, {"0001alpha", "0002beta"});
  const OpenedWindows opened;
  p.talkLevel = 1;
  p.talkInterval = 0;
  p.talkOut = 0;
  const QString message = QStringLiteral("移動平均ためのポイント数を入力してください");
  const std::pair<const char*, std::function<void()>> callers[] = {
      {"a caller that says nothing first", [] {}},
      {"a caller that says the question", [this, message] { talkActive(p, p.talkKuten + message); }},
  };
  for (const auto& [caller, before] : callers) {
    box()->setFocus();
    settle();
    walked.remove(QStringLiteral("frmTin"));
    openFrom(f, QString::fromUtf8(caller), kDepth, [this, message, before = before] {
      before();
      vok::inputTin(p, message, QStringLiteral("ポイント数の入力"), QStringLiteral("3"));
      return SIZE_MAX;
    });
    EXPECT_TRUE(walked.contains(QStringLiteral("frmTin"))) << caller;
  }
  for (const Fault& fault : faults)
    if (!listed(fault)) ADD_FAILURE() << fault.text().toStdString();
}

// ---------------------------------------------------------------------
// Windows left from their own menu bar by its keys for a window over them
// (one that comes with a message box first, a modal one), and the main
// window left for a window that stays behind it: on the return the
// keyboard is on a control of theirs, which is heard, and each is walked
// again both ways from there.
class ReturnWalk : public TabWalk {
 protected:
  // The return to window: where its focus is, heard as a stop from mark on,
  // then the window walked both ways.
  void walkBack(QWidget* window, const QString& via, size_t mark) {
    if (!QTest::qWaitForWindowActive(window, kActivationMs)) {
      faults.push_back({via, nameOf(window), QStringLiteral("back"), QString(), QStringLiteral("not active"), {}});
      return;
    }
    settle();
    QWidget* at = QApplication::focusWidget();
    if (!tabStops(window).contains(at))
      faults.push_back({via, nameOf(window), QStringLiteral("back"), nameOf(at), QStringLiteral("no stop"), {}});
    hearKey(mark, SIZE_MAX, via, window, QStringLiteral("back"), at, true);
    for (const bool back : {false, true}) walk(window, via, back);
  }
  // A key that closes the window it is struck in; the window manager hands
  // the keyboard to back, where the key comes up.
  void strikeClosing(Qt::Key key, QWidget* back) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_TRUE(at);
    QTest::keyPress(at, key);
    if (!back->isActiveWindow()) back->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(back, kActivationMs));
    QTest::keyRelease(QApplication::focusWidget(), key);
  }
  void failOnFaults() {
    for (const Fault& fault : faults)
      if (!listed(fault)) ADD_FAILURE() << fault.text().toStdString();
  }
};

TEST_F(ReturnWalk, TheMainWindowAfterTheMap) {
  // Too few items for the 47 prefectures: the map comes with its message,
  // the platform's own box, answered by Enter.
  open({4, 6, 3, 3}, {"0001alpha 12 1", "0002beta  56 2"});
  p.talkLevel = 1;
  p.talkInterval = 0;
  Outside real;
  fakeOutside(p).onMessage = [&](const QString& text, const QString& title) {
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isActiveWindow(); },
                                  kActivationMs));
      frmJAPAN* map = frmJAPAN::existing(p);
      ASSERT_TRUE(map);
      strikeClosing(Qt::Key_Return, map);
    });
    real.plainMessage(text, title);
  };
  const QString via = QStringLiteral("白地図");
  const std::optional<QKeyCombination> k = goToByKeys(QStringLiteral("mnuWhite"));
  ASSERT_TRUE(k);
  size_t mark = ear->log.size();
  const size_t released = stroke(k->key(), k->keyboardModifiers());
  frmJAPAN* map = frmJAPAN::existing(p);
  ASSERT_TRUE(map);
  visit(map, via, kDepth, mark, released);
  map->Text1->setFocus();
  settle();
  mark = ear->log.size();
  strikeClosing(Qt::Key_Escape, f);
  walkBack(f, via + QStringLiteral(" > Esc"), mark);
  failOnFaults();
}

// A reference window, reached from the main menu's keys, is walked by Tab
// to 戻る, which Enter presses: the reference window stays open behind the
// main window, whose input box has the keyboard and says so.
TEST_F(ReturnWalk, TheMainWindowAfterTheReferenceWindowsReturn) {
  open({4, 6}, {"0001alpha", "0002beta"});
  p.talkLevel = 1;
  p.talkInterval = 0;
  const ItemLayout L = makeLayout({4, 6});
  const QString ref = tp.path(QStringLiteral("ref.txt"));
  writeDataFile(ref, L, recordBytes(L, {"1", "abc"}) + recordBytes(L, {"2", "def"}));
  auto* chooser = install(p.files, std::make_unique<RecordingWindows>());
  chooser->onChooser = [this, ref](const ChooserRequest&) { EXPECT_EQ(refFileacs(p, ref), RefResult::Added); };
  const std::optional<QKeyCombination> k = goToByKeys(QStringLiteral("mnuREFadd"));
  ASSERT_TRUE(k);
  stroke(k->key(), k->keyboardModifiers());
  MDIForm1* m = MDIForm1::current(p);
  ASSERT_TRUE(m && m->refForm(1));
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, kActivationMs));
  settle();
  QPushButton* back = m->refForm(1)->Command2;
  const QString via = QStringLiteral("追加・表示 > 戻る");
  for (int i = 0; i <= tabStops(m).size() && QApplication::focusWidget() != back; ++i) {
    const size_t mark = ear->log.size();
    const size_t released = stroke(Qt::Key_Tab);
    hearKey(mark, released, via, m, QStringLiteral("Tab"), QApplication::focusWidget(), true);
  }
  ASSERT_EQ(QApplication::focusWidget(), back) << "Tab did not reach 戻る";
  const size_t mark = ear->log.size();
  strikeClosing(Qt::Key_Return, f);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), box());
  walkBack(f, via, mark);
  EXPECT_TRUE(m->isVisible()) << "the reference window did not stay open";
  failOnFaults();
  MDIForm1::unloadAll(p);
  settle();
}

TEST_F(ReturnWalk, TheGroupGraphsAfterTheSaveWindow) {
  open({4, 6, 3, 3}, {"0001alpha 12 1", "0002beta  56 2", "0003gamma 9  1", "0004delta 23 2"});
  p.talkLevel = 1;
  p.talkInterval = 0;
  // Item 2 by the groups of item 3.
  p.store.curItem = 2;
  GroupMeansRequest r = groupMeansRange(p);
  r.grpItem = 3;
  r.folder = tp.dir.path();
  r.fresh = true;
  const GroupMeansRun run = groupMeans(p, r, {});
  ASSERT_EQ(run.end, AnalysisEnd::Done);
  drawGroupDistributions(p, run.handOvers);
  focusGroupDistributions(p);
  MDIForm1* m = MDIForm1::current(p);
  ASSERT_TRUE(m);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, kActivationMs));
  for (const bool save : {false, true}) {
    const QString via = save ? QStringLiteral("ｸﾞﾗﾌ保存 > 実行") : QStringLiteral("ｸﾞﾗﾌ保存 > ｷｬﾝｾﾙ");
    // Alt, Right along the bar to ｸﾞﾗﾌ保存, Enter: the save window, modal.
    QMenuBar* bar = m->menuBar();
    stroke(Qt::Key_Alt, Qt::AltModifier);
    for (int i = 0; i < bar->actions().size() && (!bar->activeAction() || bar->activeAction()->objectName() != QLatin1String("mnuBSAVE")); ++i)
      stroke(Qt::Key_Right);
    ASSERT_TRUE(bar->activeAction());
    ASSERT_EQ(bar->activeAction()->objectName(), QStringLiteral("mnuBSAVE"));
    size_t mark = ear->log.size();
    bool answered = false;
    QTimer::singleShot(0, [&] {
      frmBMP* b = frmBMP::existing(p);
      ASSERT_TRUE(b);
      ASSERT_TRUE(QTest::qWaitForWindowActive(b, kActivationMs));
      answered = true;
      visit(b, via, kDepth, mark, SIZE_MAX);
      if (save) b->Text1->setText(tp.dir.path() + QStringLiteral("/graph.bmp"));
      (save ? b->Command1 : b->Command2)->setFocus(Qt::TabFocusReason);
      settle();
      mark = ear->log.size();
      strikeClosing(Qt::Key_Return, m);
    });
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(answered);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    walked.remove(nameOf(m));
    walkBack(m, via, mark);
  }
  failOnFaults();
  MDIForm1::unload(p, true);
  settle();
  delete frmBMP::existing(p);
  groupDistSet(p) = {};
}

}  // namespace
}  // namespace vok::test
