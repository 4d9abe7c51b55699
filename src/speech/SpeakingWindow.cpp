#include "speech/SpeakingWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/Clock.h"
#include "platform/Foreground.h"
#include "platform/KeyRepeat.h"
#include "platform/KeyRoute.h"
#include "speech/AnnouncementCount.h"
#include "speech/CellSpeech.h"
#include "speech/DueWords.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {
Qt::KeyboardModifiers plainMods(const QKeyEvent* e) {
  return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
bool isCellKey(const QKeyEvent* e) {
  return plainMods(e) == Qt::AltModifier && (e->key() == Qt::Key_N || e->key() == Qt::Key_M);
}
// A usable button of the window whose access key is the letter, or a
// label whose access key takes the focus to its control.
bool hasAccessKey(const QWidget* window, int key) {
  const QKeySequence wanted(Qt::ALT | static_cast<Qt::Key>(key));
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == wanted) return true;
  for (const QLabel* l : window->findChildren<QLabel*>())
    if (l->buddy() && l->isVisible() && l->buddy()->isEnabled() && QKeySequence::mnemonic(l->text()) == wanted)
      return true;
  return false;
}

// Marks a control this helper already watches.
const char* const kWatched = "vokSpeakingWatched";

// Tab and Shift+Tab (Ctrl with them too) leave a grid for the next or
// previous control whatever cell is current: a grid that kept them for its
// cells would hold a keyboard user inside it with nothing said.
bool isGridTab(const QWidget* w, const QKeyEvent* e) {
  if (!qobject_cast<const QAbstractItemView*>(w) || (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) return false;
  return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
}
bool backwards(const QKeyEvent* e) { return e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier); }
// The control that Tab (or Shift+Tab) reaches from w in its window, as the
// focus chain orders them; null when w is the only one.
QWidget* tabNeighbour(QWidget* w, bool next) {
  QWidget* top = w->window();
  for (QWidget* c = next ? w->nextInFocusChain() : w->previousInFocusChain(); c && c != w;
       c = next ? c->nextInFocusChain() : c->previousInFocusChain()) {
    if (c->window() != top || c->focusProxy() || !(c->focusPolicy() & Qt::TabFocus)) continue;
    if (c->isVisibleTo(top) && c->isEnabled()) return c;
  }
  return nullptr;
}
// The name a control is read by, as the user sees it: its accessible
// name, or the label that names it (whose buddy it is), without the label's
// colon; "" for a control nothing names.
QString controlName(const QWidget* w) {
  if (!w->accessibleName().isEmpty()) return w->accessibleName();
  for (const QLabel* l : w->window()->findChildren<QLabel*>()) {
    if (l->buddy() != w) continue;
    QString t = shownCaption(l->text()).trimmed();
    if (t.endsWith(u':') || t.endsWith(u'：')) t.chop(1);
    return t;
  }
  return QString();
}

// What a control is and holds, said when the window's own focus handling
// said nothing: every stop of a Tab walk is heard. A named control is heard
// as the program's own sentences name one: its name, its kind, then what it
// holds ("ﾃﾞｰﾀのある記録番号､ﾃｷｽﾄﾎﾞｯｸｽ､1").
QString plainDescription(const Program& p, QWidget* w) {
  const QString none;
  const QString name = controlName(w);
  auto named = [&](const QString& kind, const QString& content) {
    QString s = name + p.talkTouten + kind;
    if (!content.isEmpty()) s += p.talkTouten + p.talkMark[2] + content;
    return s;
  };
  auto kindOf = [&]() -> QString {
    if (qobject_cast<QCheckBox*>(w)) return kCheckBoxWord;
    if (qobject_cast<QRadioButton*>(w)) return kOptionWord;
    if (qobject_cast<QAbstractButton*>(w)) return kButtonWord;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
      return kTextBoxWord;
    return none;
  };
  const QString kind = kindOf();
  if (!kind.isEmpty()) {
    TalkSOptions o;
    o.optionButtons = true;
    if (kind == kOptionWord) {
      auto* r = static_cast<QRadioButton*>(w);
      return (r->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p.talkTouten +
             shownCaption(r->text()) + kind;
    }
    if (kind == kTextBoxWord && !name.isEmpty()) return named(kind, controlText(w).value_or(QString()));
    return describeControl(p, w, kind, o).value_or(kind);
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    const QString word = QStringLiteral("ｺﾝﾎﾞﾎﾞｯｸｽ");
    return name.isEmpty() ? c->currentText() + p.talkTouten + word : named(word, c->currentText());
  }
  if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
    const QString item = v->currentIndex().data().toString();
    const QString word = qobject_cast<QTableView*>(w)  ? QStringLiteral("ｸﾞﾘｯﾄﾞ")
                         : qobject_cast<QListView*>(w) ? QStringLiteral("ﾘｽﾄﾎﾞｯｸｽ")
                                                       : QStringLiteral("ﾂﾘｰ");
    return name.isEmpty() ? item + p.talkTouten + word : named(word, item);
  }
  const QString word = qobject_cast<QAbstractScrollArea*>(w) ? QStringLiteral("ﾋﾟｸﾁｬｰﾎﾞｯｸｽ") : QString();
  if (!name.isEmpty()) return word.isEmpty() ? name : named(word, none);
  if (!w->toolTip().isEmpty()) return w->toolTip();
  return word.isEmpty() ? QStringLiteral("ｺﾝﾄﾛｰﾙ") : word;
}

// Grids the window does not watch leave by Tab through the toolkit's own
// focus chain.
void letGridsLeaveByTab(QWidget* window) {
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) v->setTabKeyNavigation(false);
}

// The control whose place was last told, while the keyboard stays there:
// an arrival is told once.
QPointer<QWidget> toldAt;

// Seen for the whole program before any window or control sees them: keys
// and the focus.
//
// The release of a key goes to the control that has the focus when the key
// comes up, which need not be where it went down: Tab and Shift+Tab release
// in the control they moved to. A release speaks only where its key was
// pressed and struck for itself; the others never reach a speaking
// window's controls, or their echo would cut what the press made heard (the
// name of the control Tab reached, a window's description on the press of
// its key).
//
// The focus: how many announcements had been made when it came to a
// control, before any handler of that focus ran, whichever was installed
// first.
class InputWatch : public QObject {
 public:
  using QObject::QObject;
  // Whether the user has brought the keyboard to a window and no window
  // has told where it is since: back from another program, as the toolkit
  // tells that the program was left (a moment after), or by the window
  // manager to any window, as the keyboard's route sees it (at once).
  bool backFromElsewhere() const { return away_ || arrivalsByUser() != toldReturns_; }
  void toldBack() {
    away_ = false;
    toldReturns_ = arrivalsByUser();
    toldAt = nullptr;
  }
  // The window took the key's press as its own: its release says nothing.
  void take(int key) {
    if (auto it = keys_.find(key); it != keys_.end() && it->down) it->taken = true;
  }
  unsigned long countAtFocus(const QWidget* w) const { return w == focusTo_ ? focusMark_ : announcementCount(); }
  // How many entries of the menu bars have been chosen (a menu's entry or
  // a title that is a command itself).
  unsigned long entriesChosen() const { return chosen_; }
  // How many had been chosen when the window's menu bar last took the
  // keyboard.
  unsigned long choicesBefore(const QWidget* window) const { return choicesAtBar_.value(window, chosen_); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::ApplicationStateChange && o == QCoreApplication::instance()) {
      // The keyboard left for another program: the window it comes back to
      // tells where it is, even at the control it was told at before.
      if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive) {
        away_ = true;
        toldAt = nullptr;
      }
      return false;
    }
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride) && o->isWidgetType()) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (isHeldRepeat(k)) {
        // A held key acts once where its press opened a window (or took the
        // keyboard to one), and once where it does one thing: its repeats
        // reach no control and no shortcut.
        const QWidget* control = keyControl(static_cast<QWidget*>(o));
        const auto held = keys_.constFind(k->key());
        const bool elsewhere =
            held == keys_.cend() || !held->pressedIn || held->pressedIn->window() != control->window();
        if (elsewhere || !repeatActs(k, control)) {
          e->accept();
          return true;
        }
        // A repeat the platform sends as a plain press goes on marked as
        // one, as the controls know a held key.
        if (t == QEvent::KeyPress && !k->isAutoRepeat()) {
          QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                          k->nativeModifiers(), k->text(), true, k->count(), k->device());
          again.setTimestamp(k->timestamp());
          QCoreApplication::sendEvent(o, &again);
          e->accept();
          return true;
        }
      }
    }
    if (t == QEvent::FocusIn && o->isWidgetType()) {
      focusTo_ = static_cast<QWidget*>(o);
      if (toldAt != focusTo_) toldAt = nullptr;
      focusMark_ = announcementCount();
      if (auto* bar = qobject_cast<QMenuBar*>(o)) {
        watchChoices(bar);
        choicesAtBar_[bar->window()] = chosen_;
      } else {
        beforeBar_.removeIf([](const auto& kept) { return !kept.value(); });
        beforeBar_[focusTo_->window()] = focusTo_;
      }
      return false;
    }
    if (t == QEvent::FocusOut && o->isWidgetType()) {
      handBackFromBar(static_cast<QWidget*>(o), static_cast<QFocusEvent*>(e)->reason());
      return false;
    }
    if (t == QEvent::ShortcutOverride && o->isWidgetType()) {
      // A key a shortcut takes (a menu entry's key that opens a window)
      // never comes as a press: where it was struck is known only here.
      auto* k = static_cast<QKeyEvent*>(e);
      Key& key = keys_[k->key()];
      if (!isHeldRepeat(k) && (!key.down || key.event != e)) {
        auto* w = static_cast<QWidget*>(o);
        key = Key{w, w, e, k->timestamp(), true, false, false, chordMods(k)};
        lastPressed_ = k->key();
      }
      return false;
    }
    if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool press = t == QEvent::KeyPress;
    Key& key = keys_[k->key()];
    // The same event passed on to a parent of the control it came to.
    const bool passedOn = key.down == press && e == key.event && k->timestamp() == key.time && key.at &&
                          w->isAncestorOf(key.at);
    if (passedOn) {
      key.at = w;
      return !press && key.stray && speaks(w, k->key());
    }
    if (press) {
      if (!k->isAutoRepeat()) {
        key = Key{w, w, e, k->timestamp(), true, false, false, chordMods(k)};
      } else {
        // A held key acts again where its repeats now land (a window it
        // opened): its release is heard there.
        key.pressedIn = w;
        key.at = w;
        key.event = e;
        key.time = k->timestamp();
        key.down = true;
      }
      lastPressed_ = k->key();
      if (auto* bar = qobject_cast<QMenuBar*>(w)) titleChosen(bar, k);
      return false;
    }
    // A chord is one stroke: its key comes up as it went down, though its
    // Shift or Ctrl came up first (a quick hand, a keyboard that sends the
    // four events at once), so that a chord that acts on its release acts.
    if (key.down && !k->isAutoRepeat() && !isModifierKey(k->key()) && chordMods(k) != key.mods)
      k->setModifiers((k->modifiers() & ~kChordMods) | key.mods);
    key.stray = stray(k, key, w);
    key.at = w;
    key.event = e;
    key.time = k->timestamp();
    if (!k->isAutoRepeat()) key.down = false;
    return key.stray && speaks(w, k->key());
  }

 private:
  struct Key {
    QPointer<QWidget> pressedIn;
    QPointer<QWidget> at;  // where the event is delivered now
    const QEvent* event = nullptr;
    quint64 time = 0;
    bool down = false;
    bool taken = false;
    bool stray = false;
    Qt::KeyboardModifiers mods;  // held as the key went down
  };
  static Qt::KeyboardModifiers chordMods(const QKeyEvent* k) { return k->modifiers() & kChordMods; }
  // The control a key goes to: the focus, while the event is on its way up
  // through the focus's parents.
  static const QWidget* keyControl(const QWidget* w) {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f)) ? f : w;
  }
  bool stray(const QKeyEvent* k, const Key& key, const QWidget* w) const {
    switch (k->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_Meta:
        return true;
      case Qt::Key_Shift:
        // Shift struck alone reads a box; held for another key it is not.
        return key.pressedIn != w || lastPressed_ != Qt::Key_Shift;
      default:
        // Pressed in another control still on the screen (Enter that moved
        // the focus on), or in a menu (the window its entry opened never
        // saw the press); a key whose window went with its press (Enter
        // that closed a box) acts where the keyboard is now.
        return key.taken ||
               (key.pressedIn != w && key.pressedIn &&
                (key.pressedIn->isVisible() || qobject_cast<const QMenu*>(key.pressedIn.data()) ||
                 qobject_cast<const QMenuBar*>(key.pressedIn.data())));
    }
  }
  // Counts the entries the bar's keys choose: a return from the bar after
  // one is the command's to speak of.
  void watchChoices(QMenuBar* bar) {
    if (bar->property(kChoicesWatched).toBool()) return;
    bar->setProperty(kChoicesWatched, true);
    connect(bar, &QMenuBar::triggered, this, [this] { ++chosen_; });
  }
  static constexpr const char* kChoicesWatched = "vokChoicesWatched";
  // A title that is a command itself, chosen by its key in the bar: it
  // runs before the bar gives the keyboard back.
  void titleChosen(const QMenuBar* bar, const QKeyEvent* k) {
    const bool choose = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space;
    const QAction* a = bar->activeAction();
    if (choose && a && !a->menu() && a->isEnabled()) ++chosen_;
  }
  // A menu bar the keyboard was in loses it with its window (an entry
  // that opened a modal box before the bar let the keyboard go, or the
  // window manager): the bar is out of its keyboard mode then and takes no
  // key, yet the window would give it the focus again on its return, where
  // every key goes to nothing, unheard. The window keeps the control the
  // bar took the keyboard from instead; its window is no longer active, so
  // nothing is said here.
  void handBackFromBar(QWidget* w, Qt::FocusReason why) {
    auto* bar = qobject_cast<QMenuBar*>(w);
    if (!bar || why != Qt::ActiveWindowFocusReason) return;
    QWidget* top = bar->window();
    const QPointer<QWidget> before = beforeBar_.value(top);
    if (!before || before->window() != top || !before->isVisible() || !before->isEnabled()) return;
    before->setFocus(Qt::OtherFocusReason);
  }
  // A control of a window that speaks and does not take every release. The
  // speaking window may be an inner one of a parent window (a reference
  // window inside its parent's work area): the nearest one around the
  // control is the one that hears its keys. Ctrl's release still reaches
  // an inner window's work area: it ends the area's Ctrl+Tab from window to
  // window there.
  static bool speaks(const QWidget* w, int key) {
    for (const QWidget* a = w; a; a = a->parentWidget()) {
      if (const auto* s = a->findChild<SpeakingWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return !s->everyRelease && (a->isWindow() || key != Qt::Key_Control);
      if (a->isWindow()) break;
    }
    return false;
  }
  QHash<int, Key> keys_;
  bool away_ = false;
  unsigned long toldReturns_ = 0;
  int lastPressed_ = 0;
  QPointer<QWidget> focusTo_;
  unsigned long focusMark_ = 0;
  unsigned long chosen_ = 0;
  QHash<const QWidget*, unsigned long> choicesAtBar_;
  // Each window's last focus outside its menu bar.
  QHash<const QWidget*, QPointer<QWidget>> beforeBar_;
};

InputWatch* inputWatch() {
  static QPointer<InputWatch> watch;
  if (!watch && QCoreApplication::instance()) {
    watch = new InputWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
  }
  return watch;
}

// A window of the program the user had been in went (the program hid it),
// and how many announcements other than due words had been made then, its
// farewell included: the window the user comes back to says where the
// focus is, unless something is said after.
struct Departure {
  bool pending = false;
  unsigned long other = 0;
  unsigned long openings = 0;  // windows that had come up to open by then
};
Departure departure;
// Windows shown to open and not yet given the keyboard, each with the
// count of openings it made: one that came up after a window went is where
// the user is going, and the window under it keeps quiet on the way back.
unsigned long openings = 0;
QList<std::pair<QPointer<QWidget>, unsigned long>> comingUp;
void notComingUp(const QWidget* w) {
  comingUp.removeIf([w](const auto& c) { return !c.first || c.first == w; });
}

// Where the keyboard is, told by the windows around the focus, the
// innermost first.
bool tellWhereTheKeyboardIs(Program&, bool quiet) {
  QWidget* f = QApplication::focusWidget();
  QWidget* top = f ? f->window() : QApplication::activeWindow();
  // A window hidden and none given the keyboard yet, or a window whose
  // control is about to get it (its activation is going on): nowhere yet.
  if (!top || !top->isVisible() || (!f && top->focusWidget())) return false;
  if (!f) f = top;
  const unsigned long before = announcementCount();
  for (QWidget* a = f; a && announcementCount() == before; a = a->parentWidget()) {
    if (auto* s = a->findChild<SpeakingWindow*>(QString(), Qt::FindDirectChildrenOnly)) s->tellPlace(f, quiet);
    if (a->isWindow()) break;
  }
  return true;
}

// The options that stand for one choice with r: its button group, or its
// auto-exclusive siblings; those that can take the focus, in reading order.
QList<QRadioButton*> optionSet(QRadioButton* r) {
  QList<QRadioButton*> set;
  if (const QButtonGroup* g = r->group()) {
    if (g->exclusive())
      for (QAbstractButton* b : g->buttons())
        if (auto* o = qobject_cast<QRadioButton*>(b)) set << o;
  } else if (r->autoExclusive() && r->parentWidget()) {
    for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (o->autoExclusive() && !o->group()) set << o;
  }
  set.removeIf([](const QRadioButton* o) { return !o->isVisible() || !o->isEnabled(); });
  const QWidget* top = r->window();
  std::stable_sort(set.begin(), set.end(), [top](const QRadioButton* a, const QRadioButton* b) {
    const QPoint pa = a->mapTo(top, QPoint(0, 0)), pb = b->mapTo(top, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return set;
}
}  // namespace

bool isDescribeKey(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = plainMods(e);
  return (e->key() == Qt::Key_PageDown && m == Qt::ShiftModifier) ||
         (e->key() == Qt::Key_S && m == (Qt::ShiftModifier | Qt::ControlModifier));
}

bool isWindowDescribeKey(const QKeyEvent* e) {
  return e->key() == Qt::Key_A && plainMods(e) == (Qt::ShiftModifier | Qt::ControlModifier);
}

SpeakingWindow::SpeakingWindow(Program& p, QWidget* window) : QObject(window), p_(p), window_(window) {
  window->installEventFilter(this);
  inputWatch();
  setPlaceTeller(tellWhereTheKeyboardIs);
}

void SpeakingWindow::watch(QWidget* control) {
  if (!control || control == window_) return;
  if (auto* v = qobject_cast<QAbstractItemView*>(control)) v->setTabKeyNavigation(false);
  control->installEventFilter(this);
  control->setProperty(kWatched, true);
}

void SpeakingWindow::watchAll() {
  for (QWidget* w : window_->findChildren<QWidget*>())
    if (w->focusPolicy() != Qt::NoFocus) watch(w);
  // The controls a derived window adds after its base watched are watched
  // as well, once its making is done.
  QTimer::singleShot(0, this, [this] {
    for (QWidget* w : window_->findChildren<QWidget*>())
      if (w->focusPolicy() != Qt::NoFocus && !w->property(kWatched).toBool()) watch(w);
  });
}

QString SpeakingWindow::openingText() const {
  QString said = openingLead_ ? openingLead_() : window_->windowTitle();
  if (QWidget* f = window_->focusWidget()) {
    QString control = openingWords_ ? openingWords_(f) : QString();
    if (control.isEmpty()) control = plainDescription(p_, f);
    if (control.startsWith(p_.talkTouten)) control.remove(0, p_.talkTouten.size());
    if (!control.isEmpty()) said += p_.talkTouten + control;
  }
  return said;
}

void SpeakingWindow::sayOpening(std::function<QString(QWidget*)> words, std::function<QString()> lead) {
  openingNamesFocus = true;
  openingWords_ = std::move(words);
  openingLead_ = std::move(lead);
  firstActivation = [this] {
    // The focus a window takes as it appears may come only after its
    // activation: the opening is said once the activation is over, naming
    // the control that has the focus then, which is not announced again.
    sayingOpening_ = true;
    QTimer::singleShot(0, this, [this] {
      sayingOpening_ = false;
      pendingFocus_ = nullptr;
      lastFocus_ = window_->focusWidget();
      // Said once the interval allows (what the command that opened the
      // window said is heard out first) and the keyboard is in the
      // window (a chooser it opened with is heard first), naming the
      // control that has the focus then.
      sayPlace([this] {
        const QString said = openingText();
        lastFocus_ = window_->focusWidget();
        if (talkGuard(p_)) talkMain(p_, p_.talkKuten + said);
      });
    });
  };
}

void SpeakingWindow::escCloses(std::function<void()> close) {
  keyPress = [close = std::move(close)](QWidget*, QKeyEvent* k) {
    if (k->key() != Qt::Key_Escape || plainMods(k) != Qt::NoModifier) return false;
    close();
    return true;
  };
}

void SpeakingWindow::reset() {
  // Windows forget their opening as they go, often before the program
  // hides them: the window the user goes back to must still hear of it.
  leaving_ = activated_ && window_->isVisible();
  activated_ = false;
  lastFocus_ = nullptr;
  pendingFocus_ = nullptr;
}

bool SpeakingWindow::pressFocusedButton(QWidget* w, const QKeyEvent* k) {
  // Enter presses the focused command button in every window, as Space
  // does, not only in dialogs; windows that give Enter another meaning take
  // it in their keyPress first.
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers m = plainMods(k);
  auto* b = qobject_cast<QPushButton*>(w);
  if (!enter || m != Qt::NoModifier || !b || !b->isEnabled()) return false;
  if (k->isAutoRepeat()) return true;
  b->click();
  return true;
}

namespace {
// The options that exclude one another with r: its siblings of the same kind.
QList<QRadioButton*> optionGroup(QRadioButton* r) {
  QList<QRadioButton*> group;
  if (!r->autoExclusive() || !r->parentWidget()) return group;
  for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (o->autoExclusive()) group << o;
  return group;
}
}  // namespace

bool SpeakingWindow::tabToChosenOption(QWidget* w, Qt::FocusReason reason) {
  // Of a set of options only the one that is on is a tab stop: Tab enters
  // the set at it, and Tab from it leaves the set.
  auto* r = qobject_cast<QRadioButton*>(w);
  if (!r || r->isChecked() || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)) return false;
  const QList<QRadioButton*> group = optionGroup(r);
  QRadioButton* chosen = nullptr;
  for (QRadioButton* o : group)
    if (o->isChecked() && o->isEnabled() && o->isVisible()) chosen = o;
  if (!chosen) return false;
  const bool forward = reason == Qt::TabFocusReason;
  auto* from = qobject_cast<QRadioButton*>(lastFocus_.data());
  if (!from || !group.contains(from)) {
    chosen->setFocus(reason);
    return true;
  }
  for (QWidget* n = forward ? r->nextInFocusChain() : r->previousInFocusChain(); n && n != r;
       n = forward ? n->nextInFocusChain() : n->previousInFocusChain()) {
    if (n->window() != window_ || !n->isVisible() || !n->isEnabled() || !(n->focusPolicy() & Qt::TabFocus)) continue;
    if (auto* o = qobject_cast<QRadioButton*>(n); o && group.contains(o)) continue;
    n->setFocus(reason);
    return true;
  }
  return false;
}

bool SpeakingWindow::arrowThroughOptions(QWidget* w, const QKeyEvent* k) {
  // As a set of options does: Up and Left choose the one before, Down and
  // Right the one after, round from the last to the first; each heard as
  // the focus reaches it.
  auto* r = qobject_cast<QRadioButton*>(w);
  if (!r || plainMods(k) != Qt::NoModifier) return false;
  int step = 0;
  if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Left) step = -1;
  if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Right) step = 1;
  const QList<QRadioButton*> set = optionSet(r);
  const qsizetype at = set.indexOf(r);
  if (step == 0 || set.size() < 2 || at < 0) return false;
  QRadioButton* to = set[(at + step + set.size()) % set.size()];
  // Chosen first, so that the focus reaches the option that is on.
  to->click();
  to->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void SpeakingWindow::sayIfSilent(unsigned long before, QPointer<QWidget> c) {
  const bool keptBack = intervalLeft(p_) > 0;
  QTimer::singleShot(0, this, [this, before, c, keptBack] {
    // A handler that waits before it speaks has not spoken yet.
    whenNotWaiting(this, [this, before, c, keptBack] {
      if (!c || !c->hasFocus() || !window_->isVisible() || announcementCount() != before) return;
      // Told once the interval allows, if the keyboard stays: a Tab walk
      // faster than the interval says where it stopped, in the window's
      // words when the interval kept them back.
      stopDue_ = c;
      stopKeptBack_ = keptBack;
      placeDue(p_);
    });
  });
}

void SpeakingWindow::setPlace(std::function<void()> words, QWidget* at) {
  // Words of a window that is not shown are of no place.
  if (!window_->isVisible()) return;
  placeWords_ = std::move(words);
  placeAt_ = at;
  placeAnywhere_ = !at;
  placeDue(p_);
}

void SpeakingWindow::sayPlace(std::function<void()> words) { setPlace(std::move(words), nullptr); }

void SpeakingWindow::sayControl(std::function<void()> words) {
  if (QWidget* f = window_->focusWidget()) setPlace(std::move(words), f);
}

void SpeakingWindow::sayResult(std::function<void()> say, std::function<bool()> still) {
  // Put off before the window is shown, said once it is; none once it has
  // gone.
  vok::sayResult(p_, this, std::move(say), [this, hides = hides_, still = std::move(still)] {
    return hides_ == hides && (!still || still());
  });
}

void SpeakingWindow::sayReturn(unsigned long since, unsigned long opened, std::optional<unsigned long> chosen) {
  // What the window that went said as it closed (its result) is heard
  // out: the return comes once the interval allows, after the run's words
  // still due. The user's keys are not held meanwhile: each acts and is
  // heard as it is typed, and what it says leaves the return unsaid.
  returning_ = true;
  returnSince_ = since;
  returnOpenings_ = opened;
  returnChosen_ = chosen;
  // From the next turn: the focus comes back to the window after its
  // activation, and an entry chosen in the menu bar runs first.
  QTimer::singleShot(0, this, [this] { dueAgain(); });
}

void SpeakingWindow::dueAgain() {
  // A return counts what else is said from the window's departure; the
  // window's own words are not kept back by what was said.
  if (returning_) placeDue(p_, returnSince_);
  else if (placeWords_) placeDue(p_);
}

void SpeakingWindow::tellPlace(QWidget* f, bool quiet) {
  const std::function<void()> words = std::exchange(placeWords_, nullptr);
  const bool forHere = placeAnywhere_ || (placeAt_ && placeAt_ == f);
  placeAt_ = nullptr;
  placeAnywhere_ = false;
  const bool back = std::exchange(returning_, false);
  const std::optional<unsigned long> chosen = std::exchange(returnChosen_, std::nullopt);
  const bool stop = stopDue_ && stopDue_ == f;
  stopDue_ = nullptr;
  if (!holds(f)) return;
  const unsigned long before = announcementCount();
  if (words && forHere) {
    // The window's own words: what changed at the place (the cell moved,
    // the window opened) is told even where it was told before.
    words();
  } else if (toldAt == f || !quiet) {
    return;
  } else if (back) {
    const InputWatch* watch = inputWatch();
    if (chosen && watch && watch->entriesChosen() != *chosen) return;
    notComingUp(nullptr);
    if (std::any_of(comingUp.begin(), comingUp.end(), [this](const auto& c) {
          return c.first != window_ && c.first->isVisible() && c.second > returnOpenings_;
        }))
      return;
    // The words of the return leave the speech interval as it was: what
    // the user does next (a key typed at once) is heard too.
    const double last = p_.lastTalkTime;
    if (window_->isModal()) {
      // A box says which box it is: its message (or caption) with the
      // control.
      if (describeControl)
        describeControl(f);
      else if (talkGuard(p_))
        talkMain(p_, openingText());
    } else {
      // Not the window's focus handling: that may set the control up anew
      // (a count box filled again), which a return must not.
      if (returned) returned(f);
      if (announcementCount() == before && talkGuard(p_)) talkMain(p_, plainDescription(p_, f));
    }
    p_.lastTalkTime = last;
  } else if (stop) {
    // The window's own words for the stop, as the focus would have had
    // them; a window that speaks its controls only in its return words
    // (they only speak) says them.
    if (stopKeptBack_) {
      if (focused) focused(f);
      else if (returned) returned(f);
    }
    if (announcementCount() == before && talkGuard(p_)) talkMain(p_, plainDescription(p_, f));
  }
  if (announcementCount() != before) toldAt = f;
}

void SpeakingWindow::leave() {
  departure = {true, otherWordsSaid(), openings};
}

bool SpeakingWindow::holds(const QWidget* f) const {
  return f && (f == window_ || window_->isAncestorOf(f));
}

bool SpeakingWindow::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return false;
  switch (e->type()) {
    case QEvent::Show:
      if (w == window_) {
        leaving_ = false;
        letGridsLeaveByTab(window_);
        if (!activated_ && window_->isWindow() && !window_->testAttribute(Qt::WA_ShowWithoutActivating) &&
            !(window_->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
          notComingUp(window_);
          comingUp.append({window_, ++openings});
          // Shown while the user is in another program, it gets the keyboard
          // only once the user is back: its opening is said now as a run's
          // words are, so that the user knows to come back.
          if (shownWhileAway(window_->windowHandle()))
            sayResult([this] { if (talkGuard(p_)) talkMain(p_, p_.talkKuten + openingText()); },
                      [this] { return !activated_; });
        }
      }
      return false;
    case QEvent::Hide: {
      if (w != window_ || e->spontaneous()) return false;
      ++hides_;
      const bool wasComingUp =
          std::any_of(comingUp.begin(), comingUp.end(), [this](const auto& c) { return c.first == window_; });
      notComingUp(window_);
      placeWords_ = nullptr;
      returning_ = false;
      stopDue_ = nullptr;
      if (activated_ || leaving_) {
        if (closing) closing();
        departure = {true, otherWordsSaid(), openings};
      } else if (wasComingUp) {
        // Shown to take the keyboard, it goes before it had it (a short
        // run's window): what it said was on the user's way, and the window
        // the keyboard is in says where it is, as after a window that went.
        departure = {true, otherWordsSaid(), openings};
        QWidget* active = QApplication::activeWindow();
        SpeakingWindow* s = active && active != window_ && active->isVisible()
                            ? active->findChild<SpeakingWindow*>(QString(), Qt::FindDirectChildrenOnly)
                            : nullptr;
        if (s && s->activated_) {
          departure.pending = false;
          s->sayReturn(departure.other, departure.openings, std::nullopt);
        }
      }
      leaving_ = false;
      return false;
    }
    case QEvent::WindowActivate: {
      // A window the program has hidden is not where the user is, though
      // the window manager may still hand it the keyboard as it goes.
      if (w != window_ || !window_->isVisible()) return false;
      notComingUp(window_);
      // Back from another program, the window the keyboard comes to tells
      // where it is, as on a return; one it only passes on its way to the
      // window the user comes back to (where a key typed now goes, though
      // the toolkit may tell of the passing after the keyboard went on)
      // keeps quiet.
      bool back = false;
      if (InputWatch* watch = inputWatch(); watch && watch->backFromElsewhere() && window_->isWindow()) {
        QWindow* here = window_->windowHandle();
        if (windowForKeyNow() != here) {
          // Nor does it say later what it still had to say: the user is not
          // there.
          returning_ = false;
          placeWords_ = nullptr;
          return false;
        }
        watch->toldBack();
        back = true;
      }
      if ((departure.pending || back) && activated_) {
        // A window inside a parent (a graph among graphs) is returned to
        // when the parent's focus is in it; the others beside it leave the
        // return to that one.
        if (!window_->isWindow() && !holds(window_->window()->focusWidget())) return false;
        // Back where the user was before the window that went: the control
        // is said unless something has been since (what that window's work
        // ended with, or this window's own words for the focus). Back from
        // another program, any window still on its way to open says more.
        if (std::exchange(departure.pending, false))
          sayReturn(departure.other, back ? 0 : departure.openings, std::nullopt);
        else
          sayReturn(otherWordsSaid(), 0, std::nullopt);
        return false;
      }
      // Words due in the window wait for the keyboard to come to it: once
      // the control's own focus words have been said.
      if (placeWords_ || returning_) QTimer::singleShot(0, this, [this] { dueAgain(); });
      // A window that opens speaks its own opening.
      departure.pending = false;
      if (!activated_) {
        activated_ = true;
        leaving_ = false;
        // A focus the opening gives is announced once the opening is over,
        // as the focus the window took as it appeared: the window's state
        // is settled by then.
        opening_ = true;
        if (firstActivation) firstActivation();
        opening_ = false;
        // The focus the window opens with is its opening: said once the
        // interval allows (after words of its own still due).
        if (pendingFocus_ && pendingFocus_ == window_->focusWidget() && focused && !openingNamesFocus && !placeWords_) {
          const QPointer<QWidget> f = pendingFocus_;
          setPlace([this, f] { focused(f); }, f);
        }
        pendingFocus_ = nullptr;
        // A focus that arrives only after the activation is the opening one too.
        if (!lastFocus_ && openingNamesFocus) lastFocus_ = window_->focusWidget();
      }
      return false;
    }
    case QEvent::ShortcutOverride: {
      // The window's own keys win over menu shortcuts and editing keys; a
      // cell key that is also a button's access key goes on to the button,
      // which speaks the cell as it is pressed (below).
      auto* k = static_cast<QKeyEvent*>(e);
      if ((describeWindow && isWindowDescribeKey(k)) ||
          (cellKeys && isCellKey(k) && !hasAccessKey(window_, k->key()))) {
        k->accept();
        return true;
      }
      return false;
    }
    case QEvent::Shortcut: {
      const QKeySequence& seq = static_cast<QShortcutEvent*>(e)->key();
      if (cellKeys && seq.count() == 1 && seq[0].keyboardModifiers() == Qt::AltModifier) {
        if (seq[0].key() == Qt::Key_N) talkCell(p_);
        if (seq[0].key() == Qt::Key_M) talkLine(p_);
      }
      return false;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (describeWindow && isWindowDescribeKey(k)) {
        if (InputWatch* watch = inputWatch()) watch->take(k->key());
        describeWindow();
        return true;
      }
      if (w != window_ && isGridTab(w, k)) {
        if (QWidget* to = tabNeighbour(w, !backwards(k)))
          to->setFocus(backwards(k) ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
      }
      if (cellKeys && isCellKey(k)) {
        if (InputWatch* watch = inputWatch()) watch->take(k->key());
        if (k->key() == Qt::Key_N)
          talkCell(p_);
        else
          talkLine(p_);
        return true;
      }
      if (keyPress && keyPress(w, k)) return true;
      if (arrowThroughOptions(w, k)) return true;
      return pressFocusedButton(w, k);
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->isAutoRepeat() || w == window_) return false;
      if (describeControl && isDescribeKey(k)) describeControl(w);
      if (keyRelease) keyRelease(w, k);
      return false;
    }
    case QEvent::FocusIn: {
      if (!window_->isVisible()) return false;
      // Words due in the window wait for the keyboard to come to it: once
      // the control's own focus words have been said.
      if (placeWords_ || returning_) QTimer::singleShot(0, this, [this] { dueAgain(); });
      if (tabToChosenOption(w, static_cast<QFocusEvent*>(e)->reason())) return false;
      // The menu bar gives the keyboard back to the control it took it from
      // (Esc or Alt out of it, an entry chosen): where it is now is said,
      // unless what the step does says something or opens a window (the
      // entry's command speaks for itself).
      if (static_cast<QFocusEvent*>(e)->reason() == Qt::MenuBarFocusReason && activated_ && w != window_) {
        const InputWatch* watch = inputWatch();
        const unsigned long since = watch ? announcementCount() - watch->countAtFocus(w) : 0;
        sayReturn(otherWordsSaid() - since, openings,
                  watch ? std::optional<unsigned long>(watch->choicesBefore(w->window())) : std::nullopt);
      }
      // A control's focus is announced once when it gets it, not again
      // when the window comes back, and only after the window's opening.
      if (w == window_ || w == lastFocus_) return false;
      const bool opens = !lastFocus_;
      lastFocus_ = w;
      if (!activated_ || opening_ || sayingOpening_) {
        pendingFocus_ = w;
      } else {
        const InputWatch* watch = inputWatch();
        const unsigned long before = watch ? watch->countAtFocus(w) : announcementCount();
        if (focused) focused(w);
        if (announcementCount() != before) toldAt = w;
        // A Tab stop is never silent: what the window did not say (here or
        // in its own handlers of this focus, before or after this one, at
        // once or after a wait), the control's kind and content say. Nor is
        // the focus the window opens with, come only after its activation,
        // lost to the speech interval. A focus the window moves itself is
        // left as the window speaks it.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || (opens && intervalLeft(p_) > 0))
          sayIfSilent(before, w);
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace vok
