#include "mainwindow/Form1.h"

#include "app/OpMode.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QSet>
#include <QWidget>
#include <cmath>
#include <optional>
#include <utility>

#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "mainwindow/CellEntry.h"
#include "mainwindow/EntrySettings.h"
#include "mainwindow/Form1HandOver.h"
#include "mainwindow/InputKeys.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Menu.h"
#include "mainwindow/RecordDeletion.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "mainwindow/Status.h"
#include "mainwindow/StatusFields.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Foreground.h"
#include "platform/KeyRepeat.h"
#include "platform/ProgramStart.h"
#include "platform/Twips.h"
#include "speech/Readings.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "speech/MenuSpeech.h"
#include "speech/frmAGENT.h"
#include "store/Backup.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "store/Widths.h"
#include "views/ViewsPort.h"

namespace vok {

namespace {

// The menu bar's own style with the bar's separator honoured: the titles
// after it move to a second row when one row cannot hold them all, where
// the bar would otherwise hide the last titles behind an overflow button
// that is neither seen nor heard.
class TwoRowMenuBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_DrawMenuBarSeparator) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
  QLabel::mouseReleaseEvent(e);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Q_EMIT doubleClicked();
  QLabel::mouseDoubleClickEvent(e);
}

namespace {

const QString kTextBox = QStringLiteral("ﾃｷｽﾄﾎﾞｯｸｽ");

// The modifier mask of the key handlers: 1 Shift, 2 Ctrl, 4 Alt.
int shiftMask(const QKeyEvent* e) {
  Qt::KeyboardModifiers m = e->modifiers();
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

Form1* Form1::instance(Program& p) {
  return windowOf<Form1>(p);
}

Form1::Form1(Program& p, QWidget* parent) : QMainWindow(parent), p_(p) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("vokカルク"));
  keepWindow(p, this);
  buildControls();
  statusFields_ = new StatusFields(p, *this);
  auto* speaking = speaking_ = new SpeakingWindow(p, this);
  speaking->describeWindow = [this] { describeWindow(); };
  speaking->returned = [this](QWidget* w) { speakFocus(w); };
  speaking->watchAll();
  buildMenus();
  releaseClashingAccessKeys();
  wireMainMenus(*this, p_);
  loadStep();
  // Whatever way the program ends, the record the cursor stands on reaches
  // the file.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (!unloaded_ && !p_.busy && p_.store.file1.isOpen()) saveREC(p_);
  });
}

Form1::~Form1() {
  // The fields' handlers go before the fields.
  delete statusFields_;
  forgetWindow(p_, this);
}

// ---------------------------------------------------------------------------
// Composition

void Form1::buildControls() {
  auto* c = new QWidget(this);
  setCentralWidget(c);
  auto label = [c](const char* name, const QString& text, int x, int y, int w) {
    auto* l = new ClickLabel(text, c);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 20);
    return l;
  };
  auto line = [c](const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(c);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 22);
    return e;
  };
  auto rich = [c](const char* name, int x, int y, int w) {
    auto* t = new QTextEdit(c);
    t->setObjectName(QLatin1String(name));
    t->setAcceptRichText(false);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setGeometry(x, y, w, 24);
    return t;
  };
  auto button = [c](const char* name, const QString& text, int x, int y, int w) {
    auto* b = new QPushButton(text, c);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 24);
    b->setAutoDefault(false);
    return b;
  };

  // Row 1: record, item, item count, width, justification, record length.
  Label2 = label("Label2", QStringLiteral("記録番号 "), 4, 4, 60);
  txtREC = line("txtREC", 64, 2, 70);
  txtREC->setToolTip(QStringLiteral("記録番号を記入してｴﾝﾀｰすると現在記録を変更できます"));
  Label3 = label("Label3", QStringLiteral("項目番号"), 140, 4, 54);
  txtItemnum = line("txtItemnum", 196, 2, 50);
  txtItemnum->setToolTip(QStringLiteral("項目番号を記入してｴﾝﾀｰすると現在項目を変更できます。ｃｔｒｌ+Lで選択入力できます。"));
  Label12 = label("Label12", QStringLiteral("項目数   :"), 252, 4, 60);
  Label12->setToolTip(QStringLiteral("項目数、項目幅､項目名などまとめて変更したい場合はF5を押してください。"));
  Text1 = line("Text1", 312, 2, 46);
  lblWIDTH = label("lblWIDTH", QStringLiteral("項目幅   :"), 364, 4, 60);
  lblWIDTH->setToolTip(QStringLiteral("ｸﾘｯｸで項目幅変更できます。項目数、項目幅､項目名などまとめて変更したい場合はF5を押してください。"));
  txtWIDTH = line("txtWIDTH", 424, 2, 46);
  Label9 = label("Label9", QStringLiteral("左/右詰め:"), 476, 4, 64);
  Label9->setToolTip(QStringLiteral("ｸﾘｯｸすると現在項目の左右配置を変更します。"));
  txtLR = line("txtLR", 540, 2, 28);
  txtLR->setToolTip(QStringLiteral("RまたはLに書き換えると配置を変更します。"));
  Label14 = label("Label14", QStringLiteral("記録長"), 576, 4, 40);
  lblflen = label("lblflen", QString(), 618, 4, 50);

  // Row 2: the cell's item name and the file memo.
  Label5 = label("Label5", QStringLiteral("現在のセル"), 4, 32, 60);
  RichTextBox1 = rich("RichTextBox1", 64, 30, 260);
  RichTextBox1->setToolTip(QStringLiteral("項目名は変更できます。編集してセル移動操作をしてください"));
  lblJITEM = label("lblJITEM", QStringLiteral("NOTE:"), 330, 32, 40);
  RichTextBox2 = rich("RichTextBox2", 370, 30, 420);
  RichTextBox2->setToolTip(QStringLiteral("ﾌｧｲﾙ注記は変更できます。編集を加えてください。"));

  // Row 3: the input box.
  Label7 = label("Label7", QStringLiteral("ﾃﾞｰﾀ入力"), 4, 62, 60);
  txtinputbox = line("txtinputbox", 64, 58, 400);
  txtinputbox->setText(QStringLiteral("テキスト入力ボックス"));
  txtinputbox->setToolTip(QStringLiteral("矢印ｷｰでｾﾙ移動。ｃｔｒｌを押しながらの矢印ｷｰ操作で上下端､左右端への項目移動。ｃｔｒｌ＋Jで任意の記録に､ｃｔｒｌ+Hで任意の項目に移動できます。"));
  QFont big = txtinputbox->font();
  big.setPointSize(std::max(big.pointSize(), 11));
  txtinputbox->setFont(big);
  txtinputbox->setMinimumHeight(26);
  txtinputbox->resize(txtinputbox->width(), 26);
  // The box's steps from cell to cell go on while held, as the arrows do:
  // Enter, Ctrl+D (the cell blanked), Ctrl+P (the next record) and Ctrl+T
  // with Shift+Ctrl+T (five items on or back).
  letRepeat(txtinputbox, {Qt::Key_Return, Qt::Key_Enter, Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_P,
                          Qt::CTRL | Qt::Key_T, Qt::SHIFT | Qt::CTRL | Qt::Key_T});

  // Row 4: buttons.
  Command1 = button("Command1", QStringLiteral("ｺﾋﾟｰ(&U)"), 4, 90, 90);
  Command1->setToolTip(QStringLiteral("ｾﾙの既存ﾃﾞｰﾀを入力ﾎﾞｯｸｽにｺﾋﾟｰ。ctrl+Uでも可"));
  Command2 = button("Command2", QStringLiteral("消去(&E)"), 98, 90, 90);
  Command2->setToolTip(QStringLiteral("ｾﾙの既存ﾃﾞｰﾀを消去。ctrl+Dでも可"));
  Command3 = button("Command3", QStringLiteral("項目参照(&L)"), 192, 90, 110);
  Command3->setToolTip(QStringLiteral("項目名を一覧したいときはクリック。ｃｔｒｌ+Lでも可能。"));
  Command4 = button("Command4", QStringLiteral("常表示項目(&A)"), 306, 90, 120);
  Command4->setToolTip(QStringLiteral("常にデータを表示する項目を指定できます。ｃｔｒｌ+Aでも可能。"));
  Command5 = button("Command5", QStringLiteral("字数制限(&B)"), 430, 90, 110);
  Command5->setToolTip(QStringLiteral("入力字数を制限すると指定文字数の入力があれば、自動的に書き込み項目が移動します。"));

  // Row 5: status labels that also act as buttons.
  Label6 = label("Label6", QStringLiteral("記入項目:"), 4, 120, 60);
  Label6->setToolTip(QStringLiteral("F7で書き込み項目を限定できます。F6で解除できます。ここをｸﾘｯｸしても可能。"));
  Label11 = label("Label11", QString(), 64, 120, 150);
  Label11->setToolTip(QStringLiteral("F7で書き込み項目を限定できます。F6で解除できます。ｽﾍﾟｰｽは一時解除です。"));
  Label8 = label("Label8", QString(), 218, 120, 150);
  Label8->setAutoFillBackground(true);
  Label8->setToolTip(QStringLiteral("ｃｔｒｌ＋Bで入力字数を制限できます。ｴﾝﾀｰｷｰを叩くことなく一定の字数入力があれば自動的に次ｾﾙに移動します。再度ｃｔｒｌ+Bで解除。"));
  Label4 = label("Label4", QStringLiteral("ＩＤ :"), 372, 120, 36);
  Label13 = label("Label13", QString(), 410, 120, 120);
  Label1 = label("Label1", QStringLiteral("ReadOnly!"), 534, 120, 70);
  Label1->setToolTip(QStringLiteral("ｸﾘｯｸすると読み取り専用指定が解除できます。"));
  Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label1->setVisible(false);
  lblSpeek = label("lblSpeek", QStringLiteral("Speek!"), 608, 120, 50);
  lblSpeek->setToolTip(QStringLiteral("クリックすると読み上げ機能をoffします"));
  lblSpeek->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  Label10 = label("Label10", QString(), 662, 120, 20);

  resize(800, twipsToPx(3100) - 30);
  // However many rows the menu bar takes, the row of labels stays in view.
  c->setMinimumHeight(Label6->geometry().bottom() + 6);

  // Focus order: the input box first, then the fields and buttons.
  setTabOrder(txtinputbox, txtREC);
  setTabOrder(txtREC, txtItemnum);
  setTabOrder(txtItemnum, Text1);
  setTabOrder(Text1, txtWIDTH);
  setTabOrder(txtWIDTH, txtLR);
  setTabOrder(txtLR, RichTextBox1);
  setTabOrder(RichTextBox1, RichTextBox2);
  setTabOrder(RichTextBox2, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, Command4);
  setTabOrder(Command4, Command5);
  RichTextBox1->setTabChangesFocus(true);
  RichTextBox2->setTabChangesFocus(true);

  for (QWidget* w : {static_cast<QWidget*>(txtinputbox), static_cast<QWidget*>(txtREC),
                     static_cast<QWidget*>(txtItemnum), static_cast<QWidget*>(Text1),
                     static_cast<QWidget*>(txtWIDTH), static_cast<QWidget*>(txtLR),
                     static_cast<QWidget*>(RichTextBox1), static_cast<QWidget*>(RichTextBox2),
                     static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                     static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4),
                     static_cast<QWidget*>(Command5)})
    w->installEventFilter(this);

  connect(txtinputbox, &QLineEdit::textChanged, this, &Form1::inputChanged);
  connect(txtREC, &QLineEdit::textChanged, this, [this] { recChanged(); });
  connect(txtItemnum, &QLineEdit::textChanged, this, [this] { itemChanged(); });

  connect(Command1, &QPushButton::clicked, this, [this] { if (auto* a = menuAction("mnuCTRLU")) a->trigger(); });
  connect(Command2, &QPushButton::clicked, this, [this] { if (auto* a = menuAction("mnuCTRLD")) a->trigger(); });
  connect(Command3, &QPushButton::clicked, this, [this] { itemListButton(); });
  connect(Command4, &QPushButton::clicked, this, [this] { if (auto* a = menuAction("mnuSPITEM")) a->trigger(); });
  connect(Command5, &QPushButton::clicked, this, [this] { if (auto* a = menuAction("mnuLimit")) a->trigger(); });

  connect(Label1, &ClickLabel::clicked, this, [this] { if (auto* a = menuAction("mnuFbt")) a->trigger(); });
  connect(Label2, &ClickLabel::clicked, this, [this] { txtREC->setFocus(); });
  connect(Label3, &ClickLabel::doubleClicked, this, [this] { toggleAlwaysShown(); });
  connect(Label4, &ClickLabel::clicked, this, [this] {
    if (refuseWhenBusy(p_)) return;
    setAutoID(p_);
  });
  connect(Label5, &ClickLabel::clicked, this, [this] { speechLabel(); });
  connect(lblSpeek, &ClickLabel::clicked, this, [this] { speechLabel(); });
  connect(Label6, &ClickLabel::clicked, this, [this] {
    if (p_.opMode.isEmpty()) {
      showEntryItems(p_);
      return;
    }
    beep();
  });
  connect(Label8, &ClickLabel::clicked, this, [this] {
    setInputLimit(p_);
    p_.dispREC(p_.store.curItem);
  });
  connect(Label9, &ClickLabel::clicked, this, [this] { toggleLR(); });
  connect(lblJITEM, &ClickLabel::clicked, this, [this] { RichTextBox2->setFocus(); });
  connect(lblWIDTH, &ClickLabel::clicked, this, [this] { widthLabel(false); });
  connect(lblWIDTH, &ClickLabel::doubleClicked, this, [this] { widthLabel(true); });
}

void Form1::buildMenus() {
  QMenuBar* bar = menuBar();
  for (const MenuEntry& m : mainMenuTree()) {
    const QString name = QString::fromUtf8(m.name);
    const QString caption = QString::fromUtf8(m.caption);
    const QString parent = QString::fromUtf8(m.parent);
    QAction* a = nullptr;
    if (parent.isEmpty()) {
      if (m.flags & kMenuTopCommand) {
        a = bar->addAction(caption);
      } else {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menus_.insert(name, menu);
        a = menu->menuAction();
      }
    } else {
      QMenu* pm = menus_.value(parent);
      if (!pm) continue;
      if (m.flags & kMenuSeparator) {
        pm->addSeparator();
        continue;
      }
      if (m.flags & kMenuSubmenu) {
        QMenu* sub = pm->addMenu(caption);
        sub->setObjectName(name);
        menus_.insert(name, sub);
        a = sub->menuAction();
      } else {
        a = pm->addAction(caption);
      }
    }
    a->setObjectName(name);
    if (*m.shortcut) {
      QKeySequence ks(QString::fromLatin1(m.shortcut));
      a->setShortcut(ks);
      a->setShortcutContext(Qt::WindowShortcut);
      if (!ks.isEmpty()) shortcutKeys_.insert(ks[0]);
    }
    if (m.flags & kMenuChecked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    if (m.flags & kMenuDisabled) a->setEnabled(false);
    if (m.flags & kMenuHidden) a->setVisible(false);
    // An entry whose command is not built yet is refused with a beep; one
    // the design leaves without a command does nothing, silently.
    if (m.flags & kMenuNoCommand)
      withoutCommand_.insert(name);
    else if (!(m.flags & kMenuSubmenu) && (!parent.isEmpty() || (m.flags & kMenuTopCommand)))
      connect(a, &QAction::triggered, this, [] { beep(); });
    else
      submenus_.insert(name);
    actions_.insert(name, a);
    menuOrder_ << name;
  }
  // A hidden entry keeps its command, and its shortcut must not work from
  // the keyboard either: Qt disables shortcuts of invisible actions itself.

  // The titles do not fit one row of the window: the processing menus from
  // the series menu on make the second row.
  auto* style = new TwoRowMenuBarStyle;
  style->setParent(bar);
  bar->setStyle(style);
  if (QAction* second = actions_.value(QStringLiteral("mnuSrial"))) bar->insertSeparator(second);
  // Each title is spoken as the highlight reaches it (an access key, Left,
  // Right), so the bar can be walked by ear. The bar also passes on the
  // highlights inside its menus: those are not titles.
  connect(bar, &QMenuBar::hovered, this, [this, bar](QAction* a) {
    if (a && !a->isSeparator() && bar->actions().contains(a))
      talkActive(p_, menuSpeechText(a->text()));
  });

  // The window's own keys, seen wherever the focus is inside it.
  auto* repeat = new QAction(this);
  repeat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  repeat->setShortcutContext(Qt::WindowShortcut);
  connect(repeat, &QAction::triggered, this, [this] { talkRepeat(p_); });
  addAction(repeat);
  shortcutKeys_.insert(repeat->shortcut()[0]);
}

void Form1::releaseClashingAccessKeys() {
  // A button and a menu title on one access key would share Alt+letter (the
  // first press only moving the focus to the button): the menu keeps it, as
  // the key chart tells the user, and the button its Ctrl key.
  QSet<QKeyCombination> titles;
  for (QAction* a : menuBar()->actions())
    if (const QKeySequence k = QKeySequence::mnemonic(a->text()); a->isVisible() && !k.isEmpty())
      titles.insert(k[0]);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (const QKeySequence k = QKeySequence::mnemonic(b->text()); !k.isEmpty() && titles.contains(k[0]))
      b->setShortcut(QKeySequence());
}

void Form1::describeWindow() {
  talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten +
                     QStringLiteral("ｳﾞｫｸカルクのベースWindowです。データ入力テキストボックスに　データを入力して、リターンキーをたたくと、ぎょう、項目番号で規定された セルに　テキストデータが うわがき　され、次の項目に、かきこみ項目が移動します。また  タブ キー で　記録番号や、項目番号テキストボックスなどに　フォーカスを移動すると　現在の記録番号や　項目番号が　読み上げられます。記録番号や項目番号を書きなおし、CRキーをたたくと。そのセルに、かきこみセルが、移動します。"));
}

void Form1::setCommand(const QString& name, std::function<void()> command) {
  QAction* a = menuAction(name);
  if (!a || submenus_.contains(name) || withoutCommand_.contains(name)) {
    qWarning("Form1::setCommand: no entry %s takes a command", qPrintable(name));
    refused_ << name;
    return;
  }
  QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
  connect(a, &QAction::triggered, this, [command = std::move(command)] { command(); });
  commands_.insert(name);
}

Form1::Wiring Form1::menuWiring(const QString& name) const {
  if (submenus_.contains(name)) return Wiring::Menu;
  if (commands_.contains(name)) return Wiring::Command;
  if (withoutCommand_.contains(name)) return Wiring::LeftWithoutCommand;
  return Wiring::NotBuilt;
}

// ---------------------------------------------------------------------------
// Load, activation, closing, unload

void Form1::loadStep() {
  p_.boxCharW = 136;
  if (p_.talkOut == 1) {
    if (QAction* a = menuAction(QStringLiteral("mnuAGENT"))) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
  readHandOver(p_, QDir::currentPath());
  lblSpeek->setVisible(p_.talkLevel != 0);
}

void Form1::activationStep() {
  if (!firstActivation_ && p_.hgRun) {
    firstActivation_ = true;
    p_.msgVar[0] = 99;
    if (QAction* a = menuAction(QStringLiteral("mnuSEARCH"))) a->trigger();
  }
  if (QAction* a = menuAction(QStringLiteral("mnuW"))) a->setEnabled(p_.store.layout.itemCount == 0);
}

void Form1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
    activationStep();
  } else if (e->type() == QEvent::WindowStateChange) {
    // The views follow the main window: minimised, restored, maximised.
    // They come back without taking the keyboard, which is where the window
    // manager gives it.
    p_.views->followWindowState(p_, windowState().toInt());
  }
}

void Form1::closingStep() {
  agentEnding(p_);
  if (p_.talkLevel != 0) {
    waitSec(p_.talkInterval);
    talkEnd(p_);
  }
}

void Form1::unloadStep() {
  unloaded_ = true;
  p_.store.file1.close();
}

void Form1::saveSpeechSettings() {
  const QString told = writeSpeechSettings(p_);
  if (!told.isEmpty()) {
    beep();
    p_.msgOK(told, QStringLiteral("書き込みエラー"));
  }
}

void Form1::closeEvent(QCloseEvent* e) {
  if (ending_) {
    e->accept();
    return;
  }
  // A whole-file operation is running: its data file must not be closed
  // under it.
  if (p_.busy) {
    beep();
    e->ignore();
    return;
  }
  ending_ = true;
  // Cells committed into the current record reach the file before the end.
  if (p_.store.file1.isOpen()) saveREC(p_);
  // The settings before the end's words: a file that cannot take them is
  // said while speech goes on, before the end gives the clipboard back.
  saveSpeechSettings();
  closingStep();
  unloadStep();
  e->accept();
  quitProgram(0);
}

void Form1::endProgram() { close(); }

void Form1::keyReleaseEvent(QKeyEvent* e) {
  // The user's own copy becomes the text given back at the end.
  if (e->key() == Qt::Key_Insert && shiftMask(e) == 2) p_.userClip = QGuiApplication::clipboard()->text();
  QMainWindow::keyReleaseEvent(e);
}


// ---------------------------------------------------------------------------
// Status fields, title, full refresh

void Form1::dispItemInfo(int64_t rec, int item, const QString& boxText) {
  RecordStore& s = p_.store;
  // An edit of the name or memo box is stored before the boxes change.
  statusFields_->storeEdits();
  // The always-shown item first: the announcement of the record number
  // speaks its value.
  p_.views->followAlwaysShownItem(p_);
  // When the record changes too, the item number is set first and silently:
  // the one announcement of the record number then names the right item.
  const QString recText = numText(static_cast<long long>(rec));
  const QString itemText = numText(static_cast<long long>(item));
  if (txtREC->text() != recText && txtItemnum->text() != itemText) {
    quietItemField_ = true;
    txtItemnum->setText(itemText);
    quietItemField_ = false;
  }
  txtREC->setText(recText);
  Text1->setText(numText(static_cast<long long>(s.layout.itemCount)));
  txtItemnum->setText(itemText);
  if (item < 0 || item >= kMaxItems) return;
  const size_t i = static_cast<size_t>(item);
  statusFields_->showName(item);
  txtWIDTH->setText(QString::number(s.layout.itemWidth[i]));
  txtLR->setText(s.layout.itemLR[i]);
  sizeInputBox();
  txtinputbox->setText(boxText);
  statusFields_->showMemo();
  p_.workText = entryItemsText(p_);
  Label11->setText(p_.workText);
  lblflen->setText(numText(static_cast<long long>(s.recLen)));
}

void Form1::sizeInputBox() {
  int k = static_cast<int>(std::lround(Val(txtItemnum->text())));
  if (k < 0 || k >= kMaxItems) k = 0;
  int w = inputBoxWidthTwips(p_.store.layout.itemWidth[static_cast<size_t>(k)], p_.boxCharW, pxToTwips(width()),
                             pxToTwips(txtinputbox->x()));
  txtinputbox->resize(std::max(8, twipsToPx(w)), txtinputbox->height());
}

void Form1::setTitle() { setWindowTitle(titleText(p_)); }

void Form1::refreshALL(int keep) {
  RecordStore& s = p_.store;
  loadWIN(p_, s.curREC);
  p_.opMode.clear();
  if (keep != 1) {
    p_.views->hideSheetMask(p_);
    s.rangeFirstREC = s.rangeLastREC = 0;
    s.rangeFirstItem = s.rangeLastItem = 0;
    s.rangeMode = 0;
  }
  dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  setTitle();
}

void Form1::dispStatus() {
  setTitle();
  dispItemInfo(1, 0, QString());
  showLayoutLabels();
}

void Form1::setLimitLabel(const LimitLabel& l) {
  Label8->setText(l.text);
  QPalette pal = Label8->palette();
  pal.setColor(QPalette::Window, l.marked ? QColor(Qt::yellow) : palette().color(QPalette::Window));
  Label8->setPalette(pal);
}

void Form1::showLayoutLabels() {
  setLimitLabel(limitLabel(p_, false));
  if (p_.store.allItemEntry == 1) Label11->setText(allItemsText(p_));
}

void Form1::showEntrySetting(EntrySetting what) {
  if (what == EntrySetting::InputLimit)
    setLimitLabel(limitLabel(p_, true));
  else if (p_.store.allItemEntry == 1)
    Label11->setText(allItemsText(p_));
}

void Form1::showReadOnlyLabel(bool visible) { Label1->setVisible(visible); }

void Form1::updateSpeekLabel() {
  const ReadingMenuMarks& m = p_.readingMenu;
  lblSpeek->setVisible(m.speekLabel);
  auto mark = [this](const char* name, bool on) {
    if (QAction* a = menuAction(QLatin1String(name))) {
      a->setCheckable(true);
      a->setChecked(on);
    }
  };
  mark("mnuDTKN", m.dtkn);
  mark("mnuDTKEX", m.dtkex);
  mark("mnuDTKOFF", m.dtkoff);
  mark("mnuJY", m.jyChecked);
  mark("mnuAGENT", m.agent);
  if (QAction* a = menuAction(QStringLiteral("mnuJY"))) a->setEnabled(m.jyEnabled);
}

void Form1::clearInputBox(bool focus) {
  {
    SpeechOff quiet(p_);
    txtinputbox->setText(QString());
  }
  if (focus) focusInputBox();
}

void Form1::showBoxText(const QString& text) {
  SpeechOff quiet(p_);
  // Taken as a commit under way, the change commits nothing and moves
  // nothing, however long the text is.
  const bool was = autoCommitting_;
  autoCommitting_ = true;
  txtinputbox->setText(text);
  autoCommitting_ = was;
}

void Form1::typeIntoInputBox(const QString& text) { txtinputbox->setText(text); }

void Form1::focusInputBox() {
  if (!isVisible()) return;
  if (!isActiveWindow()) bringForward(this);
  txtinputbox->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Events of the controls

namespace {
// The focus coming back with the window (after a box, from a view) or from
// a menu is no new focus: the window's return, or the command chosen, is
// what is heard.
bool focusBack(const QEvent* e) {
  if (e->type() != QEvent::FocusIn) return false;
  const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
  return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason;
}
}  // namespace

void Form1::speakFocus(QWidget* w) {
  if (w == txtinputbox) {
    talkS(p_, this, QStringLiteral("データ入力") + kTextBox);
  } else if (w == txtREC || w == txtItemnum) {
    talkS(p_, this, (w == txtREC ? QStringLiteral("行番号") : QStringLiteral("こうもく番号")) + kTextBox);
  } else if (w == Command1) {
    talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ,ｾﾙの既存ﾃﾞｰﾀを入力ﾎﾞｯｸｽにｺﾋﾟｰ。ctrl+Uでも可"));
  } else if (w == Command2) {
    talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ,ｾﾙの既存ﾃﾞｰﾀを消去。ctrl+Dでも可"));
  } else if (w == Command3) {
    // The caption as the user sees it, without its access-key marker.
    talkMain(p_, shownCaption(Command3->text()) + QStringLiteral(" 項目めい一覧フォームが開かれます"));
  }
}

bool Form1::eventFilter(QObject* obj, QEvent* ev) {
  if (focusBack(ev) && obj != txtinputbox) return false;
  const QEvent::Type t = ev->type();
  if (t == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(ev);
    // The user's own copy becomes the text given back at the end.
    if (k->key() == Qt::Key_Insert && shiftMask(k) == 2) p_.userClip = QGuiApplication::clipboard()->text();
  }
  if (t == QEvent::ShortcutOverride) {
    // The window sees its menu keys before the focused box would take them
    // as editing keys (Ctrl+K, Ctrl+U, Ctrl+A...).
    auto* k = static_cast<QKeyEvent*>(ev);
    if (shortcutKeys_.contains(k->keyCombination())) return true;
    return false;
  }
  if (obj == txtinputbox) {
    if (t == QEvent::KeyPress) return inputKeyDown(static_cast<QKeyEvent*>(ev));
    if (t == QEvent::InputMethod) return inputMethodCommit(static_cast<QInputMethodEvent*>(ev));
    if (t == QEvent::KeyRelease) inputBoxKeyUp(*this, p_, static_cast<QKeyEvent*>(ev));
    if (t == QEvent::FocusIn) inputGotFocus(focusBack(ev));
    return false;
  }
  if (obj == txtREC || obj == txtItemnum) {
    auto* field = static_cast<QLineEdit*>(obj);
    const bool rec = obj == txtREC;
    if (t == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(ev);
      fieldTyping = 1;
      const int sh = shiftMask(k);
      if ((k->key() == Qt::Key_PageDown && sh == 1) || (k->key() == Qt::Key_S && sh == 3)) {
        talkActive(p_, p_.talkMark[1] + field->text() + QStringLiteral("。") +
                           (rec ? QStringLiteral("記録番号テキストボックス") : QStringLiteral("項目番号テキストボックス")));
        return true;
      }
      if (!rec && k->key() == Qt::Key_L && sh == 2) {
        itemListButton();
        return true;
      }
      if (isEnter(k)) {
        if (rec) recEnter();
        else itemEnter();
        return true;
      }
      return false;
    }
    if (t == QEvent::KeyRelease && !rec) {
      if (std::fabs(clockSeconds() - p_.lastTalkTime) > p_.talkInterval) {
        p_.lastTalkTime = clockSeconds();
        if (p_.talkLevel != 0) talkMain(p_, QStringLiteral("､") + field->text());
      }
      return false;
    }
    if (t == QEvent::FocusIn) {
      speakFocus(field);
      return false;
    }
    if (t == QEvent::FocusOut) fieldTyping = 0;
    return false;
  }
  if (obj == Command1 || obj == Command2 || obj == Command3) {
    if (t == QEvent::FocusIn) {
      speakFocus(static_cast<QWidget*>(obj));
    } else if (t == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(ev);
      const int sh = shiftMask(k);
      if ((k->key() == Qt::Key_PageDown && sh == 1) || (k->key() == Qt::Key_S && sh == 3)) {
        if (obj == Command3) talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
        else talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ,") + Label1->text());
      }
    }
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The input box

void Form1::echoIntoSheet(const QString& text) {
  p_.views->echoEntry(p_, text);
}

void Form1::inputChanged(const QString& text) {
  RecordStore& s = p_.store;
  echoIntoSheet(text);

  bool committed = false;
  const int width = s.curItem >= 0 && s.curItem < kMaxItems ? s.layout.itemWidth[static_cast<size_t>(s.curItem)] : 0;
  // A nested change made by the commit itself never commits again.
  if (!autoCommitting_ && width > 0 && !p_.busy) {
    QString boxText = text;
    const int len = sjisLen(boxText);
    const bool limitReached = s.inputLimit != 0 && sjisLen(trimHalfBlanks(boxText)) >= s.inputLimit;
    if (len >= width || limitReached) {
      autoCommitting_ = true;
      QString rest;
      bool leftShort = false;
      if (len > width) {
        // Only what fits is kept, whole characters only. A double-byte
        // character crossing the item's end is refused; an input method's
        // commit sends what runs past on into the next items.
        const QString kept = fitToWidth(boxText, width);
        rest = boxText.mid(kept.size());
        leftShort = sjisLen(kept) < width;
        // A character wider than the whole item is dropped, as when typed:
        // sent on, it could go round the records for ever.
        if (kept.isEmpty()) rest.remove(0, rest.at(0).isHighSurrogate() && rest.size() > 1 ? 2 : 1);
        boxText = kept;
        // Filling the item is not spoken, as when it is typed full.
        std::optional<SpeechOff> quiet;
        if (committing_) quiet.emplace(p_);
        txtinputbox->setText(boxText);
      }
      setItemFromEdit(p_, boxText);
      const int64_t before = s.curREC;
      const int beforeItem = s.curItem;
      if (committing_ && !boxText.isEmpty()) commitPut_ += cellWords(boxText, beforeItem);
      if (s.inputLimit != 0) {
        txtinputbox->setText(QString());
        nextItem(p_);
      } else {
        SpeechOff quiet(p_);
        txtinputbox->setText(QString());
        nextItem(p_);
      }
      const bool flows = committing_ && !rest.isEmpty() && (s.curREC != before || s.curItem != beforeItem);
      if (flows) commitRest_ = rest;
      if (committing_ && s.curREC != before)
        commitPut_ += QStringLiteral("ｷﾞｮｳ") + numText(static_cast<long long>(s.curREC)) +
                      (s.curREC > s.recordCount() ? QStringLiteral(" 追加 ") : QStringLiteral(" "));
      // The next cell of the same record is taken silently; a new record is
      // announced, as after Enter, unless a commit runs on into it: its
      // words then say where it went.
      if (s.inputLimit == 0 && s.curREC != before && !(flows || commitFlows_)) announceCell(true);
      // The bell tells of what was dropped, or of an item left short by a
      // character that did not fit.
      if ((!rest.isEmpty() && !flows) || leftShort) beep();
      autoCommitting_ = false;
      committed = true;
    }
  } else if (!autoCommitting_ && width > 0 && p_.busy && sjisLen(text) >= width) {
    beep();
  }

  const QString current = committed ? QString() : text;
  p_.workText = current;

  // A commit that runs on is heard as a whole once it is all in.
  if (p_.talkLevel != 0 && !commitFlows_) {
    const double now = clockSeconds();
    if (std::fabs(now - p_.lastTalkTime) > p_.talkInterval) {
      p_.lastTalkTime = now;
      if (inputPrev != current) {
        if (p_.enterBusy == 1) {
          if (!txtinputbox->text().isEmpty()) txtinputbox->setText(QString());
          inputPrevLen = 0;
          inputPrev.clear();
          return;
        }
        QString said = editSpeech(p_, inputPrev, current);
        if (std::abs(current.size() - inputPrev.size()) == 1 && !said.isEmpty()) {
          int n = said.at(0).isHighSurrogate() && said.size() > 1 ? 2 : 1;
          said = charYomi(said.left(n)) + said.mid(n);
        }
        talkMain(p_, p_.talkMark[5] + said);
      }
    }
  }
  inputPrev = current;
  inputPrevLen = static_cast<int>(current.size());
}

// An input method's commit goes in as typed text does: what runs past the
// item goes on into the next items, in order, each part committed as the
// full item is; a preedit that came with it follows in the box where the
// typing goes on.
bool Form1::inputMethodCommit(QInputMethodEvent* e) {
  if (e->commitString().isEmpty()) return false;
  QObject* box = txtinputbox;
  {
    QScopedValueRollback<bool> on(committing_, true);
    commitPut_.clear();
    QInputMethodEvent commit;
    commit.setCommitString(e->commitString(), e->replacementStart(), e->replacementLength());
    box->event(&commit);
    QScopedValueRollback<bool> flows(commitFlows_, !commitRest_.isEmpty());
    while (!commitRest_.isEmpty()) txtinputbox->insert(std::exchange(commitRest_, QString()));
    // Each item filled, each record gone to and what the box holds now, as
    // a cell and a typed key are heard: the user hears where every part went.
    if (commitFlows_ && p_.talkLevel != 0) {
      const QString inBox = txtinputbox->text();
      p_.lastTalkTime = clockSeconds();
      const QString put = commitPut_ + (inBox.isEmpty() ? QString() : editSpeech(p_, QString(), inBox));
      talkMain(p_, p_.talkMark[5] + put.trimmed());
    }
  }
  QInputMethodEvent preedit(e->preeditString(), e->attributes());
  box->event(&preedit);
  return true;
}

void Form1::inputEnter() {
  if (refuseWhenBusy(p_)) return;
  p_.enterBusy = 1;
  const QString text = txtinputbox->text();
  if (!text.isEmpty()) setItemFromEdit(p_, text);
  nextItem(p_);
  inputPrev.clear();
  inputPrevLen = 0;
  p_.enterBusy = 0;
}

// back: the focus came back with the window or from a menu, which is no new
// focus of the box (the window's return is heard instead, or the command).
void Form1::inputGotFocus(bool back) {
  sizeInputBox();
  inputPrev = txtinputbox->text();
  inputPrevLen = static_cast<int>(inputPrev.size());
  if (passInputFocus(p_)) return;
  if (p_.noChangeTalk == 1 || back) {
    p_.noChangeTalk = 0;
    return;
  }
  speakFocus(txtinputbox);
}

bool Form1::inputKeyDown(QKeyEvent* e) {
  if (isEnter(e) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    inputEnter();
    return true;
  }
  return inputBoxKeyDown(*this, p_, e);
}

void Form1::endOnEscape() {
  if (p_.talkLevel != 0) {
    close();
    return;
  }
  // With speech off the program ends at once.
  ending_ = true;
  unloaded_ = true;
  p_.store.file1.close();
  quitProgram(0);
}

// ---------------------------------------------------------------------------
// Record and item number fields

void Form1::announceCell(bool fromRecordField) {
  // The cell the cursor came to is said once the speech interval allows
  // (after what the command that moved it said), where the cursor is then,
  // while the keyboard is still in the box.
  if (p_.talkLevel != 0) {
    speaking_->sayControl([this, fromRecordField] { sayCell(fromRecordField); });
  }
  if (!fromRecordField) p_.noChangeTalk = 0;
}

void Form1::sayCell(bool fromRecordField) {
  RecordStore& s = p_.store;
  QString numbers;
  const int n = static_cast<int>(std::lround(Val(txtItemnum->text())));
  const QString name = n >= 0 && n < kMaxItems ? s.layout.itemName[static_cast<size_t>(n)] : QString();
  if (p_.talkLevel != 0 && p_.talkLevel != 1)
    numbers = QStringLiteral("  ｷﾞｮｳ") + txtREC->text() + QStringLiteral(" ｺｳﾓｸ") + txtItemnum->text() +
              (fromRecordField ? QStringLiteral(" ") : QStringLiteral(",")) + name + u' ';
  if (!talkGuard(p_)) return;
  QString tail = p_.talkLevel == 2 ? QStringLiteral(".ﾃﾞｰﾀﾆｭｳﾘｮｸ") + kTextBox : QString();
  QString always;
  if (p_.spItemTalk == 1 && p_.spItem != -1 && p_.spItem <= s.layout.itemCount)
    always = p_.talkMark[3] + trimHalfBlanks(getItemC(p_, p_.spItem)) + u' ';
  QString content =
      s.curItem >= 0 && s.curItem <= s.layout.itemCount ? trimHalfBlanks(getItemC(p_, s.curItem)) : QString();
  if (content.isEmpty()) content = QStringLiteral("ﾌﾞﾗﾝｸ");
  p_.noChangeTalk = 1;
  talkMain(p_, always + p_.talkMark[2] + content + (fromRecordField ? QStringLiteral(" ") : QString()) +
                   QStringLiteral("､") + numbers + tail);
  if (!fromRecordField) p_.noChangeTalk = 0;
}

QString Form1::cellWords(const QString& text, int item) const {
  const RecordStore& s = p_.store;
  const QString name =
      item >= 0 && item < kMaxItems ? trimHalfBlanks(s.layout.itemName[static_cast<size_t>(item)]) : QString();
  return p_.talkMark[2] + trimHalfBlanks(text) + QStringLiteral("､ ｺｳﾓｸ") + numText(static_cast<long long>(item)) +
         u',' + name + u' ';
}

void Form1::recChanged() {
  if (fieldTyping == 1) {
    p_.lastTalkTime = 0;
    talkActive(p_, p_.talkMark[2] + txtREC->text());
    return;
  }
  announceCell(true);
}

void Form1::itemChanged() {
  const double v = Val(txtItemnum->text());
  if (v < 0 || v > p_.store.layout.itemCount) {
    beep();
    txtItemnum->setText(QStringLiteral("0"));
    return;
  }
  sizeInputBox();
  if (quietItemField_) return;
  if (fieldTyping == 1) {
    p_.lastTalkTime = 0;
    talkActive(p_, p_.talkMark[2] + txtItemnum->text());
    return;
  }
  announceCell(false);
}

void Form1::recEnter() {
  RecordStore& s = p_.store;
  // A fraction is rounded, halves to even, as a whole-number field takes it.
  const double v = std::nearbyint(Val(txtREC->text()));
  const int64_t count = s.recordCount();
  if (p_.busy || !(v >= 1 && v <= static_cast<double>(count))) {
    beep();
    txtREC->setText(numText(static_cast<long long>(s.curREC)));
    focusInputBox();
    return;
  }
  moveToRecord(p_, static_cast<int64_t>(v), RecordRule::Existing, SaveFirst::Yes);
  dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  focusInputBox();
}

void Form1::itemEnter() {
  RecordStore& s = p_.store;
  const double v = std::nearbyint(Val(txtItemnum->text()));
  if (!(v >= 0 && v <= s.layout.itemCount)) {
    beep();
    txtItemnum->setText(QString::number(s.curItem));
    focusInputBox();
    return;
  }
  s.curItem = static_cast<int>(v);
  dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  focusInputBox();
}

// ---------------------------------------------------------------------------
// Buttons and labels

void Form1::itemListButton() {
  p_.dlgCode = 84;
  ItemListRequest r;
  r.callerCode = 84;
  p_.design->showItemList(r);
}

void Form1::toggleAlwaysShown() {
  RecordStore& s = p_.store;
  if (s.curItem == 0) {
    beep();
    return;
  }
  if (p_.spItem != -1)
    closeAlwaysShownItem(p_);
  else
    openAlwaysShownItem(p_, s.curItem);
}

void Form1::toggleLR() {
  RecordStore& s = p_.store;
  if (refuseWhenBusy(p_)) return;
  // A read-only file is refused before anything else.
  if (!checkWritable(p_)) return;
  if (!p_.opMode.isEmpty()) return;
  const QString mark = toHankaku(trimHalfBlanks(txtLR->text())).toUpper();
  setItemJustification(p_, s.curItem, mark == QLatin1String("L") ? QStringLiteral("R") : QStringLiteral("L"));
  txtLR->setText(s.layout.itemLR[static_cast<size_t>(s.curItem)]);
  focusInputBox();
}

void Form1::widthLabel(bool) {
  if (!p_.opMode.isEmpty() && p_.opMode != OpMode::chfln) return;
  WidthWindowRequest r;
  r.item = p_.store.curItem;
  p_.design->showWidthWindow(r);
}

void Form1::speechLabel() {
  if (!lblSpeek->isHidden()) mnuDTKOFF_Click(p_);
  else mnuDTKEX_Click(p_);
}

}  // namespace vok
