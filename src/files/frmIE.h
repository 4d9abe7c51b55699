#pragma once
// The browser host "Form4": created on the first web link and kept, never
// shown; its navigate hands the address to the user's browser, which opens
// it in a window of its own.
#include <QUrl>
#include <QWidget>

#include "app/Program.h"

namespace vok {

class frmIE : public QWidget {
 public:
  static frmIE* instance(Program& p);
  explicit frmIE(Program& p);
  ~frmIE() override;

  // Opens the address in a new window of the user's browser.
  void navigate(const QUrl& url);

  QWidget* WebBrowser1 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  Program& p_;
};

}  // namespace vok
