// The prefecture map: the committed outlines (every seed's fill stays in
// its prefecture), the class colours, the division into classes, and the
// map window painting a record, refusing what it cannot paint, its boxes'
// corrections, a click, saving and printing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "../printing/PrintFixture.h"
#include "app/OpMode.h"
#include "platform/FloodFill.h"
#include "platform/PictureBox.h"
#include "platform/PlainMessage.h"
#include "postal/JapanMap.h"
#include "postal/frmJAPAN.h"
#include "stats/StatsPort.h"

namespace vok::test {
namespace {

// The committed outlines. The outline tests read them directly, and MapDoc copies them into each
// test's application folder, so the window paints from the same seeds that the tests probe.
const QString kMapFile = QStringLiteral(VOK_RESOURCE_DIR "/japan-map.txt");
// Marks a fill in the outline tests and is the colour a click on the map paints. It must differ
// from every colour of the blank map, or an unfilled pixel would count as reached.
const QRgb kRed = qRgb(255, 0, 0);

// Fills each prefecture from its seed, up to the black outline, on a blank map. A gap in an
// outline shows in one of two ways: red at another prefecture's seed, or red on the rim of the map
// area.
TEST(PrefectureOutlines, EachSeedFillsItsOwnRegionOnly) {
  const auto shapes = loadPrefectureShapes(kMapFile);
  ASSERT_EQ(shapes.size(), 47u);
  const QImage blank = drawBlankMap(shapes);
  for (const auto& s : shapes) {
    // A new copy for each shape: red left by an earlier fill would look like a leak of this one.
    QImage img = blank;
    ASSERT_GT(borderFill(img, s.seed, qRgb(0, 0, 0), kRed), 10) << s.code;
    for (const auto& other : shapes) {
      if (other.code != s.code) {
        EXPECT_NE(img.pixel(other.seed), kRed) << s.code << " reaches " << other.code;
      }
    }
    // The rim is the image's top, left and right sides and the last row above the band. A fill
    // that escapes into the sea gets there even if it touches no other seed.
    bool edge = false;
    for (int x = 0; x < img.width(); ++x) edge |= img.pixel(x, 0) == kRed || img.pixel(x, kMapBandTopPx - 1) == kRed;
    for (int y = 0; y < kMapBandTopPx; ++y) edge |= img.pixel(0, y) == kRed || img.pixel(img.width() - 1, y) == kRed;
    EXPECT_FALSE(edge) << s.code;
  }
  // The band holds no outline.
  for (int y = kMapBandTopPx; y < kMapHeightPx; ++y)
    for (int x = 0; x < kMapWidthPx; x += 7) ASSERT_EQ(blank.pixel(x, y), qRgb(192, 192, 192)) << x << "," << y;
}

TEST(PrefectureOutlines, AnUnreadableFileGivesNoShapes) {
  QTemporaryDir dir;
  const QString f = dir.path() + "/m.txt";
  // The first entry has its points; the second skips a number and has none. The result is empty,
  // not the one complete shape, so a caller never gets a partial map. A missing file gives the
  // same.
  writeBytes(f, "P 1 5 5\n1,1 9,1 9,9\nP 3 5 5\n");
  EXPECT_TRUE(loadPrefectureShapes(f).empty());
  EXPECT_TRUE(loadPrefectureShapes(dir.path() + "/none.txt").empty());
}

// Each scheme from 1 to 6 gives a colour here, and 0 and 7 give none. Counts 2 and 13 are accepted
// while 1 and 14 are refused. Class 0, used for a value of exactly 0, is white.
TEST(MapColours, ClassColoursBySchemeAndCount) {
  const struct {
    int scheme;
    double n;
    int i;
    std::optional<Rgb> colour;
  } cases[] = {
      {1, 13, 1, Rgb{245, 245, 245}}, {1, 13, 13, Rgb{10, 10, 10}}, {2, 13, 13, Rgb{192, 0, 130}},
      {2, 13, 0, Rgb{255, 255, 255}}, {6, 2, 0, Rgb{255, 255, 255}}, {3, 2, 1, Rgb{128, 128, 192}},
      {4, 4, 2, Rgb{224, 224, 192}},  {5, 13, 13, Rgb{130, 192, 130}}, {6, 2, 2, Rgb{130, 0, 0}},
      {7, 13, 1, std::nullopt},       {0, 13, 1, std::nullopt},       {1, 14, 1, std::nullopt},
      {1, 1, 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(getRGB(c.scheme, c.n, c.i), c.colour) << c.scheme << " " << c.n << " " << c.i;
}

// One value for each prefecture: those in head first, in code order, then rest for the others. The
// index is not checked, so head may hold at most 47 values.
std::array<double, 47> valuesOf(std::initializer_list<double> head, double rest) {
  std::array<double, 47> v{};
  v.fill(rest);
  size_t k = 0;
  for (double x : head) v[k++] = x;
  return v;
}

TEST(MapClasses, EqualWidthsWithZeroWhiteAndEqualValues) {
  // The width is (13.5 - 0.5) / 13 = 1. A value on a boundary belongs to the class above: 1.49 is
  // in class 1, 1.5 in class 2. The maximum would come out as 14 and is held at 13.
  MapClasses m = divideIntoClasses(valuesOf({13.5, 0.5, 7.2, 1.49, 1.5}, 3), 13);
  EXPECT_EQ(m.widthText, QStringLiteral("1.0000"));
  EXPECT_EQ(m.maxText, QStringLiteral("13.500"));
  EXPECT_EQ(m.minText, QStringLiteral("0.500"));
  EXPECT_EQ(m.countText, QStringLiteral("13"));
  EXPECT_EQ((std::vector<int>{m.classOf[0], m.classOf[1], m.classOf[2], m.classOf[3], m.classOf[4]}),
            (std::vector<int>{13, 1, 7, 1, 2}));
  // Here the width is (5 + 1) / 3 = 2, so by its position 0 would fall in class 1. Exactly 0 gets
  // class 0 all the same, also between negative and positive values.
  m = divideIntoClasses(valuesOf({-1, 5, 0}, 2), 3);
  EXPECT_EQ(m.classOf[2], 0);
  EXPECT_EQ(m.classOf[0], 1);
  EXPECT_EQ(m.classOf[1], 3);
  EXPECT_EQ(m.minText, QStringLiteral("-1.000"));
  // All equal: one class, no division by a width of 0.
  m = divideIntoClasses(valuesOf({}, 4), 5);
  for (int c : m.classOf) ASSERT_EQ(c, 1);
  // The width is written without a zero before the point, unlike the minimum's "0.500" above.
  EXPECT_EQ(m.widthText, QStringLiteral(".0000"));
  // With all values 0 the rule for zero wins over the one for equal values: class 0, not 1.
  m = divideIntoClasses(valuesOf({}, 0), 5);
  for (int c : m.classOf) ASSERT_EQ(c, 0);
}

// Stands in for the statistics windows. It keeps each save request for the test to look at and
// opens nothing.
struct RecordingStats : StatsPort {
  std::vector<PictureSaveRequest> saves;
  void showPictureSave(const PictureSaveRequest& r) override { saves.push_back(r); }
  std::optional<TallyChoice> openTally(const TallyRequest&) override { return std::nullopt; }
  std::unique_ptr<ResultsSink> openResults(const QString&, bool) override { return nullptr; }
  void showClipboard() override {}
};

// Item 0 the number, items 1..47 the values, item 48 a text.
std::vector<int> mapWidths(int values = 47) {
  // The two extra widths are for the number and the text, so the default is 49 items, 0 to 48.
  std::vector<int> w(static_cast<size_t>(values) + 2, 6);
  w[0] = 4;
  return w;
}

std::vector<std::string> mapRecord(const char* id, std::initializer_list<double> head, double rest, const char* text) {
  std::vector<std::string> r{id};
  const auto v = valuesOf(head, rest);
  // QString::number writes six significant digits by default: 1234567.25 becomes 1.23457e+06,
  // eleven characters, which the usual item width of 6 cannot hold.
  for (double x : v) r.push_back(QString::number(x).toStdString());
  r.push_back(text);
  return r;
}

// A document of two records with what the map window needs around it: the outline file, a recorder
// for plain messages and one for save requests. Record 1 has varied values, record 2 equal ones.
struct MapDoc : PrintDoc {
  explicit MapDoc(std::vector<int> widths = mapWidths(),
                  std::vector<std::vector<std::string>> recs = {mapRecord("1", {13.5, 0.5, 0}, 7, "first"),
                                                                mapRecord("2", {}, 4, "equal")})
      : PrintDoc(std::move(widths), std::move(recs)) {
    writeBytes(p.appDir + "japan-map.txt", readBytes(kMapFile));
    fakeOutside(p).onMessage = [this](const QString& t, const QString&) { plain << t; };
    // The port belongs to p from here on; stats only points to it.
    stats = install(p.stats, std::make_unique<RecordingStats>());
    shapes = loadPrefectureShapes(kMapFile);
  }
  ~MapDoc() {
    // The window goes first, while the document it works on and the members its messages reach
    // still exist. Deleting null is harmless when no window was opened.
    delete frmJAPAN::existing(p);
  }
  // Sets the first value item and the text item before the record is opened, as the painting reads
  // both.
  frmJAPAN* open(int64_t rec) {
    frmJAPAN* w = frmJAPAN::instance(p);
    w->Text3->setText(QStringLiteral("1"));
    w->Text4->setText(QStringLiteral("48"));
    w->openAt(rec);
    return w;
  }
  // Codes start at 1 and the shapes must be in code order. One pixel is enough, since the seed
  // lies inside the region it fills.
  QRgb at(frmJAPAN* w, int code) const {
    return w->Picture1->surface().pixel(shapes[static_cast<size_t>(code - 1)].seed);
  }
  // Only for a scheme and count that getRGB accepts; the result is used without a check.
  static QRgb rgbOf(int scheme, int n, int i) {
    const Rgb c = *getRGB(scheme, n, i);
    return qRgb(c.r, c.g, c.b);
  }
  QStringList plain;
  RecordingStats* stats = nullptr;
  std::vector<PrefectureShape> shapes;
};

TEST(MapWindow, PaintsTheRecordInItsClasses) {
  MapDoc d;
  frmJAPAN* w = d.open(1);
  EXPECT_EQ(w->Label7->text(), QStringLiteral("13.500"));
  EXPECT_EQ(w->Label9->text(), QStringLiteral("0.000"));
  EXPECT_EQ(w->Label6->text().trimmed(), QStringLiteral("first"));
  EXPECT_EQ(d.at(w, 1), MapDoc::rgbOf(1, 13, 13));
  EXPECT_EQ(d.at(w, 2), MapDoc::rgbOf(1, 13, 1));
  EXPECT_EQ(d.at(w, 3), qRgb(255, 255, 255));  // exactly 0
  // The minimum is 0, so the width is 13.5 / 13, about 1.04, and 7 falls in class 7.
  EXPECT_EQ(d.at(w, 47), MapDoc::rgbOf(1, 13, 7));
  // Another scheme, fewer classes.
  w->Option[1]->setChecked(true);
  w->Text1->setText(QStringLiteral("4"));
  w->paint();
  EXPECT_EQ(d.at(w, 1), MapDoc::rgbOf(2, 4, 4));
  // With 4 classes the width is 3.375, and 7 lies just past two widths, in class 3.
  EXPECT_EQ(d.at(w, 20), MapDoc::rgbOf(2, 4, 3));
  EXPECT_TRUE(w->lblcol[3]->isVisible());
  EXPECT_FALSE(w->lblcol[4]->isVisible());
  // Equal values: every prefecture in class 1.
  w->Text2->setText(QStringLiteral("2"));
  // No call of paint() here: a change of the record box repaints by itself.
  EXPECT_EQ(d.at(w, 13), MapDoc::rgbOf(2, 4, 1));
  EXPECT_TRUE(d.plain.isEmpty());
  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  QDir().mkpath(dir);
  // Back to record 1, so that the saved picture shows several classes and not one colour.
  w->Text2->setText(QStringLiteral("1"));
  EXPECT_TRUE(w->Picture1->image().save(dir + QStringLiteral("/prefecture_map.png")));
}

// A class count typed with a fraction counts as its whole part, for the
// width and the colours alike.
TEST(MapWindow, AFractionalClassCountIsOneWholeCount) {
  MapDoc d;
  frmJAPAN* w = d.open(1);
  w->Text1->setText(QStringLiteral("5.5"));
  w->paint();
  EXPECT_EQ(w->Label10->text(), QStringLiteral("5"));
  EXPECT_EQ(w->Label12->text(), QStringLiteral("2.7000"));  // 13.5 / 5
  EXPECT_EQ(d.at(w, 1), MapDoc::rgbOf(1, 5, 5));
  // 7 / 2.7 is about 2.6, so class 3.
  EXPECT_EQ(d.at(w, 47), MapDoc::rgbOf(1, 5, 3));
  EXPECT_TRUE(w->lblcol[4]->isVisible());
  EXPECT_FALSE(w->lblcol[5]->isVisible());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(w->lblcol[static_cast<size_t>(i)]->palette().color(QPalette::Window).rgb(), MapDoc::rgbOf(1, 5, i)) << i;
}

TEST(MapWindow, StatisticsAndLegendFitTheirPlacesAndTheScreen) {
  struct Case {
    const char* name;
    std::initializer_list<double> head;
    double rest;
  } cases[] = {
      {"small values", {13.5, 0.5}, 7},
      {"long values", {1234567.25, -987654.5}, 3.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> widths = mapWidths();
    std::fill(widths.begin() + 1, widths.end(), 12);  // long values written whole
    MapDoc d(widths, {mapRecord("1", c.head, c.rest, "first")});
    frmJAPAN* w = d.open(1);
    EXPECT_LE(w->width(), 1024);
    EXPECT_LE(w->height() + 30, 768);  // with a title bar
    // The statistics row: each text whole inside its label, no two labels
    // printing over one another.
    const std::vector<QLabel*> row{w->Label7, w->Label8, w->Label9, w->Label10, w->Label11, w->Label13, w->Label12};
    for (QLabel* l : row) {
      EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
      // Geometries are relative to the parent, so these comparisons need the labels and the
      // picture to share one.
      EXPECT_TRUE(w->Picture1->geometry().contains(l->geometry())) << l->text().toStdString();
      for (QLabel* o : row)
        if (o != l) {
          EXPECT_FALSE(l->geometry().intersects(o->geometry())) << l->text().toStdString();
        }
    }
    // The legend row and the controls beside the map stand clear of it.
    for (QWidget* x : std::initializer_list<QWidget*>{w->Frame1, w->Text2, w->Text3, w->Text4, w->Command4})
      EXPECT_FALSE(x->geometry().intersects(w->Picture1->geometry()));
    for (QLabel* l : w->lblcol)
      if (l->isVisible()) {
        EXPECT_TRUE(w->rect().contains(l->geometry()));
      }
  }
}

// The boxes are corrected as soon as their text changes. The 47 values must fit in items 0 to 48,
// so the first value item can be 2 at most (2 + 46 = 48).
TEST(MapWindow, BoxesAreCorrectedAndRecordsClamped) {
  MapDoc d;
  frmJAPAN* w = d.open(1);
  const struct {
    QLineEdit* box;
    const char *typed, *shown;
  } cases[] = {
      {w->Text1, "14", "13"}, {w->Text1, "-1", "2"}, {w->Text2, "9", "2"}, {w->Text2, "-3", "1"},
      {w->Text3, "5", "2"},   {w->Text3, "-1", "0"}, {w->Text4, "60", "48"}, {w->Text4, "-2", "0"},
  };
  for (const auto& c : cases) {
    c.box->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.box->objectName().toStdString() << " " << c.typed;
  }
  // Record 0 paints record 1.
  w->Text3->setText(QStringLiteral("1"));
  // The loop left the class count at 2 and the first item at 0. Both are put right before the
  // record box changes, since that change paints.
  w->Text1->setText(QStringLiteral("13"));
  w->Text2->setText(QStringLiteral("0"));
  // Class 13 proves record 1: the equal values of record 2 would give class 1.
  EXPECT_EQ(d.at(w, 1), MapDoc::rgbOf(1, 13, 13));
  // Leaving the class count below 2, and painting with it.
  w->Text1->setText(QStringLiteral("1"));
  // Unlike -1, a typed 1 stays in the box. Leaving it brings the first message and painting the
  // second; the beeps are cleared between them to count the painting's alone.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(w->Text1, &out);
  d.beeps = 0;
  w->paint();
  EXPECT_EQ(d.plain, (QStringList{QStringLiteral("2以上を指定してください"), QStringLiteral("段階数は2以上を指定してください")}));
  EXPECT_EQ(d.beeps, 1);
}

TEST(MapWindow, FilesItCannotPaintAreToldWhy) {
  {
    MapDoc d(mapWidths(), {});
    d.open(1);
    ASSERT_EQ(d.plain.size(), 1u);
    EXPECT_TRUE(d.plain[0].contains(QStringLiteral("記録がありません"))) << d.plain[0].toStdString();
  }
  {
    // 40 value items: too few, and the first-item box settles at 0.
    MapDoc d(mapWidths(39), {{"1", "1", "2"}});
    frmJAPAN* w = d.open(1);
    ASSERT_FALSE(d.plain.isEmpty());
    EXPECT_TRUE(d.plain.back().contains(QStringLiteral("項目がありません"))) << d.plain.back().toStdString();
    // 41 items cannot hold 47 values from any start, so the upper limit would be negative and the
    // box is held at 0.
    w->Text3->setText(QStringLiteral("3"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
  }
}

TEST(MapWindow, ClickFillsRedSaveHandsTheBoxOverPrintPrintsOnePage) {
  MapDoc d;
  frmJAPAN* w = d.open(1);
  const QPoint seed = d.shapes[12].seed;  // 東京都
  // The picture takes mouse positions in units of 15 to a pixel, and Label2 shows y in the same
  // units.
  w->Picture1->mouseUp(PictureMouse{seed.x() * 15.0, seed.y() * 15.0, Qt::LeftButton, {}, {}});
  EXPECT_EQ(d.at(w, 13), kRed);
  EXPECT_EQ(w->Label2->text(), QString::number(seed.y() * 15));
  EXPECT_NE(d.at(w, 14), kRed);
  w->save();
  ASSERT_EQ(d.stats->saves.size(), 1u);
  EXPECT_EQ(d.stats->saves[0].box, w->Picture1);
  EXPECT_FALSE(d.stats->saves[0].modal);
  EXPECT_EQ(d.p.opMode, OpMode::JAP);
  w->printMap();
  EXPECT_EQ(d.rec->printed().size(), 1u);
  EXPECT_TRUE(d.plain.isEmpty());
  w->close();
  // The mode lasts only as long as the window: closing it must leave opMode empty.
  EXPECT_TRUE(d.p.opMode.isEmpty());
}

}  // namespace
}  // namespace vok::test
