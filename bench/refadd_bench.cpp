// Adds a generated reference file whose only record holding the main cell's
// text is its last one, up to its window being filled (layout read, file
// opened, first record found, grid built on it), and compares the time with
// `grep -F -n -m1` for the same text on the same file in the same run.
//   refadd_bench [records (1000000)]
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Program.h"
#include "editing/frmREF.h"
#include "files/Chooser.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "restructure_bench_common.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// It must differ from every "text" plus number that fills the other records, fit the 20 bytes of
// its item, and hold no single quote, as it is quoted that way in the grep command.
const std::string kNeedle = "NEEDLE-LAST";

// Records of 256 bytes: a number (8), a Shift-JIS name (20), a text (20).
bool writeRecords(const std::string& path, int64_t records, bool needleLast) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string name = "\x8e\x81\x96\xbc\x83\x65\x83\x58\x83\x67";  // 氏名テスト
  std::string chunk, rec;
  for (int64_t n = 1; n <= records; ++n) {
    // Blanking the whole record first clears what the previous one left and pads each item to its
    // width.
    rec.assign(256, ' ');
    const std::string num = std::to_string(n);
    rec.replace(0, num.size(), num);
    rec.replace(8, name.size(), name);
    // With one record and needleLast set, that record is the last one too, so the main file gets
    // the text in its only record.
    const std::string text = needleLast && n == records ? kNeedle : "text" + num;
    rec.replace(28, text.size(), text);
    // The line end takes the last two of the 256 bytes, so each record is also one line for grep.
    rec[254] = '\r';
    rec[255] = '\n';
    chunk += rec;
    // Writes go out in pieces of 4 MiB, which is 16,384 records; the remainder is written after
    // the loop.
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  // A stream that failed to open or to write stays failed, so this one test covers the earlier
  // writes as well.
  return static_cast<bool>(out.flush());
}

vok::ItemLayout layout() {
  vok::ItemLayout L;
  // The count is the highest item number, with items numbered from 0, so 2 means three items.
  // Their widths put them at bytes 0, 8 and 28, where writeRecords places its texts.
  L.itemCount = 2;
  const int widths[] = {8, 20, 20};
  for (int i = 0; i < 3; ++i) {
    L.itemWidth[static_cast<size_t>(i)] = widths[i];
    L.itemName[static_cast<size_t>(i)] = QStringLiteral("item%1").arg(i);
    L.itemLR[static_cast<size_t>(i)] = QStringLiteral("L");
  }
  // The starts follow from the widths, so this has to come after the loop.
  L.computeStarts();
  return L;
}

double timeGrep(const std::string& path) {
  // The search stops at the first match, and as that is in the last record, grep has to read the
  // whole file.
  const std::string cmd = "grep -F -n -m1 '" + kNeedle + "' '" + path + "' > /dev/null";
  auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "grep found nothing\n");
    std::exit(1);
  }
  return secondsSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this when the application object is built, so it is set before that. A platform
  // already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  if (records < 1) {
    std::fprintf(stderr, "usage: refadd_bench [records]\n");
    return 2;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("refadd_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string mainPath = (dir / "main.txt").string(), refPath = (dir / "ref.txt").string();
  const vok::ItemLayout L = layout();
  auto t0 = std::chrono::steady_clock::now();
  // Both files get the same layout. The main one has a single record, holding the text that the
  // reference file has only at its end.
  if (!writeRecords(mainPath, 1, true) || !writeRecords(refPath, records, true) ||
      !vok::writeLayoutTo(vok::kFileName(QString::fromStdString(mainPath)), QStringLiteral("memo"), L, 2) ||
      !vok::writeLayoutTo(vok::kFileName(QString::fromStdString(refPath)), QStringLiteral("memo"), L, 2)) {
    std::fprintf(stderr, "cannot write the files in %s\n", dir.c_str());
    return 1;
  }
  std::printf("generated %lld records of 256 bytes (%.1f MB) in %.2f s: %s\n", static_cast<long long>(records),
              static_cast<double>(records) * 256 / 1e6, secondsSince(t0), refPath.c_str());

  // The document, its cursor on the cell that holds the text.
  vok::Program p;
  p.store.dataPath = QString::fromStdString(mainPath);
  if (!vok::readKfile(p, p.store.dataPath) || !vok::openDataFileSteps(p)) {
    std::fprintf(stderr, "cannot open the document\n");
    return 1;
  }
  // Item 2 is the third one, the text, so the cursor stands on the text to be looked up.
  p.store.curREC = 1;
  p.store.curItem = 2;

  // Warm the page cache as grep will find it.
  timeGrep(refPath);
  std::vector<double> ours;
  int64_t start = 0;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    // Each run starts with no reference file held, so that the add does the full work again
    // instead of meeting the one from the run before.
    for (auto& s : p.refs.slot) s.reset();
    p.refs.refCount = 1;
    t0 = std::chrono::steady_clock::now();
    if (vok::refFileacs(p, QString::fromStdString(refPath)) != vok::RefResult::Added) {
      std::fprintf(stderr, "the reference file was refused\n");
      return 1;
    }
    auto* w = new vok::frmREF(p, 1);
    w->loadRefFiles();
    w->show();
    // Handles the events that showing the window has queued, so that they fall inside the measured
    // time.
    QApplication::processEvents();
    ours.push_back(secondsSince(t0));
    // Read before the window is deleted; the deletion itself is not timed.
    start = w->view().recNo;
    delete w;
  }
  std::vector<double> grep;
  for (int run = 0; run < bench::kMinRuns; ++run) grep.push_back(timeGrep(refPath));
  std::printf("the window opened on record %lld\n\n", static_cast<long long>(start));
  bench::compare("reference file added, window filled (grep)", "add up to the filled window:", ours,
                 "grep -F -n -m1 TEXT FILE:", grep, 1.5);
  std::filesystem::remove_all(dir);
  // Success means the last window stood on the last record, number 1000000 by default, the only
  // one with the text.
  return start == records ? 0 : 1;
}
