/*
 * Reads, clears and sets the clipboard's text through Qt, fetching the clipboard afresh each time.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vok {

namespace {
QClipboard* board() {
  // Without an application object there is no clipboard: reading gives nullopt, writing does
  // nothing.
  if (!qGuiApp) return nullptr;
  return QGuiApplication::clipboard();
}
}  // namespace

std::optional<QString> clipText() {
  QClipboard* c = board();
  if (!c) return std::nullopt;
  const QMimeData* m = c->mimeData();
  if (!m || !m->hasText()) return std::nullopt;
  return m->text();
}

void clipClear() {
  if (QClipboard* c = board()) c->clear();
}

void clipSetText(const QString& text) {
  if (QClipboard* c = board()) c->setText(text);
}

}  // namespace vok
