/*
 * Builds the horizontal postcard window and supplies what its base, PostcardWindow, needs from it:
 * the boxes, their spoken names, and the printing and settings actions. The constructor creates
 * the controls first, then chains the tab order and connects the signals; loadValues fills in the
 * frames and the font list. The window has two layouts, one with separate sender boxes and one for
 * the hand-over run, in which RichTextBox1 alone takes the sender's text. handOver_ records which
 * is in force, and the line-break rule depends on it.
 */
#include "postal/frmHAGAKI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "app/WindowOf.h"
#include "platform/Printer.h"
#include "postal/FrmHAGAKItate.h"
#include "postal/PostcardFile.h"
#include "postal/PostcardWindowParts.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kHagakiCaption = QStringLiteral("ZIP位置と差出人");
const QString kRichWord = QStringLiteral("リッチテキストボックス");

const QString kHelpHead =
    QStringLiteral("官製はがきに宛先の郵便番号コード、アドレス、名前を横書きで印刷します。また差出人のアドレス、名前、"
                   "郵便番号コードもそれぞれの記入テキストボックスに記入しておけば左下部に印刷されます｡");

}  // namespace

frmHAGAKI* frmHAGAKI::existing(Program& p) { return existingWindow<frmHAGAKI>(p); }

frmHAGAKI* frmHAGAKI::instance(Program& p) { return loadedWindow<frmHAGAKI>(p); }

frmHAGAKI::frmHAGAKI(Program& p) : PostcardWindow(p, QStringLiteral("frmHAGAKI"), kHagakiCaption) {
  auto line = [this](const char* name, int x, int y, int w) { return postcardTextBox(this, name, x, y, w); };
  auto rich = [this](const char* name, int x, int y, int w) { return postcardSenderBox(this, name, x, y, w); };
  auto button = [this](const char* name, const QString& text, int x, int y, int w) {
    return postcardButton(this, name, text, x, y, w);
  };
  auto label = [this](const QString& text, int x, int y, int w) { return postcardLabel(this, text, x, y, w); };
  auto option = [this](const char* name, const QString& text, int x, int y) {
    return postcardOption(this, name, text, x, y);
  };

  Option1 = option("Option1", QStringLiteral("普通葉書"), 10, 10);
  Command2 = button("Command2", QStringLiteral("印刷実行"), 360, 10, 110);
  label(QStringLiteral("あて先ZIP枠 上端"), 10, 44, 130);
  Text2 = line("Text2", 140, 44, 60);
  label(QStringLiteral("mm  左端"), 205, 44, 60);
  Text3 = line("Text3", 265, 44, 60);
  label(QStringLiteral("mm"), 330, 44, 30);
  label(QStringLiteral("差出人ZIP枠 左端"), 10, 74, 130);
  Text4 = line("Text4", 140, 74, 60);
  label(QStringLiteral("mm  上端"), 205, 74, 60);
  Text1 = line("Text1", 265, 74, 60);
  label(QStringLiteral("mm"), 330, 74, 30);
  label(QStringLiteral("差出人"), 10, 106, 80);
  RichTextBox4 = rich("RichTextBox4", 90, 106, 120);
  RichTextBox1 = rich("RichTextBox1", 90, 138, 380);
  RichTextBox2 = rich("RichTextBox2", 90, 170, 380);
  RichTextBox3 = rich("RichTextBox3", 90, 202, 380);
  // The one-line height, kept so that setHandOverLayout can enlarge the box and later restore it.
  senderHeight_ = RichTextBox1->height();
  const char* itemNames[] = {"郵便番号", "宛名", "住所", "敬称"};
  // Addresses of the members, so the loop below can both create the four boxes and store them;
  // they stand 95 apart, at 10, 105, 200 and 295.
  QLineEdit** items[] = {&Text5, &Text6, &Text7, &Text8};
  const char* itemObjects[] = {"Text5", "Text6", "Text7", "Text8"};
  for (int k = 0; k < 4; ++k) {
    label(QStringLiteral("項目"), 10 + 95 * k, 266, 40);
    label(QString::fromUtf8(itemNames[k]), 10 + 95 * k, 286, 80);
    *items[k] = line(itemObjects[k], 10 + 95 * k, 308, 60);
  }
  Command3 = button("Command3", QStringLiteral("中止(esc)"), 390, 308, 100);

  Picture1 = postcardPicture(this, 500, 10, 330);
  // The three samples are children of Picture1, so their places count from the drawing's corner,
  // not the window's.
  sampleAddress = new QLabel(QStringLiteral("東京都千代田区霞が関１－３－２"), Picture1);
  sampleAddress->setGeometry(20, 80, 190, 22);
  sampleName = new QLabel(QStringLiteral("日本　太郎"), Picture1);
  sampleName->setGeometry(40, 130, 120, 30);
  sampleSama = new QLabel(QStringLiteral("様"), Picture1);
  sampleSama->setGeometry(165, 130, 30, 30);

  Check1 = new QCheckBox(QStringLiteral("一枚づつ印刷"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(10, 346, 150, 24);
  Check1->setToolTip(QStringLiteral("チェックすると一枚印刷するごとに印字位置を確認します。"));
  Option2 = option("Option2", QStringLiteral("お年玉付年賀葉書"), 180, 10);
  Option3 = option("Option3", QStringLiteral("設定値による"), 180, 346);
  Command4 = button("Command4", QStringLiteral("今の設定値保存"), 360, 346, 130);
  Command4->setToolTip(QStringLiteral("今のZIP位置と差出人データを保存します。「設定値による」ｵﾌﾟｼｮﾝを選択した場合に呼び出されます。"));
  label(QStringLiteral("次印刷行"), 10, 380, 80);
  Text9 = line("Text9", 90, 380, 80);
  Text9->setToolTip(QStringLiteral("次に印刷される記録行が表示されています。任意の記録番号に書き換え可能です。"));
  Command1 = button("Command1", QStringLiteral("縦書きに変更"), 180, 380, 130);
  QLabel* font = label(QStringLiteral("ﾌｫﾝﾄ"), 320, 384, 40);
  Combo1 = new QComboBox(this);
  // The font list is heard by its label.
  font->setBuddy(Combo1);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  // Text typed into the font box is used but not added to its list.
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setGeometry(360, 380, 180, 26);
  label(QStringLiteral("差出人名"), 10, 414, 80);
  RichTextBox5 = rich("RichTextBox5", 90, 414, 380);
  const QString marginTip = QStringLiteral("はがきの端からの距離から、プリンタの余白を差し引いた値をミリ単位で記入してください。");
  for (QLineEdit* t : {Text1, Text2, Text3, Text4}) t->setToolTip(marginTip);
  resize(730, 452);

  // The keyboard's path differs from the order of creation above, so a new control has to be
  // entered here as well. The loop links neighbours: 23 controls make 22 pairs.
  QWidget* order[] = {Option1, Command2, Text2, Text3, Text4, Text1, RichTextBox4, RichTextBox1,
                      RichTextBox2, RichTextBox3, Text5, Text6, Text7, Text8, Command3, Check1,
                      Option2, Option3, Command4, Text9, Command1, Combo1, RichTextBox5};
  for (size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);

  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    // The box may be switched while values are being loaded; only a change made outside loading is
    // spoken.
    if (loading_) return;
    talkTimed(p_, p_.talkMark[2] + (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten +
                      Check1->text() + kCheckBoxWord);
  });
  // Follows the text, not the index, so a font name typed by hand changes the preview just as a
  // chosen one does.
  connect(Combo1, &QComboBox::currentTextChanged, this, [this](const QString& t) { fontChosen(t); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    // The vertical window is shown before this one goes. This one is hidden, not closed, so the
    // object and its controls live on.
    FrmHAGAKItate::instance(p_)->showWindow();
    hide();
  });
  connectControls({Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9});
}

frmHAGAKI::~frmHAGAKI() = default;

void frmHAGAKI::loadValues() {
  // Loading goes back to the plain card and the separate sender boxes, whatever layout was used
  // before.
  setFrames(plainCardFrames());
  setHandOverLayout(false);
  Combo1->clear();
  Combo1->addItems(printFontNames());
  Combo1->setCurrentIndex(0);
  // Set as edit text because it stands for the default font and need not be an entry of the list;
  // it replaces the first font selected just before.
  Combo1->setEditText(QStringLiteral("既定"));
  // Called directly, because the combo box signals only a change of text and the preview must be
  // right even when there was none.
  fontChosen(Combo1->currentText());
}

void frmHAGAKI::setHandOverLayout(bool on) {
  handOver_ = on;
  // Computed from the stored height, not the present one, so switching on twice does not make the
  // box grow twice.
  RichTextBox1->resize(RichTextBox1->width(), on ? senderHeight_ * 5 : senderHeight_);
  RichTextBox1->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The tall box reaches over the places of the controls below it, so it has to lie on top of
  // them.
  RichTextBox1->raise();
  // The name box RichTextBox5 is not in this list and stays visible in both layouts.
  for (QPlainTextEdit* b : {RichTextBox2, RichTextBox3, RichTextBox4}) b->setVisible(!on);
}

void frmHAGAKI::openForItems(const PostcardItems& items) {
  // The item numbers are in place before the window appears.
  setItems(items);
  showWindow();
}

FoundCardValues frmHAGAKI::openForFound(const FoundCardRequest& r) {
  setItems(r.items);
  // The layout is switched before the text goes in, so several lines meet a box that is tall
  // enough and can scroll.
  setHandOverLayout(true);
  // Line ends become single LFs, the form a QPlainTextEdit returns its text in; a CR LF pair
  // counts as one break.
  RichTextBox1->setPlainText(trimHalfBlanks(r.senderText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  Text9->setText(numText(static_cast<long long>(r.record)));
  showWindow();
  // Read back from the window after it is shown, so the caller gets what the boxes hold, not a
  // copy of its request.
  return {frames(), Text9->text(), boxText(RichTextBox1)};
}

HagakiBoxes frmHAGAKI::boxes() const { return cardBoxes(RichTextBox1, RichTextBox2, RichTextBox3, RichTextBox5, Combo1); }

// Runs in two steps over one set of boxes. The first step reads the boxes into b and checks them,
// the second prints from that same b, so a sender's code changed by the check is also the one
// printed. b is a local held by reference, so print has to finish with both steps before it
// returns.
void frmHAGAKI::Command2_Click() {
  HagakiBoxes b;
  print(
      [&] {
        b = boxes();
        const HagakiBox failed = checkHagakiBoxes(p_, b);
        // The code goes along with the verdict because the check works on b and may have altered
        // it there.
        return checked(failed, b.senderZip);
      },
      [&] { return runHorizontalPostcards(p_, b, [this](const QString& next) { Text9->setText(next); }); });
}

void frmHAGAKI::Command4_Click() {
  // The nine values are saved by position: Text1 to Text4, then RichTextBox1 to RichTextBox5.
  // readSettings lists its boxes in the same order; a change in one list needs the same change in
  // the other, or saved values land in the wrong boxes.
  saveSettings({Text1->text(), Text2->text(), Text3->text(), Text4->text(), boxText(RichTextBox1),
                boxText(RichTextBox2), boxText(RichTextBox3), boxText(RichTextBox4), boxText(RichTextBox5)});
}

void frmHAGAKI::readSettings() {
  putSettings(readPostcardSettings(postcardSettingsPath(p_), kHorizontalSettingsLines),
              {Text1, Text2, Text3, Text4, RichTextBox1, RichTextBox2, RichTextBox3, RichTextBox4, RichTextBox5});
}

QString frmHAGAKI::windowDescription() const { return kHagakiCaption + QStringLiteral("。") + kHelpHead + postcardHelp(); }

// The chosen font is shown on the three sample labels only; printing takes it from Combo1 through
// boxes().
void frmHAGAKI::fontChosen(const QString& text) { previewFont(text, {sampleAddress, sampleName, sampleSama}); }

// The box is compared by pointer, and whatever is not RichTextBox1 to 4 counts as the name box; a
// further sender box would need its own line here and in senderDescription.
QString frmHAGAKI::senderWord(QWidget* w) const {
  if (w == RichTextBox1) return QStringLiteral("差出人データ1ぎょうめ　");
  if (w == RichTextBox2) return QStringLiteral("差出人データ2ぎょうめ　");
  if (w == RichTextBox3) return QStringLiteral("差出人データ3ぎょうめ　");
  if (w == RichTextBox4) return QStringLiteral("差出人郵便番号を記入する　");
  return QStringLiteral("差出人名前　");
}

QString frmHAGAKI::senderDescription(QWidget* w) const {
  if (w == RichTextBox1) return senderLineDescription(1);
  if (w == RichTextBox2) return senderLineDescription(2);
  if (w == RichTextBox3) return senderLineDescription(3);
  if (w == RichTextBox4) return QStringLiteral("差出人の郵便番号を記入する　");
  return QStringLiteral("差出人の名前を記入する　");
}

QString frmHAGAKI::textBoxWord(const QString& objectName) const {
  // This window speaks its item numbers too.
  static const std::map<QString, QString> items = {{QStringLiteral("Text5"), QStringLiteral("郵便番号項目番号")},
                                                   {QStringLiteral("Text6"), QStringLiteral("あてな項目番号")},
                                                   {QStringLiteral("Text7"), QStringLiteral("あてさき住所項目番号　")},
                                                   {QStringLiteral("Text8"), QStringLiteral("あてさき敬称指定項目番号")}};
  auto it = items.find(objectName);
  // The four item boxes are answered from the table and other names go to the base class, so a box
  // left out of the table still gets the base's word.
  return it != items.end() ? it->second : PostcardWindow::textBoxWord(objectName);
}

// Speaks the content first and the box's name after it, while describeSenderBox gives the
// description without the content.
void frmHAGAKI::speakSenderBox(QPlainTextEdit* box) { talkTimed(p_, box->toPlainText() + senderWord(box) + kRichWord); }

void frmHAGAKI::describeSenderBox(QPlainTextEdit* box) {
  talkActive(p_, senderDescription(box) + p_.talkTouten + QStringLiteral("　リッチテキストボックス "));
}

// Only the hand-over text may hold several lines.
bool frmHAGAKI::takesLineBreak(const QWidget* box) const { return box == RichTextBox1 && handOver_; }

}  // namespace vok
