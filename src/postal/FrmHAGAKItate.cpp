#include "postal/FrmHAGAKItate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <map>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/PlainMessage.h"
#include "platform/Printer.h"
#include "postal/PostcardFile.h"
#include "postal/PostcardWindowParts.h"
#include "postal/SenderBoxKeys.h"
#include "postal/frmHAGAKI.h"
#include "printing/PrintingState.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCaption = QStringLiteral("縦書きZIP位置と差出人");

QString boxText(const QPlainTextEdit* b) { return b->toPlainText(); }

}  // namespace

FrmHAGAKItate* FrmHAGAKItate::existing(Program& p) { return existingWindow<FrmHAGAKItate>(p); }

FrmHAGAKItate* FrmHAGAKItate::instance(Program& p) {
  FrmHAGAKItate* w = windowOf<FrmHAGAKItate>(p);
  if (!w->loaded()) w->load();
  return w;
}

FrmHAGAKItate::FrmHAGAKItate(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmHAGAKItate"));
  setWindowTitle(kCaption);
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
  QLineEdit** items[] = {&Text5, &Text6, &Text7, &Text8};
  for (int k = 0; k < 4; ++k) {
    label(QString::fromUtf8(itemNames[k]), 8 + 80 * k, 412, 70);
    *items[k] = line(itemObjects[k], 8 + 80 * k, 434, 60);
  }
  Command1 = button("Command1", QStringLiteral("横書きに変更"), 8, 466);

  label(QStringLiteral("宛名・住所部フォント"), 340, 342, 150);
  Combo2 = list("Combo2", 490, 342, 200);
  Combo2->setToolTip(QStringLiteral("プロポーショナルフォント（P）は避けてください。幅の狭いフォントが中央に位置しません。また縦書きフォントも避けてください"));
  label(QStringLiteral("宛名部"), 340, 374, 60);
  Combo3 = list("Combo3", 400, 374, 70);
  label(QStringLiteral("住所部"), 340, 406, 60);
  Combo1 = list("Combo1", 400, 406, 70);
  label(QStringLiteral("上端から"), 480, 374, 70);
  Text10 = line("Text10", 550, 374, 60);
  label(QStringLiteral("上端から"), 480, 406, 70);
  Text11 = line("Text11", 550, 406, 60);
  for (int s = 10; s <= 40; ++s) {
    Combo3->addItem(QString::number(s));
    Combo1->addItem(QString::number(s));
  }

  Picture1 = postcardPicture(this, 400, 6, 326);
  auto* hint = new QLabel(QStringLiteral("年賀状は123ｍｍです"), Picture1);
  hint->setGeometry(10, 296, 200, 22);
  hint->setToolTip(QStringLiteral("上端マージン（上余白）が0の場合"));
  Label14 = new QLabel(QStringLiteral("日\n本\n太\n郎"), Picture1);
  Label14->setGeometry(100, 80, 30, 150);
  Label15 = new QLabel(QStringLiteral("東\n京\n都\n千\n代\n田\n区"), Picture1);
  Label15->setGeometry(170, 80, 30, 190);
  Label16 = new QLabel(QStringLiteral("様"), Picture1);
  Label16->setGeometry(100, 240, 30, 30);
  resize(630, 504);

  QWidget* order[] = {Option3, Command4, Option2, Option1, Text4, Text3, Text2, Text1, RichTextBox4,
                      RichTextBox3, RichTextBox2, RichTextBox1, Check1, Text9, Command2, Command3, Text5,
                      Text6, Text7, Text8, Command1, RichTextBox5, Combo2, Combo3, Combo1, Text10, Text11};
  for (size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);

  for (int n : {1, 2, 3, 4, 9})
    connect(textBox(n), &QLineEdit::textChanged, this, [this](const QString& text) {
      if (!loading_) talkTimed(p_, text);
    });
  for (QRadioButton* o : {Option1, Option2}) {
    connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
      if (!on || loading_) return;
      const FramePositions f = o == Option1 ? plainCardFrames() : newYearCardFrames();
      Text1->setText(f.senderTop);
      Text2->setText(f.destTop);
      Text3->setText(f.destLeft);
      Text4->setText(f.senderLeft);
    });
    connect(o, &QRadioButton::clicked, this, [this, o] {
      if (pendingOption_ != o) speakOption(o);
    });
  }
  connect(Option3, &QRadioButton::clicked, this, [this] { readSettings(); });
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    talkTimed(p_, (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten + Check1->text() +
                      kCheckBoxWord);
  });
  connect(Combo2, &QComboBox::currentTextChanged, this, [this](const QString& t) { fontChosen(t); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    frmHAGAKI::instance(p_)->showWindow();
    hide();
  });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

  speaking_ = new SpeakingWindow(p_, this);
  speaking_->describeWindow = [this] {
    lastKey_ = kWindowDescribed;
    talkActive(p_, kCaption + p_.talkKuten + postcardHelp());
  };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    lastKey_ = kWindowDescribed;
    describe(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) senderBoxKeyUp(p_, box, e, lastKey_ != kWindowDescribed);
  };
  speaking_->watchAll();
}

FrmHAGAKItate::~FrmHAGAKItate() = default;

QLineEdit* FrmHAGAKItate::textBox(int n) const {
  QLineEdit* const boxes[] = {nullptr, Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11};
  return boxes[n];
}

void FrmHAGAKItate::load() {
  loading_ = true;
  postcardPrintRange(p_, printFirstREC, printLastREC);
  Text9->setText(QString::number(printFirstREC));
  // The plain 明朝 face when the printer has one (not its vertical "@" form).
  Combo2->clear();
  Combo2->addItem(QStringLiteral("既定"));
  int mincho = 0;
  for (const QString& f : printFontNames()) {
    Combo2->addItem(f);
    if (f.contains(QStringLiteral("ＭＳ 明朝")) && !f.contains(QStringLiteral("@ＭＳ 明朝"))) mincho = Combo2->count() - 1;
  }
  Combo2->setCurrentIndex(mincho);
  fontChosen(Combo2->currentText());
  Combo1->setCurrentIndex(3);
  Combo3->setCurrentIndex(13);
  Text10->setText(QStringLiteral("30"));
  Text11->setText(QStringLiteral("30"));
  Text1->setText(QStringLiteral("132"));
  Text2->setText(QStringLiteral("8.9"));
  Text3->setText(QStringLiteral("41"));
  Text4->setText(QStringLiteral("3.2"));
  for (int n = 5; n <= 8; ++n) textBox(n)->clear();
  for (QPlainTextEdit* b : {RichTextBox1, RichTextBox2, RichTextBox3, RichTextBox4, RichTextBox5}) b->clear();
  Option1->setChecked(true);
  Check1->setChecked(true);
  lastRun = PostcardRunEnd::NotStarted;
  loaded_ = true;
  loading_ = false;
  Option1->setFocus(Qt::OtherFocusReason);
}

void FrmHAGAKItate::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
}

void FrmHAGAKItate::setItems(const PostcardItems& items) {
  const int numbers[] = {items.zip, items.name, items.address, items.honorific};
  for (int k = 0; k < 4; ++k) textBox(5 + k)->setText(numText(static_cast<long long>(numbers[k])));
}

void FrmHAGAKItate::showWindow() {
  show();
  raise();
  activateWindow();
}

VerticalBoxes FrmHAGAKItate::boxes() const {
  VerticalBoxes v;
  HagakiBoxes& b = v.common;
  for (int n = 1; n <= 9; ++n) b.text[n] = textBox(n)->text();
  b.sender1 = boxText(RichTextBox3);
  b.sender2 = boxText(RichTextBox2);
  b.sender3 = boxText(RichTextBox5);
  b.senderName = boxText(RichTextBox1);
  b.senderZip = boxText(RichTextBox4);
  b.font = Combo2->currentText();
  b.oneCard = Check1->isChecked();
  b.printFirstREC = printFirstREC;
  b.printLastREC = printLastREC;
  v.nameTop = Text10->text();
  v.addressTop = Text11->text();
  v.addressSize = Combo1->currentText();
  v.nameSize = Combo3->currentText();
  return v;
}

QWidget* FrmHAGAKItate::boxOf(HagakiBox b) const {
  switch (b) {
    case HagakiBox::None:
      return nullptr;
    case HagakiBox::SenderZip:
      return RichTextBox4;
    case HagakiBox::Text10:
      return Text10;
    case HagakiBox::Text11:
      return Text11;
    default:
      return textBox(static_cast<int>(b));
  }
}

void FrmHAGAKItate::Command2_Click() {
  VerticalBoxes v;
  lastRun = pressPrint(
      p_, running_, Command2,
      [&] {
        v = boxes();
        const TateCheck failed = checkTateBoxes(p_, v);
        if (failed.box == HagakiBox::None || failed.box == HagakiBox::SenderZip || failed.box == HagakiBox::Text9)
          RichTextBox4->setPlainText(v.common.senderZip);
        return PrintCheck{boxOf(failed.box), failed.text, failed.title};
      },
      [&] {
        return runPostcards(
            p_, v.common, [&v](const CardAddressee& to) { return verticalCard(v, to); },
            [this](const QString& next) { Text9->setText(next); });
      });
}

void FrmHAGAKItate::Command3_Click() {
  if (!loaded_) return;
  unload();
  closeProgress(p_);
  p_.refreshALL(0);
}

void FrmHAGAKItate::closeEvent(QCloseEvent* e) {
  e->ignore();
  Command3_Click();
}

VerticalSettings FrmHAGAKItate::settings() const {
  VerticalSettings s;
  s.frames = {Text1->text(), Text2->text(), Text3->text(), Text4->text()};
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
  if (verticalHoldsDefaults(settings())) {
    plainMessage(QStringLiteral("普通または年賀葉書のデフォルト値と同じなので設定値は保存されません"),
                 QStringLiteral("設定値は保存されません"));
    return;
  }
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
  if (!writePostcardSettings(postcardSettingsPath(p_), values)) {
    p_.msgOK(QStringLiteral("書き込み時にエラーが出ました。"), QStringLiteral("書き込みエラー"));
    return;
  }
  readSettings();
}

void FrmHAGAKItate::readSettings() {
  const SettingsRead r = readPostcardSettings(postcardSettingsPath(p_), kVerticalSettingsLines);
  QWidget* const targets[] = {Text1,        Text2,        Text3,  Text4,  RichTextBox3, RichTextBox2, RichTextBox5,
                              RichTextBox4, RichTextBox1, Combo2, Combo3, Combo1,       Text10,       Text11};
  bool ok = r.complete;
  for (qsizetype k = 0; k < r.values.size(); ++k) {
    if (auto* t = qobject_cast<QLineEdit*>(targets[k])) {
      t->setText(r.values[k]);
    } else if (auto* b = qobject_cast<QPlainTextEdit*>(targets[k])) {
      b->setPlainText(r.values[k]);
    } else {
      auto* c = static_cast<QComboBox*>(targets[k]);
      int position = -1;
      readListPosition(r.values[k], position);
      if (position < -1 || position >= c->count()) {
        ok = false;
        break;
      }
      c->setCurrentIndex(position);
    }
  }
  if (!ok) beep();
  Option3->setChecked(true);
}

void FrmHAGAKItate::speakOption(QRadioButton* o) { speakPostcardOption(p_, this, o); }

void FrmHAGAKItate::fontChosen(const QString& text) { previewFont(text, {Label14, Label15, Label16}); }

void FrmHAGAKItate::speakFocus(QWidget* w) {
  static const std::map<QString, QString> textWords = {
      {QStringLiteral("Text1"), QStringLiteral("差出人郵便番号枠、上端からの位置、ミリメートル単位")},
      {QStringLiteral("Text2"), QStringLiteral("あてさき郵便番号枠、上端からの位置、ミリメートル単位")},
      {QStringLiteral("Text3"), QStringLiteral("あてさき郵便番号枠、ひだり端からの位置、ミリメートル単位")},
      {QStringLiteral("Text4"), QStringLiteral("差出人郵便番号枠、ひだり端からの位置、ミリメートル単位")},
      {QStringLiteral("Text9"), QStringLiteral("次印刷行表示　")}};
  if (qobject_cast<QLineEdit*>(w)) {
    auto it = textWords.find(w->objectName());
    if (it != textWords.end()) talkS(p_, this, it->second + kTextBoxWord);
    return;
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::Start);
    box->setTextCursor(c);
    const QString label = box == RichTextBox3   ? QStringLiteral("差出人データ1ぎょうめ　")
                          : box == RichTextBox2 ? QStringLiteral("差出人データ2ぎょうめ　")
                          : box == RichTextBox5 ? QStringLiteral("差出人データ3ぎょうめ　")
                          : box == RichTextBox4 ? QStringLiteral("差出人郵便番号を記入する　")
                                                : QStringLiteral("差出人データ4ぎょうめ　");
    talkS(p_, this, box->toPlainText() + label + QStringLiteral("リッチテキストボックス"));
    return;
  }
  if (auto* o = qobject_cast<QRadioButton*>(w)) {
    // Arrow keys move the focus and then choose: speak the option after.
    pendingOption_ = o;
    QTimer::singleShot(0, this, [this] {
      if (pendingOption_) speakOption(pendingOption_);
      pendingOption_ = nullptr;
    });
    return;
  }
  if (qobject_cast<QComboBox*>(w)) return;
  describe(w);
}

void FrmHAGAKItate::describe(QWidget* w) {
  if (describePostcardControl(p_, this, w, Command2, Command4, Text9->text())) return;
  const QString d = w == RichTextBox3   ? senderLineDescription(1)
                    : w == RichTextBox2 ? senderLineDescription(2)
                    : w == RichTextBox5 ? senderLineDescription(3)
                    : w == RichTextBox4 ? QStringLiteral("差出人の郵便番号を記入する　")
                                        : QString();
  if (!d.isEmpty()) talkActive(p_, p_.talkKuten + d + p_.talkTouten + QStringLiteral("　リッチテキストボックス "));
}

bool FrmHAGAKItate::keyPress(QWidget* w, QKeyEvent* e) {
  pendingOption_ = nullptr;
  lastKey_ = e->key();
  return postcardKey(w, e, Command3, Check1, false);
}

}  // namespace vok
