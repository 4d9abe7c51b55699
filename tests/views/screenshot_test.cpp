// A picture of the main window with the sheet view under it, on the small
// Japanese sample file, kept as a test artefact for a reviewer to look at.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "app/WindowOf.h"
#include "TestSupport.h"
#include "files/FrmLunch.h"
#include "files/FrmLunchStartup.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowEvents.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "editing/EditingWindows.h"
#include "editing/frmMSSG.h"
#include "platform/Twips.h"
#include "views/ViewsPort.h"
#include "views/ViewsWindows.h"
#include "views/frmHANI.h"
#include "views/frmSHEET.h"

namespace vok::test {
namespace {

// Pixels that are neither the background nor close to it.
int inkPixels(const QImage& img, QRect r) {
  // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops. A
  // pixel counts when its grey value, 0 to 255, is below 128. The rectangle must lie within the
  // image.
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 128) ++n;
  return n;
}

TEST(Screenshot, MainWindowAndSheetOnAJapaneseFile) {
  TestProgram tp;
  Program& p = tp.p;
  installMainWindowEvents(p);
  // The sample and its "k" companion are copied to the test's own directory, so the program never
  // works on the resource files themselves.
  const QString res = QStringLiteral(VOK_RESOURCE_DIR) + "/";
  for (const char* name : {"サンプル住所録.txt", "kサンプル住所録.txt"})
    writeBytes(tp.path(QString::fromUtf8(name)), readBytes(res + QString::fromUtf8(name)));
  writeBytes(tp.path(QStringLiteral("vokTalk")), " 0 \r\n");

  ASSERT_EQ(startUp(p, {tp.path(QStringLiteral("サンプル住所録.txt"))}).action, StartAction::Opened);
  Form1* main = existingWindow<Form1>(p);
  frmSHEET* sheet = existingWindow<frmSHEET>(p);
  // Record 3, the name column, with something being typed.
  saveREC(p);
  // The cursor is set straight in the store, so saveREC goes before it and refreshALL after it to
  // bring the windows in line.
  p.store.curREC = 3;
  p.store.curItem = 1;
  p.refreshALL(0);
  main->txtinputbox->setFocus();
  QTest::keyClicks(main->txtinputbox, QStringLiteral("abc"));
  // Lets the typed text and the repaints take effect before anything is read or grabbed.
  QApplication::processEvents();

  // The sheet's canvas shows the records' text.
  bool found = false;
  // Searches the list of texts the canvas was given, not its pixels, so the result does not hang
  // on the fonts installed. The name holds a full-width blank, which must match too.
  for (const SheetText& t : sheet->Picture1->texts())
    if (t.text.contains(QStringLiteral("山田　花子"))) found = true;
  EXPECT_TRUE(found);

  const QImage top = main->grab().toImage();
  const QImage bottom = sheet->grab().toImage();
  // As wide as the wider window and as high as both: 800 x 100 over 600 x 400 gives 800 x 500.
  QImage shot(std::max(top.width(), bottom.width()), top.height() + bottom.height(), QImage::Format_RGB32);
  // A new QImage has undefined contents, and the strip beside the narrower window is never drawn
  // over.
  shot.fill(Qt::darkGray);
  {
    // The inner block ends the painter before the image is saved.
    QPainter g(&shot);
    g.drawImage(0, 0, top);
    g.drawImage(0, top.height(), bottom);
  }
  // Text was drawn on the sheet, not only its background.
  const QRect canvas = sheet->Picture1->geometry().intersected(sheet->rect());
  // The canvas was cut to the sheet's own rectangle above, which keeps the pixel reads inside the
  // grabbed picture.
  EXPECT_GT(inkPixels(bottom, canvas), 200);

  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  QDir().mkpath(dir);
  const QString file = dir + QStringLiteral("/main_window_and_sheet.png");
  ASSERT_TRUE(shot.save(file));
  EXPECT_GT(QFile(file).size(), 1000);

  // The windows are deleted while the program they work on still exists.
  delete existingWindow<Form1>(p);
  delete existingWindow<frmSHEET>(p);
  p.store.file1.close();
}

// A block marked by keys from the input box and confirmed in the range
// window: its red outline on the sheet.
TEST(Screenshot, MarkedSheet) {
  TestProgram tp;
  Program& p = tp.p;
  installMainWindowEvents(p);
  installViewsWindows(p);
  installEditingWindows(p);
  const QString res = QStringLiteral(VOK_RESOURCE_DIR) + "/";
  for (const char* name : {"サンプル住所録.txt", "kサンプル住所録.txt"})
    writeBytes(tp.path(QString::fromUtf8(name)), readBytes(res + QString::fromUtf8(name)));
  writeBytes(tp.path(QStringLiteral("vokTalk")), " 0 \r\n");
  ASSERT_EQ(startUp(p, {tp.path(QStringLiteral("サンプル住所録.txt"))}).action, StartAction::Opened);
  Form1* main = existingWindow<Form1>(p);
  frmSHEET* sheet = existingWindow<frmSHEET>(p);
  saveREC(p);
  p.store.curREC = 2;
  p.store.curItem = 1;
  p.refreshALL(0);
  main->txtinputbox->setFocus();
  // Shift+Down only opens the range window; the marking still starts with its end at record 2.
  QTest::keyClick(main->txtinputbox, Qt::Key_Down, Qt::ShiftModifier);
  frmHANI* hani = existingWindow<frmHANI>(p);
  ASSERT_TRUE(hani && hani->isVisible());
  // Activation comes from the window system and may take a moment, so the test waits for it, up to
  // kWaitMs.
  ASSERT_TRUE(QTest::qWaitForWindowActive(hani, test::kWaitMs));
  QLineEdit* entry = hani->Text5;
  // From record 2, item 1, two Downs take the end to record 4 and one Right takes it to item 2;
  // Return confirms records 2 to 4, items 1 to 2.
  QTest::keyClick(entry, Qt::Key_Down);
  QTest::keyClick(entry, Qt::Key_Down);
  QTest::keyClick(entry, Qt::Key_Right);
  QTest::keyClick(entry, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(p.store.rangeMode, 1);
  EXPECT_EQ(p.store.rangeFirstREC, 2);
  EXPECT_EQ(p.store.rangeLastREC, 4);
  EXPECT_EQ(p.store.rangeFirstItem, 1);
  EXPECT_EQ(p.store.rangeLastItem, 2);

  // The outline lies over records 2..4, items 1..2, as the numbers say.
  ASSERT_TRUE(sheet->lblmusk->isVisible());
  // Filled with the expected numbers and not from the store, so the outline is checked against the
  // block the keys should have marked.
  MarkRequest m;
  m.firstREC = 2;
  m.lastREC = 4;
  m.firstItem = 1;
  m.lastItem = 2;
  const std::optional<SheetRect> r = sheetOutline(p, m, OutlineKind::Source);
  ASSERT_TRUE(r);
  // Each of the four twip values is converted by itself, so position and size are rounded
  // separately.
  EXPECT_EQ(sheet->lblmusk->geometry(),
            QRect(twipsToPx(r->left), twipsToPx(r->top), twipsToPx(r->width), twipsToPx(r->height)));
  EXPECT_FALSE(sheet->Picture2->isVisible());

  const QImage img = sheet->grab().toImage();
  // Red pixels of the outline are on the picture.
  const QRect frame = sheet->lblmusk->geometry().translated(sheet->Picture1->pos());
  int red = 0;
  // Walks along the top edge of the outline only.
  for (int x = frame.left(); x <= frame.right(); ++x) {
    // The outline may reach past the window's edge, and pixel() needs a position inside the image,
    // so both coordinates are clamped.
    const QRgb c = img.pixel(std::clamp(x, 0, img.width() - 1), std::clamp(frame.top(), 0, img.height() - 1));
    // Red must stand clear of the other colours: (255, 0, 0) counts, light grey (230, 230, 230)
    // fails on green, and (210, 200, 200) fails because 210 is not above 220.
    if (qRed(c) > 200 && qGreen(c) < 220 && qBlue(c) < 220 && qRed(c) > qGreen(c) + 20) ++red;
  }
  // More than half the edge has to be red: at a width of 100, at least 51 pixels.
  EXPECT_GT(red, frame.width() / 2);
  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  QDir().mkpath(dir);
  ASSERT_TRUE(img.save(dir + QStringLiteral("/marked_sheet.png")));

  // existingWindow gives null for a window that is not open, and deleting null does nothing.
  delete existingWindow<frmHANI>(p);
  delete existingWindow<frmMSSG>(p);
  delete existingWindow<Form1>(p);
  delete existingWindow<frmSHEET>(p);
  p.store.file1.close();
}

TEST(Screenshot, StartWindow) {
  TestProgram tp;
  Program& p = tp.p;
  installMainWindowEvents(p);
  writeBytes(tp.path(QStringLiteral("vokTalk")), " 0 \r\n");
  // Without a file argument the start ends in the start window and opens no data file.
  ASSERT_EQ(startUp(p, {}).action, StartAction::ShowLunch);
  QApplication::processEvents();
  const QImage img = existingWindow<FrmLunch>(p)->grab().toImage();
  EXPECT_GT(inkPixels(img, img.rect()), 500);
  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  QDir().mkpath(dir);
  EXPECT_TRUE(img.save(dir + QStringLiteral("/start_window.png")));
  delete existingWindow<FrmLunch>(p);
  delete existingWindow<Form1>(p);
  delete existingWindow<frmSHEET>(p);
}

}  // namespace
}  // namespace vok::test
