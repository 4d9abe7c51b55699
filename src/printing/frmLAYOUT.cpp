/*
 * Shows a sheet of paper at 0.6 of its size, with labels for the record's items and for added
 * texts, lets mouse, menus and dialogs place them, and prints pages from them. A label has two
 * descriptions: the stored element in layout().elems, which is what gets saved, and a shown copy
 * that showOn() draws and that can differ from it for a while. Frames are twips on the reduced
 * sheet, measured from the top of the client area. load() sets the sizes and makes the labels, and
 * loaded_ tells the other paths that this is done. layPrinting_ turns cancel() from closing into
 * stopping the run.
 */
#include "printing/frmLAYOUT.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "files/FilesPort.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "printing/LayoutPrint.h"
#include "printing/frmI.h"
#include "printing/PrintLayoutFile.h"
#include "printing/PrintingState.h"
#include "speech/MenuSpeech.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kCaption = QStringLiteral("レイアウト印刷デザイン");
const QString kDescription = QStringLiteral(
    "。対象項目の印字位置、フォントサイズなどを設定し印刷実行をクリックしてください。対象項目ラベルの印字以外、"
    "50個までの追加ラベルを設定でき、項目データ以外の文字も好きな位置に配置できます。対象項目、追加ラベルメニューから"
    "ラベル番号を選ぶと該当ラベルの設定ﾌｫｰﾑが開きます");
const QString kNamePrompt = QStringLiteral(
    "ファイル名を入力してください｡拡張子は自動的に付けられます｡またファイル名の後には()で包んで編集中のファイル名が"
    "自動的に付加されます。");
const QString kNameTitle = QStringLiteral("レイアウトファイル名");
const QString kHelp = QStringLiteral(
    "白い領域は項目ﾃﾞｰﾀの印刷位置です、左ﾄﾞﾗｯｸﾞで移動できます。Ｂ5、Ａ４ｻｲｽﾞの補助線が示されているので参考にして"
    "書く項目の印字位置を決めてください。またWｸﾘｯｸすると数値で位置を指定する事もできます");
// The element sets hold items 0..255 only.
const QString kTooManyItems = QStringLiteral("項目数が256を越えるファイルはレイアウト印刷できません");

// Paper sizes of the guides in millimetres, upright and turned.
constexpr double kGuideMm[4][2] = {{210, 297}, {182, 257}, {297, 210}, {257, 182}};
// Colour k goes with row k of kGuideMm and is drawn by Shape[k], so the two tables must keep the
// same order.
const char* const kGuideColour[4] = {"#0000ff", "#00a000", "#ff0000", "#c000c0"};

// Rounds to a whole twip first, halves to the even number, because twipsToPx takes an int and a
// plain cast would cut the fraction off.
int px(double twips) { return twipsToPx(static_cast<int>(roundEven(twips))); }

// A label's frame in twips, as the status boxes report it.
QRect twipRect(const QLabel* l) { return l->property("twips").toRect(); }

}  // namespace

frmLAYOUT* frmLAYOUT::instance(Program& p) {
  return windowOf<frmLAYOUT>(p);
}

// The layout lives in the printing state and not in this window, so the elements and the file name
// in use outlast a close; load() then decides whether that file still fits the data file.
PrintLayout& frmLAYOUT::layout() { return printingState(p_).layout; }

// Builds what stays the same for every data file: menus with all their slots, buttons, status
// boxes and guides. The item and added labels are not made here, as their number and content
// depend on the open file; labelDISP(1) makes them at load.
frmLAYOUT::frmLAYOUT(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmLAYOUT"));
  setWindowTitle(kCaption);
  menuBar = new QMenuBar(this);
  mnuFile = menuBar->addMenu(QStringLiteral("ファイル(&f)"));
  mNEW = mnuFile->addAction(QStringLiteral("新規"));
  mOPEN = mnuFile->addAction(QStringLiteral("ﾚｲｱｳﾄﾌｧｲﾙ開く"));
  mSAVE = mnuFile->addAction(QStringLiteral("ﾚｲｱｳﾄﾌｧｲﾙ上書き保存"));
  mSAVEAS = mnuFile->addAction(QStringLiteral("ﾚｲｱｳﾄﾌｧｲﾙ名前を付けて保存"));
  mnuFile->addSeparator();
  mPRINT = mnuFile->addAction(QStringLiteral("印刷(&p)"));
  mnuFile->addSeparator();
  mEND = mnuFile->addAction(QStringLiteral("中止(&X)"));
  mnuItems = menuBar->addMenu(QStringLiteral("対象項目ラベル(&O)"));
  mnuLabels = menuBar->addMenu(QStringLiteral("追加ラベル(&a)"));
  // A menu entry is made for each possible slot once, and the slot number is captured by value.
  // load() later renames the entries and hides those above the file's item count, so the
  // connections never need remaking.
  for (int i = 0; i < kLayItemSlots; ++i) {
    QAction* a = mnuItems->addAction(QString());
    connect(a, &QAction::triggered, this, [this, i] { mnuI_Click(i); });
    mnuI.push_back(a);
  }
  for (int j = 0; j < kLayAddLabels; ++j) {
    QAction* a = mnuLabels->addAction(QString());
    connect(a, &QAction::triggered, this, [this, j] { mnuLBL_Click(j); });
    mnuLBL.push_back(a);
  }
  connect(mNEW, &QAction::triggered, this, [this] { newLayout(); });
  connect(mOPEN, &QAction::triggered, this, [this] { mOPEN_Click(); });
  connect(mSAVE, &QAction::triggered, this, [this] { save(); });
  connect(mSAVEAS, &QAction::triggered, this, [this] { saveAs(); });
  connect(mPRINT, &QAction::triggered, this, [this] { Command1_Click(); });
  connect(mEND, &QAction::triggered, this, [this] { cancel(); });

  client = new QWidget(this);
  client->setAutoFillBackground(true);
  QPalette pal = client->palette();
  pal.setColor(QPalette::Window, Qt::white);
  client->setPalette(pal);
  // With the filter on the client area, a drag on an empty part of the sheet reaches windowMouse()
  // and moves the whole window.
  client->installEventFilter(this);
  auto button = [this](const char* name, const QString& text, int left, int width, int top = 0, int height = 255) {
    auto* b = new QPushButton(text, client);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
    return b;
  };
  auto label = [this](const char* name, const QString& text, int left, int width, bool white = false) {
    auto* l = new QLabel(text, client);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(twipsToPx(left), 0, twipsToPx(width), twipsToPx(255));
    if (white) {
      l->setAutoFillBackground(true);
      l->setFrameShape(QFrame::Box);
    }
    return l;
  };
  Command1 = button("Command1", QStringLiteral("印刷実行"), 0, 975);
  Command2 = button("Command2", QStringLiteral("中止(esc)"), 960, 975);
  Command3 = button("Command3", QStringLiteral("←"), 2040, 375, 0, 165);
  Command4 = button("Command4", QStringLiteral("→"), 2040, 375, 120, 150);
  Command5 = button("Command5", QStringLiteral("!"), 2400, 255);
  Label9 = label("Label9", QString(), 2760, 375);
  Label9->setToolTip(QStringLiteral("表示記録番号home又はendでreset"));
  Label8 = label("Label8", QString(), 3120, 975);
  lblINDEX = label("lblINDEX", QString(), 4200, 375, true);
  lblINDEX->setToolTip(QStringLiteral("項目番号"));
  label("Label3", QStringLiteral("X="), 4560, 255);
  lblX = label("lblX", QString(), 4920, 495, true);
  label("Label4", QStringLiteral("Y="), 5520, 255);
  lblY = label("lblY", QString(), 5880, 495, true);
  label("Label5", QStringLiteral("W="), 6480, 255);
  Label1 = label("Label1", QString(), 6840, 495);
  Label1->setToolTip(QStringLiteral("枠幅"));
  label("Label6", QStringLiteral("H="), 7440, 255);
  Label2 = label("Label2", QString(), 7680, 495);
  Label2->setToolTip(QStringLiteral("枠高さ"));
  label("Label7", QStringLiteral("mm"), 8400, 375);
  Label10 = new QLabel(kHelp, client);
  Label10->setObjectName(QStringLiteral("Label10"));
  Label10->setWordWrap(true);
  Label10->setStyleSheet(QStringLiteral("color: gray"));
  Label10->setGeometry(twipsToPx(8040), twipsToPx(480), twipsToPx(1455), twipsToPx(3855));
  for (int k = 0; k < 4; ++k) {
    auto* s = new QFrame(client);
    s->setObjectName(QStringLiteral("Shape%1").arg(k + 1));
    s->setFrameShape(QFrame::Box);
    s->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; background: transparent; }").arg(QLatin1String(kGuideColour[k])));
    // The guides are frames lying across the sheet; without this they would take the presses meant
    // for the client area.
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape[static_cast<size_t>(k)] = s;
  }
  Command1->setToolTip(QStringLiteral("範囲指定の上実行すると複数の記録が下記指定のﾚｲｱｳﾄで印字されます"));
  Command2->setToolTip(QStringLiteral(
      "本ﾌｫｰﾑを終了。印刷中の場合はﾌﾟﾘﾝﾀにkillDocumentsを送信、取り消し可能な印刷ジョブを取り消します。"));
  Command3->setToolTip(QStringLiteral("前記録表示(PageUp)｡end又はhomeｷｰでﾘｾｯﾄされます"));
  Command4->setToolTip(QStringLiteral("次記録表示(PageDwn)｡end又はhomeｷｰでﾘｾｯﾄされます"));
  Command5->setToolTip(QStringLiteral("ﾘｾｯﾄ(END)"));
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, p_.talkMark[3] + windowTitle() + kDescription); };
  speaking_->focused = [this](QWidget* w) { speakButton(w, false); };
  speaking_->describeControl = [this](QWidget* w) { speakButton(w, true); };
  speaking_->keyPress = [this](QWidget*, QKeyEvent* e) { return keyPress(e); };
  speaking_->watchAll();
  menuSpeech_ = new MenuSpeech(p, this);
}

// The dialogs are made on demand by dialogFor(), so many slots may still be null, which delete
// passes over.
frmLAYOUT::~frmLAYOUT() {
  forgetWindow(p_, this);
  for (frmI* d : itemDlg_) delete d;
  for (frmI* d : addDlg_) delete d;
}

// Items are numbered 0 to itemCount inclusive and so need itemCount + 1 slots, which is why a
// count equal to kLayItemSlots is already refused. A window that is still loaded is only shown
// again, with its labels and shown record as they were.
void frmLAYOUT::open() {
  if (p_.store.layout.itemCount >= kLayItemSlots) {
    p_.msgOK(kTooManyItems, kCaption);
    return;
  }
  if (!loaded_) load();
  show();
  bringForward(this);
}

// Prepares the window for the data file now open: sizes, then the elements from a file or the
// default, then menus and labels. The sizes come first because the default layout, the labels and
// activate() all build on them.
void frmLAYOUT::load() {
  PrintLayout& L = layout();
  const ItemLayout& items = p_.store.layout;
  layShowRec = p_.store.curREC;
  layName.clear();
  Label9->clear();
  // Measured in a 12-point font of the main window's face, leaving the main
  // window's own font alone.
  const QWidget* main = mainWindow(p_);
  QFont f = main ? main->font() : QApplication::font();
  f.setPointSize(12);
  QFontMetricsF fm(f);
  // The average width of one "w" in twips, taken over ten of them so that the rounding of a single
  // character weighs less.
  L.layCharW = static_cast<int32_t>(roundEven(pxToTwips(1) * fm.horizontalAdvance(QStringLiteral("wwwwwwwwww")) / 10));
  textH_ = pxToTwips(1) * fm.boundingRect(QStringLiteral("0123456789")).height();
  // The lower edge of the button row, read from the button as placed. It is the zero line of the
  // paper: guides start here and the Y boxes subtract it.
  L.layTextH = static_cast<int32_t>(roundEven(pxToTwips(Command1->y() + Command1->height())));
  L.layZoom = 0.6f;
  // A layout file of another data file is not this one's.
  if (!L.layFileName.isEmpty() && !layoutBelongsTo(L.layFileName, p_.store.dataPath)) L.layFileName.clear();
  bool useDefault = L.layFileName.isEmpty();
  if (!useDefault && !loadLAY(p_, L, L.layFileName)) {
    // An unreadable file leaves the default layout and no file in use.
    L.layFileName.clear();
    useDefault = true;
  }
  if (useDefault) {
    // One entry more than itemCount, as item 0 counts too: a file with itemCount 3 passes four
    // widths. The vectors must live until setDefaultLayout returns, since it is handed bare
    // pointers into them.
    std::vector<int> widths(static_cast<size_t>(items.itemCount + 1));
    std::vector<QString> lr(static_cast<size_t>(items.itemCount + 1));
    for (int i = 0; i <= items.itemCount; ++i) {
      widths[static_cast<size_t>(i)] = items.itemWidth[static_cast<size_t>(i)];
      lr[static_cast<size_t>(i)] = items.itemLR[static_cast<size_t>(i)];
    }
    setDefaultLayout(L, {items.itemCount, widths.data(), lr.data(), p_.rowH, textH_});
  }
  Label8->setText(L.layFileName);
  for (int i = 0; i < kLayItemSlots; ++i) {
    QAction* a = mnuI[static_cast<size_t>(i)];
    const bool inUse = i <= items.itemCount;
    a->setText(QStringLiteral("項目") + QString::number(i) + QLatin1Char(':') +
               (inUse ? items.itemName[static_cast<size_t>(i)] : QStringLiteral("番外項目")));
    a->setVisible(inUse);
  }
  for (QAction* a : mnuLBL) a->setVisible(true);
  // Set before show(), because event() runs activate() only when loaded_ is true, and the
  // activation that show() brings has to size the window and place the guides.
  loaded_ = true;
  show();
  labelDISP(1);
  // This has to follow labelDISP(1): before the first call the added labels do not exist. The menu
  // carries at most the first 20 characters of the caption.
  for (int j = 0; j < kLayAddLabels; ++j)
    mnuLBL[static_cast<size_t>(j)]->setText(QStringLiteral("ラベル") + QString::number(j) +
                                            Alb[static_cast<size_t>(j)]->text().left(20));
}

// Throughout the class kind 0 means an item label and any other value an added one, with n as the
// index in that set.
LayElem& frmLAYOUT::shownRef(int kind, int n) {
  return kind == 0 ? shownItem_[static_cast<size_t>(n)] : shownAdd_[static_cast<size_t>(n)];
}

// at() throws for a number without a label, which can happen for an item above the file's count,
// as ILB holds only the items in use.
QLabel* frmLAYOUT::labelOf(int kind, int n) const {
  return kind == 0 ? ILB.at(static_cast<size_t>(n)) : Alb.at(static_cast<size_t>(n));
}

QRect frmLAYOUT::labelTwips(int kind, int n) const { return twipRect(labelOf(kind, n)); }

const LayElem& frmLAYOUT::shownOf(int kind, int n) const {
  return kind == 0 ? shownItem_[static_cast<size_t>(n)] : shownAdd_[static_cast<size_t>(n)];
}

// The one way to redraw a label: it records the element as the shown copy and then draws it.
// Calling showElem() alone would leave the shown copy stale, and the next drag, which starts from
// that copy, would bring the old look back.
void frmLAYOUT::showOn(int kind, int n, const LayElem& e) {
  shownRef(kind, n) = e;
  showElem(labelOf(kind, n), e, kind == 0);
}

// Changes only the place in the shown copy, so a font or style being previewed stays on screen.
// The stored element is not touched.
void frmLAYOUT::moveLabel(int kind, int n, const LayElem& e) {
  LayElem shown = shownOf(kind, n);
  shown.left = e.left;
  shown.top = e.top;
  showOn(kind, n, shown);
}

void frmLAYOUT::showStatusBoxes(int kind, int n) {
  const float zoom = layout().layZoom;
  const QRect r = labelTwips(kind, n);
  auto mm = [zoom](int twips) {
    QString t = QString::number(twipToMm(twips) / zoom, 'f', 2);
    if (t.endsWith(QLatin1Char('0'))) t.chop(1);
    return t;
  };
  lblX->setText(mm(r.x()));
  lblY->setText(mm(r.y() - layout().layTextH));
  Label1->setText(mm(r.width()));
  Label2->setText(mm(r.height()));
}

void frmLAYOUT::setEditing(int kind, int n, bool on) {
  QLabel* l = labelOf(kind, n);
  l->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

// The reference is to the slot itself, so the new dialog is kept there and later calls for the
// same label return it. The destructor deletes it.
frmI* frmLAYOUT::dialogFor(int kind, int n) {
  frmI*& d = kind == 0 ? itemDlg_[static_cast<size_t>(n)] : addDlg_[static_cast<size_t>(n)];
  if (!d) d = new frmI(p_, this, kind, n);
  return d;
}

// Marks the label as the current one, fills its dialog and hands over the element as it is now,
// which is what the dialog's cancel goes back to. The snapshot must therefore be taken at every
// opening and not just when the dialog is made.
void frmLAYOUT::openDialog(int kind, int n) {
  PrintLayout& L = layout();
  L.layLabelNo = n;
  L.layLabelKind = static_cast<int16_t>(kind);
  frmI* d = dialogFor(kind, n);
  d->fill();
  if (kind == 0) {
    getElemA(L, n);
    d->setSnapshot(L.cur);
  } else {
    getElemB(L, n);
    d->setSnapshot(L.qcur);
  }
  d->setWindowTitle(kind == 0 ? QStringLiteral("項目") + numText(static_cast<long long>(n)) + QLatin1Char(':') +
                                    p_.store.layout.itemName[static_cast<size_t>(n)]
                              : QStringLiteral("ラベル") + numText(static_cast<long long>(n)));
  d->show();
  bringForward(d);
  // The box marks the label whose dialog is open. showElem() does not touch the frame shape, so
  // the mark survives redraws.
  setEditing(kind, n, true);
  if (kind == 0) {
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, Qt::white);
    d->setPalette(pal);
  }
}

// Draws an element on its label without changing the element. Only the font size is multiplied by
// the zoom, 12 points becoming 7.2, since left, top, width and height are already twips of the
// reduced sheet.
void frmLAYOUT::showElem(QLabel* l, const LayElem& e, bool item) {
  QFont f(printFace(e.font));
  f.setBold(e.bold);
  f.setItalic(e.italic);
  f.setStrikeOut(e.strike);
  f.setUnderline(e.under);
  // setPointSizeF needs a size above zero; an element without one keeps the size the new font
  // starts with.
  if (e.size > 0) f.setPointSizeF(e.size * layout().layZoom);
  l->setFont(f);
  l->setAlignment((e.align == 0 ? Qt::AlignLeft : e.align == 1 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
  l->setVisible(e.visible);
  if (item) l->setPalette(client->palette());
  QRect r(static_cast<int>(roundEven(e.left)), static_cast<int>(roundEven(e.top)), static_cast<int>(roundEven(e.width)),
          static_cast<int>(roundEven(e.height)));
  // An autosized label is measured from its present text and font, so the text must be set before
  // this runs. The result goes to the frame only; the element's own width and height stay as
  // stored.
  if (e.autoSize) {
    QFontMetricsF fm(f);
    r.setWidth(static_cast<int>(roundEven(pxToTwips(1) * fm.horizontalAdvance(l->text()))));
    r.setHeight(static_cast<int>(roundEven(pxToTwips(1) * fm.height())));
  }
  // The exact twips are kept beside the pixel geometry, and twipRect() reads them back. At 15
  // twips a pixel a left of 100 is no whole pixel, so reading the geometry instead would shift a
  // label a little with each drag.
  l->setProperty("twips", r);
  l->setGeometry(px(r.x()), px(r.y()), std::max(1, px(r.width())), std::max(1, px(r.height())));
}

// With create 1 it makes the labels anew before filling them; with any other value it only refills
// those present, as after opening another layout file. Either way captions, frames and looks come
// from the stored elements, so changes that were only shown are dropped.
void frmLAYOUT::labelDISP(int create) {
  PrintLayout& L = layout();
  const int count = std::min(p_.store.layout.itemCount, kLayItemSlots - 1);
  if (create == 1) {
    // Item labels are rebuilt since the next data file may have another number of items. The added
    // labels have a fixed number and are made once and kept.
    for (QLabel* l : ILB) delete l;
    ILB.clear();
    for (int i = 0; i <= count; ++i) {
      auto* l = new QLabel(client);
      l->setObjectName(QStringLiteral("ILB%1").arg(i));
      l->setAutoFillBackground(true);
      l->setMouseTracking(true);
      l->installEventFilter(this);
      ILB.push_back(l);
    }
    for (int j = 0; j < kLayAddLabels; ++j) {
      if (!Alb[static_cast<size_t>(j)]) {
        auto* l = new QLabel(client);
        l->setObjectName(QStringLiteral("Alb%1").arg(j));
        l->setAutoFillBackground(true);
        l->setMouseTracking(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        l->setPalette(pal);
        l->installEventFilter(this);
        Alb[static_cast<size_t>(j)] = l;
      }
    }
  }
  for (int i = 0; i <= count && i < static_cast<int>(ILB.size()); ++i) {
    LayElem& e = L.elems.item[static_cast<size_t>(i)];
    // An item's caption is the current record's data, written into the element here, whatever the
    // layout brought along.
    e.caption = getItemC(p_, i).trimmed();
    ILB[static_cast<size_t>(i)]->setText(e.caption);
    showOn(0, i, e);
  }
  for (int j = 0; j < kLayAddLabels; ++j) {
    const LayElem& e = L.elems.add[static_cast<size_t>(j)];
    Alb[static_cast<size_t>(j)]->setText(e.caption);
    showOn(1, j, e);
  }
}

// Puts another record's data on the item labels without touching the stored captions. Printing
// reads the label texts, so what is shown here is also what a single page prints.
void frmLAYOUT::setILBfromRec(int64_t rec) {
  for (int i = 0; i < static_cast<int>(ILB.size()); ++i) {
    ILB[static_cast<size_t>(i)]->setText(getItemR(p_, rec, i).trimmed());
    // An autosized label follows its new text.
    if (shownOf(0, i).autoSize) showOn(0, i, shownOf(0, i));
  }
}

void frmLAYOUT::showStatus(QLabel* l, int index) {
  const float zoom = layout().layZoom;
  const QRect r = twipRect(l);
  lblINDEX->setText(numText(static_cast<long long>(index)));
  lblX->setText(mmText(r.x(), zoom));
  lblY->setText(mmText(r.y() - layout().layTextH, zoom));
  Label1->setText(mmText(r.width(), zoom));
  Label2->setText(mmText(r.height(), zoom));
}

// Stores the edited values first and redraws from the stored element, so the label shows what was
// really accepted. When storeElemA refuses, label and status boxes stay as they are.
bool frmLAYOUT::applyElemA(int i) {
  PrintLayout& L = layout();
  if (!storeElemA(L, i)) return false;
  if (i < static_cast<int>(ILB.size())) {
    QLabel* l = ILB[static_cast<size_t>(i)];
    const LayElem& e = L.elems.item[static_cast<size_t>(i)];
    l->setText(e.caption);
    showOn(0, i, e);
    showStatus(l, i);
  }
  return true;
}

bool frmLAYOUT::applyElemB(int i) {
  PrintLayout& L = layout();
  if (!storeElemB(L, i)) return false;
  if (i < kLayAddLabels && Alb[static_cast<size_t>(i)]) {
    QLabel* l = Alb[static_cast<size_t>(i)];
    const LayElem& e = L.elems.add[static_cast<size_t>(i)];
    l->setText(e.caption);
    showOn(1, i, e);
    showStatus(l, i);
  }
  return true;
}

// Runs at every activation and sets the window back to its own size. Both sides are built on 297
// mm, the longest side of any guide, so upright and turned sheets both fit: about 16838 twips,
// 10103 at zoom 0.6, plus 1000 across or 300 down.
void frmLAYOUT::activate() {
  const PrintLayout& L = layout();
  const int outerW = px(L.layZoom * mmToTwip(297).value_or(0) + 1000);
  const int outerH = px(L.layZoom * mmToTwip(297).value_or(0) + 300);
  // resize() sets the size without the window frame, so the frame's share is taken off the outer
  // size wanted.
  const int frameW = frameGeometry().width() - geometry().width();
  const int frameH = frameGeometry().height() - geometry().height();
  resize(outerW - frameW, outerH - frameH);
  menuBar->setGeometry(0, 0, width(), menuBar->sizeHint().height());
  client->setGeometry(0, menuBar->height(), width(), height() - menuBar->height());
  for (int k = 0; k < 4; ++k) {
    const double w = L.layZoom * mmToTwip(kGuideMm[k][0]).value_or(0);
    const double h = L.layZoom * mmToTwip(kGuideMm[k][1]).value_or(0);
    QFrame* s = Shape[static_cast<size_t>(k)];
    s->setProperty("twipW", w);
    s->setProperty("twipH", h);
    s->setGeometry(0, px(L.layTextH), px(w), px(h));
    // Sent behind its siblings so that a guide is never drawn over labels or buttons.
    s->lower();
  }
}

bool frmLAYOUT::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && loaded_) activate();
  return QWidget::event(e);
}

// The labels have no mouse handlers of their own; the filter finds which one sent the event and
// passes on its kind and number. A double click opens that label's dialog.
bool frmLAYOUT::eventFilter(QObject* o, QEvent* e) {
  const bool press = e->type() == QEvent::MouseButtonPress, move = e->type() == QEvent::MouseMove;
  if (press || move) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (o == client) {
      windowMouse(me, press);
      return false;
    }
    for (int i = 0; i < static_cast<int>(ILB.size()); ++i)
      if (o == ILB[static_cast<size_t>(i)]) labelMouse(0, i, me, press);
    for (int j = 0; j < kLayAddLabels; ++j)
      if (o == Alb[static_cast<size_t>(j)]) labelMouse(1, j, me, press);
    return false;
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < static_cast<int>(ILB.size()); ++i)
      if (o == ILB[static_cast<size_t>(i)]) openDialog(0, i);
    for (int j = 0; j < kLayAddLabels; ++j)
      if (o == Alb[static_cast<size_t>(j)]) openDialog(1, j);
    return true;
  }
  return QWidget::eventFilter(o, e);
}

// Handles hovering and dragging. A press only notes the grabbed point, in twips inside the label.
// Moves without the left button choose the mode and the cursor, which works because the labels
// track the mouse; moves with it change the width or the place. Every move also refreshes the
// status boxes and the label's dialog, which is made here if it does not exist yet.
void frmLAYOUT::labelMouse(int kind, int n, QMouseEvent* e, bool pressed) {
  QLabel* l = labelOf(kind, n);
  int32_t x = static_cast<int32_t>(roundEven(pxToTwips(1) * e->position().x()));
  int32_t y = static_cast<int32_t>(roundEven(pxToTwips(1) * e->position().y()));
  if (pressed) {
    layDragX = x;
    layDragY = y;
    return;
  }
  const QString hint = QStringLiteral(" Wｸﾘｯｸ又はﾄﾞﾗｯｸﾞ操作で位置枠幅等が設定できます");
  l->setToolTip(kind == 0 ? numText(static_cast<long long>(n)) + p_.store.layout.itemName[static_cast<size_t>(n)] + hint
                          : QStringLiteral("ﾗﾍﾞﾙ") + numText(static_cast<long long>(n)) + hint);
  // At least 10, so that a width drag past the left edge cannot make the width zero or negative.
  x = std::max(x, 10);
  y = std::max(y, 10);
  const QRect r = labelTwips(kind, n);
  PrintLayout& L = layout();
  LayElem& el = kind == 0 ? L.elems.item[static_cast<size_t>(n)] : L.elems.add[static_cast<size_t>(n)];
  if (e->buttons() != Qt::LeftButton) {
    // The edge zone, 40 inside the right edge, sets the width.
    layDragMode = x > r.width() - 40 && y < r.height() - 40 ? 1 : 0;
    l->setCursor(layDragMode == 1 ? Qt::SizeHorCursor : Qt::ArrowCursor);
  } else {
    // The shown copy is redrawn while only the changed values go into the stored element; a font
    // or style that is merely previewed is thus not stored by a drag.
    LayElem shown = shownOf(kind, n);
    if (layDragMode == 1) {
      l->setCursor(Qt::SizeHorCursor);
      shown.width = x;
      el.width = x;
    } else {
      l->setCursor(Qt::ArrowCursor);
      // The grabbed point stays under the mouse.
      shown.left = r.x() - (layDragX - x);
      shown.top = r.y() - (layDragY - y);
      el.left = shown.left;
      el.top = shown.top;
    }
    showOn(kind, n, shown);
  }
  showStatus(l, n);
  frmI* d = dialogFor(kind, n);
  d->showFrame(lblX->text(), lblY->text(), Label1->text(), Label2->text());
  // Makes this label's element the working copy in the layout, now with the dragged values. It
  // happens on hovering too, so code that uses L.cur or L.qcur has to fetch its own element first.
  if (kind == 0)
    getElemA(L, n);
  else
    getElemB(L, n);
}

// Moves the window by the distance from the pressed point: pressed at 300 and now at 360, it goes
// 60 twips to the right. As the window follows, the pointer comes back to the pressed point.
void frmLAYOUT::windowMouse(QMouseEvent* e, bool pressed) {
  int32_t x = static_cast<int32_t>(roundEven(pxToTwips(1) * e->position().x()));
  int32_t y = static_cast<int32_t>(roundEven(pxToTwips(1) * e->position().y()));
  if (pressed) {
    layWinX = x;
    layWinY = y;
    return;
  }
  if (x < 10) x = 40;
  if (y < 10) y = 40;
  if (e->buttons() != Qt::LeftButton) return;
  client->setCursor(Qt::ArrowCursor);
  move(pos() - QPoint(twipsToPx(layWinX - x), twipsToPx(layWinY - y)));
}

void frmLAYOUT::mnuI_Click(int i) {
  menuSpeech_->rearm();
  if (i > p_.store.layout.itemCount) return;
  openDialog(0, i);
}

// Choosing a hidden added label makes it visible. The flag is set in the stored element, on the
// label and in the shown copy, because a drag redraws from the shown copy and would hide the label
// again.
void frmLAYOUT::mnuLBL_Click(int j) {
  menuSpeech_->rearm();
  PrintLayout& L = layout();
  L.layLabelNo = j;
  L.elems.add[static_cast<size_t>(j)].visible = true;
  Alb[static_cast<size_t>(j)]->setVisible(true);
  shownRef(1, j).visible = true;
  openDialog(1, j);
}

// Buttons outside the table get the plain button word; the three record buttons get their own
// name, and the longer explanation only when a description was asked for.
void frmLAYOUT::speakButton(QWidget* w, bool describing) {
  struct Kind {
    QPushButton* button;
    const char* kind;
    const char* more;
  };
  const Kind kinds[] = {{Command3, " 前行データ表示", ",前の行のﾃﾞｰﾀでﾗﾍﾞﾙを表示します"},
                        {Command4, " 次行データ表示", ",次の行のﾃﾞｰﾀでﾗﾍﾞﾙを表示します"},
                        {Command5, " 表示データﾘｾｯﾄ", ",表示データを今の行のﾃﾞｰﾀで表示します"}};
  QString kind = kButtonWord;
  for (const Kind& k : kinds)
    if (w == k.button)
      kind = QString::fromUtf8(k.kind) + kButtonWord + (describing ? QString::fromUtf8(k.more) : QString());
  talkS(p_, this, kind, TalkSOptions{true});
}

// Prints one page of the labels as they stand, or in range mode one page for each marked record.
// The beep is for a second start during this window's own run; the order of the tests keeps
// refuseWhilePrinting() from being asked in that case.
void frmLAYOUT::Command1_Click() {
  if (!loaded_ || layPrinting_ || refuseWhilePrinting(p_)) {
    if (layPrinting_) beep();
    return;
  }
  menuSpeech_->rearm();
  // Said before anything is sent.
  if (!checkPrinter(p_)) return;
  Printer& printer = printerOf(p_);
  printer.setPrintQuality(-4);
  printer.setScaleMode(PrintScale::Twips);
  PrintRunScope run(p_);
  // From here until the end cancel() stops the run instead of closing the window, so the flag has
  // to be cleared on the way out whatever the outcome.
  layPrinting_ = true;
  const PrintLayout& L = layout();
  const int items = p_.store.layout.itemCount;
  // The texts are read from the labels at the time of each page, so the loop below only has to put
  // the next record on them.
  auto itemText = [this](int i) { return i < static_cast<int>(ILB.size()) ? ILB[static_cast<size_t>(i)]->text() : QString(); };
  auto addText = [this](int j) { return Alb[static_cast<size_t>(j)]->text(); };
  LayoutPageEnd end = LayoutPageEnd::Done;
  if (p_.store.rangeMode == 2) {
    // Marked either way, over existing records only.
    const int64_t first = std::max<int64_t>(1, std::min(p_.store.rangeFirstREC, p_.store.rangeLastREC));
    const int64_t last = std::min(std::max(p_.store.rangeFirstREC, p_.store.rangeLastREC), p_.store.recordCount());
    for (int64_t r = first; r <= last && end == LayoutPageEnd::Done; ++r) {
      setILBfromRec(r);
      end = printLayoutPage(p_, printer, L, items, itemText, addText, layPrinting_);
      if (end == LayoutPageEnd::Done && !printer.newPage()) end = LayoutPageEnd::PrinterFailed;
    }
  } else {
    end = printLayoutPage(p_, printer, L, items, itemText, addText, layPrinting_);
  }
  if (end == LayoutPageEnd::Done && !printer.endDoc()) end = LayoutPageEnd::PrinterFailed;
  // The cancel has killed the job and said so.
  if (end == LayoutPageEnd::PrinterFailed) reportPrinterError(p_);
  layPrinting_ = false;
}

// While printing it kills the job and leaves the designer open; otherwise it closes it. Leaving
// from a run therefore takes two calls.
void frmLAYOUT::cancel() {
  if (!loaded_) return;
  if (layPrinting_) {
    layPrinting_ = false;
    printerOf(p_).killDoc();
    p_.msgOK(QStringLiteral("プリンタジョブを取り消しました"), QStringLiteral("確認"));
    return;
  }
  unload();
}

void frmLAYOUT::showRec() {
  Label9->setText(QString::number(layShowRec));
  setILBfromRec(layShowRec);
}

// Steps back one record; at the first it beeps, restores the number and shows the same record
// again. Command4_Click does likewise at the last.
void frmLAYOUT::Command3_Click() {
  if (--layShowRec < 1) {
    beep();
    ++layShowRec;
  }
  showRec();
}

void frmLAYOUT::Command4_Click() {
  if (++layShowRec > p_.store.recordCount()) {
    beep();
    --layShowRec;
  }
  showRec();
}

// Back to the main window's current record. The number box is left empty, which tells this state
// from stepping to a record by hand.
void frmLAYOUT::Command5_Click() {
  layShowRec = p_.store.curREC;
  setILBfromRec(layShowRec);
  Label9->clear();
}

// Hides the window and its dialogs but destroys nothing; with loaded_ false the next open() goes
// through load() again and picks up a changed data file.
void frmLAYOUT::unload() {
  loaded_ = false;
  for (frmI* d : itemDlg_)
    if (d) d->hide();
  for (frmI* d : addDlg_)
    if (d) d->hide();
  menuSpeech_->unload();
  speaking_->reset();
  hide();
  p_.mainWindow->focusInputBox();
}

void frmLAYOUT::newLayout() {
  cancel();
  open();
}

void frmLAYOUT::mOPEN_Click() {
  PrintLayout& L = layout();
  p_.opMode = OpMode::LAYOUT;
  // Cleared before the chooser, so that a leftover value cannot pass for a choice, and again once
  // read, so that it is not left for the next user of the field.
  p_.dlgResult.clear();
  p_.files->showChooser({});
  const QString chosen = p_.dlgResult;
  p_.dlgResult.clear();
  if (chosen.isEmpty()) return;
  // A failed read leaves the layout in use as it was.
  if (!loadLAY(p_, L, chosen)) return;
  labelDISP(0);
  // Only a name with a bracket becomes the file in use. Any other file lends its layout, and the
  // former name stays, so a later save() still goes to that file or asks for a name.
  if (chosen.contains(QLatin1Char('('))) {
    L.layFileName = chosen;
    Label8->setText(chosen);
  }
}

// Offers the name typed last. The name in use changes only after the file was written, so a failed
// save leaves save() pointing at the former file.
void frmLAYOUT::askName(bool beepOnBlank) {
  PrintLayout& L = layout();
  layName = p_.inputTin(kNamePrompt, kNameTitle, layName);
  if (layName.trimmed().isEmpty()) {
    if (beepOnBlank) beep();
    return;
  }
  if (!saveLAY(p_, L, layName)) return;
  L.layFileName = layoutFileName(layName, p_.store.dataPath);
  Label8->setText(L.layFileName);
}

void frmLAYOUT::saveAs() { askName(true); }

void frmLAYOUT::save() {
  PrintLayout& L = layout();
  if (L.layFileName.isEmpty() || !layoutBelongsTo(L.layFileName, p_.store.dataPath)) return askName(false);
  // The file in use is written again under its own name.
  QString name = L.layFileName;
  // saveLAY takes the bare name, as in askName(), so the ending is cut off first. Its length is
  // that of the file name made from an empty name: an ending of 10 characters leaves 4 of a
  // 14-character name. layoutBelongsTo above has made sure that the ending is this data file's.
  name.chop(static_cast<int>(layoutFileName(QString(), p_.store.dataPath).size()));
  saveLAY(p_, L, name);
}

// Returns true when the key was used. Keys go through click(), so they act exactly as the buttons
// do; with Shift, Ctrl or Alt held they are left to others.
bool frmLAYOUT::keyPress(QKeyEvent* e) {
  const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods != Qt::NoModifier) return false;
  switch (e->key()) {
    case Qt::Key_PageDown:
      Command4->click();
      return true;
    case Qt::Key_PageUp:
      Command3->click();
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      Command5->click();
      return true;
    case Qt::Key_Escape:
      Command2->click();
      return true;
    default:
      return false;
  }
}

// The event is refused because the window is hidden and reused and not closed by Qt; cancel() does
// the closing through unload().
void frmLAYOUT::closeEvent(QCloseEvent* e) {
  e->ignore();
  // The close box closes; a run in progress stops first.
  if (layPrinting_) cancel();
  cancel();
}

}  // namespace vok
