/*
 * Carries out the program's requests to the desktop with Qt and libcanberra, and decides which
 * Outside answers them. Each OutsidePort enters itself in one shared list when built and leaves it
 * when destroyed; outside() searches that list from the newest port for a double and otherwise
 * returns the one real object. The message boxes take a common path: their captions are replaced,
 * a port's hook is given the box, then it opens modally. The list has no lock, so ports must be
 * made, used and ended on one thread.
 */
#include "platform/Outside.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <canberra.h>
#include <chrono>
#include <vector>

#include "platform/OutsidePort.h"

namespace vok {
namespace {

// Created on the first call and kept from then on. A failed creation is kept as null too, so it is
// not tried again and beep() then goes straight to QApplication::beep().
ca_context* soundContext() {
  static ca_context* ctx = [] {
    ca_context* c = nullptr;
    if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
    return c;
  }();
  return ctx;
}

// The live programs' ports, oldest first.
std::vector<const OutsidePort*>& livePorts() {
  // Holds plain pointers and owns nothing. The first port's constructor builds it, so it outlives
  // even ports with static storage.
  static std::vector<const OutsidePort*> ports;
  return ports;
}

Outside& realOutside() {
  static Outside real;
  return real;
}

}  // namespace

void Outside::beep() {
  ca_context* c = soundContext();
  if (c && ca_context_play(c, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "refusal",
                           nullptr) == CA_SUCCESS)
    return;
  QApplication::beep();
}

double Outside::clockSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QDateTime Outside::localNow() { return QDateTime::currentDateTime(); }

namespace {

// The newest live program's hook of that kind is given the box before it opens.
void announceTo(std::function<void(QDialog*)> OutsidePort::* hook, QDialog* box) {
  // A port whose hook is empty is passed over: if the newest of three ports has none and the
  // second has one, the second gets the box and the search stops.
  const auto& ports = livePorts();
  for (auto it = ports.rbegin(); it != ports.rend(); ++it)
    if ((*it)->*hook) {
      ((*it)->*hook)(box);
      return;
    }
}

void announceOpening(QDialog* box) { announceTo(&OutsidePort::plainBoxOpening, box); }

// The buttons read as the program's own boxes read, not in the locale's
// language: the program is Japanese throughout.
void japaneseButtons(QMessageBox& box) {
  const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
      {QMessageBox::Ok, u"OK"},           {QMessageBox::Yes, u"はい(&Y)"},     {QMessageBox::No, u"いいえ(&N)"},
      {QMessageBox::Cancel, u"ｷｬﾝｾﾙ"},    {QMessageBox::Abort, u"中止(&A)"},   {QMessageBox::Retry, u"再試行(&R)"},
      {QMessageBox::Ignore, u"無視(&I)"},
  };
  for (const auto& [which, caption] : captions)
    if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf16(caption));
}

int run(QMessageBox& box) {
  // Captions come first, so that the hook finds the texts the user will see; exec() then blocks
  // until the box is answered.
  japaneseButtons(box);
  announceOpening(&box);
  return box.exec();
}

}  // namespace

void Outside::plainMessage(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
  run(box);
}

int Outside::plainQuestion(const QString& text, const QString& title, bool defaultNo) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  const int r = run(box);
  return r == QMessageBox::Yes ? 6 : r == QMessageBox::No ? 7 : 2;
}

bool Outside::plainYesNo(const QString& text, const QString& title) {
  // No is the only button in its role, so Qt takes it for Escape, and closing the box gives false.
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No);
  return run(box) == QMessageBox::Yes;
}

AbortRetryIgnore Outside::plainAbortRetryIgnore(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
  box.setEscapeButton(QMessageBox::Abort);
  switch (run(box)) {
    case QMessageBox::Retry:
      return AbortRetryIgnore::Retry;
    case QMessageBox::Ignore:
      return AbortRetryIgnore::Ignore;
    default:
      return AbortRetryIgnore::Abort;
  }
}

QString Outside::plainInput(const QString& prompt, const QString& title, const QString& def) {
  QInputDialog box;
  box.setWindowTitle(title);
  box.setLabelText(prompt);
  box.setTextValue(def);
  box.setOkButtonText(QStringLiteral("OK"));
  box.setCancelButtonText(QStringLiteral("ｷｬﾝｾﾙ"));
  announceOpening(&box);
  // An empty text confirmed with OK looks like Cancel to a caller that tests isEmpty().
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

bool Outside::startProgram(const QString& program, const QStringList& args) {
  return QProcess::startDetached(program, args);
}

bool Outside::openWeb(const QUrl& url) { return QDesktopServices::openUrl(url); }

void Outside::quit(int code) { QCoreApplication::exit(code); }

void announceFileDialog(QDialog* dialog) { announceTo(&OutsidePort::fileDialogOpening, dialog); }

Outside& outside() {
  const auto& ports = livePorts();
  for (auto it = ports.rbegin(); it != ports.rend(); ++it)
    if ((*it)->hasDouble()) return **(*it);
  return realOutside();
}

OutsidePort::OutsidePort() { livePorts().push_back(this); }

OutsidePort::~OutsidePort() {
  auto& ports = livePorts();
  // Ports may end in any order, so this one is found by its address instead of being taken off the
  // end.
  ports.erase(std::remove(ports.begin(), ports.end(), this), ports.end());
}

Outside& OutsidePort::operator*() const {
  return installed_ ? *installed_ : realOutside();
}

// Destroys the double, so references to it from install() or outside() end here.
void OutsidePort::reset() { installed_.reset(); }

}  // namespace vok
