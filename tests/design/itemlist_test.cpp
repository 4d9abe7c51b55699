// The item list: its lines, and the picker by real keys from the main
// window's item number field and from another window's box.
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "app/WindowOf.h"
#include "design/DesignWindows.h"
#include "design/DesignPort.h"
#include "design/ItemList.h"
#include "design/frmItemList.h"
#include "mainwindow/form1_fixture_test.h"

namespace vok::test {
namespace {

TEST(ItemListLine, NumberNameWidthAndMark) {
  struct Case {
    int i;
    const char* name;
    int width;
    const char* number;  // the four characters of the number
    const char* shown;   // the name as it stands in its 30 bytes
    int fill;            // blanks after it
    const char* widthPart;
  };
  const Case cases[] = {
      {7, "氏名", 12, " 7  ", "氏名", 26, " 12 "},
      {0, "", 4, " 0  ", "", 30, " 4  "},
      {1000, "x", 5, " 100", "x", 29, " 5  "},  // a long number is cut, the written one never
      {3, "y", 12345, " 3  ", "y", 29, " 123"},
      // Fifteen double-byte characters fill the 30 bytes; after one
      // single-byte character the fifteenth no longer fits and a blank
      // takes its byte.
      {1, "あいうえおかきくけこさしすせそた", 2, " 1  ", "あいうえおかきくけこさしすせそ", 0, " 2  "},
      {1, "aあいうえおかきくけこさしすせそ", 2, " 1  ", "aあいうえおかきくけこさしすせ", 1, " 2  "},
  };
  for (const Case& c : cases) {
    const QString got = itemListLine(c.i, QString::fromUtf8(c.name), c.width, QStringLiteral("R"));
    const QString want = QString::fromUtf8(c.number) + QString::fromUtf8(c.shown) + QString(c.fill, u' ') +
                         QString::fromUtf8(c.widthPart) + QStringLiteral("R ");
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(sjisLen(got), 4 + 30 + 4 + 2) << c.name;
  }
}

TEST(ItemListApply, NumberOrFormulaReference) {
  EXPECT_EQ(itemListApplied(84, QStringLiteral("12"), 7), "7");
  EXPECT_EQ(itemListApplied(84, QString(), 0), "0");
  EXPECT_EQ(itemListApplied(93, QStringLiteral("@1+"), 3), "@1+@3");
  EXPECT_EQ(itemListApplied(93, QString(), 3), "@3");
  for (int code : {84, 85, 90, 93, 99}) EXPECT_TRUE(isItemListCaller(code)) << code;
  for (int code : {0, 83, 91, 92, 100}) EXPECT_FALSE(isItemListCaller(code)) << code;
}

class ItemListTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installDesignWindows(p);
    open({4, 6, 8}, {"0001alpha"}, {}, {"番号", "氏名", "住所"});
  }
  void TearDown() override {
    delete existingWindow<frmItemList>(p);
    MainWindowTest::TearDown();
  }
  frmItemList* list() const { return existingWindow<frmItemList>(p); }
  // Runs inside while the modal list waits; the list is closed afterwards.
  void whileOpen(const std::function<void()>& inside) {
    QTimer::singleShot(0, [this, inside] {
      if (QTest::qWaitForWindowActive(list(), test::kWaitMs)) {
        QApplication::processEvents();
        inside();
      }
      if (list()->isVisible()) list()->closeList();
    });
  }
  QStringList lines() const {
    QStringList out;
    for (int i = 0; i < list()->List1->count(); ++i) out << list()->List1->item(i)->text();
    return out;
  }
};

TEST_F(ItemListTest, TheItemButtonPicksIntoTheItemNumberField) {
  p.talkLevel = 1;
  frmItemList::instance(p);
  whileOpen([this] {
    EXPECT_EQ(p.dlgCode, 84);
    EXPECT_EQ(list()->Label2->text(), data);
    EXPECT_EQ(list()->Label3->text(), " 2");
    EXPECT_EQ(list()->Label4->text(), "memo");
    EXPECT_EQ(lines().size(), 3);
    EXPECT_TRUE(lines()[1].startsWith(QStringLiteral(" 1  氏名")));
    EXPECT_EQ(list()->List1->currentRow(), -1);  // nothing chosen at first
    ASSERT_FALSE(spoken.isEmpty());
    EXPECT_EQ(spoken.last(), QStringLiteral("ｺｳﾓｸﾘｽﾄﾎﾞｯｸｽ。ｺｳﾓｸｲﾁﾗﾝﾌｫｰﾑがﾋｮｳｼﾞｻﾚﾏｼﾀ｡") + data +
                                 QStringLiteral("､memoｺｳﾓｸ数 2､ｺｳﾓｸｽｳｲﾁﾗﾝ｡ﾔｼﾞﾙｼｷ-ﾃﾞ ｺｳﾓｸﾘｽﾄｦ ｲﾄﾞｳｽﾙﾄ "
                                                "ｺｳﾓｸﾒｲ､ﾊｲﾁ､ｺｳﾓｸﾊﾊﾞ､ｶﾞ､ﾖﾐｱｹﾞﾗﾚﾏｽ.CRﾃﾞ,ｼﾃｲ､escﾃﾞｸﾛ-ｽﾞﾃﾞｽ"));
    QTest::keyClick(list()->List1, Qt::Key_Down);
    QTest::keyClick(list()->List1, Qt::Key_Down);
    EXPECT_EQ(spoken.last(), QStringLiteral("1  氏名") + QString(26, u' ') + QStringLiteral(" 6  L ､項目ﾘｽﾄﾎﾞｯｸｽ"));
    QTest::keyClick(list()->List1, Qt::Key_Return);
    EXPECT_FALSE(list()->isVisible());
  });
  f->Command3->click();  // 項目参照(&L)
  EXPECT_EQ(f->txtItemnum->text(), "1");
  EXPECT_EQ(p.dlgCode, 0);

  // Ctrl+L in the field opens it too; Esc writes nothing.
  bool shown = false;
  whileOpen([this, &shown] {
    shown = true;
    QTest::keyClick(list()->List1, Qt::Key_Down);
    QTest::keyClick(list()->List1, Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
  });
  f->txtItemnum->setFocus();
  QTest::keyClick(f->txtItemnum, Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(shown);
  EXPECT_EQ(f->txtItemnum->text(), "1");
  EXPECT_EQ(p.dlgCode, 0);
}

TEST_F(ItemListTest, ApplyWithNothingChosenBeepsAndWritesNothing) {
  f->txtItemnum->setText(QStringLiteral("2"));
  whileOpen([this] {
    QTest::keyClick(list()->List1, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(p.dlgCode, 84);
  });
  ItemListRequest r;
  r.callerCode = 84;
  p.design->showItemList(r);
  EXPECT_EQ(f->txtItemnum->text(), "2");
}

TEST_F(ItemListTest, TheFormulaBoxGetsAnItemReference) {
  QLineEdit formula;
  formula.setText(QStringLiteral("@1+"));
  whileOpen([this] {
    for (int k = 0; k < 3; ++k) QTest::keyClick(list()->List1, Qt::Key_Down);  // item 2
    list()->Command2->click();
  });
  ItemListRequest r;
  r.callerCode = 93;
  r.target = &formula;
  p.design->showItemList(r);
  EXPECT_EQ(formula.text(), "@1+@2");
  EXPECT_EQ(p.dlgCode, 0);
}

TEST_F(ItemListTest, AViewerIsOnlyRead) {
  p.dlgCode = 0;
  // Another file's layout, as the file chooser shows it.
  ItemLayout other = makeLayout({2, 2, 2, 2});
  other.memo = QStringLiteral("other memo");
  ItemListRequest r;
  r.applyEnabled = false;
  r.layout = &other;
  r.path = QStringLiteral("/x/other.txt");
  whileOpen([this] {
    EXPECT_EQ(lines().size(), 4);
    EXPECT_EQ(list()->Label2->text(), "/x/other.txt");
    EXPECT_EQ(list()->Label4->text(), "other memo");
    EXPECT_FALSE(list()->Command2->isEnabled());
    QTest::keyClick(list()->List1, Qt::Key_Down);
    QTest::keyClick(list()->List1, Qt::Key_Return);
    EXPECT_TRUE(list()->isVisible());
  });
  p.design->showItemList(r);
  EXPECT_EQ(p.store.layout.itemCount, 2);  // the document's layout as it was

  // A modeless viewer with 適用・閉じる: the focus goes back to typing.
  r.applyEnabled = true;
  r.modal = false;
  p.design->showItemList(r);
  ASSERT_TRUE(QTest::qWaitForWindowActive(list(), test::kWaitMs));
  list()->Command2->click();
  EXPECT_TRUE(list()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(box()); }, test::kWaitMs));
  p.design->closeItemList();
  EXPECT_FALSE(list()->isVisible());
}

}  // namespace
}  // namespace vok::test
