#include "postal/frmZIPtoAD.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PostalDictionary.h"
#include "platform/Twips.h"
#include "postal/AddressItem.h"
#include "postal/AddressRun.h"
#include "postal/frmZIPedit.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

void placeZipToAd(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

const QString kOption1Talk = QStringLiteral("記入項目は今の項目(項目幅固定）ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
const QString kOption2Talk = QStringLiteral("記入項目は今の項目(項目幅50byteに拡幅）　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
const QString kOption3Talk = QStringLiteral("記入項目は新項目を挿入し住所を記入 ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");

}  // namespace

frmZIPtoAD::frmZIPtoAD(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmZIPtoAD"));
  setWindowTitle(QStringLiteral("郵便番号→住所変換記入"));
  setFont(gothicFont(false));
  setModal(false);
  Label2 = new QLabel(QStringLiteral("住所を記述するｽﾀｲﾙ指定してください(郵便番号辞書skkdic-extraがインストールされている必要があります）"), this);
  Label2->setWordWrap(true);
  Label2->setToolTip(QStringLiteral("郵便番号辞書はパッケージskkdic-extraのSKK-JISYO.zipcodeです(/usr/share/skk/)"));
  Check1 = new QCheckBox(QStringLiteral("府県名省略"), this);
  Check1->setToolTip(QStringLiteral("最初の都道府県名を省略"));
  Check2 = new QCheckBox(QStringLiteral("ZIP部付加"), this);
  Check2->setToolTip(QStringLiteral("123-4567東京都千代田区..."));
  Check3 = new QCheckBox(QStringLiteral("一括変換記入"), this);
  Check3->setToolTip(QStringLiteral("ﾁェｯｸで確認を省略して最後の行まで自動実行"));
  Frame1 = new QGroupBox(QStringLiteral("記入項目"), this);
  Option1 = new QRadioButton(QStringLiteral("今の項目(項目幅固定)"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("今の項目（項目幅50byteに拡幅)"), Frame1);
  Option3 = new QRadioButton(QStringLiteral("新項目を挿入し住所を記入"), Frame1);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command2 = new QPushButton(QStringLiteral("中止"), this);
  Label1 = new QLabel(this);
  Label3 = new QLabel(QStringLiteral("↓　　　↓　　　↓"), this);
  Text1 = new QLineEdit(this);
  // The box under the code and the arrows shows what the code converts to.
  Text1->setAccessibleName(QStringLiteral("変換後の住所"));
  placeZipToAd(Label2, 120, 120, 5175, 420);
  placeZipToAd(Check1, 120, 600, 2160, 300);
  placeZipToAd(Check2, 120, 960, 2160, 300);
  placeZipToAd(Check3, 120, 1320, 2160, 300);
  placeZipToAd(Frame1, 2400, 600, 2895, 1320);
  placeZipToAd(Option1, 120, 240, 2655, 300);
  placeZipToAd(Option2, 120, 600, 2655, 300);
  placeZipToAd(Option3, 120, 960, 2655, 300);
  placeZipToAd(Command1, 120, 2040, 2400, 420);
  placeZipToAd(Command2, 2640, 2040, 2400, 420);
  placeZipToAd(Label1, 120, 2640, 4935, 300);
  placeZipToAd(Label3, 120, 3000, 4935, 240);
  placeZipToAd(Text1, 120, 3240, 4935, 360);
  resize(twipsToPx(5415), twipsToPx(3840));
  Command1->setDefault(true);
  Command2->setAutoDefault(false);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Option1);
  setTabOrder(Option1, Option2);
  setTabOrder(Option2, Option3);
  setTabOrder(Option3, Text1);
  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { stop(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, Check3, Option1, Option2, Option3, Command1,
                                                    Command2, Text1})
    watch(w);
  designState();
}

frmZIPtoAD::~frmZIPtoAD() = default;

void frmZIPtoAD::designState() {
  Check1->setChecked(true);
  Check2->setChecked(false);
  Check3->setChecked(false);
  Option3->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{Option1, Option2, Option3, Command1, Command2})
    w->setEnabled(true);
  Label1->clear();
  Text1->clear();
  zipBreak = 0;
}

void frmZIPtoAD::openWith(bool option2) {
  if (running_) {
    // The stopped run has not reached its end yet.
    beep();
    return;
  }
  if (!loaded_) designState();
  zipBreak = 0;
  if (option2) Option2->setChecked(true);
  loaded_ = true;
  show();
  bringForward(this);
  Command1->setFocus(Qt::OtherFocusReason);
  if (!postalDictionary()) {
    beep();
    p_.msgOK(QStringLiteral("郵便番号辞書がありません。パッケージskkdic-extraをインストールしてください(") +
                 postalDictionaryPath() + QStringLiteral(")"),
             windowTitle());
  }
}

void frmZIPtoAD::unload() {
  if (edit_ && edit_->isVisible()) edit_->reject();
  if (!loaded_) return;
  loaded_ = false;
  speaking_->reset();
  hide();
}

ZipResult frmZIPtoAD::convert(const QString& text) {
  ZipOptions o;
  o.dropPrefecture = Check1->isChecked();
  o.prefixCode = Check2->isChecked();
  const ZipResult r = ZIP2AD(text, o, postalDictionary());
  if (r.outcome != ZipOutcome::NotACode) Label1->setText(text);
  Text1->setText(r.text);
  return r;
}

void frmZIPtoAD::endRun(int64_t rec, int item) {
  RecordStore& s = p_.store;
  placeCursor(p_, rec, RecordRule::WithNewRecord);
  s.curItem = item;
  p_.refreshALL(0);
}

void frmZIPtoAD::run() {
  if (!loaded_ || running_) return;
  RecordStore& s = p_.store;
  // A read-only file is refused before anything: no record could be written.
  if (refuseWhenBusy(p_) || !mayStartWholeFileOp(p_) || !checkWritable(p_, !Option1->isChecked())) return;
  saveREC(p_);
  running_ = true;
  for (QWidget* w : std::initializer_list<QWidget*>{Option1, Option2, Option3, Command1, Command2})
    w->setEnabled(false);
  if ((s.rangeMode == 1 || s.rangeMode == 3) && s.rangeFirstItem != s.rangeLastItem) {
    p_.msgOK(QStringLiteral("複数項目範囲は指定できません。範囲を項目範囲を解除して試みてください"), QStringLiteral("注意"));
    unload();
    running_ = false;
    loadWIN(p_, s.curREC);
    p_.dispItemInfo();
    p_.dispREC(s.curItem);
    return;
  }
  placeCursor(p_, s.curREC, RecordRule::Existing);
  const int64_t keptREC = s.curREC;
  const int codeItem = s.curItem;
  const RunRecords recs = runRecords(s);
  if (recs.last < 1 || recs.first > recs.last) {
    p_.msgOK(QStringLiteral("全く未記入です"), QString());
    unload();
    running_ = false;
    endRun(keptREC, codeItem);
    return;
  }
  AddressItemEnd room = AddressItemEnd::Done;
  if (Option3->isChecked())
    room = insF(p_, codeItem + 1, 50);
  else if (Option2->isChecked())
    room = changeF(p_, codeItem, 50);
  if (room != AddressItemEnd::Done) {
    p_.dlgResult.clear();
    unload();
    running_ = false;
    endRun(keptREC, codeItem);
    return;
  }
  const int target = Option3->isChecked() ? codeItem + 1 : codeItem;
  const bool bulk = Check3->isChecked();
  Command2->setEnabled(true);
  int notFound = 0;
  {
    BusyScope busy(p_);
    for (int64_t r = recs.first; r <= recs.last; ++r) {
      p_.processEvents();
      if (zipBreak == 1) break;
      s.curItem = codeItem;
      moveToRecord(p_, r, RecordRule::AtLeastFirst, SaveFirst::No);
      s.recBuf(0) = getREC(p_, r);
      p_.dispItemInfo(r, codeItem, QString());
      if (!bulk) p_.dispREC(codeItem);
      const QString cell = trimHalfBlanks(getItem1(p_, codeItem));
      const ZipResult z = convert(cell);
      if (z.outcome == ZipOutcome::NotFound) ++notFound;
      if (z.outcome != ZipOutcome::Converted) continue;
      {
        SpeechOff quiet(p_);
        p_.refreshALL(1);
      }
      if (!edit_) edit_ = new frmZIPedit(p_, this);
      QString text = z.text;
      frmZIPedit::Answer a = frmZIPedit::Answer::Write;
      if (!bulk) a = edit_->ask(r, codeItem, Label1->text(), Text1->text(), text);
      if (a == frmZIPedit::Answer::Stop) {
        unload();
        running_ = false;
        p_.refreshALL(0);
        return;
      }
      if (a == frmZIPedit::Answer::Write) {
        writeAddress(p_, r, target, text);
        p_.dispREC(codeItem);
      }
    }
  }
  running_ = false;
  endRun(keptREC, codeItem);
  p_.msgOK(runEndText(notFound), QStringLiteral("編集終わり確認"));
  unload();
}

void frmZIPtoAD::stop() {
  zipBreak = 1;
  unload();
  p_.opMode.clear();
  p_.refreshALL(0);
}

void frmZIPtoAD::reject() { stop(); }

void frmZIPtoAD::speak(QWidget* w, bool repeat) {
  if (w == Check1) {
    if (!repeat) talkS(p_, this, kCheckBoxWord);
  } else if (w == Check2 || w == Check3) {
    talkS(p_, this, kCheckBoxWord);
  } else if (w == Command1 || w == Command2) {
    talkS(p_, this, kButtonWord);
  } else if (w == Option1) {
    talkS(p_, this, kOption1Talk);
  } else if (w == Option2) {
    talkS(p_, this, kOption2Talk);
  } else if (w == Option3) {
    talkS(p_, this, kOption3Talk);
  }
}

void frmZIPtoAD::onFocus(QWidget* w) { speak(w, false); }
void frmZIPtoAD::onDescribeKey(QWidget* w) { speak(w, true); }

void frmZIPtoAD::onWindowDescribe() {
  talkActive(p_, windowTitle() + QStringLiteral("。") +
                     QStringLiteral("現項目に郵便番号が書かれている場合順次IME郵便番号辞書を参照し、何々市何々町のデータに変換して書き直します。") +
                     QStringLiteral("チエックﾎﾞｯｸｽで、府県名を省略したり、郵便番号を付加するかを指定することができます。また、変換データを今郵便番号が書かれている項目に記入、新しい項目を挿入設定し書くかをオプションボタンで指定できます。") +
                     QStringLiteral("実行後該当箇所があると、変換データ記入確認フォームが開かれ記入するか否かを聞いてきます。但し一括変換記入チエックボックスをチェックすればこの確認操作は省略されます"));
}

bool frmZIPtoAD::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (isDescribeKey(e) && !qobject_cast<QPushButton*>(w)) {
    speak(w, true);
    return true;
  }
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (m != Qt::NoModifier) return false;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (w == Command2) {
      if (Command2->isEnabled()) stop();
    } else if (Command1->isEnabled()) {
      run();
    }
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    if (Command2->isEnabled()) stop();
    return true;
  }
  return false;
}

}  // namespace vok
