/*
 * Forwards the logic layer's notifications and questions to Form1, so that code holding only a
 * Program can reach the window. Most calls look the window up afresh and do nothing, or answer
 * with an empty string or false, when there is none. Three go through Form1::instance instead and
 * count on getting a window back. No state is kept here beyond the reference to the Program.
 */
#include "mainwindow/MainWindowEvents.h"

#include "app/WindowOf.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Twips.h"

namespace vok {
namespace {

// The view is drawn whether or not the main window exists yet; the rest is
// the main window's, once it is there.
class MainWindowEvents : public MainWindowPort {
 public:
  explicit MainWindowEvents(Program& p) : p_(p) {}
  void statusChanged(int64_t rec, int item, const QString& boxText) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->dispItemInfo(rec, item, boxText);
  }
  void titleChanged() override {
    if (Form1* f = existingWindow<Form1>(p_)) f->setTitle();
  }
  void entrySettingChanged(EntrySetting what) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->showEntrySetting(what);
  }
  void layoutChanged() override {
    if (Form1* f = existingWindow<Form1>(p_)) f->showLayoutLabels();
  }
  void readOnlyChanged(bool readOnly) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->showReadOnlyLabel(readOnly);
  }
  void readingMenuChanged() override {
    if (Form1* f = existingWindow<Form1>(p_)) f->updateSpeekLabel();
  }
  void redisplay(int item) override { dispREC(p_, item); }
  void clearInputBox(bool focus) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->clearInputBox(focus);
  }
  void showBoxText(const QString& text) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->showBoxText(text);
  }
  void typeIntoInputBox(const QString& text) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->typeIntoInputBox(text);
  }
  void fileOpened() override {
    if (Form1* f = existingWindow<Form1>(p_)) f->dispStatus();
  }
  void refreshALL(int keep) override {
    if (Form1* f = existingWindow<Form1>(p_)) f->refreshALL(keep);
  }
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the free function.
  void focusInputBox() override { vok::focusInputBox(p_); }
  QString inputBoxText() const override {
    const Form1* f = existingWindow<Form1>(p_);
    // The box pointer is tested as well as the window, so a window whose box is still null also
    // reads as empty text.
    return f && f->txtinputbox ? f->txtinputbox->text() : QString();
  }
  QString entryItemsLabel() const override {
    const Form1* f = existingWindow<Form1>(p_);
    return f ? f->Label11->text() : QString();
  }
  QString inputLimitLabel() const override {
    const Form1* f = existingWindow<Form1>(p_);
    return f ? f->Label8->text() : QString();
  }
  void toggleAlignment() override {
    // Emits the label's own signal, so the switch runs through whatever is connected to a real
    // click.
    if (Form1* f = existingWindow<Form1>(p_)) Q_EMIT f->Label9->clicked();
  }
  bool endProgram() override {
    Form1* f = existingWindow<Form1>(p_);
    if (f) f->endProgram();
    // Only the pointer's value is compared after the call; the window is not touched again, so the
    // answer holds even if ending the program destroyed it.
    return f != nullptr;
  }
  void showMainWindow() override {
    Form1* f = Form1::instance(p_);
    if (!f->isVisible()) f->show();
  }
  void placeAtStart() override {
    Form1* f = Form1::instance(p_);
    f->move(0, 0);
    f->resize(f->width(), twipsToPx(3100));
  }
  QString itemNumberText() const override {
    const Form1* f = existingWindow<Form1>(p_);
    return f ? f->txtItemnum->text() : QString();
  }
  // Unlike the getter, this does not drop out without a window: the text goes to the one instance
  // supplies.
  void setItemNumberText(const QString& text) override { Form1::instance(p_)->txtItemnum->setText(text); }

 private:
  // Not owned; the Program must outlive this object, which installMainWindowEvents hands to its
  // mainWindow member.
  Program& p_;
};

}  // namespace

void installMainWindowEvents(Program& p) { p.mainWindow.install(std::make_unique<MainWindowEvents>(p)); }

}  // namespace vok
