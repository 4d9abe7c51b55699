// The print layer: one document until ended or killed, page overflow, no
// blank last sheet, positions in twips and millimetres, the font table, and
// failures; on the recording back end and on PDF files read back with
// poppler-utils.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "PdfText.h"
#include "TestSupport.h"
#include "platform/Printer.h"
#include "store/Rewrite.h"

using namespace vok;
using Doc = RecordingPrintBackend::Document;
using Item = RecordingPrintBackend::Item;

namespace {

struct Recording {
  std::shared_ptr<RecordingPrintBackend> rec = std::make_shared<RecordingPrintBackend>();
  Printer printer{rec};
  const Doc& doc(size_t k = 0) const { return rec->docs.at(k); }
  const Item& text(size_t k, size_t doc = 0) const {
    std::vector<const Item*> t;
    for (const Item& it : rec->docs.at(doc).items)
      if (it.kind == Item::Kind::Text) t.push_back(&it);
    return *t.at(k);
  }
};

TEST(Printer, LinesRunDownTheSheetAndOnToTheNextPage) {
  Recording r;
  r.printer.setFontName(QStringLiteral("ＭＳ 明朝"));
  r.printer.setFontSize(10);
  const double h = r.printer.textHeight(QStringLiteral("X"));
  EXPECT_GE(h, 200);  // a 10-point line, in twips, with its spacing
  EXPECT_LE(h, 240);
  r.rec->page = QSizeF(11906, 5 * h);  // room for exactly five lines
  for (int i = 1; i <= 7; ++i) EXPECT_TRUE(r.printer.print(QStringLiteral("line %1").arg(i)));
  EXPECT_TRUE(r.printer.endDoc());
  ASSERT_EQ(r.rec->printed().size(), 1u);
  EXPECT_EQ(r.doc().pages, 2);
  EXPECT_EQ(r.doc().texts(0), QStringList({"line 1", "line 2", "line 3", "line 4", "line 5"}));
  EXPECT_EQ(r.doc().texts(1), QStringList({"line 6", "line 7"}));
  EXPECT_DOUBLE_EQ(r.text(4).pos.y(), 4 * h);
  EXPECT_DOUBLE_EQ(r.text(5).pos.y(), 0);
  EXPECT_DOUBLE_EQ(r.text(6).pos.y(), h);
}

TEST(Printer, TextWithAndWithoutLineEnd) {
  Recording r;
  r.printer.setCurrentX(300);
  r.printer.setCurrentY(400);
  const double w = r.printer.textWidth(QStringLiteral("abc"));
  const double h = r.printer.textHeight(QStringLiteral("abc"));
  r.printer.print(QStringLiteral("abc"), false);
  EXPECT_DOUBLE_EQ(r.printer.currentX(), 300 + w);
  EXPECT_DOUBLE_EQ(r.printer.currentY(), 400);
  r.printer.print(QStringLiteral("de"));
  EXPECT_DOUBLE_EQ(r.printer.currentX(), 0);
  EXPECT_DOUBLE_EQ(r.printer.currentY(), 400 + h);
  // A line end inside the text starts the next line at the left edge.
  r.printer.print(QStringLiteral("f\r\ng"));
  EXPECT_DOUBLE_EQ(r.printer.currentY(), 400 + 3 * h);
  r.printer.print(QString());  // an empty line only moves down
  EXPECT_DOUBLE_EQ(r.printer.currentY(), 400 + 4 * h);
  EXPECT_EQ(r.doc().texts(), QStringList({"abc", "de", "f", "g"}));
  EXPECT_EQ(r.text(1).pos, QPointF(300 + w, 400));
  EXPECT_EQ(r.text(3).pos, QPointF(0, 400 + 2 * h));
  // Two lines are twice as high; the widest line gives the width.
  EXPECT_DOUBLE_EQ(r.printer.textHeight(QStringLiteral("a\r\nb")), 2 * h);
  EXPECT_DOUBLE_EQ(r.printer.textWidth(QStringLiteral("a\r\nabc")), w);
  // Full-width characters are twice as wide as half-width ones in the
  // fixed-pitch faces.
  r.printer.setFontName(QStringLiteral("標準明朝"));
  EXPECT_NEAR(r.printer.textWidth(QStringLiteral("漢字")), r.printer.textWidth(QStringLiteral("abcd")), 0.5);
}

TEST(Printer, MillimetresAndTwips) {
  Recording r;
  r.printer.setScaleMode(PrintScale::Millimetres);
  r.printer.setCurrentX(25);
  r.printer.setCurrentY(55);
  r.printer.print(QStringLiteral("住所"));
  EXPECT_NEAR(r.text(0).pos.x(), 25 * 1440 / 25.4, 1e-9);
  EXPECT_NEAR(r.text(0).pos.y(), 55 * 1440 / 25.4, 1e-9);
  EXPECT_NEAR(r.printer.scaleWidth(), 210, 0.05);
  EXPECT_NEAR(r.printer.scaleHeight(), 297, 0.05);
  const double mm = r.printer.textWidth(QStringLiteral("住所"));
  r.printer.setScaleMode(PrintScale::Twips);
  EXPECT_NEAR(r.printer.textWidth(QStringLiteral("住所")), mm * 1440 / 25.4, 1e-6);
  EXPECT_NEAR(r.printer.scaleWidth(), 11906, 1e-9);
}

TEST(Printer, FontTable) {
  struct Case {
    const char* name;
    const char* face;
  } cases[] = {
      {"標準明朝", "IPAMincho"},        {"ＭＳ 明朝", "IPAMincho"},         {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"},  {"MS PRゴシック", "IPAPGothic"},
      {"@ＭＳ 明朝", "IPAMincho"},      {"@ＭＳ Ｐゴシック", "IPAPGothic"}, {"HG正楷書体-PRO", "IPAPMincho"},
      {"HG創英角ｺﾞｼｯｸUB", "IPAGothic"}, {"HGP創英角ﾎﾟｯﾌﾟ体", "IPAPGothic"}, {"HGS明朝E", "IPAMincho"},
      {"未知の書体", "IPAGothic"},      {"IPAPMincho", "IPAPMincho"},
  };
  for (const Case& c : cases) EXPECT_EQ(printFace(QString::fromUtf8(c.name)), QString::fromUtf8(c.face)) << c.name;
  // Every name the print windows offer prints in an installed IPA face.
  const QStringList names = printFontNames();
  EXPECT_TRUE(names.contains(QStringLiteral("@ＭＳ Ｐ明朝")));
  EXPECT_TRUE(names.contains(QStringLiteral("HG丸ｺﾞｼｯｸM-PRO")));

  Recording r;
  r.printer.setFontName(QStringLiteral("ＭＳ ゴシック"));
  r.printer.setFontSize(7.8);
  r.printer.setFontBold(true);
  r.printer.setFontItalic(true);
  r.printer.setFontStrikethru(true);
  r.printer.print(QStringLiteral("x"));
  const PrintFont& f = r.text(0).font;
  EXPECT_EQ(f.name, QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(f.face, QStringLiteral("IPAGothic"));
  EXPECT_DOUBLE_EQ(f.size, 7.8);
  EXPECT_TRUE(f.bold && f.italic && f.strikethrough);
  EXPECT_TRUE(f.toQFont().strikeOut());
  EXPECT_EQ(r.printer.fontName(), QStringLiteral("ＭＳ ゴシック"));
}

TEST(Printer, NewPageTakesEffectOnlyWithOutput) {
  Recording r;
  r.printer.print(QStringLiteral("one"));
  r.printer.newPage();
  r.printer.newPage();  // twice in a row is once
  EXPECT_EQ(r.printer.currentY(), 0);
  r.printer.print(QStringLiteral("two"));
  r.printer.newPage();  // just before the end: no sheet
  EXPECT_TRUE(r.printer.endDoc());
  EXPECT_EQ(r.doc().pages, 2);
  EXPECT_EQ(r.doc().texts(1), QStringList{"two"});
  // A document of nothing but a new page sends nothing.
  r.printer.newPage();
  EXPECT_TRUE(r.printer.documentOpen());
  EXPECT_TRUE(r.printer.endDoc());
  EXPECT_EQ(r.rec->docs.size(), 1u);
}

TEST(Printer, OneDocumentUntilEndedOrKilled) {
  Recording r;
  r.printer.print(QStringLiteral("first card"));
  EXPECT_TRUE(r.printer.documentOpen());
  r.printer.print(QStringLiteral("second card"));  // the next print continues it
  EXPECT_TRUE(r.printer.endDoc());
  EXPECT_FALSE(r.printer.documentOpen());
  r.printer.print(QStringLiteral("dropped"));
  r.printer.killDoc();
  ASSERT_EQ(r.rec->docs.size(), 2u);
  EXPECT_EQ(r.doc(0).texts(), QStringList({"first card", "second card"}));
  EXPECT_TRUE(r.doc(1).killed);
  EXPECT_EQ(r.rec->printed().size(), 1u);
  EXPECT_TRUE(r.printer.endDoc());  // nothing open: nothing to do
}

TEST(Printer, TheProgramsEndEndsTheDocument) {
  auto rec = std::make_shared<RecordingPrintBackend>();
  {
    Printer printer(rec);
    printer.print(QStringLiteral("left open"));
  }
  ASSERT_EQ(rec->printed().size(), 1u);
  EXPECT_EQ(rec->printed()[0]->texts(), QStringList{"left open"});
}

TEST(Printer, NoPrinterIsKnownBeforeAnythingPrints) {
  Printer none(nullptr);
  EXPECT_FALSE(none.available());
  EXPECT_FALSE(none.unavailableReason().isEmpty());
  EXPECT_FALSE(none.print(QStringLiteral("x")));
  EXPECT_TRUE(none.failed());
  EXPECT_FALSE(none.endDoc());
  EXPECT_FALSE(none.failed());

  Recording r;
  r.rec->unavailableText = QStringLiteral("既定のプリンタがありません");
  EXPECT_FALSE(r.printer.available());
  EXPECT_FALSE(r.printer.print(QStringLiteral("x")));
  EXPECT_TRUE(r.rec->docs.empty());
}

TEST(Printer, AFailureKillsTheDocumentAndNothingMoreOfItPrints) {
  struct Case {
    int failAt;  // begin = 0, then one call per text, new page, end
    const char* what;
  } cases[] = {{0, "begin"}, {2, "second text"}, {3, "new page"}, {5, "end"}};
  for (const Case& c : cases) {
    Recording r;
    r.rec->failAtCall = c.failAt;
    bool ok = r.printer.print(QStringLiteral("a"));
    ok = r.printer.print(QStringLiteral("b")) && ok;
    r.printer.newPage();
    ok = r.printer.print(QStringLiteral("c")) && ok;
    ok = r.printer.endDoc() && ok;
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(r.rec->printed().empty()) << c.what;
    EXPECT_LE(r.rec->docs.size(), 1u) << c.what;  // no second document after the failure
    EXPECT_FALSE(r.printer.lastError().isEmpty()) << c.what;
    // The next print is a new document again.
    EXPECT_TRUE(r.printer.print(QStringLiteral("next"))) << c.what;
    EXPECT_TRUE(r.printer.endDoc()) << c.what;
    EXPECT_EQ(r.rec->printed().size(), 1u) << c.what;
  }
}

// ---- PDF ----

struct PdfPrinter {
  QTemporaryDir dir;
  QString pdf = dir.path() + "/out.pdf";
  Printer printer{makeQtPrintBackend(pdf, openWholeFile)};
  QStringList leftovers() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
};

TEST(PrinterPdf, OverflowOntoPageTwoAndNoBlankLastPage) {
  PdfPrinter t;
  ASSERT_TRUE(t.printer.available());
  t.printer.setFontName(QStringLiteral("標準明朝"));
  t.printer.setFontSize(20);
  const int perPage = static_cast<int>(t.printer.scaleHeight() / t.printer.textHeight(QStringLiteral("X")));
  for (int i = 1; i <= perPage + 1; ++i) ASSERT_TRUE(t.printer.print(QStringLiteral("行%1").arg(i)));
  EXPECT_FALSE(QFile::exists(t.pdf));  // the file is there only once the document ends
  t.printer.newPage();
  ASSERT_TRUE(t.printer.endDoc());
  EXPECT_EQ(test::pdfPages(t.pdf), 2);
  EXPECT_TRUE(test::pdfText(t.pdf, 1).contains(QStringLiteral("行%1").arg(perPage)));
  EXPECT_EQ(test::pdfText(t.pdf, 2).trimmed(), QStringLiteral("行%1").arg(perPage + 1));
  EXPECT_EQ(t.leftovers(), QStringList{"out.pdf"});
}

TEST(PrinterPdf, KilledDocumentLeavesNoFile) {
  PdfPrinter t;
  t.printer.print(QStringLiteral("取り消し"));
  t.printer.killDoc();
  EXPECT_TRUE(t.leftovers().isEmpty());
}

TEST(PrinterPdf, OpenDocumentContinuedByTheNextPrint) {
  PdfPrinter t;
  t.printer.print(QStringLiteral("記録 1"));
  t.printer.print(QStringLiteral("記録 2"));
  ASSERT_TRUE(t.printer.endDoc());
  EXPECT_EQ(test::pdfPages(t.pdf), 1);
  EXPECT_EQ(test::pdfText(t.pdf, 1).split('\n', Qt::SkipEmptyParts), QStringList({"記録 1", "記録 2"}));
  // The next document replaces the file.
  t.printer.print(QStringLiteral("次の文書"));
  ASSERT_TRUE(t.printer.endDoc());
  EXPECT_EQ(test::pdfText(t.pdf, 1).trimmed(), QStringLiteral("次の文書"));
}

// Positions start at the printable area's corner, which keeps the margin
// of a common printer from the sheet's edges.
TEST(PrinterPdf, PositionsInMillimetresFromThePrintableAreasCorner) {
  PdfPrinter t;
  t.printer.setScaleMode(PrintScale::Millimetres);
  t.printer.setFontName(QStringLiteral("ＭＳ Ｐ明朝"));
  t.printer.setFontSize(12);
  t.printer.setCurrentX(25);
  t.printer.setCurrentY(55);
  t.printer.print(QStringLiteral("住所"));
  ASSERT_TRUE(t.printer.endDoc());
  const std::vector<test::PdfWord> words = test::pdfWords(t.pdf);
  ASSERT_EQ(words.size(), 1u);
  const double pt = 72 / 25.4;
  EXPECT_NEAR(words[0].x, kPdfMarginPt + 25 * pt, 0.5);
  // The line's top at 55 mm; its box is no taller than the line.
  EXPECT_NEAR(words[0].y, kPdfMarginPt + 55 * pt, 1.5);
  EXPECT_LE(words[0].bottom - words[0].y, 12.5);
  // The printable area is the A4 sheet less the margin on each side.
  EXPECT_NEAR(t.printer.scaleWidth(), (595.28 - 2 * kPdfMarginPt) / pt, 0.5);
  EXPECT_NEAR(t.printer.scaleHeight(), (841.89 - 2 * kPdfMarginPt) / pt, 0.5);
}

TEST(PrinterPdf, FontsArePrintedInTheirIpaFaces) {
  PdfPrinter t;
  const char* names[] = {"標準明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "@ＭＳ Ｐ明朝"};
  for (const char* n : names) {
    t.printer.setFontName(QString::fromUtf8(n));
    t.printer.print(QStringLiteral("文字"));
  }
  ASSERT_TRUE(t.printer.endDoc());
  const QStringList fonts = test::pdfFonts(t.pdf);
  for (const char* face : {"IPAMincho", "IPAGothic", "IPAPGothic", "IPAPMincho"})
    EXPECT_TRUE(fonts.contains(QString::fromLatin1(face))) << face << " in " << fonts.join(',').toStdString();
}

// The PDF files an earlier build's killed prints left beside the PDF
// (".<name>.part-<pid>", the user's printed data) go with the next print;
// one of a print still running stays.
TEST(PrinterPdf, TheNextPrintRemovesWhatKilledPrintsLeft) {
  PdfPrinter t;
  pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  int status = 0;
  ASSERT_TRUE(test::waitForChild(gone, status));
  const QString left = t.dir.path() + "/.out.pdf.part-" + QString::number(gone);
  const QString running = t.dir.path() + "/.out.pdf.part-" + QString::number(::getppid());
  test::writeBytes(left, "%PDF-1.4 printed data");
  test::writeBytes(running, "%PDF-1.4 printed data");
  ASSERT_TRUE(t.printer.print(QStringLiteral("次")));
  ASSERT_TRUE(t.printer.endDoc());
  EXPECT_EQ(t.leftovers(), QStringList({".out.pdf.part-" + QString::number(::getppid()), "out.pdf"}));
}

TEST(PrinterPdf, AFolderThatCannotBeWrittenIsAPrinterError) {
  QTemporaryDir dir;
  Printer printer(makeQtPrintBackend(dir.path() + "/missing/out.pdf", openWholeFile));
  EXPECT_TRUE(printer.available());
  EXPECT_FALSE(printer.print(QStringLiteral("x")));
  EXPECT_TRUE(printer.failed());
  EXPECT_FALSE(printer.endDoc());
  EXPECT_FALSE(QFile::exists(dir.path() + "/missing/out.pdf"));
}

TEST(PrinterPdf, TheSettingNamesTheFileAndWithoutItTheDefaultPrinter) {
  QTemporaryDir dir;
  qputenv("VOK_PRINT_PDF", (dir.path() + "/set.pdf").toUtf8());
  {
    Printer printer(systemPrintBackend(openWholeFile));
    EXPECT_TRUE(printer.available());
    printer.print(QStringLiteral("x"));
  }
  EXPECT_TRUE(QFile::exists(dir.path() + "/set.pdf"));
  qunsetenv("VOK_PRINT_PDF");
  // This machine has no default printer: the layer says so.
  Printer printer(systemPrintBackend(openWholeFile));
  EXPECT_EQ(printer.available(), printer.unavailableReason().isEmpty());
  if (!printer.available()) {
    EXPECT_GT(printer.scaleHeight(), 0);
    EXPECT_FALSE(printer.print(QStringLiteral("x")));
    EXPECT_FALSE(printer.endDoc());
  }
}

}  // namespace
