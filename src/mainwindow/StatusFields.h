#pragma once
// The main window's status fields beside the record and item numbers: the
// item count, the width and the justification fields, the item name box and
// the file memo box. They speak what the user types; the justification,
// the name and the memo take effect when their field is left.
#include <QObject>
#include <QSet>
#include <QString>

#include "app/Program.h"

class QKeyEvent;
class QTextEdit;
class QWidget;

namespace vok {

class Form1;

// The line of a CR LF text that holds the caret (p characters before it),
// with the CR that ends it when it has one.
QString caretLineOf(const QString& crlfText, int p);
// The caret's line of the focused text box ("" when none has the focus).
QString getCLineString();

class StatusFields : public QObject {
 public:
  StatusFields(Program& p, Form1& f);

  // An edit of the name or memo box that is not stored yet is stored for
  // the item and file it was typed for, as leaving the box stores it. The
  // main window's status routine calls it before it rewrites the boxes.
  void storeEdits();
  // The program's own writes of the boxes (silent): the name of item, the
  // file memo. A box whose edit could not be stored yet keeps it.
  void showName(int item);
  void showMemo();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool countOrWidthEvent(QWidget* field, QEvent* e);
  bool justificationEvent(QEvent* e);
  bool boxEvent(QTextEdit* box, QEvent* e);
  void fieldChanged(QWidget* field);
  void boxChanged(QTextEdit* box);
  void boxKeyUp(QTextEdit* box, int key, int shift);
  // The mark typed into the justification field applied; then the focus
  // goes to the input box unless Tab took it elsewhere.
  void applyJustification(bool thenInputBox);
  // Stores the name box's text for the item it shows; false while it must
  // wait (a whole-file operation runs, no file is open).
  bool storeName();
  // Stores the memo box's text (always: when the box is left; otherwise
  // only a changed one); false while it must wait.
  bool storeMemo(bool always);

  Program& p_;
  Form1& f_;
  bool programWrite_ = false;
  bool applying_ = false;
  // What the program last showed in the boxes, and for which file.
  int shownItem_ = -1;
  QString shownName_, shownPath_;
  QString shownMemo_, shownMemoPath_;
  // The box that has the focus, and the keys pressed while it had it (a
  // key released there whose press went to another control is not its).
  QWidget* focused_ = nullptr;
  QSet<int> pressed_;
  int lastPressed_ = 0;
  // A release that belongs to a key pressed in the field; a modifier counts
  // only when it was pressed and released alone.
  bool ownRelease(const QKeyEvent* k);
  QString prevRichText;
  int caretLineBusy = 0;
};

}  // namespace vok
