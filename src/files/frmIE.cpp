/*
 * Holds a plain QWidget in the place of a browser and loads no page into it: an address goes
 * straight to openWebAddress. instance and the destructor pair up, as windowOf supplies the window
 * and forgetWindow drops it for the same Program.
 */
#include "files/frmIE.h"

#include <QResizeEvent>
#include <algorithm>

#include "app/WindowOf.h"
#include "files/FilesPort.h"
#include "platform/Twips.h"

namespace vok {

frmIE* frmIE::instance(Program& p) {
  return windowOf<frmIE>(p);
}

frmIE::frmIE(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmIE"));
  setWindowTitle(QStringLiteral("Form4"));
  WebBrowser1 = new QWidget(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setGeometry(twipsToPx(120), twipsToPx(120), twipsToPx(5775), twipsToPx(3975));
}

frmIE::~frmIE() {
  forgetWindow(p_, this);
}

void frmIE::navigate(const QUrl& url) { openWebAddress(url); }

// The control fills the window from its place to the outer edges.
void frmIE::resizeEvent(QResizeEvent* e) {
  const QRect outer = frameGeometry();
  // std::max keeps the size from going negative when the window is smaller than the widget's
  // offset.
  WebBrowser1->resize(std::max(0, outer.width() - WebBrowser1->x()), std::max(0, outer.height() - WebBrowser1->y()));
  QWidget::resizeEvent(e);
}

}  // namespace vok
