#include "mainwindow/CellEntry.h"

#include "platform/Codec.h"

namespace vok {

QString fitToWidth(const QString& text, int width) {
  if (width <= 0) return {};
  Bytes b = textToSjis(text);
  if (static_cast<int>(b.size()) <= width) return text;
  // Whole characters only: count the text's characters whose bytes fit.
  QString out;
  int used = 0;
  for (int i = 0; i < text.size(); ++i) {
    int step = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) step = 2;
    QString ch = text.mid(i, step);
    int n = sjisLen(ch);
    if (used + n > width) break;
    out += ch;
    used += n;
    i += step - 1;
  }
  return out;
}

}  // namespace vok
