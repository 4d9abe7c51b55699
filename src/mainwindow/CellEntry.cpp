#include "mainwindow/CellEntry.h"

#include "platform/Codec.h"

namespace vok {

QString changeText(const QString& oldText, const QString& newText) {
  const int a = static_cast<int>(oldText.size()), b = static_cast<int>(newText.size());
  const int shorter = std::min(a, b);
  int k = 1;
  while (k <= shorter && oldText.at(k - 1) == newText.at(k - 1)) ++k;
  if (b > a) {
    QString part = newText.mid(k - 1, b - a);
    return k <= a ? part + QStringLiteral(" 挿入") : part;
  }
  if (b < a) return oldText.mid(k - 1, a - b) + QStringLiteral(" 削除");
  int m = 0;
  while (m < a && oldText.at(a - 1 - m) == newText.at(b - 1 - m)) ++m;
  int len = std::max(0, a - (k - 1) - m);
  return newText.mid(k - 1, len) + QStringLiteral(" うわがき");
}

QString entrySpeech(const QString& oldText, const QString& newText, int itemWidth) {
  int left = itemWidth - sjisLen(newText);
  return changeText(oldText, newText) + QStringLiteral(" ざん") + QString::number(left) +
         QStringLiteral("バイト");
}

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
