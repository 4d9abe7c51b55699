#include "postal/frmHAGAKI.h"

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
#include "platform/Printer.h"
#include "postal/FrmHAGAKItate.h"
#include "postal/PostcardFile.h"
#include "postal/PostcardWindowParts.h"
#include "postal/SenderBoxKeys.h"
#include "printing/PrintingState.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCaption = QStringLiteral("ZIP位置と差出人");
const QString kRichWord = QStringLiteral("リッチテキストボックス");

const QString kHelpHead =
    QStringLiteral("官製はがきに宛先の郵便番号コード、アドレス、名前を横書きで印刷します。また差出人のアドレス、名前、"
                   "郵便番号コードもそれぞれの記入テキストボックスに記入しておけば左下部に印刷されます｡");

QString boxText(const QPlainTextEdit* b) { return b->toPlainText(); }

}  // namespace

frmHAGAKI* frmHAGAKI::existing(Program& p) { return existingWindow<frmHAGAKI>(p); }

frmHAGAKI* frmHAGAKI::instance(Program& p) {
  frmHAGAKI* w = windowOf<frmHAGAKI>(p);
  if (!w->loaded()) w->load();
  return w;
}

frmHAGAKI::frmHAGAKI(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmHAGAKI"));
  setWindowTitle(kCaption);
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
  senderHeight_ = RichTextBox1->height();
  const char* itemNames[] = {"郵便番号", "宛名", "住所", "敬称"};
  QLineEdit** items[] = {&Text5, &Text6, &Text7, &Text8};
  const char* itemObjects[] = {"Text5", "Text6", "Text7", "Text8"};
  for (int k = 0; k < 4; ++k) {
    label(QStringLiteral("項目"), 10 + 95 * k, 266, 40);
    label(QString::fromUtf8(itemNames[k]), 10 + 95 * k, 286, 80);
    *items[k] = line(itemObjects[k], 10 + 95 * k, 308, 60);
  }
  Command3 = button("Command3", QStringLiteral("中止(esc)"), 390, 308, 100);

  Picture1 = postcardPicture(this, 500, 10, 330);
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
  label(QStringLiteral("ﾌｫﾝﾄ"), 320, 384, 40);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setGeometry(360, 380, 180, 26);
  label(QStringLiteral("差出人名"), 10, 414, 80);
  RichTextBox5 = rich("RichTextBox5", 90, 414, 380);
  const QString marginTip = QStringLiteral("はがきの端からの距離から、プリンタの余白を差し引いた値をミリ単位で記入してください。");
  for (QLineEdit* t : {Text1, Text2, Text3, Text4}) t->setToolTip(marginTip);
  resize(730, 452);

  QWidget* order[] = {Option1, Command2, Text2, Text3, Text4, Text1, RichTextBox4, RichTextBox1,
                      RichTextBox2, RichTextBox3, Text5, Text6, Text7, Text8, Command3, Check1,
                      Option2, Option3, Command4, Text9, Command1, Combo1, RichTextBox5};
  for (size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);

  for (int n = 1; n <= 9; ++n) {
    QLineEdit* t = textBox(n);
    connect(t, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (!loading_) talkTimed(p_, text);
    });
  }
  for (QRadioButton* o : {Option1, Option2}) {
    connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
      if (on && !loading_) setFrames(o == Option1 ? plainCardFrames() : newYearCardFrames());
    });
  }
  for (QRadioButton* o : {Option1, Option2, Option3})
    connect(o, &QRadioButton::clicked, this, [this, o] { presetChosen(o); });
  // Choosing "設定値による" again reads the file again.
  connect(Option3, &QRadioButton::clicked, this, [this] { readSettings(); });
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    talkTimed(p_, p_.talkMark[2] + (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten +
                      Check1->text() + kCheckBoxWord);
  });
  connect(Combo1, &QComboBox::currentTextChanged, this, [this](const QString& t) { fontChosen(t); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    FrmHAGAKItate::instance(p_)->showWindow();
    hide();
  });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

  speaking_ = new SpeakingWindow(p_, this);
  speaking_->describeWindow = [this] {
    lastKey_ = kWindowDescribed;
    talkActive(p_, kCaption + QStringLiteral("。") + kHelpHead + postcardHelp());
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

frmHAGAKI::~frmHAGAKI() = default;

QLineEdit* frmHAGAKI::textBox(int n) const {
  QLineEdit* const boxes[] = {nullptr, Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9};
  return boxes[n];
}

void frmHAGAKI::load() {
  loading_ = true;
  postcardPrintRange(p_, printFirstREC, printLastREC);
  Option1->setChecked(true);
  setFrames(plainCardFrames());
  for (int n = 5; n <= 8; ++n) textBox(n)->clear();
  Text9->setText(QString::number(printFirstREC));
  for (QPlainTextEdit* b : {RichTextBox1, RichTextBox2, RichTextBox3, RichTextBox4, RichTextBox5}) b->clear();
  setHandOverLayout(false);
  Check1->setChecked(true);
  Combo1->clear();
  Combo1->addItems(printFontNames());
  Combo1->setCurrentIndex(0);
  Combo1->setEditText(QStringLiteral("既定"));
  fontChosen(Combo1->currentText());
  lastRun = PostcardRunEnd::NotStarted;
  loaded_ = true;
  loading_ = false;
  Option1->setFocus(Qt::OtherFocusReason);
}

void frmHAGAKI::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
}

void frmHAGAKI::setHandOverLayout(bool on) {
  handOver_ = on;
  RichTextBox1->resize(RichTextBox1->width(), on ? senderHeight_ * 5 : senderHeight_);
  RichTextBox1->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  RichTextBox1->raise();
  for (QPlainTextEdit* b : {RichTextBox2, RichTextBox3, RichTextBox4}) b->setVisible(!on);
}

void frmHAGAKI::setFrames(const FramePositions& f) {
  Text1->setText(f.senderTop);
  Text2->setText(f.destTop);
  Text3->setText(f.destLeft);
  Text4->setText(f.senderLeft);
}

void frmHAGAKI::openForItems(const PostcardItems& items) {
  const int numbers[] = {items.zip, items.name, items.address, items.honorific};
  for (int k = 0; k < 4; ++k) textBox(5 + k)->setText(numText(static_cast<long long>(numbers[k])));
  showWindow();
}

void frmHAGAKI::showWindow() {
  show();
  raise();
  activateWindow();
}

FoundCardValues frmHAGAKI::openForFound(const FoundCardRequest& r) {
  const int numbers[] = {r.items.zip, r.items.name, r.items.address, r.items.honorific};
  for (int k = 0; k < 4; ++k) textBox(5 + k)->setText(numText(static_cast<long long>(numbers[k])));
  setHandOverLayout(true);
  RichTextBox1->setPlainText(trimHalfBlanks(r.senderText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  Text9->setText(numText(static_cast<long long>(r.record)));
  show();
  raise();
  activateWindow();
  return {{Text1->text(), Text2->text(), Text3->text(), Text4->text()}, Text9->text(), boxText(RichTextBox1)};
}

HagakiBoxes frmHAGAKI::boxes() const {
  HagakiBoxes b;
  for (int n = 1; n <= 9; ++n) b.text[n] = textBox(n)->text();
  b.sender1 = boxText(RichTextBox1);
  b.sender2 = boxText(RichTextBox2);
  b.sender3 = boxText(RichTextBox3);
  b.senderName = boxText(RichTextBox5);
  b.senderZip = boxText(RichTextBox4);
  b.font = Combo1->currentText();
  b.oneCard = Check1->isChecked();
  b.printFirstREC = printFirstREC;
  b.printLastREC = printLastREC;
  return b;
}

QWidget* frmHAGAKI::boxOf(HagakiBox b) const {
  switch (b) {
    case HagakiBox::None:
      return nullptr;
    case HagakiBox::SenderZip:
      return RichTextBox4;
    default:
      return textBox(static_cast<int>(b));
  }
}

void frmHAGAKI::Command2_Click() {
  HagakiBoxes b;
  lastRun = pressPrint(
      p_, running_, Command2,
      [&] {
        b = boxes();
        const HagakiBox failed = checkHagakiBoxes(p_, b);
        if (failed == HagakiBox::None || failed == HagakiBox::SenderZip || failed == HagakiBox::Text9)
          RichTextBox4->setPlainText(b.senderZip);
        return PrintCheck{boxOf(failed), QString(), QString()};
      },
      [&] { return runHorizontalPostcards(p_, b, [this](const QString& next) { Text9->setText(next); }); });
}

void frmHAGAKI::Command3_Click() {
  if (!loaded_) return;
  unload();
  closeProgress(p_);
  p_.refreshALL(0);
}

void frmHAGAKI::closeEvent(QCloseEvent* e) {
  e->ignore();
  Command3_Click();
}

void frmHAGAKI::Command4_Click() {
  const QStringList values = {Text1->text(),        Text2->text(),        Text3->text(),
                              Text4->text(),        boxText(RichTextBox1), boxText(RichTextBox2),
                              boxText(RichTextBox3), boxText(RichTextBox4), boxText(RichTextBox5)};
  if (!writePostcardSettings(postcardSettingsPath(p_), values))
    p_.msgOK(QStringLiteral("書き込み時にエラーが出ました。"), QStringLiteral("書き込みエラー"));
}

void frmHAGAKI::readSettings() {
  const SettingsRead r = readPostcardSettings(postcardSettingsPath(p_), kHorizontalSettingsLines);
  QWidget* const targets[] = {Text1,        Text2,        Text3,        Text4,       RichTextBox1,
                              RichTextBox2, RichTextBox3, RichTextBox4, RichTextBox5};
  for (qsizetype k = 0; k < r.values.size(); ++k) {
    if (auto* t = qobject_cast<QLineEdit*>(targets[k]))
      t->setText(r.values[k]);
    else
      static_cast<QPlainTextEdit*>(targets[k])->setPlainText(r.values[k]);
  }
  if (!r.complete) beep();
}

void frmHAGAKI::presetChosen(QRadioButton* o) {
  // Arrow keys move the focus onto an option and then choose it: the focus
  // announcement, made once the choice is done, says it.
  if (pendingOption_ == o) return;
  if (o != Option3) speakOption(o);
}

void frmHAGAKI::speakOption(QRadioButton* o) { speakPostcardOption(p_, this, o); }

void frmHAGAKI::fontChosen(const QString& text) { previewFont(text, {sampleAddress, sampleName, sampleSama}); }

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

void frmHAGAKI::speakFocus(QWidget* w) {
  static const std::map<QString, QString> textWords = {
      {QStringLiteral("Text1"), QStringLiteral("差出人郵便番号枠、上端からの位置、ミリメートル単位")},
      {QStringLiteral("Text2"), QStringLiteral("あてさき郵便番号枠、上端からの位置、ミリメートル単位")},
      {QStringLiteral("Text3"), QStringLiteral("あてさき郵便番号枠、ひだり端からの位置、ミリメートル単位")},
      {QStringLiteral("Text4"), QStringLiteral("差出人郵便番号枠、ひだり端からの位置、ミリメートル単位")},
      {QStringLiteral("Text5"), QStringLiteral("郵便番号項目番号")},
      {QStringLiteral("Text6"), QStringLiteral("あてな項目番号")},
      {QStringLiteral("Text7"), QStringLiteral("あてさき住所項目番号　")},
      {QStringLiteral("Text8"), QStringLiteral("あてさき敬称指定項目番号")},
      {QStringLiteral("Text9"), QStringLiteral("次印刷行表示　")}};
  if (qobject_cast<QLineEdit*>(w) && w != Combo1->lineEdit()) {
    auto it = textWords.find(w->objectName());
    if (it != textWords.end()) talkS(p_, this, it->second + kTextBoxWord);
    return;
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::Start);
    box->setTextCursor(c);
    talkTimed(p_, box->toPlainText() + senderWord(w) + kRichWord);
    return;
  }
  if (auto* o = qobject_cast<QRadioButton*>(w)) {
    // Speak the option once the key that brought the focus has chosen it.
    pendingOption_ = o;
    QTimer::singleShot(0, this, [this] {
      if (pendingOption_) speakOption(pendingOption_);
      pendingOption_ = nullptr;
    });
    return;
  }
  describe(w);
}

void frmHAGAKI::describe(QWidget* w) {
  if (describePostcardControl(p_, this, w, Command2, Command4, Text9->text())) return;
  if (qobject_cast<QPlainTextEdit*>(w))
    talkActive(p_, senderDescription(w) + p_.talkTouten + QStringLiteral("　リッチテキストボックス "));
}

bool frmHAGAKI::keyPress(QWidget* w, QKeyEvent* e) {
  pendingOption_ = nullptr;
  lastKey_ = e->key();
  // Only the hand-over text may hold several lines.
  return postcardKey(w, e, Command3, Check1, w == RichTextBox1 && handOver_);
}

}  // namespace vok
