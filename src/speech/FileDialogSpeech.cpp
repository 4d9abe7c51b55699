#include "speech/FileDialogSpeech.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <utility>

#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// The label that names a control, as seen, without its colon; else the
// name the program gave it.
QString labelOf(const QWidget* w) {
  static const std::pair<const char*, const char*> labels[] = {
      {"fileNameEdit", "fileNameLabel"}, {"fileTypeCombo", "fileTypeLabel"}, {"lookInCombo", "lookInLabel"}};
  const QLabel* label = nullptr;
  for (const auto& [control, name] : labels)
    if (w->objectName() == QLatin1String(control)) label = w->window()->findChild<QLabel*>(QLatin1String(name));
  if (!label) return w->accessibleName();
  QString t = shownCaption(label->text()).trimmed();
  if (t.endsWith(u':')) t.chop(1);
  return t;
}

// A combo box's choice as seen; a file type without the patterns the
// dialog adds for its own matching ("*.[tT][xX][tT]" is no word).
QString choiceOf(const QComboBox* c) {
  QString t = c->currentText();
  if (c->objectName() == QLatin1String("fileTypeCombo") && t.endsWith(u')')) {
    const qsizetype open = t.lastIndexOf(QStringLiteral(" ("));
    if (open > 0) t.truncate(open);
  }
  return t;
}

// The current entry of a list, a folder said as one.
QString entryOf(const Program& p, const QAbstractItemView* v) {
  const QModelIndex i = v->currentIndex();
  if (!i.isValid()) return QString();
  const QModelIndex first = i.siblingAtColumn(0);
  QString name = first.data().toString();
  const QVariant path = first.data(QFileSystemModel::FilePathRole);
  if (path.typeId() == QMetaType::QString && QFileInfo(path.toString()).isDir())
    name += p.talkTouten + QStringLiteral("フォルダ");
  return name;
}

bool isFileList(const QWidget* w) {
  return w->objectName() == QLatin1String("treeView") || w->objectName() == QLatin1String("listView");
}

// A control of the dialog in words, beginning with a pause; "" for one that
// is none of these (the speaking helper's own description says it).
QString controlWords(const Program& p, QWidget* w) {
  if (!w) return QString();
  // Label (when it has one), what it holds (when it holds anything) and kind.
  auto named = [&p](const QString& label, const QString& value, const QString& kind) {
    QString out;
    if (!label.isEmpty()) out += p.talkTouten + label;
    if (!value.isEmpty()) out += p.talkTouten + p.talkMark[2] + value;
    return out + p.talkTouten + kind;
  };
  if (auto* e = qobject_cast<QLineEdit*>(w))
    return named(labelOf(w), e->text(), kTextBoxWord);
  if (auto* c = qobject_cast<QComboBox*>(w))
    return named(labelOf(w), choiceOf(c), QStringLiteral("ｺﾝﾎﾞﾎﾞｯｸｽ"));
  // The file list's kind names it; the list of places has only its name.
  if (auto* v = qobject_cast<QAbstractItemView*>(w))
    return named(isFileList(w) ? QString() : labelOf(w), entryOf(p, v),
                 isFileList(w) ? QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ") : QStringLiteral("ﾘｽﾄﾎﾞｯｸｽ"));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // A picture-only button is read by its tip, as a sighted user reads it.
    const QString caption = b->text().isEmpty() ? b->toolTip() : shownCaption(b->text());
    return p.talkTouten + caption + kButtonWord;
  }
  return QString();
}

}  // namespace

void speakFileDialog(Program& p, QDialog* dialog) {
  auto* s = new SpeakingWindow(p, dialog);
  s->openingNamesFocus = true;
  const QString heading = dialog->windowTitle();
  s->firstActivation = [&p, dialog, heading, s] {
    // What the command that opened the dialog said is heard out first.
    s->sayPlace([&p, dialog, heading] {
      if (talkGuard(p)) talkMain(p, p.talkKuten + heading + controlWords(p, dialog->focusWidget()));
    });
  };
  // A list entered by Tab takes its current entry only as its own focus
  // handling runs: it is read once that is done, and its move is not read
  // on its own.
  auto entering = std::make_shared<bool>(false);
  s->focused = [&p, s, entering](QWidget* w) {
    if (qobject_cast<QAbstractItemView*>(w)) {
      *entering = true;
      QTimer::singleShot(0, s, [&p, entering, c = QPointer<QWidget>(w)] {
        *entering = false;
        if (!c || !c->hasFocus()) return;
        if (talkGuard(p)) talkMain(p, controlWords(p, c));
      });
      return;
    }
    const QString said = controlWords(p, w);
    if (!said.isEmpty() && talkGuard(p)) talkMain(p, said);
  };
  s->describeWindow = [&p, dialog, heading] {
    if (!talkGuard(p)) return;
    QString folder;
    if (auto* d = qobject_cast<QFileDialog*>(dialog)) folder = QDir::toNativeSeparators(d->directory().absolutePath());
    talkMain(p, p.talkKuten + heading + p.talkKuten + QStringLiteral("ファイルの場所") + p.talkMark[2] + folder);
  };
  s->describeControl = [&p, heading](QWidget* w) {
    if (talkGuard(p)) talkMain(p, p.talkKuten + heading + controlWords(p, w));
  };

  // The file list's entry as the arrows move it; the boxes' choice as the
  // arrows change it.
  for (QAbstractItemView* v : dialog->findChildren<QAbstractItemView*>()) {
    if (v->window() != dialog || !v->selectionModel()) continue;
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentChanged, s, [&p, v, entering] {
      if (v->hasFocus() && !*entering && talkGuard(p)) talkMain(p, entryOf(p, v));
    });
  }
  for (QComboBox* c : dialog->findChildren<QComboBox*>())
    QObject::connect(c, &QComboBox::currentIndexChanged, s, [&p, c] {
      if (c->hasFocus() && talkGuard(p)) talkMain(p, choiceOf(c));
    });

  // Typing in the file name box is read as in the program's other file
  // name boxes: what changed, a single character by its reading; the caret
  // keys as in every one-line box.
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    struct Texts {
      QString now, before;
      int selStart = 0, selLength = 0;  // the selection as the key went down
    };
    auto texts = std::make_shared<Texts>(Texts{name->text(), name->text()});
    auto follow = [texts](const QString& t) {
      if (t == texts->now) return;
      texts->before = texts->now;
      texts->now = t;
    };
    QObject::connect(name, &QLineEdit::textChanged, s, follow);
    QObject::connect(name, &QLineEdit::textEdited, s, [&p, texts, follow](const QString& t) {
      // Whichever of the two signals comes first, the text before the edit.
      const QString old = texts->now == t ? texts->before : texts->now;
      follow(t);
      const int start = texts->selStart, length = texts->selLength;
      texts->selLength = 0;
      if (p.noChangeTalk == 1) return;
      const QString said = typedText(old, start, length, t);
      if (!said.isEmpty()) talkTimed(p, p.talkMark[5] + said);
    });
    // The selection as a key goes down: a letter typed over it is heard as
    // the letter, not as the selection erased.
    s->keyPress = [name, texts](QWidget* w, QKeyEvent*) {
      if (w == name) {
        texts->selStart = name->hasSelectedText() ? name->selectionStart() : name->cursorPosition();
        texts->selLength = static_cast<int>(name->selectedText().size());
      }
      return false;
    };
    s->keyRelease = [&p, name](QWidget* w, QKeyEvent* k) {
      if (w != name || !name->hasFocus() || isDescribeKey(k)) return;
      talkCursor(p, name, vbKeyCode(k), vbShift(k), QString());
    };
  }

  // The completion list under the name box: its entry as the arrows move
  // through it.
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); name && name->completer())
    QObject::connect(name->completer(), qOverload<const QString&>(&QCompleter::highlighted), s,
                     [&p](const QString& entry) {
                       if (talkGuard(p)) talkMain(p, entry);
                     });

  // Esc, the cancel button and the close box: said as the dialog goes, before
  // the window the user is back in.
  s->closing = [&p, dialog] {
    if (dialog->result() == QDialog::Rejected) talkMain(p, QStringLiteral("ｷｬﾝｾﾙしました"));
  };
  s->watchAll();
}

void installFileDialogSpeech(Program& p) {
  p.outside.fileDialogOpening = [&p](QDialog* d) { speakFileDialog(p, d); };
}

}  // namespace vok
