// Printing a window as shown: one page of its own with the window's picture
// at the top left, at screen size or scaled down to fit, and the refusals.
#include <QApplication>
#include <QFile>
#include <QVBoxLayout>

#include "PrintFixture.h"
#include "platform/PictureBox.h"
#include "printing/WindowPrint.h"

namespace vok::test {
namespace {

using Item = RecordingPrintBackend::Item;

// A window with a graph on its picture box.
struct GraphWindow {
  QWidget w;
  // Owned by w as its Qt child, so it needs no delete; w has to be declared above it to exist by
  // then.
  PictureBox* box = new PictureBox(&w, 3000, 1500);
  explicit GraphWindow(QSize size) {
    w.resize(size);
    box->setBackColor(0xFFFFFF);
    box->cls();
    // 255 is pure red in this colour order. The box starts at 150 twips, 10 pixels at 15 twips
    // each, so pixel (15, 15), which the first test reads, lies inside it.
    box->filledBox(150, 150, 1500, 900, 255);
  }
};

struct WindowPrint : ::testing::Test {
  PrintDoc d{{3}, {{"1"}}};
  const std::vector<Item>& items(size_t doc = 0) const { return d.rec->docs.at(doc).items; }
};

TEST_F(WindowPrint, OnePageWithTheWindowAtScreenSize) {
  GraphWindow g(QSize(300, 200));
  ASSERT_TRUE(printWindow(d.p, &g.w));
  ASSERT_EQ(d.rec->printed().size(), 1u);
  const auto& doc = d.printed();
  EXPECT_EQ(doc.pages, 1);
  ASSERT_EQ(doc.items.size(), 1u);
  const Item& it = doc.items[0];
  EXPECT_EQ(it.kind, Item::Kind::Image);
  EXPECT_EQ(it.pos, QPointF(0, 0));
  // A pixel counts 15 twips, so 300 by 200 pixels become 4500 by 3000.
  EXPECT_EQ(it.to, QPointF(300 * 15, 200 * 15));
  // Images of different formats can compare unequal even with the same picture, so both sides are
  // brought to one format first.
  EXPECT_EQ(it.image.convertToFormat(QImage::Format_RGB32),
            g.w.grab().toImage().convertToFormat(QImage::Format_RGB32));
  // The graph is in the printed picture: the kept image shows in the grab.
  EXPECT_EQ(it.image.pixel(15, 15) | 0xFF000000u, qRgb(255, 0, 0));
  EXPECT_FALSE(printerOf(d.p).documentOpen());
}

TEST_F(WindowPrint, AWideWindowIsScaledToFitKeepingItsProportions) {
  // The page is 3000 twips wide and the window below 400 by 100 pixels, or 6000 by 1500 twips.
  // Halving the width to fit halves the height too, which gives 750.
  d.rec->page = QSizeF(3000, 16838);
  GraphWindow g(QSize(400, 100));
  ASSERT_TRUE(printWindow(d.p, &g.w));
  const Item& it = d.printed().items.at(0);
  EXPECT_EQ(it.pos, QPointF(0, 0));
  EXPECT_DOUBLE_EQ(it.to.x(), 3000);
  EXPECT_DOUBLE_EQ(it.to.y(), 750);
}

TEST_F(WindowPrint, EndsAnOpenDocumentFirstAndPutsTheScaleBack) {
  Printer& pr = printerOf(d.p);
  pr.setScaleMode(PrintScale::Millimetres);
  pr.print(QStringLiteral("label"), false);
  ASSERT_TRUE(pr.documentOpen());
  GraphWindow g(QSize(100, 100));
  ASSERT_TRUE(printWindow(d.p, &g.w));
  // The label's open document is ended and comes out first, so the window's picture does not share
  // its page.
  ASSERT_EQ(d.rec->printed().size(), 2u);
  EXPECT_EQ(d.printed(0).texts(), QStringList{QStringLiteral("label")});
  ASSERT_EQ(d.printed(1).items.size(), 1u);
  EXPECT_EQ(d.printed(1).items[0].kind, Item::Kind::Image);
  EXPECT_EQ(pr.scaleMode(), PrintScale::Millimetres);
}

TEST_F(WindowPrint, NothingGoesOutWithoutAPrinterOnAFailureOrDuringARun) {
  GraphWindow g(QSize(100, 100));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int beeps;
  } cases[] = {
      {"no printer", [&] { d.rec->unavailableText = QStringLiteral("none"); }, 0},
      {"image fails", [&] { d.rec->failAtCall = 1; }, 0},
      {"end fails", [&] { d.rec->failAtCall = 2; }, 0},
      {"print run", [&] { printingState(d.p).running = true; }, 1},
  };
  for (const Case& c : cases) {
    // The cases share one d, so whatever an earlier case set is undone first. calls must return to
    // 0 because failAtCall counts from there: 1 is the image, 2 the end of the document.
    d.rec->unavailableText.clear();
    d.rec->failAtCall = -1;
    d.rec->calls = 0;
    d.rec->docs.clear();
    printingState(d.p).running = false;
    c.arrange();
    d.beeps = 0;
    EXPECT_FALSE(printWindow(d.p, &g.w)) << c.name;
    EXPECT_TRUE(d.rec->printed().empty()) << c.name;
    EXPECT_FALSE(printerOf(d.p).documentOpen()) << c.name;
    EXPECT_EQ(d.beeps, c.beeps) << c.name;
    EXPECT_TRUE(d.messages.empty()) << c.name;  // the caller says its own words
  }
  printingState(d.p).running = false;
}

TEST_F(WindowPrint, OnePageToPdf) {
  const QString pdf = d.path("window.pdf");
  d.printToPdf(pdf);
  GraphWindow g(QSize(500, 300));
  ASSERT_TRUE(printWindow(d.p, &g.w));
  EXPECT_EQ(pdfPages(pdf), 1);
  QDir().mkpath(QStringLiteral(VOK_ARTIFACT_DIR));
  // QFile::copy does not overwrite, so without this a copy left by an earlier run would stay in
  // place.
  QFile::remove(QStringLiteral(VOK_ARTIFACT_DIR "/window-print.pdf"));
  QFile::copy(pdf, QStringLiteral(VOK_ARTIFACT_DIR "/window-print.pdf"));
}

}  // namespace
}  // namespace vok::test
