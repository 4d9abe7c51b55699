#pragma once
// An open data file printing on the recording back end (or a PDF file):
// dialogs answered from queues, the progress window and the refreshes
// recorded, and the progress window's stop pressed at a chosen turn of the
// event loop.
#include <gtest/gtest.h>

#include <deque>

#include "../speech/SpeechFixture.h"
#include "../store/restructure_fixture.h"
#include "PdfText.h"
#include "platform/Printer.h"
#include "store/Rewrite.h"
#include "printing/PrintingState.h"

namespace vok::test {

struct PrintDoc : Doc {
  std::shared_ptr<RecordingPrintBackend> rec = std::make_shared<RecordingPrintBackend>();
  std::deque<int>& yesNo = dialogs->yncAnswers;  // answers of msgYNC; yes when empty
  std::vector<QString>& yesNoAsked = dialogs->yncAsked;
  std::vector<QString>& progressShown = progress->shown;
  int& progressClosed = progress->closed;
  // The refreshes' keep flags; a refresh clears opMode as the window's does.
  struct Main : RecordingMainWindow {
    using RecordingMainWindow::RecordingMainWindow;
    void refreshALL(int keep) override {
      RecordingMainWindow::refreshALL(keep);
      p_.opMode.clear();
    }
  };
  std::vector<int>& refreshed = install(p.mainWindow, std::make_unique<Main>(p))->refreshes;
  int events = 0;
  int stopAtEvent = -1;  // the stop button is pressed at this turn (from 1)

  PrintDoc(std::vector<int> widths, std::vector<std::vector<std::string>> records,
           std::vector<const char*> marks = {})
      : Doc(std::move(widths), std::move(records), std::move(marks)) {
    setPrintBackend(p, rec);
    p.charW = 120;
    Doc::events->step = [this] {
      if (++events == stopAtEvent) pressStop();
    };
  }

  // The progress window's stop in the printing modes.
  void pressStop() {
    p.msgVar[0] = 1;
    ++progressClosed;
    p.refreshALL(p.opMode == QLatin1String("labelp") ? 0 : 1);
    endPrintDoc(p);
  }

  void printToPdf(const QString& pdf) { setPrintBackend(p, makeQtPrintBackend(pdf, openWholeFile)); }

  const RecordingPrintBackend::Document& printed(size_t k = 0) const { return *rec->printed().at(k); }
  std::vector<const RecordingPrintBackend::Item*> textItems(size_t doc = 0) const {
    std::vector<const RecordingPrintBackend::Item*> out;
    for (const auto& it : rec->docs.at(doc).items)
      if (it.kind == RecordingPrintBackend::Item::Kind::Text) out.push_back(&it);
    return out;
  }
  QStringList messageTexts() const {
    QStringList out;
    for (const auto& m : messages) out << m.first;
    return out;
  }
};

inline QStringList qsl(std::initializer_list<const char*> l) {
  QStringList out;
  for (const char* s : l) out << QString::fromUtf8(s);
  return out;
}

}  // namespace vok::test
