/*
 * Collects up to 25 pairs of search string and file name and hands them, with the folder and the
 * options, to distribute(), which does the writing. The window is built once per Program and then
 * hidden and shown again; open() refills it through load() after an unload, and the two menu
 * functions at the end adjust it after open(). Command1_Click builds the request and shows
 * progress from a callback that also handles pending events, so running_ keeps the other handlers
 * from disturbing a run. The speech handlers take their wording for a control from describe().
 */
#include "datatools/frmFRIWAKE.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "datatools/Distribute.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/OpenDialog.h"
#include "platform/PlainMessage.h"
#include "platform/Twips.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

void place(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

// The pairs the window starts with: a short word and its romaji file name.
constexpr std::array<std::pair<const char*, const char*>, frmFRIWAKE::kRows> kDefaultPairs{{
    {"ｱｶ", "aka"},     {"ｱｵ", "ao"},      {"ｷｲﾛ", "kiiro"},  {"ﾐﾄﾞﾘ", "midori"}, {"ｼﾛ", "shiro"},
    {"ｸﾛ", "kuro"},    {"ﾊｲ", "hai"},     {"ﾁｬ", "cha"},     {"ﾓﾓ", "momo"},    {"ﾑﾗｻｷ", "murasaki"},
    {"ﾊﾙ", "haru"},    {"ﾅﾂ", "natsu"},   {"ｱｷ", "aki"},     {"ﾌﾕ", "fuyu"},    {"ﾔﾏ", "yama"},
    {"ｶﾜ", "kawa"},    {"ｳﾐ", "umi"},     {"ｿﾗ", "sora"},    {"ﾓﾘ", "mori"},    {"ﾊﾅ", "hana"},
    {"ｸｻ", "kusa"},    {"ﾂｷ", "tsuki"},   {"ﾎｼ", "hoshi"},   {"ｶｾﾞ", "kaze"},   {"ｱﾒ", "ame"},
}};

const QString kFriwakeDescription = QStringLiteral(
    "左の文字列テキストボックスに書いた文字列を含む記録を、右のファイル名テキストボックスに書いた名前のファイルに出力します。"
    "一つの記録が複数のファイルに出力されることもあります。組は上から順に使われ、文字列が空欄の組で終わります。"
    "出力フォルダはフォルダ指定ボタンで変えられます。実行ボタンで振り分けを始めます。");

bool plainKeyFriwake(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}

}  // namespace

// The new window's pointer is not stored anywhere here: a dialog is a top-level widget, so the
// second existing() finds it.
frmFRIWAKE* frmFRIWAKE::instance(Program& p) {
  if (!existing(p)) new frmFRIWAKE(p);
  return existing(p);
}

// Looks through the application's top-level widgets for a window bound to the same Program,
// compared by address. A hidden window is found too; null means none has been built yet.
frmFRIWAKE* frmFRIWAKE::existing(Program& p) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<frmFRIWAKE*>(w); f && &f->p_ == &p) return f;
  return nullptr;
}

frmFRIWAKE::frmFRIWAKE(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmFRIWAKE"));
  setFont(gothicFont(false));
  Label5 = new QLabel(QStringLiteral("左ﾃｷｽﾄBOXで指定の文字を含む行だけのファイルを右のファイル名で出力します｡空欄があるとそこで作業は終了します"), this);
  Label8 = new QLabel(QStringLiteral("左上から順に切れ目無く文字列とファイル名を書いて実行してください"), this);
  for (QLabel* l : {Label5, Label8}) l->setWordWrap(true);
  Label2 = new QLabel(QStringLiteral("文字列"), this);
  Label3 = new QLabel(QStringLiteral("ファイル名"), this);
  place(Label5, 120, 60, 5300, 600);
  place(Label8, 120, 660, 5300, 360);
  place(Label2, 120, 1050, 1800, 270);
  place(Label3, 2040, 1050, 2400, 270);
  // Row i sits at 1350 + i * 300 twips, so the last (i = 24) starts at 8550 and ends at 8835. The
  // window height set below, 1350 + 25 * 300 + 240 = 9090, rests on the same figures; change them
  // together.
  for (int i = 0; i < kRows; ++i) {
    const size_t k = static_cast<size_t>(i);
    Text1[k] = new QLineEdit(this);
    Text2[k] = new QLineEdit(this);
    lblC[k] = new QLabel(QStringLiteral("0"), this);
    Text1[k]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text2[k]->setObjectName(QStringLiteral("Text2_%1").arg(i));
    const int y = 1350 + i * 300;
    place(Text1[k], 120, y, 1800, 285);
    place(Text2[k], 2040, y, 2400, 285);
    place(lblC[k], 4560, y, 840, 285);
  }
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label1->setToolTip(QStringLiteral("出力フォルダです。変更は左のフォルダ指定ボタンをクリック。何かのフォルダ内のファイルを指定するとフォルダが指定されます"));
  Command3 = new QPushButton(QStringLiteral("フォルダ指定"), this);
  Command3->setToolTip(QStringLiteral("振り分けファイルのフォルダを指定してください。フォルダ内の何かのファイルを指定すれば、フォルダがしていされます。"));
  Command4 = new QPushButton(QStringLiteral("CLR"), this);
  Command4->setToolTip(QStringLiteral("文字列ファイル名ﾃｷｽﾄボックスをクリアします"));
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command1->setToolTip(QStringLiteral("上記指定データに基づき振り分け実行"));
  Command2 = new QPushButton(QStringLiteral("esc"), this);
  Command2->setToolTip(QStringLiteral("このフォームを閉じます"));
  Check1 = new QCheckBox(QStringLiteral("指定文字列を含まない行を抽出"), this);
  Frame1 = new QGroupBox(QStringLiteral("検索項目"), this);
  // Qt makes radio buttons with the same parent exclude each other, so the frames keep the three
  // choices independent. With the window as parent, picking an output mode would clear the item
  // choice. describe() also reads the spoken group title from this parent.
  Option1 = new QRadioButton(QStringLiteral("全項目"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("今の項目のみ"), Frame1);
  Option7 = new QRadioButton(QStringLiteral("項目0を除く全項目"), Frame1);
  Frame2 = new QGroupBox(QStringLiteral("出力"), this);
  Frame2->setToolTip(QStringLiteral("新規にﾌｧｲﾙを出力。上書きされるので注意！！"));
  Option3 = new QRadioButton(QStringLiteral("新規"), Frame2);
  Option4 = new QRadioButton(QStringLiteral("追加"), Frame2);
  Option4->setToolTip(QStringLiteral("同名のﾌｧｲﾙがあればそこに行追加出力します"));
  Frame3 = new QGroupBox(QStringLiteral("形式"), this);
  Option6 = new QRadioButton(QStringLiteral("vokｶﾙｸ"), Frame3);
  Option6->setToolTip(QStringLiteral("項目区切りﾌｧｲﾙもコピーします。"));
  Option5 = new QRadioButton(QStringLiteral("ﾃｷｽﾄ"), Frame3);
  Option5->setToolTip(QStringLiteral("出力ファイルはテキストエディタなどで読んでください"));
  Label4 = new QLabel(this);
  Label9 = new QLabel(this);

  const int x = 5640;
  place(Label1, x, 1050, 4200, 600);
  place(Command3, x, 1710, 1500, 420);
  place(Command4, x + 1620, 1710, 900, 420);
  place(Command1, x, 2250, 1500, 420);
  place(Command2, x + 1620, 2250, 900, 420);
  place(Check1, x, 2790, 4200, 300);
  place(Frame1, x, 3180, 4200, 1260);
  place(Option1, 120, 270, 3900, 300);
  place(Option2, 120, 570, 3900, 300);
  place(Option7, 120, 870, 3900, 300);
  place(Frame2, x, 4560, 4200, 960);
  place(Option3, 120, 270, 3900, 300);
  place(Option4, 120, 570, 3900, 300);
  place(Frame3, x, 5640, 4200, 960);
  place(Option6, 120, 270, 3900, 300);
  place(Option5, 120, 570, 3900, 300);
  place(Label4, x, 6720, 1800, 300);
  place(Label9, x + 1800, 6720, 2400, 300);
  resize(twipsToPx(10000), twipsToPx(1350 + kRows * 300 + 240));

  // The pairs row by row, then the buttons and the options.
  QWidget* prev = nullptr;
  // The order of the calls becomes the tab order. Enter in a pair's box follows it as well,
  // through focusNextChild(): string, file name, then the string of the next row.
  auto chain = [&prev, this](QWidget* w) {
    if (prev) setTabOrder(prev, w);
    prev = w;
    watch(w);
  };
  for (int i = 0; i < kRows; ++i) {
    chain(Text1[static_cast<size_t>(i)]);
    chain(Text2[static_cast<size_t>(i)]);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Command4, Check1, Option1, Option2,
                                                    Option7, Option3, Option4, Option6, Option5})
    chain(w);
  // In a QDialog, Enter in a text box presses an auto-default button. This is switched off so that
  // Enter in a pair's box cannot start the run.
  for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Check1, &QCheckBox::clicked, this, [this] { talkS(p_, this, kCheckBoxWord); });
  // textEdited is raised by typing but not by setText() or clear(), so loading the default pairs
  // and CLR stay silent.
  for (QLineEdit* e : Text1)
    connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
      if (talkGuard(p_)) talkMain(p_, t + p_.talkTouten + describe(e));
    });
  for (QLineEdit* e : Text2)
    connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
      if (talkGuard(p_)) talkMain(p_, t + p_.talkTouten + describe(e));
    });
  speaking_->openingNamesFocus = true;
}

frmFRIWAKE::~frmFRIWAKE() = default;

// Puts the window back to its starting state, including the caption, which thereby loses an "SP"
// added by mnuFRI_Click. It runs from open() after an unload; a window that is still loaded keeps
// its entries.
void frmFRIWAKE::load() {
  setWindowTitle(QStringLiteral("文字列包含行振り分け出力"));
  for (int i = 0; i < kRows; ++i) {
    const size_t k = static_cast<size_t>(i);
    Text1[k]->setText(QString::fromUtf8(kDefaultPairs[k].first));
    Text2[k]->setText(QString::fromUtf8(kDefaultPairs[k].second));
    lblC[k]->setText(QStringLiteral("0"));
  }
  QString folder = QDir::currentPath();
  if (!folder.endsWith(u'/')) folder += u'/';
  Label1->setText(folder);
  Check1->setChecked(false);
  Option1->setChecked(true);
  Option3->setChecked(true);
  Option6->setChecked(true);
  Label4->clear();
  Label9->clear();
  loaded_ = true;
}

void frmFRIWAKE::open() {
  if (!loaded_) load();
  show();
  bringForward(this);
  Text1[0]->setFocus(Qt::OtherFocusReason);
}

// Hides the window without destroying it. Clearing loaded_ is what makes the next open() refill
// it.
void frmFRIWAKE::unload() {
  if (!loaded_) return;
  loaded_ = false;
  speaking_->reset();
  hide();
}

void frmFRIWAKE::Command4_Click() {
  if (running_) return;
  for (int i = 0; i < kRows; ++i) {
    const size_t k = static_cast<size_t>(i);
    lblC[k]->setText(QStringLiteral("0"));
    Text1[k]->clear();
    Text2[k]->clear();
  }
}

void frmFRIWAKE::Command2_Click() {
  // The run has no stop button: the window stays until it ends.
  if (running_) {
    beep();
    return;
  }
  unload();
}

// The folder is chosen by pointing at a file in it: the path is cut after its last slash, so
// "/data/out/a.txt" gives "/data/out/". An empty result leaves the folder as it was.
void frmFRIWAKE::Command3_Click() {
  if (running_) return;
  const QString chosen =
      openFileDialog(this, QStringLiteral("出力フォルダの指定"), QStringLiteral("*.*|*"), Label1->text());
  if (chosen.isEmpty()) return;
  Label1->setText(chosen.left(chosen.lastIndexOf(u'/') + 1));
}

void frmFRIWAKE::Command1_Click() {
  if (!loaded_ || running_) return;
  if (refuseWhenBusy(p_)) return;
  if (!p_.store.file1.isOpen()) {
    beep();
    return;
  }
  DistributeRequest r;
  // The 25 pairs go over as they stand, blanks included, so a pair's index is its row. The counts
  // and the pair number that come back are used as rows on that basis.
  for (int i = 0; i < kRows; ++i)
    r.pairs.push_back({Text1[static_cast<size_t>(i)]->text(), Text2[static_cast<size_t>(i)]->text()});
  r.folder = Label1->text();
  r.items = Option2->isChecked()   ? DistributeItems::Current
            : Option7->isChecked() ? DistributeItems::AllButId
                                   : DistributeItems::All;
  r.exclude = Check1->isChecked();
  // The caption carries this mode: mnuFRI_Click appends "SP" and load() removes it. Rewording the
  // caption can therefore change which items are searched.
  r.onlyItems5and6 = windowTitle().contains(QStringLiteral("SP"));
  r.append = Option4->isChecked();
  r.text = Option5->isChecked();
  for (QLabel* l : lblC) l->setText(QStringLiteral("0"));
  // Set before distribute() because its callback handles pending events: a click or key that
  // arrives during the run reaches this window's handlers, which test running_ to turn it away.
  running_ = true;
  Command1->setEnabled(false);
  // Progress appears as two labels, such as 120 and /500. The counts index lblC directly, so there
  // must be no more than kRows of them.
  const DistributeOutcome o = distribute(p_, r, [this](int64_t rec, int64_t n, const std::vector<int64_t>& counts) {
    Label4->setText(QString::number(rec));
    Label9->setText(QStringLiteral("/") + QString::number(n));
    for (size_t i = 0; i < counts.size(); ++i) lblC[i]->setText(QString::number(counts[i]));
    p_.processEvents();
  });
  running_ = false;
  Command1->setEnabled(true);
  using Kind = DistributeOutcome::Kind;
  // When a pair is named, its file name box gets the focus; a negative index means there is no
  // pair to point at.
  if (o.kind == Kind::NoName || o.kind == Kind::Refused) {
    if (o.pair >= 0) Text2[static_cast<size_t>(o.pair)]->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (o.kind != Kind::Done) return;
  for (size_t i = 0; i < o.counts.size(); ++i) lblC[i]->setText(QString::number(o.counts[i]));
  plainMessage(QStringLiteral("振り分け終了しました"), QStringLiteral("確認"));
}

void frmFRIWAKE::closeEvent(QCloseEvent* e) {
  e->ignore();
  Command2_Click();
}

// QDialog's own reject() would hide the window but leave loaded_ set, so the next open() would
// show the old entries. It goes through the same exit as the esc button instead.
void frmFRIWAKE::reject() { Command2_Click(); }

// Names a control by its kind: pair boxes by row counted from 1 (Text1[0] is "1番目の文字列"), buttons
// with their tooltip, radio buttons with their frame's title. Other widgets give an empty string,
// which onFocus() takes as nothing to say.
QString frmFRIWAKE::describe(QWidget* w) const {
  for (int i = 0; i < kRows; ++i) {
    if (w == Text1[static_cast<size_t>(i)])
      return QString::number(i + 1) + QStringLiteral("番目の文字列") + kTextBoxWord;
    if (w == Text2[static_cast<size_t>(i)])
      return QString::number(i + 1) + QStringLiteral("番目のファイル名") + kTextBoxWord;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) return shownCaption(b->text()) + kButtonWord + p_.talkTouten + b->toolTip();
  if (auto* c = qobject_cast<QCheckBox*>(w))
    return (c->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten + c->text() +
           kCheckBoxWord;
  if (auto* o = qobject_cast<QRadioButton*>(w)) {
    auto* frame = qobject_cast<QGroupBox*>(o->parentWidget());
    return (frame ? frame->title() + p_.talkTouten : QString()) + o->text() + kOptionWord +
           (o->isChecked() ? p_.talkTouten + QStringLiteral("選択") : QString());
  }
  return {};
}

void frmFRIWAKE::onActivated() {
  speaking_->sayPlace([this] {
    QWidget* f = focusWidget();
    QString s = windowTitle() + QStringLiteral("フォームが開かれました。");
    if (auto* e = qobject_cast<QLineEdit*>(f)) s += e->text() + p_.talkTouten + describe(e);
    else if (f) s += describe(f);
    if (talkGuard(p_)) talkMain(p_, s);
  });
}

void frmFRIWAKE::onFocus(QWidget* w) {
  if (!talkGuard(p_)) return;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    talkMain(p_, (e->text().isEmpty() ? QStringLiteral("空欄") : e->text()) + p_.talkTouten + describe(e));
    return;
  }
  const QString d = describe(w);
  if (!d.isEmpty()) talkMain(p_, d);
}

void frmFRIWAKE::onDescribeKey(QWidget* w) { onFocus(w); }

void frmFRIWAKE::onWindowDescribe() { talkActive(p_, windowTitle() + p_.talkKuten + kFriwakeDescription); }

bool frmFRIWAKE::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (!plainKeyFriwake(e)) return false;
  if (e->key() == Qt::Key_Escape) {
    Command2_Click();
    return true;
  }
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    if (b->isEnabled()) b->click();
    return true;
  }
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    c->click();
    return true;
  }
  if (auto* o = qobject_cast<QRadioButton*>(w)) {
    // The choice is made before the announcement, since describe() adds 選択 from the new state.
    o->setChecked(true);
    onFocus(o);
    return true;
  }
  // In a pair's box Enter goes on to the next box; only 実行 runs.
  focusNextChild();
  return true;
}

// On release the text box has already dealt with the press, so the clipboard read here can hold
// what Ctrl+Insert just copied.
void frmFRIWAKE::onKeyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (isDescribeKey(e)) {
    onDescribeKey(w);
    return;
  }
  if (auto* box = qobject_cast<QLineEdit*>(w)) talkCursor(p_, box, key, shift, p_.talkKuten + describe(box));
}

// open() has to come first: on an unloaded window it fills in the default pairs, which
// Command4_Click then blanks. In the other order the defaults would come back.
void mnuFIWAKE_Click(Program& p) {
  frmFRIWAKE* f = frmFRIWAKE::instance(p);
  f->open();
  f->Command4_Click();
}

// The suffix goes on after open(), because load() sets the plain caption.
void mnuFRI_Click(Program& p) {
  frmFRIWAKE* f = frmFRIWAKE::instance(p);
  f->open();
  f->setWindowTitle(f->windowTitle() + QStringLiteral("SP"));
}

}  // namespace vok
