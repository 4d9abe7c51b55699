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
#include "printing/PrintingState.h"

namespace vok::test {

struct PrintDoc : Doc {
  std::shared_ptr<RecordingPrintBackend> rec = std::make_shared<RecordingPrintBackend>();
  std::deque<int> yesNo;  // answers of msgYNC; yes when empty
  std::vector<QString> yesNoAsked;
  std::vector<QString> progressShown;
  int progressClosed = 0;
  std::vector<int> refreshed;  // keep flags of refreshALL
  int events = 0;
  int stopAtEvent = -1;  // the stop button is pressed at this turn (from 1)

  PrintDoc(std::vector<int> widths, std::vector<std::vector<std::string>> records,
           std::vector<const char*> marks = {})
      : Doc(std::move(widths), std::move(records), std::move(marks)) {
    setPrintBackend(p, rec);
    p.charW = 120;
    p.ui.msgYNC = [this](const QString& t, const QString&) {
      yesNoAsked.push_back(t);
      if (yesNo.empty()) return 6;
      int a = yesNo.front();
      yesNo.pop_front();
      return a;
    };
    p.ui.progressShow = [this](const QString& m) { progressShown.push_back(m); };
    p.ui.progressClose = [this] { ++progressClosed; };
    p.ui.refreshALL = [this](int keep) {
      refreshed.push_back(keep);
      p.opMode.clear();
    };
    p.ui.processEvents = [this] {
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

  void printToPdf(const QString& pdf) { setPrintBackend(p, makeQtPrintBackend(pdf)); }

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
