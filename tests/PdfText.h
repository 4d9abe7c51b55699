#pragma once
// Reading a printed PDF back with poppler-utils (pdfinfo, pdftotext,
// pdffonts), for the tests of printing.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace vok::test {

inline QString runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (from 1); with layout, the columns kept by blanks.
inline QString pdfText(const QString& pdf, int page, bool layout = false) {
  QStringList args{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)};
  if (layout) args << QStringLiteral("-layout");
  args << pdf << QStringLiteral("-");
  QString t = runTool(QStringLiteral("pdftotext"), args);
  t.remove(QChar(0x0C));  // the page end
  return t;
}

// The non-empty lines of a page with their trailing blanks cut.
inline QStringList pdfLines(const QString& pdf, int page, bool layout = true) {
  QStringList out;
  for (QString l : pdfText(pdf, page, layout).split(u'\n')) {
    while (l.endsWith(u' ')) l.chop(1);
    if (!l.isEmpty()) out << l;
  }
  return out;
}

struct PdfWord {
  int page = 0;  // from 1
  double x = 0, y = 0, right = 0, bottom = 0;  // points from the page's top left
  QString text;
};

inline std::vector<PdfWord> pdfWords(const QString& pdf) {
  const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  std::vector<PdfWord> out;
  int page = 0;
  static const QRegularExpression tag(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    out.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                   m.captured(4).toDouble(), m.captured(5)});
  }
  return out;
}

// The font names of the file, without their subset prefixes.
inline QStringList pdfFonts(const QString& pdf) {
  QStringList out;
  const QStringList lines = runTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n');
  for (int i = 2; i < lines.size(); ++i) {
    QString name = lines[i].section(u' ', 0, 0);
    if (name.isEmpty()) continue;
    const int plus = static_cast<int>(name.indexOf(u'+'));
    if (plus >= 0) name = name.mid(plus + 1);
    out << name;
  }
  return out;
}

}  // namespace vok::test
