/*
 * Plays the user and the system around the program, and builds the files that tests open. The
 * scripted dialogs record a question and answer it from a queue, the recording windows sit behind
 * four ports, and FakeOutside calls a hook where the test has set one. A test can make a layout
 * with makeLayout and records with recordBytes, write both with writeDataFile and open them with
 * openDoc. strike then presses keys, and settle has to follow before the test looks at anything
 * the program puts off.
 */
#include "TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "design/DesignPort.h"
#include "editing/EditingPort.h"
#include "files/FilesPort.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "speech/DueWords.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "views/ViewsPort.h"

namespace vok::test {

namespace {
// Takes the front answer off the queue; an empty queue yields def, so an unscripted question does
// not fail by itself.
template <class T>
T next(std::deque<T>& q, T def) {
  if (q.empty()) return def;
  T a = q.front();
  q.pop_front();
  return a;
}
}  // namespace

int ScriptedDialogs::msgOKCAN(const QString& text, const QString& title) {
  okcanAsked.push_back(text);
  okcanTitles.push_back(title);
  // Runs after the question is recorded and before the queue is read, so the callback can see the
  // question and still push its answer.
  if (onAsk) onAsk();
  return next(okcanAnswers, 1);
}

int ScriptedDialogs::msgYNC(const QString& text, bool, bool) {
  yncAsked.push_back(text);
  if (onAsk) onAsk();
  return next(yncAnswers, 6);
}

QString ScriptedDialogs::inputTin(const QString& message, const QString& title, const QString& def) {
  tinAsked.push_back(message);
  tinTitles.push_back(title);
  tinDefaults.push_back(def);
  if (onAsk) onAsk();
  return next(tinAnswers, def);
}

void RecordingProgress::line(const QString& text) {
  lines.push_back(text);
  const QString pc = text.trimmed();
  if (pc.endsWith(QStringLiteral("%完了"))) {
    // Cuts the three characters of the ending: "50%完了" leaves 50.
    const int n = pc.chopped(3).toInt();
    percents.push_back(n);
    if (n == stopAt) p_.msgVar[0] = 1;
  }
  if (onLine) onLine(text);
}

void RecordingMainWindow::entrySettingChanged(EntrySetting what) {
  if (what == EntrySetting::InputLimit)
    limit = limitLabel(p_, true);
  else if (p_.store.allItemEntry == 1)
    entryLabel = allItemsText(p_);
}

void RecordingMainWindow::layoutChanged() {
  ++layoutChanges;
  limit = limitLabel(p_, false);
  if (p_.store.allItemEntry == 1) entryLabel = allItemsText(p_);
}

RecordingWindows* installRecordingWindows(Program& p) {
  // One object serves four ports; each port owns a forwarding shell.
  auto shared = std::make_shared<RecordingWindows>();
  // A port takes a unique_ptr, and four of those cannot own one object, so each shell holds a
  // shared_ptr to it instead.
  struct Views : ViewsPort {
    std::shared_ptr<RecordingWindows> w;
    void showRangeWindow(const RangeWindowRequest& r) override { w->showRangeWindow(r); }
    void focusRangeWindow() override { w->focusRangeWindow(); }
    void showAlwaysShownItem() override { w->showAlwaysShownItem(); }
    void gridLayout() override { w->gridLayout(); }
    void showSelection(const MarkRequest& m) override { w->showSelection(m); }
    void drawSelection(const MarkRequest& m) override { w->drawSelection(m); }
    void drawRangeMove(const MarkRequest& m) override { w->drawRangeMove(m); }
    void hideSelection() override { w->hideSelection(); }
    void hideRangeMarks() override { w->hideRangeMarks(); }
  };
  struct Editing : EditingPort {
    std::shared_ptr<RecordingWindows> w;
    void showMovePoint(const MovePointRequest& r) override { w->showMovePoint(r); }
    void setMovePointText(const QString& t) override { w->setMovePointText(t); }
    void focusMovePoint() override { w->focusMovePoint(); }
    void closeMovePoint() override { w->closeMovePoint(); }
  };
  struct Design : DesignPort {
    std::shared_ptr<RecordingWindows> w;
    bool showDesigner(const DesignerRequest& r) override { return w->showDesigner(r); }
    void showItemList(const ItemListRequest& r) override { w->showItemList(r); }
    void closeItemList() override { w->closeItemList(); }
    bool showEntryItemWindow() override { return w->showEntryItemWindow(); }
    void showWidthWindow(const WidthWindowRequest& r) override { w->showWidthWindow(r); }
    int showFileNoPicker(const FileNoRequest& r) override { return w->showFileNoPicker(r); }
  };
  struct Files : FilesPort {
    std::shared_ptr<RecordingWindows> w;
    void showChooser(const ChooserRequest& r) override { w->showChooser(r); }
    void showOutputFile(const OutputFileRequest& r) override { w->showOutputFile(r); }
    void showWordEditor(const WordEditorRequest& r) override { w->showWordEditor(r); }
    QString showModelDialog(const ModelDialogRequest& r) override { return w->showModelDialog(r); }
    void navigate(const WebRequest& r) override { w->navigate(r); }
  };
  auto v = std::make_unique<Views>();
  v->w = shared;
  auto d = std::make_unique<Design>();
  d->w = shared;
  auto f = std::make_unique<Files>();
  f->w = shared;
  p.views.install(std::move(v));
  p.design.install(std::move(d));
  p.files.install(std::move(f));
  auto e = std::make_unique<Editing>();
  e->w = shared;
  p.editing.install(std::move(e));
  // A borrowed pointer: the shells keep the object alive, so it is valid as long as one of them
  // exists and must not be deleted.
  return shared.get();
}

// Members are initialised in the order of their declaration: messages needs dialogs, and dialogs
// needs p, so the class must declare p, dialogs and messages in that order.
TestProgram::TestProgram() : dialogs(install(p.dialogs, std::make_unique<ScriptedDialogs>())), messages(dialogs->messages) {
  p.appDir = dir.path() + "/";
}

std::string readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Read straight into the string: tests read files of several MiB again
  // and again, and a copy by way of a QByteArray doubled the work.
  std::string out(static_cast<size_t>(std::max<qint64>(0, f.size())), '\0');
  const qint64 n = f.read(out.data(), static_cast<qint64>(out.size()));
  // read gives -1 on failure, which would turn into a huge size without the lower bound of 0;
  // after a short read the string is cut to what arrived.
  out.resize(static_cast<size_t>(std::max<qint64>(0, n)));
  // What a file without a size (a pipe, a /proc file) holds.
  const QByteArray rest = f.readAll();
  return out.append(rest.constData(), static_cast<size_t>(rest.size()));
}

void writeBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// status is the raw word of waitpid, to be taken apart with WIFEXITED and its kin, and means
// something only when the result is true.
bool waitForChild(pid_t child, int& status) {
  status = 0;
  // No limit of its own: a child's work (a few hundred saves beside a busy
  // colleague) may take minutes on a loaded machine, and a child that hangs
  // is caught by the test's own limit under ctest.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno == EINTR) continue;
    ADD_FAILURE() << "waitpid(" << child << "): " << std::strerror(errno);
    return false;
  }
  return true;
}

// Root passes file permission checks, so as root the effective user is changed. seteuid leaves the
// saved id alone, which is what lets the destructor go back. Run by another user, nothing changes.
AsAnotherUser::AsAnotherUser() : root(::geteuid() == 0) {
  if (root && ::seteuid(65534) != 0) ADD_FAILURE() << "seteuid: " << std::strerror(errno);
}

AsAnotherUser::~AsAnotherUser() {
  if (root && ::seteuid(0) != 0) ADD_FAILURE() << "seteuid back: " << std::strerror(errno);
}

std::string sj(const char* utf8) { return textToSjis(QString::fromUtf8(utf8)); }

// Whole blocks are added until the size is reached, so the text may exceed bytes by less than one
// block; the reserve covers that. 0 gives an empty text.
std::string earlierResults(int64_t bytes) {
  std::string block = sj("ﾃﾞｰﾀ頻度集計\r\nﾌｧｲﾙ名:/home/user/data.txt\r\n01-02-2026    03:04:05\r\n");
  for (int i = 1; i <= 200; ++i) block += "  " + std::to_string(i) + "     12.345      67.89     0.125\r\n";
  block += "9999\r\nRECORD 1  -  200 \r\n";
  std::string out;
  out.reserve(static_cast<size_t>(bytes) + block.size());
  while (static_cast<int64_t>(out.size()) < bytes) out += block;
  return out;
}

// Item 0 exists but is not counted in itemCount: three widths give itemCount 2 and items 0 to 2.
// Items without a mark become "L". computeStarts comes last, once the widths are in place.
ItemLayout makeLayout(const std::vector<int>& widths, const std::vector<const char*>& marks) {
  ItemLayout L;
  L.itemCount = static_cast<int>(widths.size()) - 1;
  for (size_t i = 0; i < widths.size(); ++i) {
    L.itemWidth[i] = widths[i];
    L.itemName[i] = QStringLiteral("item%1").arg(i);
    L.itemLR[i] = i < marks.size() ? QString::fromUtf8(marks[i]) : QStringLiteral("L");
  }
  L.computeStarts();
  return L;
}

// Built in place: tests make files of tens of thousands of records with it.
std::string recordBytes(const ItemLayout& L, const std::vector<std::string>& items) {
  std::string t;
  t.reserve(static_cast<size_t>(256 * recClassFor(L.totalWidth())));
  for (int i = 0; i <= L.itemCount; ++i) {
    const auto k = static_cast<size_t>(i);
    const size_t w = static_cast<size_t>(L.itemWidth[k]);
    // Cuts by bytes, so a two-byte character at the edge may be halved; a missing item becomes all
    // blanks. With width 5, "12" marked R gives three blanks and 12, with another mark 12 and
    // three blanks.
    const std::string_view v = (k < items.size() ? std::string_view(items[k]) : std::string_view()).substr(0, w);
    const bool right = L.itemLR[k] == QLatin1String("R");
    if (right) t.append(w - v.size(), ' ');
    t.append(v);
    if (!right) t.append(w - v.size(), ' ');
  }
  return recordText(L, std::move(t));
}

// Pads or cuts the text so that CR LF fill the last two bytes of the record. For class 1 that is
// 254 bytes of text and 256 in all.
std::string recordText(const ItemLayout& L, std::string text) {
  text.resize(static_cast<size_t>(256 * recClassFor(L.totalWidth()) - 2), ' ');
  text += "\r\n";
  return text;
}

void writeDataFile(const QString& path, const ItemLayout& L, const std::string& records, const QString& memo) {
  EXPECT_TRUE(writeLayoutTo(kFileName(path), memo, L, L.itemCount));
  writeBytes(path, records);
}

// readKfile comes before the opening steps, with the data path set in between. EXPECT_TRUE notes a
// failure without returning, so the later steps still run.
void openDoc(Program& p, const QString& data) {
  EXPECT_TRUE(readKfile(p, data));
  p.store.dataPath = data;
  EXPECT_TRUE(openDataFileSteps(p));
}

void FakeOutside::beep() {
  if (onBeep) onBeep();
}

double FakeOutside::clockSeconds() { return clock ? clock() : Outside::clockSeconds(); }

// On a test clock real waiting is kept short: 5 seconds left become 0.002, and shorter rests stay
// as they are.
double FakeOutside::realSeconds(double left) { return clock ? std::min(left, 0.002) : left; }

QDateTime FakeOutside::localNow() { return now ? now() : Outside::localNow(); }

void FakeOutside::plainMessage(const QString& text, const QString& title) {
  if (onMessage) onMessage(text, title);
}

// Questions are answered without a hook too, so a test that sets none does not hang: 2 here, and
// no, Abort and an empty text from the ones below.
int FakeOutside::plainQuestion(const QString& text, const QString& title, bool defaultNo) {
  return question ? question(text, title, defaultNo) : 2;
}

bool FakeOutside::plainYesNo(const QString& text, const QString& title) { return yesNo && yesNo(text, title); }

AbortRetryIgnore FakeOutside::plainAbortRetryIgnore(const QString& text, const QString& title) {
  return abortRetryIgnore ? abortRetryIgnore(text, title) : AbortRetryIgnore::Abort;
}

QString FakeOutside::plainInput(const QString& prompt, const QString& title, const QString& def) {
  return input ? input(prompt, title, def) : QString();
}

bool FakeOutside::startProgram(const QString& program, const QStringList& args) {
  return !starter || starter(program, args);
}

bool FakeOutside::openWeb(const QUrl& url) {
  if (onWeb) onWeb(url);
  return true;
}

void FakeOutside::quit(int code) {
  if (onQuit) onQuit(code);
}

// Gives back the FakeOutside already installed, so hooks set earlier survive; with none, or a
// double of another type, a new one is installed.
FakeOutside& fakeOutside(OutsidePort& port) {
  if (port.hasDouble())
    if (auto* f = dynamic_cast<FakeOutside*>(&*port)) return *f;
  return port.install(std::make_unique<FakeOutside>());
}

void strike(Qt::Key key, Qt::KeyboardModifiers mods) {
  // Qt reports Shift+Tab as Backtab, and QTest sends the key as given, so the change is made here.
  if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;
  // An open menu has the keyboard; else the focused control.
  auto target = [] {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    QWidget* w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
  };
  QWidget* at = target();
  // ASSERT_NE returns from strike alone; the calling test goes on.
  ASSERT_NE(at, nullptr) << "no window has the keyboard";
  QTest::keyPress(at, key, mods);
  // A key that closed its window is released where the keyboard goes next;
  // a keyboard that goes nowhere is a fault, not a key half struck.
  if (!QTest::qWaitFor([&] { return (at = target()) != nullptr; }, kWaitMs))
    FAIL() << "no window had the keyboard for the release of key " << key << " within " << kWaitMs << " ms";
  QTest::keyRelease(at, key, mods);
}

// Sends the events of a chord one by one. For Shift+Ctrl+A, Shift goes down with nothing held,
// Control with Shift, A with both; then Shift comes up with Control still held, Control with
// nothing, and A last. at gets them all, so it has to survive the key.
void strikeModifiersFirst(QWidget* at, Qt::Key key, Qt::KeyboardModifiers mods) {
  const std::pair<Qt::Key, Qt::KeyboardModifier> order[] = {
      {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_Alt, Qt::AltModifier}};
  Qt::KeyboardModifiers held;
  for (const auto& [k, m] : order)
    if (mods & m) {
      QTest::keyPress(at, k, held);
      held |= m;
    }
  QTest::keyPress(at, key, held);
  for (const auto& [k, m] : order)
    if (mods & m) {
      held &= ~Qt::KeyboardModifiers(m);
      QTest::keyRelease(at, k, held);
    }
  QTest::keyRelease(at, key, Qt::NoModifier);
}

namespace {
// Counts every event the program is given, of whatever kind.
class EventCount : public QObject {
 public:
  int n = 0;

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    // false lets the event go on to its receiver, so counting changes nothing.
    ++n;
    return false;
  }
};
}  // namespace

void settle() {
  // Turns of the event loop until one gives the program nothing to do: the
  // words put off to the next turn (a Tab stop's, a return's, an opening's)
  // are said by then, and whatever they put off in turn. Work that never
  // comes to rest fails the test it belongs to.
  EventCount count;
  QCoreApplication::instance()->installEventFilter(&count);
  QDeadlineTimer limit(kWaitMs);
  bool rest = false;
  double clock = clockSeconds();
  while (!rest && !limit.hasExpired()) {
    count.n = 0;
    // Words due come at their timer's turn once allowed; a clock the test
    // steps as it is read moves on meanwhile, one standing still does not.
    const double now = clockSeconds();
    // Pending words with a moving clock count as work as well, otherwise settle could end before
    // they come due. With a clock standing still they may stay pending and do not hold the loop.
    const bool due = dueWordsReady() || (dueWordsPending() && now != clock);
    clock = now;
    QCoreApplication::processEvents(due ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    rest = count.n == 0 && !due;
  }
  QCoreApplication::instance()->removeEventFilter(&count);
  if (!rest) FAIL() << "the program's deferred work was still running after " << kWaitMs << " ms";
}

// Returns the stops that did not speak exactly once, so an empty list is success. heard must be
// the list the program's words are recorded in. A silent stop gives "name:", one heard twice
// "name:first|second".
QStringList stopsNotHeardOnce(QStringList& heard, int stops, bool back) {
  QStringList out;
  for (int i = 0; i < stops; ++i) {
    heard.clear();
    strike(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    settle();
    if (heard.size() == 1) continue;
    const QWidget* at = QApplication::focusWidget();
    out << (at ? at->objectName() : QStringLiteral("(none)")) + u':' + heard.join(u'|');
  }
  return out;
}

}  // namespace vok::test
