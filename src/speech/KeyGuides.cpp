/*
 * Shows four guide windows that list shortcut keys as buttons and speak a key with its function
 * when its button gets the focus. The tables hold the texts; the constructor picks a guide's table
 * by its kind, build() makes the buttons and their focus order, and one of two layouts places them
 * and adds the function labels. rows_, keyButtons and functionLabels share one index, which
 * focusText() relies on to join key and function. showKeyGuide() brings a guide up, goBack()
 * returns to the input box without closing it, and closeGuide() unloads it as well.
 */
#include "speech/KeyGuides.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <type_traits>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/SpeakingDialog.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/WindowRelease.h"

namespace vok {

namespace {

// frmALT
const KeyRow kALTRows[] = {
    {"Command1", "F", "ｱﾙﾄﾌﾟﾗｽ  ", true, "ﾌｧｲﾙﾒﾆｭｰ(読み込み.印字等)"},
    {"Command2", "J", "ｱﾙﾄﾌﾟﾗｽ  ", true, "項目移動ﾒﾆｭｰ"},
    {"Command3", "Y", "ｱﾙﾄﾌﾟﾗｽ  ", true, "ｸﾘｯﾌﾟ貼り付けﾒﾆｭｰ"},
    {"Command4", "K", "ｱﾙﾄﾌﾟﾗｽ  ", true, "表ﾃﾞｻﾞｲﾝの変更ﾒﾆｭｰ"},
    {"Command5", "H", "ｱﾙﾄﾌﾟﾗｽ  ", true, "編集1ﾒﾆｭｰ(記録や項目の挿入削除)"},
    {"Command6", "E", "ｱﾙﾄﾌﾟﾗｽ  ", true, "編集2ﾒﾆｭｰ(文字変換、置換､並べ替え等)"},
    {"Command7", "S", "ｱﾙﾄﾌﾟﾗｽ  ", true, "統計処理ﾒﾆｭｰ"},
    {"Command8", "P", "ｱﾙﾄﾌﾟﾗｽ  ", true, "その他ﾃﾞｰﾀ利用ﾒﾆｭｰ(採点､宛名ｼｰﾙ)"},
    {"Command9", "O", "ｱﾙﾄﾌﾟﾗｽ  ", true, "ﾊﾞﾘｴｰｼｮﾝﾌｧｲﾙ作成ﾒﾆｭｰ(抽出､並べ替えﾌｧｲﾙ等)"},
    {"Command10", "T", "ｱﾙﾄﾌﾟﾗｽ  ", true, "電話ﾒﾆｭｰ"},
    {"Command11", "L", "ｱﾙﾄﾌﾟﾗｽ  ", true, "ｷｰ操作一覧等ﾒﾆｭｰ"},
    {"Command12", "Z", "ｱﾙﾄﾌﾟﾗｽ  ", true, "ﾍﾙﾌﾟﾒﾆｭｰ"},
    {"Command19", "G", "ｱﾙﾄﾌﾟﾗｽ  ", true, "常時表示項目の読み上げ(ﾃﾞｰﾀ入力場面のみ)"},
    {"Command26", "N", "ｱﾙﾄﾌﾟﾗｽ  ", true, "現在ｾﾙﾃｷｽﾄ読み上げ"},
    {"Command27", "M", "ｱﾙﾄﾌﾟﾗｽ  ", true, "現在行ﾃｷｽﾄ読み上げ"},
    {"Command24", "↓", "ｱﾙﾄﾌﾟﾗｽｼﾀﾔｼﾞﾙｼ", false, "記録範囲指定開始"},
    {"Command25", "↑", "ｱﾙﾄﾌﾟﾗｽｳｴﾔｼﾞﾙｼ", false, "記録範囲指定開始"},
    {"Command21", "F12", "ﾌｧﾝｸｼｮﾝ  ", true, "現在入力ﾃｷｽﾄｷｬﾚｯﾄ位置"},
    {"Command13", "A", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "ﾌｫｰｶｽのあるﾌｫｰﾑのﾀｲﾄﾙ読み上げ､ﾌｫｰﾑの説明｡全ﾌｫｰﾑでｻﾎﾟｰﾄ"},
    {"Command14", "S", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "入力場面では､ﾌｫｰｶｽのあるｺﾝﾄﾛｰﾙの種類､状態よみあげと教示｡範囲指定中では､いまの範囲指定状態を､項目番号と記録番号で案内"},
    {"Command15", "D", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "入力場面では､既存のｾﾙ内のﾃﾞｰﾀ読み上げ｡範囲指定中でも､いまの範囲指定ｶｰｿﾙのある項目の内容を読む"},
    {"Command16", "Q", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "編集中のﾌｧｲﾙ名､記録数等を読み上げ・範囲指定中では範囲指定操作中に範囲指定内の全ﾃｷｽﾄを読む"},
    {"Command17", "W", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "いまのｾﾙの記録番号読み上げ"},
    {"Command18", "E", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "書き込み項目の指定状態､入力字数制限状態の音声案内"},
    {"Command20", "R", "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  ", true, "今のｾﾙの項目番号、項目名､配置の音声案内"},
};
// frmCTRLK
const KeyRow kCTRLKRows[] = {
    {"Command1", "↑", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "記録先頭へ"},
    {"Command2", "↓", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "記録末へ"},
    {"Command3", "→", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "最終項目へ"},
    {"Command4", "←", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "先頭項目へ"},
    {"Command33", "A", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "常時表示項目設定/解除"},
    {"Command5", "K", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "記録削除"},
    {"Command6", "G", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "記録挿入"},
    {"Command7", "J", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "記録ジャンプ"},
    {"Command8", "H", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "項目ジャンプ"},
    {"Command14", "P", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "次記録第１項目へ"},
    {"Command38", "U", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "既存ﾃﾞｰﾀ入力ﾎﾞｯｸｽにｺﾋﾟｰ"},
    {"Command12", "D", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "現項目ﾃﾞｰﾀ消去次項目へ"},
    {"Command37", "L", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "項目名一覧ﾌｫｰﾑ表示"},
    {"Command9", "B", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "入力字数制限/解除"},
    {"Command11", "F", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "書式によるﾃﾞｰﾀ書換"},
    {"Command27", "Y", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "挿入貼り付け"},
    {"Command36", "O", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "上書き貼り付け"},
    {"Command28", "I", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "貼り付け取り消し"},
    {"Command10", "W", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "ﾜｰﾌﾟﾛ風編集"},
    {"Command15", "0", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　", true, "現項目迄のﾃﾞｰﾀ横合計"},
    {"Command16", "1", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　", true, "現記録迄のﾃﾞｰﾀ縦合計"},
    {"Command17", "2", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　", true, "任意項目の偏差値記入"},
    {"Command18", "3", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　3から9", false, "ﾕｰｻﾞ定義式値入力"},
    {"Command19", "9", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　3から9", false, "ﾕｰｻﾞ定義式値入力"},
    {"Command25", "space", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "項目幅ちじめる"},
    {"Command29", "ｐａｇｅＤｏｗｎ", "ｼﾌﾄﾌﾟﾗｽ  ", true, "いまのﾌｫｰｶｽｺﾝﾄﾛｰﾙの入力案内ctrl+alt+Sと同機能"},
    {"Command34", "ｐａｇｅＵＰ", "ｼﾌﾄﾌﾟﾗｽ  ", true, "いまのｾﾙの記録番号読み上げctrl+alt+Wと同機能"},
    {"Command31", "pageDown", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "最終行+1(新規行)へ"},
    {"Command32", "ｐａｇｅＵＰ", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "先頭行へ"},
    {"command39", "Insert", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "範囲指定中､ｸﾘｯﾌﾟﾌｧｲﾙ作成"},
    {"Command20", "←", "ｼﾌﾄﾌﾟﾗｽ  ", true, "対角範囲指定開始"},
    {"Command21", "→", "ｼﾌﾄﾌﾟﾗｽ  ", true, "対角範囲指定開始"},
    {"Command22", "↑", "ｼﾌﾄﾌﾟﾗｽ  ", true, "対角範囲指定開始"},
    {"Command23", "↓", "ｼﾌﾄﾌﾟﾗｽ  ", true, "対角範囲指定開始"},
    {"Command26", "space", "ｼﾌﾄﾌﾟﾗｽ  ", true, "項目幅広げる"},
};
// frmFUNC
const KeyRow kFUNCRows[] = {
    {"Command1", "f1", "", true, "ID自働"},
    {"Command2", "f2", "", true, "記録並べ替え"},
    {"Command3", "f3", "", true, "検索"},
    {"Command4", "f4", "", true, "置換"},
    {"Command5", "f5", "", true, "表ﾃﾞｻﾞｲﾝ"},
    {"Command6", "f6", "", true, "全項目記入"},
    {"Command7", "f7", "", true, "記入項目指定"},
    {"Command8", "f8", "", true, "式値入力/式設定"},
    {"Command9", "f9", "", true, "印字"},
    {"Command10", "f11", "", true, "ﾃﾞｰﾀ読み上げ"},
    {"Command13", "f12", "", true, "キャレット"},
    {"Command14", "f10", "", true, "未使用"},
};
// frmSFUNC
const KeyRow kSFUNCRows[] = {
    {"Command1", "f1", "ｼﾌﾄﾌﾟﾗｽ  ", true, "ｺ-ﾄﾞﾌｧｲﾙによる置換"},
    {"Command2", "f2", "ｼﾌﾄﾌﾟﾗｽ  ", true, "順序指定ﾌｧｲﾙによる並べ替え"},
    {"Command3", "f3", "ｼﾌﾄﾌﾟﾗｽ  ", true, "本日日付入力"},
    {"Command4", "f4", "ｼﾌﾄﾌﾟﾗｽ  ", true, "現在時間入力"},
    {"Command5", "f5", "ｼﾌﾄﾌﾟﾗｽ  ", true, "ｾﾙﾃﾞｰﾀﾌｧｲﾙを開く"},
    {"Command6", "f6", "ｼﾌﾄﾌﾟﾗｽ  ", true, "ﾃﾞｰﾀ頻度"},
    {"Command7", "f7", "ｼﾌﾄﾌﾟﾗｽ  ", true, "度数分布"},
    {"Command8", "f8", "ｼﾌﾄﾌﾟﾗｽ  ", true, "未使用"},
    {"Command9", "f9", "ｼﾌﾄﾌﾟﾗｽ  ", true, "記録ｶｰﾄﾞ印字"},
    {"Command10", "f11", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "詳細読み上げ"},
    {"Command13", "f12", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ", true, "読み上げon/off"},
};

// The fixed data of one guide. rows is a bare pointer that carries no length, so rowCount has to
// come from the same table. returnName and closeName become object names, by which button() finds
// the two closing buttons.
struct GuideForm {
  const char* objectName;
  const char* title;
  const char* description;
  const KeyRow* rows;
  int rowCount;
  int clientWidth, clientHeight;  // twips
  const char* returnName;
  const char* closeName;
  const char* closeCaption;
  bool closingFirst;  // the closing buttons come before the key buttons in the focus order
};

// Takes the array by reference, so the count follows the table when rows are added, and passing a
// plain pointer does not compile.
template <size_t N>
constexpr int countOf(const KeyRow (&)[N]) {
  return static_cast<int>(N);
}

// formOf() indexes this table with the numeric value of the kind, so the entries must stand in the
// order of the KeyGuideKind values.
const GuideForm kForms[] = {
    {"frmALT", "音声案内キ-ｶﾞｲﾄﾞ(Shift+ctrl､Alt+,等+)", "Alt,Ctrl,shift+ctrlｷｰを押しながら行うｼｮｰﾄｶｯﾄｷｰの一覧を音声案内します。ﾀﾌﾞｷｰや矢印を押すたびに､ｼｮｰﾄｶｯﾄｷｰとその機能が読み上げられます。", kALTRows, countOf(kALTRows), 4230, 9150, "Command23", "Command22",
     "閉+戻る(esc)", false},
    {"frmCTRLK", "ctrl+ｷｰまたはｓｈｉｆｔ＋ｷｰ機能", "shift または　ctrlｷｰを押しながら行う､ｼｮｰﾄｶｯﾄｷｰの一覧を音声案内します。ﾀﾌﾞｷｰや矢印を押すたびに､ｼｮｰﾄｶｯﾄｷｰとその機能が読み上げられます。", kCTRLKRows, countOf(kCTRLKRows), 3465, 8310, "Command13",
     "Command24", "閉+戻る(esc)", true},
    {"frmFUNC", "functionキｰ機能", "f1からf12のファンクションｷｰ機能を音声案内します。ﾀﾌﾞｷｰや矢印を押すたびに､それぞれのファンクションｷｰの機能が読み上げられます。", kFUNCRows, countOf(kFUNCRows), 9000, 1320, "Command11", "Command12",
     "閉+戻(ESC)", true},
    {"frmSFUNC", "shft+functionｷｰ機能", "shiftまたはctrlｷｰを押しているときに働く、f1からf12のファンクションｷｰ機能を音声案内します。ﾀﾌﾞｷｰを押すたびに､それぞれのファンクションｷｰの機能が読み上げられます。", kSFUNCRows, countOf(kSFUNCRows), 8490, 1560, "Command11",
     "Command12", "閉+戻(ESC)", true},
};

const GuideForm& formOf(KeyGuideKind k) { return kForms[static_cast<int>(k)]; }

// Calls f with a null pointer of the class of the guide of kind: each
// guide is held as a window of its own class.
template <class F>
KeyGuide* byKind(KeyGuideKind kind, F f) {
  // The pointer passed to f is never followed; only its type counts, and f is instantiated once
  // for each guide class. SFUNC leaves the switch and is served by the last return, so that every
  // path returns a value.
  switch (kind) {
    case KeyGuideKind::ALT: return f(static_cast<frmALT*>(nullptr));
    case KeyGuideKind::CTRLK: return f(static_cast<frmCTRLK*>(nullptr));
    case KeyGuideKind::FUNC: return f(static_cast<frmFUNC*>(nullptr));
    case KeyGuideKind::SFUNC: break;
  }
  return f(static_cast<frmSFUNC*>(nullptr));
}

QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

namespace {

// A line of a guide's list: heading labels, or key buttons side by side
// with one function label after them (rows that share a label share a
// line).
struct Line {
  std::vector<const char*> headings;
  // Indices into the guide's row table, counted from 0. The label text is taken from the first of
  // them.
  std::vector<int> rows;
  const char* between = nullptr;  // a label between the two buttons of a pair
};

// The lines from top to bottom for frmALT and, in the else branch, frmCTRLK; the two function key
// guides are laid out without it. Every row index has to appear here exactly once: a row left out
// would keep a null entry in functionLabels, which focusText() follows, and its button would get
// no place. A row inserted into a table shifts the numbers below.
std::vector<Line> linesOf(KeyGuideKind k) {
  std::vector<Line> v;
  auto rows = [&v](int from, int to) {
    for (int i = from; i <= to; ++i) v.push_back({{}, {i}});
  };
  if (k == KeyGuideKind::ALT) {
    v.push_back({{"Alt+", "主としてﾒﾆｭ-ﾊﾞｰ選択"}, {}});
    rows(0, 11);
    v.push_back({{"音声案内"}, {}});
    rows(12, 14);
    v.push_back({{}, {15, 16}});
    v.push_back({{"Shift+Ctrl+", "音声案内"}, {}});
    rows(18, 24);
    // The F12 row stands at the foot although it comes 18th in the focus order.
    v.push_back({{"Function"}, {}});
    rows(17, 17);
  } else {
    v.push_back({{"SHIFT+"}, {}});
    // The four arrow rows carry the same label text, so they share one line and one label.
    v.push_back({{}, {30, 31, 32, 33}});
    rows(34, 34);
    v.push_back({{"CTRL+"}, {}});
    rows(0, 21);
    // Shown as "3 ～ 9": rows 22 and 23 are the ends of a key range with one function.
    v.push_back({{}, {22, 23}, "～"});
    rows(24, 24);
    v.push_back({{"SHIFT+"}, {}});
    rows(25, 26);
    v.push_back({{"CTRL+"}, {}});
    rows(27, 29);
  }
  return v;
}

}  // namespace

KeyGuide::KeyGuide(Program& p, KeyGuideKind kind) : QWidget(nullptr, Qt::Window), p_(p), kind_(kind) {
  const GuideForm& s = formOf(kind);
  setObjectName(u8(s.objectName));
  setWindowTitle(u8(s.title));
  // build() and the layouts read rows_ and rowCount_, so both are set before build() is called.
  rows_ = s.rows;
  rowCount_ = s.rowCount;
  // The font is set before the buttons and labels exist: they inherit it, and layOutRows()
  // measures their texts to get the widths.
  QFont f = gothicFont(true);
  f.setPointSizeF(9);
  setFont(f);
  build();
  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, describeText()); };
  speaking_->focused = [this](QWidget* w) {
    if (auto* b = qobject_cast<QPushButton*>(w)) talkActive(p_, focusText(b));
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return onKey(w, e); };
  speaking_->watchAll();
}

// Makes the buttons in table order, then the two closing buttons, the focus order, the layout and
// the first focus. Only the closing buttons are connected to clicked, so clicking a key button
// starts nothing.
void KeyGuide::build() {
  const GuideForm& s = formOf(kind_);
  for (int i = 0; i < rowCount_; ++i) {
    auto* b = new QPushButton(u8(rows_[i].caption), this);
    b->setObjectName(u8(rows_[i].button));
    b->setAutoDefault(false);
    keyButtons.push_back(b);
    // Holds the row's place until the layout puts its label here, so that both vectors keep the
    // same index.
    functionLabels.push_back(nullptr);
  }
  returnButton = new QPushButton(QStringLiteral("戻る(CR)"), this);
  returnButton->setObjectName(u8(s.returnName));
  closeButton = new QPushButton(u8(s.closeCaption), this);
  closeButton->setObjectName(u8(s.closeName));
  for (QPushButton* b : {returnButton, closeButton}) b->setAutoDefault(false);
  connect(returnButton, &QPushButton::clicked, this, &KeyGuide::goBack);
  connect(closeButton, &QPushButton::clicked, this, &KeyGuide::closeGuide);

  if (s.closingFirst) {
    focusOrder = {returnButton, closeButton};
    focusOrder.insert(focusOrder.end(), keyButtons.begin(), keyButtons.end());
  } else {
    focusOrder = keyButtons;
    focusOrder.push_back(closeButton);
    focusOrder.push_back(returnButton);
  }
  // Chains each button to the one before it, so Tab follows focusOrder, the same list that
  // moveFocus() walks for the arrows.
  for (size_t i = 1; i < focusOrder.size(); ++i) setTabOrder(focusOrder[i - 1], focusOrder[i]);

  if (kind_ == KeyGuideKind::FUNC || kind_ == KeyGuideKind::SFUNC)
    layOutFunctionRow();
  else
    layOutRows();
  // The children have absolute positions worked out for this client size and would not follow a
  // resize.
  setFixedSize(twipsToPx(s.clientWidth), twipsToPx(s.clientHeight));
  for (QLabel* l : findChildren<QLabel*>()) l->setFocusPolicy(Qt::NoFocus);
  // The window opens on the Alt+F button (frmALT) or on its return button.
  focusOrder.front()->setFocus();
}

// Lays out frmALT and frmCTRLK as a column of lines, in twips that are turned into pixels only
// when a geometry is set. Each button takes the width of its caption, and the function label gets
// what is left of the line.
void KeyGuide::layOutRows() {
  const GuideForm& s = formOf(kind_);
  const std::vector<Line> lines = linesOf(kind_);
  // The two extra shares leave room for the closing buttons and the margins. For frmALT, 28 lines
  // give 9150 / 30 = 305 twips each; the lines end at 60 + 28 * 305 = 8600, and the closing
  // buttons stand from 8660 to 8965.
  const int lineH = s.clientHeight / (static_cast<int>(lines.size()) + 2);
  const int buttonH = lineH - 20;
  int top = 60;
  auto buttonWidth = [](QPushButton* b) {
    // The text's width plus 240 twips of padding, but at least 480 so that a one-letter caption
    // still gives a usable button.
    return std::max(480, pxToTwips(b->fontMetrics().horizontalAdvance(b->text())) + 240);
  };
  for (const Line& line : lines) {
    int x = 120;
    for (const char* h : line.headings) {
      auto* l = new QLabel(u8(h), this);
      const int w = pxToTwips(l->sizeHint().width()) + 120;
      l->setGeometry(twipsToPx(x), twipsToPx(top), twipsToPx(w), twipsToPx(buttonH));
      x += w + 120;
    }
    if (!line.rows.empty()) {
      for (size_t k = 0; k < line.rows.size(); ++k) {
        QPushButton* b = keyButtons[line.rows[k]];
        const int w = buttonWidth(b);
        b->setGeometry(twipsToPx(x), twipsToPx(top), twipsToPx(w), twipsToPx(buttonH));
        x += w + 60;
        // The label goes after the first button only, and x moves on past it before the second
        // button is placed.
        if (line.between && k == 0) {
          auto* l = new QLabel(u8(line.between), this);
          l->setGeometry(twipsToPx(x), twipsToPx(top), twipsToPx(240), twipsToPx(buttonH));
          x += 300;
        }
      }
      auto* label = new QLabel(u8(rows_[line.rows.front()].label), this);
      label->setGeometry(twipsToPx(x + 60), twipsToPx(top), twipsToPx(s.clientWidth - x - 60), twipsToPx(buttonH));
      // Each row of the line points at the shared label, so focusText() finds a function for every
      // button, not just the first.
      for (int r : line.rows) functionLabels[r] = label;
    }
    top += lineH;
  }
  // Two equal halves with 120 twips at the left, between and at the right: for frmALT (4230 - 360)
  // / 2 = 1935, so the buttons start at 120 and 2175.
  const int w = (s.clientWidth - 360) / 2;
  closeButton->setGeometry(twipsToPx(120), twipsToPx(top + 60), twipsToPx(w), twipsToPx(lineH));
  returnButton->setGeometry(twipsToPx(240 + w), twipsToPx(top + 60), twipsToPx(w), twipsToPx(lineH));
}

// Lays out frmFUNC and frmSFUNC as one row of equal cells, each with a button above its wrapped
// label, and the closing buttons centred below.
void KeyGuide::layOutFunctionRow() {
  const GuideForm& s = formOf(kind_);
  // Screen order from left to right; frmFUNC's f10 stands between f9 and
  // f11 although it comes last in the focus order.
  std::vector<int> order;
  for (int i = 0; i < rowCount_; ++i) order.push_back(i);
  if (kind_ == KeyGuideKind::FUNC) {
    // Takes off the last row and puts it at position 9: 0 to 8, then 11, then 9 and 10. The row
    // table and the focus order are not touched.
    order.pop_back();
    order.insert(order.begin() + 9, rowCount_ - 1);
  }
  const int n = static_cast<int>(order.size());
  // Whole twips, with 120 left free at each side: (9000 - 240) / 12 = 730 for frmFUNC and (8490 -
  // 240) / 11 = 750 for frmSFUNC.
  const int cellW = (s.clientWidth - 240) / n;
  int top = 60;
  // The headings span nine and two cells, which fits only while the table has its nine shift rows
  // first and its two control rows last. They push the keys down by 270 twips.
  if (kind_ == KeyGuideKind::SFUNC) {
    auto* shift = new QLabel(QStringLiteral("SHIFT+"), this);
    shift->setGeometry(twipsToPx(120), twipsToPx(top), twipsToPx(cellW * 9), twipsToPx(240));
    auto* ctrl = new QLabel(QStringLiteral("CTRL+"), this);
    ctrl->setGeometry(twipsToPx(120 + cellW * 9), twipsToPx(top), twipsToPx(cellW * 2), twipsToPx(240));
    top += 270;
  }
  for (int k = 0; k < n; ++k) {
    // k is the place on the screen and r the row in the table; buttons and labels are looked up by
    // r, positions worked out from k.
    const int r = order[k];
    const int x = 120 + k * cellW;
    keyButtons[r]->setGeometry(twipsToPx(x), twipsToPx(top), twipsToPx(cellW - 30), twipsToPx(330));
    auto* label = new QLabel(u8(rows_[r].label), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(twipsToPx(x), twipsToPx(top + 360), twipsToPx(cellW - 30), twipsToPx(420));
    functionLabels[r] = label;
  }
  const int buttonsTop = top + 810;
  // The closing buttons fill the height that remains, never less than 240: frmFUNC has 1320 - 870
  // - 60 = 390, frmSFUNC 1560 - 1140 - 60 = 360.
  const int h = std::max(240, s.clientHeight - buttonsTop - 60);
  // The pair is centred with a gap of 240: for frmFUNC this button runs from 1980 to 4380 and the
  // other starts at 4620.
  returnButton->setGeometry(twipsToPx(s.clientWidth / 2 - 2520), twipsToPx(buttonsTop), twipsToPx(2400),
                            twipsToPx(h));
  closeButton->setGeometry(twipsToPx(s.clientWidth / 2 + 120), twipsToPx(buttonsTop), twipsToPx(2400),
                           twipsToPx(h));
}

// Searches key buttons and closing buttons alike by exact object name, case included, so
// "command39" is not found as "Command39". Null when no button has the name.
QPushButton* KeyGuide::button(const QString& name) const {
  for (QPushButton* b : focusOrder)
    if (b->objectName() == name) return b;
  return nullptr;
}

// The words for the button that got the focus: the closing buttons have fixed texts, a key button
// gives its key and then its function label. Empty for a button that is not one of the guide's.
QString KeyGuide::focusText(QPushButton* b) const {
  const QString& mark3 = p_.talkMark[3];
  if (b == returnButton) return mark3 + QStringLiteral("戻る(CR)こまんどぼたん");
  if (b == closeButton) return mark3 + QStringLiteral("消去戻る(esc)こまんどぼたん");
  for (size_t i = 0; i < keyButtons.size(); ++i) {
    if (keyButtons[i] != b) continue;
    const KeyRow& r = rows_[i];
    QString key = u8(r.spoken);
    // The F row of frmALT has only the modifier in spoken and needs its caption added. The rows
    // for 3 and 9 in frmCTRLK already name the whole range in spoken, so their caption is left
    // out.
    if (r.readCaption) key += b->text();  // the caption as it reads now
    return mark3 + key + p_.talkKuten + functionLabels[i]->text();
  }
  return {};
}

QString KeyGuide::describeText() const {
  return p_.talkMark[3] + windowTitle() + p_.talkKuten + u8(formOf(kind_).description);
}

// True marks the key as handled here. Tab, Shift+Tab and Space fall to the default case without
// Ctrl, Alt or Meta and give false, so they keep their usual effect on the buttons.
bool KeyGuide::onKey(QWidget* w, QKeyEvent* e) {
  // Keeps only these four modifiers: Qt also flags keys of the numeric pad, and its arrows would
  // otherwise fail the test for no modifier below.
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  switch (e->key()) {
    case Qt::Key_Escape:
      closeGuide();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Only the two closing buttons act; a key button does nothing.
      if (w == returnButton) goBack();
      else if (w == closeButton) closeGuide();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
      // An arrow with a modifier is one of the listed combinations, so it is taken without moving
      // the focus.
      if (mods != Qt::NoModifier) return true;
      moveFocus(e->key() == Qt::Key_Up || e->key() == Qt::Key_Left ? -1 : 1);
      return true;
    default:
      // The guides only describe the keys: a listed combination pressed
      // here starts nothing.
      return (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
  }
}

// Moves the focus one button on (step 1) or back (step -1) in focusOrder, going round at both
// ends.
void KeyGuide::moveFocus(int step) {
  const int n = static_cast<int>(focusOrder.size());
  int i = 0;
  for (; i < n; ++i)
    if (focusOrder[i] == focusWidget()) break;
  // With the focus on none of the buttons, a step forward lands on the first one (-1 + 1 = 0) and
  // a step back on the last.
  if (i == n) i = step > 0 ? -1 : 0;
  // Adding n keeps the left side of % from going negative: from the first of 27 buttons, (0 - 1 +
  // 27) % 27 = 26.
  focusOrder[(i + step + n) % n]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Gives the keyboard back to the input box and leaves the guide open. The order of the two calls
// depends on the kind: frmALT and frmCTRLK move the focus before dispREC(), the others after it.
void KeyGuide::goBack() {
  if (kind_ == KeyGuideKind::ALT || kind_ == KeyGuideKind::CTRLK) {
    p_.mainWindow->focusInputBox();
    p_.dispREC(p_.store.curItem);
  } else {
    p_.dispREC(p_.store.curItem);
    p_.mainWindow->focusInputBox();
  }
}

void KeyGuide::closeGuide() {
  byKind(kind_, [this](auto* tag) -> KeyGuide* {
    // The cast to the guide's own class is valid only while kind_ agrees with the class the object
    // was made as.
    forgetWindow(p_, static_cast<decltype(tag)>(this));
    return nullptr;
  });
  // The guide is forgotten before it is unloaded. p_ is a member and is read again below, so the
  // object has to outlive this call.
  unloadWindow(this);
  p_.dispREC(p_.store.curItem);
  p_.mainWindow->focusInputBox();
}

KeyGuide* showKeyGuide(Program& p, KeyGuideKind kind) {
  KeyGuide* g = byKind(kind, [&p](auto* tag) -> KeyGuide* {
    using Guide = std::remove_pointer_t<decltype(tag)>;
    // A guide that was unloaded but is still held is forgotten first, so that windowOf() does not
    // hand it out again.
    if (Guide* held = existingWindow<Guide>(p); held && isUnloaded(held)) forgetWindow(p, held);
    return windowOf<Guide>(p);
  });
  g->show();
  bringForward(g);
  return g;
}

// Only looks the guide up and makes none: null when none is held. Unlike showKeyGuide(), it does
// not test whether the one held has been unloaded.
KeyGuide* loadedKeyGuide(const Program& p, KeyGuideKind kind) {
  return byKind(kind, [&p](auto* tag) -> KeyGuide* {
    return existingWindow<std::remove_pointer_t<decltype(tag)>>(p);
  });
}

}  // namespace vok
