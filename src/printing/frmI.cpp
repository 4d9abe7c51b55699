/*
 * Edits the print properties of one label of the layout designer: an item when kind_ is 0, an
 * additional label otherwise. fill puts the current values into the controls; preview, measure and
 * captionEdited change the label in the designer without writing to the layout themselves; apply
 * checks the entries and stores them. ok does the same, then calls getElemA or getElemB, renews
 * snapshot_ and hides the dialog, while cancel puts snapshot_ back. filling_ keeps values set by
 * fill from being treated as edits.
 */
#include "printing/frmI.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "platform/Beep.h"
#include "platform/Twips.h"
#include "printing/frmLAYOUT.h"
#include "speech/Readings.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const char* const kFonts[] = {"MS PRゴシック", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ 明朝", "HGPｺﾞｼｯｸE",
                              "HGP創英角ｺﾞｼｯｸUB", "HGP創英角ﾎﾟｯﾌﾟ体", "HGSｺﾞｼｯｸE", "HG丸ｺﾞｼｯｸM-PRO", "HG正楷書体-PRO",
                              "HG創英角ｺﾞｼｯｸUB", "HG創英角ﾎﾟｯﾌﾟ体", "@ＭＳ Ｐゴシック", "@ＭＳ Ｐ明朝", "@ＭＳ ゴシック",
                              "@ＭＳ 明朝"};
const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
// styleText picks an entry by position, so the order matters. The words must also match the
// entries of Combo3 and the comparisons in fromControls and preview, or the style is not
// recognised.
const char* const kStyles[] = {"標準", "斜体", "太字", "斜体太字"};
const char* const kAligns[] = {"左揃", "右揃", "中央揃え"};

QString styleText(bool bold, bool italic) {
  // Bold counts 2 and italic 1, so both together give index 3, the last entry.
  return QString::fromUtf8(kStyles[(bold ? 2 : 0) + (italic ? 1 : 0)]);
}
bool textBool(const QString& t) { return t == QLatin1String("True"); }
int16_t alignOf(const QString& t) {
  // Any text other than the first two counts as centred.
  return t == QStringLiteral("左揃") ? 0 : t == QStringLiteral("右揃") ? 1 : 2;
}
// "###0.0#": one or two decimals.
QString mm2(double v) {
  // At most one zero is dropped: 12.50 becomes "12.5" and 12.00 becomes "12.0".
  QString t = QString::number(v, 'f', 2);
  if (t.endsWith(QLatin1Char('0'))) t.chop(1);
  return t;
}
// Divides the designer's zoom out again: 1440 twips are 25.4 mm, so at zoom 2 the box shows
// "12.7".
QString boxMm(double twips, float zoom) { return mm2(twipToMm(static_cast<int32_t>(roundEven(twips))) / zoom); }

// Selects the entry equal to value, else the first.
void selectEntry(QComboBox* c, const std::function<bool(const QString&)>& equal) {
  // A stored value missing from the list, such as a font size of 13, shows as the first entry, and
  // fromControls will store that entry on the next apply.
  for (int k = 0; k < c->count(); ++k)
    if (equal(c->itemText(k))) {
      c->setCurrentIndex(k);
      return;
    }
  c->setCurrentIndex(0);
}

// No control character reaches a caption: the layout file is line by line.
QString oneLine(QString s) {
  // One blank replaces one character, so the length stays the same, and cleaning a text twice
  // changes nothing more. captionEdited relies on that.
  for (QChar& c : s)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return s;
}

}  // namespace

frmI::frmI(Program& p, frmLAYOUT* designer, int kind, int n)
    : QWidget(nullptr), p_(p), designer_(designer), kind_(kind), n_(n) {
  setObjectName(QStringLiteral("frmI"));
  QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
  f.setPointSize(9);
  setFont(f);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(pal);
  resize(twipsToPx(3570) + 40, twipsToPx(2175) + 60);
  const int colW = 86, rowH = 38;
  // Columns are 86 pixels apart and rows 38, with the control 16 pixels below its caption: in
  // column 1, row 3 the caption is at (90, 116) and its box at (90, 132).
  auto label = [this](const QString& text, int col, int row) {
    auto* l = new QLabel(text, this);
    l->setGeometry(4 + col * colW, 2 + row * rowH, colW - 4, 16);
    return l;
  };
  auto combo = [this, &label](const char* name, const QString& caption, int col, int row, std::initializer_list<const char*> items) {
    label(caption, col, row);
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    for (const char* t : items) c->addItem(QString::fromUtf8(t));
    c->setGeometry(4 + col * colW, 18 + row * rowH, colW - 6, 20);
    return c;
  };
  auto box = [this, &label](const char* name, const QString& caption, int col, int row) {
    label(caption, col, row);
    auto* t = new QLineEdit(this);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(4 + col * colW, 18 + row * rowH, colW - 6, 20);
    return t;
  };
  auto button = [this](const char* name, const QString& text, int col) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(4 + col * colW, 18 + 2 * rowH, colW - 6, 22);
    return b;
  };
  Text1 = box("Text1", QStringLiteral("X位置"), 0, 3);
  Text2 = box("Text2", QStringLiteral("Y位置"), 1, 3);
  Text3 = box("Text3", QStringLiteral("枠幅"), 2, 3);
  Combo1 = combo("Combo1", QStringLiteral("ﾌｫﾝﾄ種類"), 0, 0, {});
  for (const char* t : kFonts) Combo1->addItem(QString::fromUtf8(t));
  Combo2 = combo("Combo2", QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ"), 1, 0, {});
  for (const char* t : kSizes) Combo2->addItem(QString::fromUtf8(t));
  Combo3 = combo("Combo3", QStringLiteral("ﾌｫﾝﾄ斜体"), 2, 0, {"標準", "斜体", "太字", "斜体太字"});
  Combo4 = combo("Combo4", QStringLiteral("取り消し線"), 0, 1, {"False", "True"});
  Combo5 = combo("Combo5", QStringLiteral("下線"), 1, 1, {"False", "True"});
  Combo6 = combo("Combo6", QStringLiteral("配置"), 2, 1, {"左揃", "右揃", "中央揃え"});
  Combo10 = combo("Combo10", QStringLiteral("表示/非表示"), 0, 2, {"表示", "非表示"});
  Command1 = button("Command1", QStringLiteral("適用"), 1);
  Command3 = button("Command3", QStringLiteral("OK"), 2);
  Command2 = button("Command2", QStringLiteral("can"), 3);
  // Never visible: it carries the element's autoSize from fill to fromControls, so that applying
  // other changes does not lose it.
  Combo7 = new QComboBox(this);
  Combo7->setObjectName(QStringLiteral("Combo7"));
  Combo7->addItems({QStringLiteral("False"), QStringLiteral("True")});
  Combo7->hide();
  Text4 = box("Text4", QStringLiteral("枠高"), 3, 3);
  // The height follows from the font and is set by fill, showFrame or measure, yet chkAPP still
  // checks it.
  Text4->setReadOnly(true);
  label(QStringLiteral("caption"), 0, 4);
  RichTextBox1 = new QLineEdit(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->setGeometry(4 + colW, 4 * rowH, 3 * colW - 6, 22);
  Command1->setDefault(true);

  Combo2->setToolTip(QStringLiteral("ﾌｫﾝﾄｻｲｽﾞを変更すると枠幅は自動調整されます"));
  Combo3->setToolTip(QStringLiteral("ﾃｷｽﾄの太字/斜体を指定します"));
  Combo4->setToolTip(QStringLiteral("ﾃｷｽﾄの真中に線を引きます"));
  Combo10->setToolTip(QStringLiteral(
      "falseすなわち非表示にすると本項目はﾚｲｱｳﾄ画面に表示されず印刷もされません。再度表示に戻すにはﾒﾆｭｰの対象項目をクリックしてください。"));
  Combo7->setToolTip(QStringLiteral("trueで文字数に併せて枠幅自動調整。この場合配置指定は枠に余分なｽﾍﾟｰｽないため無意味。"));
  Text1->setToolTip(QStringLiteral("A4297×:210 B5257×182用紙左端からの距離をmmで｡"));
  Text2->setToolTip(QStringLiteral("A4297×:210 B5257×182用紙上端からの距離をmmで｡"));
  Text3->setToolTip(QStringLiteral(
      "印刷領域幅をmmで｡印刷位置は左揃えの場合枠先頭に､右揃えは枠幅右端がｷｬﾌﾟｼｮﾝ最後文字になるよう調整されます。"));
  RichTextBox1->setToolTip(QStringLiteral("ﾃｷｽﾄを入力することで今の項目の印刷ﾃﾞｰﾀを変更できます"));
  Command1->setToolTip(QStringLiteral("変更を完全に有効にするにはこのボタンを押してからOKボタンを。ctrl+ENTERで適用、OK"));
  Command2->setToolTip(QStringLiteral("このﾌｫｰﾑがロードされた時点の状態に戻り本ﾌｫｰﾑがｱﾝﾛｰﾄﾞされます"));
  Command3->setToolTip(QStringLiteral("ctrl+ENTERで適用、OK"));

  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Text3);
  setTabOrder(Text3, Combo1);
  setTabOrder(Combo1, Combo2);
  setTabOrder(Combo2, Combo3);
  setTabOrder(Combo3, Combo4);
  setTabOrder(Combo4, Combo5);
  setTabOrder(Combo5, Combo6);
  setTabOrder(Combo6, Combo10);
  setTabOrder(Combo10, Command1);
  setTabOrder(Command1, Command3);
  setTabOrder(Command3, Command2);
  setTabOrder(Command2, Text4);
  setTabOrder(Text4, RichTextBox1);

  mnuPop = new QMenu(QStringLiteral("pop"), this);
  auto entry = [this](const QString& text, std::function<void()> f) {
    connect(mnuPop->addAction(text), &QAction::triggered, this, std::move(f));
  };
  entry(QStringLiteral("次ラベル　　（ctrl+PageDown)"), [this] { next(); });
  entry(QStringLiteral("前ラベル　（ctrl+PageUp)"), [this] { prior(); });
  entry(QStringLiteral("以降のﾗﾍﾞﾙ横(x)位置を現ﾗﾍﾞﾙ位置に揃える(ctrl+←)"), [this] { alignX(); });
  entry(QStringLiteral("以降のﾗﾍﾞﾙ縦(y)位置を現ﾗﾍﾞﾙ位置に揃える(ctrl+↑)"), [this] { alignY(); });
  mnuPop->addSeparator();
  entry(QStringLiteral("適用+OK (ctrl+Enter)"), [this] {
    if (apply()) ok();
  });
  entry(QStringLiteral("ｷｬﾝｾﾙ(esc)"), [this] { cancel(); });

  // Connected after the lists are filled, because adding the first entry to a combo box already
  // changes its current text and would start a preview.
  for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, Combo10})
    connect(c, &QComboBox::currentTextChanged, this, [this, c] { preview(c); });
  connect(RichTextBox1, &QLineEdit::textChanged, this, [this] { captionEdited(); });
  connect(Command1, &QPushButton::clicked, this, [this] { apply(); });
  connect(Command3, &QPushButton::clicked, this, [this] { ok(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  for (QLineEdit* t : {Text1, Text2, Text3})
    connect(t, &QLineEdit::editingFinished, this, [t] { t->setText(toHankaku(t->text())); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkS(p_, this, windowTitle() + (kind_ == 0 ? p_.talkKuten : QString()));
  };
  speaking_->focused = [this](QWidget* w) { speakFocus(w, false); };
  speaking_->describeControl = [this](QWidget* w) { speakFocus(w, true); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) {
    // Tabbing onto OK or can applies the values first.
    if ((w == Command2 || w == Command3) && !filling_) apply();
    if (w == RichTextBox1) captionKeyUp(e);
  };
  speaking_->watchAll();
}

void frmI::fill() {
  const PrintLayout& L = designer_->layout();
  const LayElem& e = kind_ == 0 ? L.elems.item[static_cast<size_t>(n_)] : L.elems.add[static_cast<size_t>(n_)];
  // Setting the controls fires their change signals; with this flag on, preview and captionEdited
  // leave the label alone. It has to be off again before the user can edit.
  filling_ = true;
  selectEntry(Combo1, [&e](const QString& t) { return t == e.font; });
  selectEntry(Combo2, [&e](const QString& t) { return Val(t) == e.size; });
  selectEntry(Combo3, [&e](const QString& t) { return t == styleText(e.bold, e.italic); });
  selectEntry(Combo4, [&e](const QString& t) { return textBool(t) == e.strike; });
  selectEntry(Combo5, [&e](const QString& t) { return textBool(t) == e.under; });
  selectEntry(Combo6, [&e](const QString& t) { return t == QString::fromUtf8(kAligns[e.align == 0 ? 0 : e.align == 1 ? 1 : 2]); });
  selectEntry(Combo10, [&e](const QString& t) { return t == (e.visible ? QStringLiteral("表示") : QStringLiteral("非表示")); });
  selectEntry(Combo7, [&e](const QString& t) { return textBool(t) == e.autoSize; });
  const float zoom = L.layZoom;
  // An additional label takes its frame from the stored element, an item from the label as it
  // stands in the designer.
  if (kind_ == 1) {
    Text1->setText(mm2(twipToMm(static_cast<int32_t>(roundEven(e.left / zoom)))));
    // layTextH is not zoomed, so it comes off before the division. With zoom 2 and layTextH 300, a
    // top of 3180 leaves 2880 twips, or 50.8 mm, shown as 25.4; fromControls goes the same way
    // back.
    Text2->setText(mm2(twipToMm(static_cast<int32_t>(roundEven(e.top - L.layTextH))) / zoom));
    Text3->setText(mm2(twipToMm(static_cast<int32_t>(roundEven(e.width / zoom)))));
    Text4->setText(mm2(twipToMm(static_cast<int32_t>(roundEven(e.height / zoom)))));
  } else {
    const QRect r = designer_->labelTwips(kind_, n_);
    Text1->setText(boxMm(r.x(), zoom));
    Text2->setText(boxMm(r.y() - L.layTextH, zoom));
    Text3->setText(boxMm(r.width(), zoom));
    Text4->setText(boxMm(r.height(), zoom));
  }
  RichTextBox1->setText(designer_->labelOf(kind_, n_)->text());
  capLastLine_.clear();
  filling_ = false;
  // Placed under the label, or over it when it would come too low.
  const QRect r = designer_->labelTwips(kind_, n_);
  // Label, designer and dialog positions are added up in twips on the screen, so the pixel
  // positions are converted first and the sum is turned back for move.
  const int designerTop = pxToTwips(designer_->client->mapToGlobal(QPoint(0, 0)).y());
  const int designerLeft = pxToTwips(designer_->client->mapToGlobal(QPoint(0, 0)).x());
  int top = r.y() + designerTop + r.height() + 650;
  if (top > 4400) top = r.y() + designerTop - pxToTwips(height()) + 650;
  move(twipsToPx(r.x() + designerLeft), twipsToPx(top));
}

// Changes the boxes alone: setText does not emit editingFinished, and the layout takes the values
// over on the next apply.
void frmI::showFrame(const QString& x, const QString& y, const QString& w, const QString& h) {
  Text1->setText(x);
  Text2->setText(y);
  Text3->setText(w);
  Text4->setText(h);
}

// Used after the label may have changed its height. The dialog keeps its horizontal place, and the
// choice between under and over that fill makes is not repeated here.
void frmI::placeUnderLabel() {
  const QRect r = designer_->labelTwips(kind_, n_);
  const int designerTop = pxToTwips(designer_->client->mapToGlobal(QPoint(0, 0)).y());
  move(x(), twipsToPx(r.y() + r.height() + designerTop + 650));
}

// Returns 0 when the four frame values can be stored, else 99 with the focus on the first bad box.
// It does not change the layout, so a refusal leaves the stored element as it was.
int frmI::chkAPP() {
  // The page: A4 either way, 297 mm from the top left corner.
  const double page = mmToTwip(297).value_or(0);
  // A number that cannot be converted becomes -1, which fails the lower limit of its check.
  auto twips = [](QLineEdit* t) { return static_cast<double>(mmToTwip(Val(t->text())).value_or(-1)); };
  const double X = twips(Text1), Y = twips(Text2), W = twips(Text3), H = twips(Text4);
  struct Check {
    bool ok;
    const char* message;
    QLineEdit* box;
  };
  // The limits are in twips: a position of 0 mm is refused, and 51 twips are about 0.9 mm. X at
  // 200 mm with a width of 100 mm ends at 300, past 297, and is reported as a bad width.
  const Check checks[] = {{X >= 1 && X <= page, "x位置設定値が範囲を超えています", Text1},
                          {Y >= 1 && Y <= page, "y位置設定値が範囲を超えています", Text2},
                          {W >= 51 && X + W <= page, "枠幅設定値が範囲を超えています", Text3},
                          {H >= 51 && Y + H <= page, "枠高設定値が範囲を超えています", Text4}};
  for (const Check& c : checks) {
    if (c.ok) continue;
    // While this is set, event does not take a change of the active window as a reason to cancel.
    chkMsgShown_ = true;
    beep();
    // The message is the one announcement of this refusal.
    p_.lastTalkTime = 0;
    c.box->setFocus(Qt::OtherFocusReason);
    talkS(p_, this, QString::fromUtf8(c.message));
    chkMsgShown_ = false;
    return 99;
  }
  return 0;
}

// The reverse of fill: builds a whole new element from the controls, in zoomed twips. The
// fallbacks of 0 are not reached through apply or ok, since chkAPP has refused such numbers by
// then.
LayElem frmI::fromControls() const {
  const PrintLayout& L = designer_->layout();
  LayElem e;
  e.autoSize = textBool(Combo7->currentText());
  e.font = Combo1->currentText();
  e.size = static_cast<int16_t>(roundEven(Val(Combo2->currentText())));
  const QString style = Combo3->currentText();
  e.bold = style == QStringLiteral("太字") || style == QStringLiteral("斜体太字");
  e.italic = style == QStringLiteral("斜体") || style == QStringLiteral("斜体太字");
  e.strike = textBool(Combo4->currentText());
  e.under = textBool(Combo5->currentText());
  e.align = alignOf(Combo6->currentText());
  e.visible = Combo10->currentText() == QStringLiteral("表示");
  const float zoom = L.layZoom;
  e.left = zoom * mmToTwip(Val(Text1->text())).value_or(0);
  // layTextH is added after zooming, because the zoom does not apply to it.
  e.top = zoom * mmToTwip(Val(Text2->text())).value_or(0) + L.layTextH;
  e.width = zoom * mmToTwip(Val(Text3->text())).value_or(0);
  e.height = zoom * mmToTwip(Val(Text4->text())).value_or(0);
  e.caption = oneLine(RichTextBox1->text());
  return e;
}

// Expects values that chkAPP has passed. The label is redrawn before the dialog is placed, since
// placeUnderLabel measures the label's new frame.
void frmI::setLyoutOnCombo() {
  PrintLayout& L = designer_->layout();
  LayElem e = fromControls();
  LayElem& stored = kind_ == 0 ? L.elems.item[static_cast<size_t>(n_)] : L.elems.add[static_cast<size_t>(n_)];
  stored = e;
  designer_->showOn(kind_, n_, stored);
  placeUnderLabel();
  designer_->showStatusBoxes(kind_, n_);
}

bool frmI::apply() {
  if (chkAPP() != 0) return false;
  setLyoutOnCombo();
  return true;
}

// Complete without a preceding apply: it checks and stores by itself, so calling it right after
// apply just repeats both steps. False means the dialog is still open with its entries.
bool frmI::ok() {
  if (chkAPP() != 0) return false;
  setLyoutOnCombo();
  PrintLayout& L = designer_->layout();
  if (kind_ == 0)
    getElemA(L, n_);
  else
    getElemB(L, n_);
  // Taken after getElemA or getElemB, so that the state cancel would return to is the confirmed
  // one.
  snapshot_ = kind_ == 0 ? L.cur : L.qcur;
  unload();
  return true;
}

void frmI::cancel() {
  // Makes a second call harmless, for example when the window loses the activation after it has
  // already been hidden.
  if (!isVisible()) return;
  PrintLayout& L = designer_->layout();
  // The dialog's own snapshot, whatever other dialogs did meanwhile.
  if (kind_ == 0) {
    L.cur = snapshot_;
    designer_->applyElemA(n_);
  } else {
    L.qcur = snapshot_;
    designer_->applyElemB(n_);
  }
  unload();
}

void frmI::unload() {
  designer_->setEditing(kind_, n_, false);
  speaking_->reset();
  // Hidden, not deleted: a handler of this dialog may still be running.
  hide();
}

// Confirms the current label, then opens the dialog for its neighbour. The object survives ok,
// which merely hides it, so n_ and kind_ can still be read.
void frmI::step(int delta) {
  // A refused value keeps the dialog open with its edits.
  if (!ok()) return;
  const int n = n_ + delta;
  // Item numbers run from 0 to itemCount, but not past the layout's slots; additional labels end
  // at kLayAddLabels - 1.
  const int last = kind_ == 0 ? std::min(p_.store.layout.itemCount, kLayItemSlots - 1) : kLayAddLabels - 1;
  if (n < 0 || n > last) {
    // The current label has already been stored and the dialog closed. Going below the start
    // selects label 0; going past the end keeps the current one.
    designer_->layout().layLabelNo = n < 0 ? 0 : n_;
    beep();
    return;
  }
  designer_->layout().layLabelNo = n;
  // Stepping onto an additional label makes it visible, both in the layout and in the designer;
  // items keep their setting.
  if (kind_ == 1) {
    designer_->layout().elems.add[static_cast<size_t>(n)].visible = true;
    designer_->labelOf(1, n)->setVisible(true);
  }
  designer_->openDialog(kind_, n);
}

void frmI::next() { step(1); }
void frmI::prior() { step(-1); }

void frmI::align(bool x) {
  // Applied first, so that the position copied below is the one in the boxes; a refused value
  // moves no label.
  if (!apply()) return;
  PrintLayout& L = designer_->layout();
  if (kind_ == 0) {
    const LayElem& from = L.elems.item[static_cast<size_t>(n_)];
    for (int i = n_ + 1; i <= std::min(p_.store.layout.itemCount, kLayItemSlots - 1); ++i) {
      // The stored positions share one zoom and text offset, so they are copied without
      // conversion. For x, a left of 1440 in item 3 goes to item 4 and the later ones, whose tops
      // stay.
      LayElem& e = L.elems.item[static_cast<size_t>(i)];
      (x ? e.left : e.top) = x ? from.left : from.top;
      designer_->moveLabel(0, i, e);
    }
  } else {
    const LayElem& from = L.elems.add[static_cast<size_t>(n_)];
    for (int i = n_; i < kLayAddLabels; ++i) {
      LayElem& e = L.elems.add[static_cast<size_t>(i)];
      (x ? e.left : e.top) = x ? from.left : from.top;
      designer_->moveLabel(1, i, e);
    }
  }
  // Confirms and closes after the others have moved; step is not involved, so no further dialog
  // opens.
  ok();
}

void frmI::alignX() { align(true); }
void frmI::alignY() { align(false); }

void frmI::preview(QComboBox* c) {
  // Visibility is announced but not previewed; it takes effect on apply. As this stands before the
  // filling_ test, it is spoken during fill too.
  if (c == Combo10) {
    talkS(p_, this, c->currentText() + QStringLiteral(".コンボボックス"));
    return;
  }
  if (filling_) return;
  // listText_ holds the text from when the list got the focus or was last previewed, so a repeated
  // signal with the same text does not redraw the label.
  if (c->currentText() != listText_) {
    listText_ = c->currentText();
    // Starts from what the label shows rather than from the stored element, so earlier previews
    // not yet applied are kept.
    LayElem shown = designer_->shownOf(kind_, n_);
    const QString t = c->currentText();
    if (c == Combo1) shown.font = t;
    if (c == Combo2) shown.size = static_cast<int16_t>(roundEven(Val(t)));
    if (c == Combo3) {
      shown.bold = t == QStringLiteral("太字") || t == QStringLiteral("斜体太字");
      shown.italic = t == QStringLiteral("斜体") || t == QStringLiteral("斜体太字");
    }
    if (c == Combo4) shown.strike = textBool(t);
    if (c == Combo5) shown.under = textBool(t);
    if (c == Combo6) shown.align = alignOf(t);
    designer_->showOn(kind_, n_, shown);
    // Font and size change the space a character needs, so the frame is measured anew with sample
    // text; underlining is measured with the real caption. showOn has to come first, because
    // measure starts from the shown state.
    if (c == Combo1 || c == Combo2) measure(true);
    if (c == Combo5) measure(false);
  }
  talkS(p_, this, c->currentText() + QStringLiteral(".コンボボックス"));
}

// Finds the frame size by letting the label size itself for a moment: autoSize is switched on, the
// resulting rectangle read, and then the real caption and the old autoSize are put back with the
// new width and height.
void frmI::measure(bool newText) {
  const PrintLayout& L = designer_->layout();
  LayElem shown = designer_->shownOf(kind_, n_);
  const QString caption = designer_->labelOf(kind_, n_)->text();
  const bool autoSize = shown.autoSize;
  shown.autoSize = true;
  QString text = caption;
  if (newText) {
    // An item's frame fits its width in "W"s; an additional label's its text.
    const int chars = kind_ == 0 ? p_.store.layout.itemWidth[static_cast<size_t>(n_)] : std::max(1, sjisLen(caption));
    text = QString(chars, QLatin1Char('W'));
  }
  designer_->labelOf(kind_, n_)->setText(text);
  designer_->showOn(kind_, n_, shown);
  const QRect r = designer_->labelTwips(kind_, n_);
  shown.autoSize = autoSize;
  shown.width = r.width();
  shown.height = r.height();
  Text3->setText(boxMm(r.width(), L.layZoom));
  Text4->setText(boxMm(r.height(), L.layZoom));
  // The caption goes back before the last showOn, so that the sample text does not stay on the
  // label. RichTextBox1 is not touched, and captionEdited does not run.
  designer_->labelOf(kind_, n_)->setText(caption);
  designer_->showOn(kind_, n_, shown);
  placeUnderLabel();
}

void frmI::captionEdited() {
  if (filling_) return;
  const QString clean = oneLine(RichTextBox1->text());
  if (clean != RichTextBox1->text()) {
    // This setText calls captionEdited again with the cleaned text, and that inner call does the
    // work; the outer one has to return or the change would be handled twice.
    RichTextBox1->setText(clean);
    return;
  }
  designer_->labelOf(kind_, n_)->setText(clean);
  designer_->showOn(kind_, n_, designer_->shownOf(kind_, n_));
  if (p_.noChangeTalk == 1) return;
  if (clean != capLastLine_) {
    QString d = chgText(capLastLine_, clean);
    // A length change of at most one is taken as a single keystroke, such as "abc" to "abcd", and
    // the first character of the difference is spoken by its reading. Longer changes are spoken as
    // they are.
    if (std::abs(clean.size() - capLastLine_.size()) <= 1 && !d.isEmpty()) d = charYomi(d.left(1)) + d.mid(1);
    talkTimed(p_, p_.talkMark[5] + d);
  }
  capLastLine_ = clean;
}

// Runs on key release, when the box has already moved its caret or selection. The numbers are
// Windows virtual key codes: 37 to 40 are the arrows, 33 and 34 the page keys, 16 is Shift and 123
// is F12. In shift, 1 is Shift, 2 Ctrl and 4 Alt.
void frmI::captionKeyUp(QKeyEvent* e) {
  if (capSpeaking_) return;
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  // Shift+Ctrl+A, Alt+N and Alt+M belong to the window; Shift+PageDown and
  // Shift+Ctrl+S describe the box.
  if ((key == 65 && shift == 3) || ((key == 78 || key == 77) && shift == 4)) return;
  if ((key == 34 && shift == 1) || (key == 83 && shift == 3)) return;
  const QString text = RichTextBox1->text();
  if (key == 123 && shift == 0) {
    // Keeps a key release arriving while the line is being spoken from starting another
    // announcement.
    capSpeaking_ = true;
    talkCaretLine(p_, RichTextBox1);
    capSpeaking_ = false;
    return;
  }
  const bool upDown = key == 38 || key == 40 || key == 33 || key == 34;
  // The box has a single line, so moving up or down speaks the whole text again, or the word for
  // an empty line.
  if (upDown && shift == 0) {
    talkMain(p_, (text.trimmed().isEmpty() ? QStringLiteral("空行") : text) + p_.clipSuffix);
    return;
  }
  const bool arrow = key == 37 || key == 38 || key == 39 || key == 40;
  if ((key == 37 || key == 39) && shift == 0) {
    if (talkGuard(p_)) talkChar(p_, RichTextBox1);
  } else if (key == 16) {
    if (talkGuard(p_)) talkMain(p_, text);
  }
  // What follows is about selections, so without one there is nothing more to say.
  if (!RichTextBox1->hasSelectedText()) return;
  if (shift == 1 && arrow && !text.isEmpty()) {
    if (talkGuard(p_)) {
      p_.workText = RichTextBox1->selectedText();
      talkMain(p_, p_.talkMark[2] + p_.workText + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
    }
  } else if (key == 34 && shift == 2) {
    if (talkGuard(p_)) talkMain(p_, text);
  }
}

void frmI::speakFocus(QWidget* w, bool describing) {
  // Pointers to members let one static table serve every dialog object; this->* picks the combo
  // box of the current one.
  static const std::pair<QComboBox* frmI::*, const char*> lists[] = {
      {&frmI::Combo1, "フォント種類　コンボボックス"}, {&frmI::Combo2, "フォントサイズ　コンボボックス"},
      {&frmI::Combo3, "斜体・太字　コンボボックス"},   {&frmI::Combo4, "取り消し線　コンボボックス"},
      {&frmI::Combo5, "アンダーライン　コンボボックス"}, {&frmI::Combo6, "配置　コンボボックス"},
      {&frmI::Combo10, "表示・非表示　コンボボックス"}};
  for (const auto& l : lists)
    if (w == this->*l.first) {
      // Sets the text preview compares with. A mere description must not do this, or a change not
      // yet previewed could be missed.
      if (!describing) listText_ = (this->*l.first)->currentText();
      talkS(p_, this, QString::fromUtf8(l.second));
      return;
    }
  const QString guide = QStringLiteral("　A4は210かける297　B5は182かける257ﾐﾘ");
  if (w == Text1 || w == Text2 || w == Text3 || w == Text4) {
    if (describing && (w == Text3 || w == Text4)) return;
    const QString name = w == Text1 ? QStringLiteral("x位置") : w == Text2 ? QStringLiteral("y位置")
                         : w == Text3 ? QStringLiteral("わくはば") : QStringLiteral("わくだか");
    talkS(p_, this, p_.talkKuten + name + kTextBoxWord + (w == Text1 || w == Text2 ? guide : QString()));
    return;
  }
  if (w == RichTextBox1) {
    if (describing) {
      talkActive(p_, p_.talkKuten + QStringLiteral("ラベルｷｬﾌﾟｼｮﾝ記入リッチテキストボックスです") + p_.talkTouten +
                         QStringLiteral("　リッチテキストボックス "));
      return;
    }
    // With an empty previous text, the next edit is compared against nothing instead of the
    // caption from an earlier visit.
    capLastLine_.clear();
    RichTextBox1->setCursorPosition(0);
    const QString role = kind_ == 0 ? QStringLiteral("項目%1表示データ記入リッチテキストボックス").arg(n_)
                                    : QStringLiteral("追加ラベル%1データ記入リッチテキストボックス").arg(n_);
    talkS(p_, this, RichTextBox1->text() + role);
    return;
  }
  if (qobject_cast<QPushButton*>(w) && (!describing || w == Command1)) talkS(p_, this, kButtonWord);
}

bool frmI::keyPress(QWidget*, QKeyEvent* e) {
  // The mask drops the keypad modifier, which would otherwise keep the keypad's Enter from
  // matching.
  const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier) {
    switch (e->key()) {
      case Qt::Key_PageDown:
        next();
        return true;
      case Qt::Key_PageUp:
        prior();
        return true;
      case Qt::Key_Left:
        alignX();
        return true;
      case Qt::Key_Up:
        alignY();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (apply()) ok();
        return true;
      default:
        return false;
    }
  }
  if (mods == Qt::NoModifier && e->key() == Qt::Key_Escape) {
    Command2->click();
    return true;
  }
  if (mods == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    // Enter presses the button that has the focus; from a box or list it applies the values and
    // leaves the dialog open.
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
      b->click();
    } else {
      Command1->click();
    }
    return true;
  }
  return false;
}

bool frmI::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && isVisible()) {
    // Another window of the program taking the activation cancels; another
    // program does not.
    QTimer::singleShot(0, this, [this] {
      QWidget* active = QApplication::activeWindow();
      if (isVisible() && !chkMsgShown_ && active && active != this) cancel();
    });
  }
  return QWidget::event(e);
}

void frmI::closeEvent(QCloseEvent* e) {
  // The close is refused and cancel hides the dialog instead, so the label returns to its snapshot
  // and the object can be shown again.
  e->ignore();
  cancel();
}

void frmI::contextMenuEvent(QContextMenuEvent* e) { mnuPop->popup(e->globalPos()); }

}  // namespace vok
