/*
 * Builds the window for printing vertical postcards and hands its box values to the shared
 * printing code. The constructor creates and wires the controls, loadValues puts in the starting
 * values, and the widgets themselves then hold the state until a button reads them. Printing takes
 * one snapshot through boxes(), has it checked and lays out the cards from that same snapshot.
 * Saving compares settings() with the defaults first, writes the values as a list and reads them
 * back. Command4_Click and readSettings must agree on the order of that list.
 */
#include "postal/FrmHAGAKItate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/WindowOf.h"
#include "platform/PlainMessage.h"
#include "platform/Printer.h"
#include "postal/PostcardFile.h"
#include "postal/PostcardWindowParts.h"
#include "postal/frmHAGAKI.h"
#include "speech/Talk.h"

namespace vok {
namespace {

// Used as the window title and as the start of windowDescription(), so the two stay alike.
const QString kCaption = QStringLiteral("縦書きZIP位置と差出人");

}  // namespace

FrmHAGAKItate* FrmHAGAKItate::existing(Program& p) { return existingWindow<FrmHAGAKItate>(p); }

FrmHAGAKItate* FrmHAGAKItate::instance(Program& p) { return loadedWindow<FrmHAGAKItate>(p); }

// The controls are children of the window and are deleted with it, so the pointers kept in the
// fields are never freed here. The small lambdas fix the widths and columns that repeat; what
// remains at each call is the object name, the text and the position.
FrmHAGAKItate::FrmHAGAKItate(Program& p) : PostcardWindow(p, QStringLiteral("FrmHAGAKItate"), kCaption) {
  auto line = [this](const char* name, int x, int y, int w) { return postcardTextBox(this, name, x, y, w); };
  auto rich = [this](const char* name, int x, int y) { return postcardSenderBox(this, name, x, y, 300); };
  auto button = [this](const char* name, const QString& text, int x, int y) {
    return postcardButton(this, name, text, x, y, 120);
  };
  auto label = [this](const QString& text, int x, int y, int w) { return postcardLabel(this, text, x, y, w); };
  auto option = [this](const char* name, const QString& text, int y) { return postcardOption(this, name, text, 16, y); };
  auto list = [this](const char* name, int x, int y, int w) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, w, 26);
    return c;
  };

  // Created before the option buttons that stand in the same area: later siblings lie on top in
  // Qt, so a frame made after them would cover them and take their clicks.
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setFrameShape(QFrame::Box);
  frame->setGeometry(8, 6, 310, 100);
  Option1 = option("Option1", QStringLiteral("普通葉書"), 12);
  Option2 = option("Option2", QStringLiteral("お年玉付年賀葉書"), 42);
  Option3 = option("Option3", QStringLiteral("設定値による"), 72);
  Option3->setToolTip(QStringLiteral("｢今の設定値保存｣ﾎﾞﾀﾝで保存した設定を呼び出します"));
  Command4 = button("Command4", QStringLiteral("今の設定値保存"), 190, 40);
  Command4->setToolTip(QStringLiteral("今のZIP位置差出人データを保存します。「設定値による」ｵﾌﾟｼｮﾝを選択した場合に呼び出されます。"));

  label(QStringLiteral("宛先ZIP 上端"), 8, 116, 100);
  // The numbers of the boxes do not follow the rows: Text2 and Text3 are the top and left of the
  // addressee's ZIP, Text1 and Text4 those of the sender's.
  Text2 = line("Text2", 110, 116, 60);
  label(QStringLiteral("mm 左端"), 175, 116, 60);
  Text3 = line("Text3", 235, 116, 60);
  label(QStringLiteral("差出人ZIP 上端"), 8, 146, 100);
  Text1 = line("Text1", 110, 146, 60);
  label(QStringLiteral("mm 左端"), 175, 146, 60);
  Text4 = line("Text4", 235, 146, 60);
  Text1->setToolTip(QStringLiteral("差出人ZIP位置はがき上端からZIP枠上端までをmmで。上ﾏｰｼﾞﾝがある場合ﾏｰｼﾞﾝを引いた値を設定してください。"));
  Text2->setToolTip(QStringLiteral("宛先ZIP位置、はがき上端からZIP枠上端までをmmで。上ﾏｰｼﾞﾝがある場合ﾏｰｼﾞﾝを引いた値を設定してください。"));
  Text3->setToolTip(QStringLiteral("宛先ZIP位置、はがき左端からZIP枠左端までをmmで。左ﾏｰｼﾞﾝがある場合ﾏｰｼﾞﾝを引いた値を設定してください。"));
  Text4->setToolTip(QStringLiteral("差出人ZIP位置、はがき左端からZIP枠左端までをmmで。プリンタの用紙余白設定の左ﾏｰｼﾞﾝがある場合ﾏｰｼﾞﾝを引いた値を設定してください。"));

  label(QStringLiteral("差出人"), 8, 178, 60);
  // From top to bottom the sender boxes run 4, 3, 2, 5, 1: ZIP, three address lines, name. Code
  // that lists them has to go by this meaning and not by the number.
  RichTextBox4 = rich("RichTextBox4", 70, 178);
  RichTextBox3 = rich("RichTextBox3", 70, 210);
  RichTextBox2 = rich("RichTextBox2", 70, 242);
  RichTextBox5 = rich("RichTextBox5", 70, 274);
  RichTextBox1 = rich("RichTextBox1", 70, 306);
  RichTextBox4->setToolTip(QStringLiteral("差出人ZIPを入力してください。区切りの-は省略可。"));
  RichTextBox3->setToolTip(QStringLiteral("差出人アドレス1行目。無記入可。"));
  RichTextBox2->setToolTip(QStringLiteral("差出人アドレス2行目。無記入可。"));
  RichTextBox1->setToolTip(QStringLiteral("差出人名。無記入可。"));

  Check1 = new QCheckBox(QStringLiteral("一枚づつ印刷"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(8, 342, 140, 24);
  Check1->setToolTip(QStringLiteral("1記録ごとに印刷をストップします。ただし、チェックをはずした場合でも初回印刷時に確認メッセージがでます。"));
  label(QStringLiteral("次印刷行"), 160, 342, 70);
  Text9 = line("Text9", 230, 342, 70);
  Text9->setToolTip(QStringLiteral("次に印刷される記録行が表示されています。任意の記録番号に書き換え可能です。"));
  Command2 = button("Command2", QStringLiteral("印刷実行"), 8, 374);
  Command3 = button("Command3", QStringLiteral("中止(esc)"), 136, 374);
  const char* itemNames[] = {"郵便番号", "宛名", "住所", "敬称"};
  const char* itemObjects[] = {"Text5", "Text6", "Text7", "Text8"};
  // Addresses of the fields, so that the loop both creates each box and stores it in its field.
  // The three arrays run in step: k = 2 puts 住所 at x 168 with Text7 below it.
  QLineEdit** items[] = {&Text5, &Text6, &Text7, &Text8};
  // Each box and list is heard by the label over it or before it.
  for (int k = 0; k < 4; ++k) {
    QLabel* l = label(QString::fromUtf8(itemNames[k]), 8 + 80 * k, 412, 70);
    *items[k] = line(itemObjects[k], 8 + 80 * k, 434, 60);
    l->setBuddy(*items[k]);
  }
  Command1 = button("Command1", QStringLiteral("横書きに変更"), 8, 466);

  QLabel* font = label(QStringLiteral("宛名・住所部フォント"), 340, 342, 150);
  Combo2 = list("Combo2", 490, 342, 200);
  font->setBuddy(Combo2);
  Combo2->setToolTip(QStringLiteral("プロポーショナルフォント（P）は避けてください。幅の狭いフォントが中央に位置しません。また縦書きフォントも避けてください"));
  QLabel* nameSize = label(QStringLiteral("宛名部"), 340, 374, 60);
  Combo3 = list("Combo3", 400, 374, 70);
  nameSize->setBuddy(Combo3);
  QLabel* addressSize = label(QStringLiteral("住所部"), 340, 406, 60);
  Combo1 = list("Combo1", 400, 406, 70);
  addressSize->setBuddy(Combo1);
  // The two "上端から" boxes are told apart by the row they stand in.
  label(QStringLiteral("上端から"), 480, 374, 70);
  Text10 = line("Text10", 550, 374, 60);
  Text10->setAccessibleName(QStringLiteral("宛名部 上端から"));
  label(QStringLiteral("上端から"), 480, 406, 70);
  Text11 = line("Text11", 550, 406, 60);
  Text11->setAccessibleName(QStringLiteral("住所部 上端から"));
  // Both lists hold the sizes 10 to 40 in steps of one, so a position is the size less 10.
  // loadValues and the saved settings work with positions, and a change of the first size here
  // would shift what they select.
  for (int s = 10; s <= 40; ++s) {
    Combo3->addItem(QString::number(s));
    Combo1->addItem(QString::number(s));
  }

  Picture1 = postcardPicture(this, 400, 6, 326);
  auto* hint = new QLabel(QStringLiteral("年賀状は123ｍｍです"), Picture1);
  hint->setGeometry(10, 296, 200, 22);
  hint->setToolTip(QStringLiteral("上端マージン（上余白）が0の場合"));
  // The preview texts are children of Picture1, so their positions count from its corner. A line
  // break after each character makes an ordinary label look like vertical writing.
  Label14 = new QLabel(QStringLiteral("日\n本\n太\n郎"), Picture1);
  Label14->setGeometry(100, 80, 30, 150);
  Label15 = new QLabel(QStringLiteral("東\n京\n都\n千\n代\n田\n区"), Picture1);
  Label15->setGeometry(170, 80, 30, 190);
  Label16 = new QLabel(QStringLiteral("様"), Picture1);
  Label16->setGeometry(100, 240, 30, 30);
  // Wide enough for the whole font box at the right.
  resize(700, 504);

  // The sender's lines in the order they stand and print: the third line
  // between the second and the name, not after the button at the bottom.
  QWidget* order[] = {Option3, Command4, Option2, Option1, Text4, Text3, Text2, Text1, RichTextBox4,
                      RichTextBox3, RichTextBox2, RichTextBox5, RichTextBox1, Check1, Text9, Command2, Command3,
                      Text5, Text6, Text7, Text8, Command1, Combo2, Combo3, Combo1, Text10, Text11};
  // Each call places one control behind another, so the chain is joined pair by pair from the
  // front; the loop stops one short of the end because the last control has no successor.
  for (size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);

  // While loading_ is set, a change of the check box is not spoken.
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    talkTimed(p_, (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten + Check1->text() +
                      kCheckBoxWord);
  });
  connect(Combo2, &QComboBox::currentTextChanged, this, [this](const QString& t) { fontChosen(t); });
  // The window is hidden and not closed, so what was typed here is still in the boxes when it is
  // shown again.
  connect(Command1, &QPushButton::clicked, this, [this] {
    frmHAGAKI::instance(p_)->showWindow();
    hide();
  });
  connectControls({Text1, Text2, Text3, Text4, Text9});
}

FrmHAGAKItate::~FrmHAGAKItate() = default;

// Puts in the starting values. The font list is emptied and filled anew each time, so a repeated
// call adds no duplicates; the two size lists were filled once in the constructor and only get a
// selection here.
void FrmHAGAKItate::loadValues() {
  // The plain 明朝 face when the printer has one (not its vertical "@" form).
  Combo2->clear();
  // Stands at position 0, which is also the starting value of mincho: with no matching font on the
  // printer the selection falls back to this entry.
  Combo2->addItem(QStringLiteral("既定"));
  int mincho = 0;
  for (const QString& f : printFontNames()) {
    Combo2->addItem(f);
    // The position is taken from the list just added to, because 既定 at the front shifts each font
    // by one. If several names match, the last one wins.
    if (f.contains(QStringLiteral("ＭＳ 明朝")) && !f.contains(QStringLiteral("@ＭＳ 明朝"))) mincho = Combo2->count() - 1;
  }
  Combo2->setCurrentIndex(mincho);
  // Called directly because setCurrentIndex sends no signal when the position does not change, as
  // when 既定 stays selected; the preview is brought up to date either way.
  fontChosen(Combo2->currentText());
  // Position 3 is size 13 for the address, and position 13 below is size 23 for the name.
  Combo1->setCurrentIndex(3);
  Combo3->setCurrentIndex(13);
  Text10->setText(QStringLiteral("30"));
  Text11->setText(QStringLiteral("30"));
  Text1->setText(QStringLiteral("132"));
  Text2->setText(QStringLiteral("8.9"));
  Text3->setText(QStringLiteral("41"));
  Text4->setText(QStringLiteral("3.2"));
}

// Takes the sizes as the text shown, whereas settings() takes the positions in the lists. The
// values are raw text here; Command2_Click has them checked before they are used.
VerticalBoxes FrmHAGAKItate::boxes() const {
  VerticalBoxes v;
  v.common = cardBoxes(RichTextBox3, RichTextBox2, RichTextBox5, RichTextBox1, Combo2);
  v.nameTop = Text10->text();
  v.addressTop = Text11->text();
  v.addressSize = Combo1->currentText();
  v.nameSize = Combo3->currentText();
  return v;
}

// Adds the two boxes that this window has beyond the common ones; the base class answers for the
// others.
QWidget* FrmHAGAKItate::boxOf(HagakiBox b) const {
  if (b == HagakiBox::Text10) return Text10;
  if (b == HagakiBox::Text11) return Text11;
  return PostcardWindow::boxOf(b);
}

// The two steps handed to print share v: the first fills and checks it, the second prints from it.
// Both hold it by reference, so they may run only while this method is still active. The sender
// ZIP is taken from v after the check, not from the box.
void FrmHAGAKItate::Command2_Click() {
  VerticalBoxes v;
  print(
      [&] {
        v = boxes();
        const TateCheck failed = checkTateBoxes(p_, v);
        return checked(failed.box, v.common.senderZip, failed.text, failed.title);
      },
      [&] {
        return runPostcards(
            p_, v.common, [&v](const CardAddressee& to) { return verticalCard(v, to); },
            [this](const QString& next) { Text9->setText(next); });
      });
}

VerticalSettings FrmHAGAKItate::settings() const {
  VerticalSettings s;
  s.frames = frames();
  // Anything other than the first two options counts as 3, also when no option is checked.
  s.cardOption = Option1->isChecked() ? 1 : Option2->isChecked() ? 2 : 3;
  s.nameTop = Text10->text();
  s.addressTop = Text11->text();
  for (QPlainTextEdit* b : {RichTextBox3, RichTextBox2, RichTextBox5, RichTextBox4, RichTextBox1}) s.senders << boxText(b);
  s.fontPosition = Combo2->currentIndex();
  s.nameSizePosition = Combo3->currentIndex();
  s.addressSizePosition = Combo1->currentIndex();
  return s;
}

void FrmHAGAKItate::Command4_Click() {
  // Values equal to a default are not written, and the settings saved earlier stay as they are.
  if (verticalHoldsDefaults(settings())) {
    plainMessage(QStringLiteral("普通または年賀葉書のデフォルト値と同じなので設定値は保存されません"),
                 QStringLiteral("設定値は保存されません"));
    return;
  }
  // The order is that of the controls in readSettings. A value added, removed or moved on one side
  // alone would put the later values into the wrong boxes.
  const QStringList values = {Text1->text(),
                              Text2->text(),
                              Text3->text(),
                              Text4->text(),
                              boxText(RichTextBox3),
                              boxText(RichTextBox2),
                              boxText(RichTextBox5),
                              boxText(RichTextBox4),
                              boxText(RichTextBox1),
                              listPositionValue(Combo2->currentIndex()),
                              listPositionValue(Combo3->currentIndex()),
                              listPositionValue(Combo1->currentIndex()),
                              Text10->text(),
                              Text11->text()};
  // Read back only what was written whole: a failed write leaves the
  // window's values as they are.
  if (!saveSettings(values)) return;
  // Reading back also selects Option3, so the window shows that the saved settings are now in use.
  readSettings();
}

// Fills the controls from the saved lines, paired by position, and then marks the card type as the
// saved one, which settings() reports as 3.
void FrmHAGAKItate::readSettings() {
  putSettings(readPostcardSettings(postcardSettingsPath(p_), kVerticalSettingsLines),
              {Text1, Text2, Text3, Text4, RichTextBox3, RichTextBox2, RichTextBox5, RichTextBox4, RichTextBox1, Combo2,
               Combo3, Combo1, Text10, Text11});
  Option3->setChecked(true);
}

QString FrmHAGAKItate::windowDescription() const { return kCaption + p_.talkKuten + postcardHelp(); }

void FrmHAGAKItate::fontChosen(const QString& text) { previewFont(text, {Label14, Label15, Label16}); }

// The box's content is spoken before its label. The last case takes whatever box is left, which is
// the name box, so the name is announced as the fourth line.
void FrmHAGAKItate::speakSenderBox(QPlainTextEdit* box) {
  const QString label = box == RichTextBox3   ? QStringLiteral("差出人データ1ぎょうめ　")
                          : box == RichTextBox2 ? QStringLiteral("差出人データ2ぎょうめ　")
                          : box == RichTextBox5 ? QStringLiteral("差出人データ3ぎょうめ　")
                          : box == RichTextBox4 ? QStringLiteral("差出人郵便番号を記入する　")
                                                : QStringLiteral("差出人データ4ぎょうめ　");
  talkS(p_, this, box->toPlainText() + label + QStringLiteral("リッチテキストボックス"));
}

// The name box has no description.
void FrmHAGAKItate::describeSenderBox(QPlainTextEdit* box) {
  // An empty text means that there is nothing to describe, and then nothing is spoken, not even
  // the box type.
  const QString d = box == RichTextBox3   ? senderLineDescription(1)
                    : box == RichTextBox2 ? senderLineDescription(2)
                    : box == RichTextBox5 ? senderLineDescription(3)
                    : box == RichTextBox4 ? QStringLiteral("差出人の郵便番号を記入する　")
                                          : QString();
  if (!d.isEmpty()) talkActive(p_, p_.talkKuten + d + p_.talkTouten + QStringLiteral("　リッチテキストボックス "));
}

}  // namespace vok
