#pragma once
// An analysis-of-variance window of type W over a data file: the main
// window's redisplays recorded, a fixed clock for the block's head.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "platform/Clock.h"
#include "speech/TextViewer.h"
#include "stats/frmOUTF.h"
#include "store/restructure_fixture.h"

namespace vok::test {

template <class W>
class AnovaWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  RecordingMainWindow* main = nullptr;
  W* w = nullptr;

  // A new document of the given item widths and records, the window shown.
  void open(std::vector<int> widths, const std::vector<std::vector<std::string>>& recs) {
    close();
    d = std::make_unique<Doc>(std::move(widths), recs);
    main = install(d->p.mainWindow, std::make_unique<RecordingMainWindow>(d->p));
    w = W::instance(d->p);
    w->showWindow();
    fakeOutside(d->p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  }
  void close() {
    if (d) {
      delete W::existing(d->p);
      delete frmOUTF::existing(d->p);
      if (frmHelp* h = frmHelp::loaded(d->p)) h->unload();
    }
  }
  void TearDown() override { close(); }
  void mark(int64_t r1, int64_t r2, int i1, int i2) {
    RecordStore& s = d->p.store;
    s.rangeMode = 1;
    s.rangeFirstREC = r1;
    s.rangeLastREC = r2;
    s.rangeFirstItem = i1;
    s.rangeLastItem = i2;
  }
  QString cell(int r, int c) const { return w->Grid1->item(r, c) ? w->Grid1->item(r, c)->text() : QString(); }
  QString app() const { return d->p.appDir + QStringLiteral("KEKKA.TXT"); }

  // Runs `run` while another run holds the results file's block: at the
  // first turn of the event loop in the wait for it the window manager
  // closes the window (through the event loop, as its close comes), at the
  // next the other run lets go. Returns the window as it stands after.
  QPointer<W> closedFromOutsideWhileWaitingForTheBlock(const std::function<void()>& run) {
    int other = ::open(QFile::encodeName(app()).constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    QPointer<W> kept(w);
    bool closing = false;
    d->events->step = [&] {
      if (!closing) {
        closing = true;
        QTimer::singleShot(0, w, [this] {
          QCloseEvent e;
          QCoreApplication::sendEvent(w->windowHandle(), &e);
        });
      } else if (other >= 0) {
        ::close(other);
        other = -1;
      }
      QCoreApplication::processEvents();
    };
    run();
    d->events->step = nullptr;
    if (other >= 0) ::close(other);
    return kept;
  }
};

}  // namespace vok::test
