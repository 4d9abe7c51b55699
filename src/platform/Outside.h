#pragma once
// What the program asks of the world outside it: the refusal beep, the
// clocks, the plain system boxes, starting another program, the browser and
// the end of the event loop. The base class does the real thing; a test
// derives its double and installs it in its program's port (OutsidePort.h),
// so the double ends with that program.
#include <QString>
#include <QStringList>

class QDateTime;
class QDialog;
class QUrl;

namespace vok {

enum class AbortRetryIgnore { Abort, Retry, Ignore };

class Outside {
 public:
  virtual ~Outside() = default;

  // The desktop's "bell" sound, else the windowing system's beep.
  virtual void beep();
  // Seconds on a monotonic clock (the speech guard's and every wait's).
  virtual double clockSeconds();
  // The real seconds to sleep until that clock has moved on by `left`
  // (a wait's or a timer's wake-up).
  virtual double realSeconds(double left) { return left; }
  // The local date and time of day.
  virtual QDateTime localNow();

  // The plain boxes: the platform's own message boxes, captioned in
  // Japanese whatever the locale, spoken through the program's hook
  // (OutsidePort::plainBoxOpening). OK only.
  virtual void plainMessage(const QString& text, const QString& title);
  // Yes, No and Cancel: 6 yes, 7 no, 2 cancel (also when closed).
  virtual int plainQuestion(const QString& text, const QString& title, bool defaultNo);
  // Yes and No: true for yes.
  virtual bool plainYesNo(const QString& text, const QString& title);
  // Abort, Retry and Ignore; closing the box answers Abort.
  virtual AbortRetryIgnore plainAbortRetryIgnore(const QString& text, const QString& title);
  // A one-line text field with OK and Cancel: the text confirmed with OK,
  // "" after Cancel.
  virtual QString plainInput(const QString& prompt, const QString& title, const QString& def);

  // Starts program detached with its arguments handed over one by one,
  // never through a shell; false when it could not be started.
  virtual bool startProgram(const QString& program, const QStringList& args);
  // Opens the address in the user's browser; false when that failed.
  virtual bool openWeb(const QUrl& url);
  // Ends the event loop with code.
  virtual void quit(int code);
};

// The outside the free functions of platform/ reach (beep(), clockSeconds(),
// plainMessage(), ...): the double of the newest live program that holds
// one, else the real one. A running program installs none.
Outside& outside();

// Hands the open-file dialog to the newest live program's speech before it
// opens (OutsidePort::fileDialogOpening); nothing without one.
void announceFileDialog(QDialog* dialog);

}  // namespace vok
