#pragma once
// A program with a small data file open and fixed sheet metrics (one byte
// 90 twips, one row 180 twips), for the sheet drawing and the sheet window.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/WindowOf.h"
#include "TestSupport.h"
#include "mainwindow/MainWindowEvents.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "editing/frmMSSG.h"
#include "views/frmHANI.h"
#include "views/frmSHEET.h"

namespace vok::test {

struct Col {
  const char* name;
  const char* lr;
  int width;
};

class SheetTest : public ::testing::Test {
 protected:
  TestProgram tp;
  Program& p = tp.p;
  QString dataPath;

  void SetUp() override {
    resetBeepCount();
    installMainWindowEvents(p);
    p.charW = 90;
    p.rowH = 180;
  }
  void TearDown() override {
    delete existingWindow<frmHANI>(p);
    delete existingWindow<frmMSSG>(p);
    delete existingWindow<frmSHEET>(p);
    p.store.file1.close();
  }

  // Writes a layout and records (each a list of item texts in UTF-8) and
  // opens the file as the document, cursor on record 1, item 0.
  void openFile(const std::vector<Col>& cols, const std::vector<std::vector<const char*>>& records,
                const char* name = "d.txt") {
    ItemLayout L;
    L.itemCount = static_cast<int>(cols.size()) - 1;
    for (size_t i = 0; i < cols.size(); ++i) {
      L.itemName[i] = QString::fromUtf8(cols[i].name);
      L.itemLR[i] = QString::fromUtf8(cols[i].lr);
      L.itemWidth[i] = cols[i].width;
    }
    L.computeStarts();
    dataPath = tp.path(QString::fromUtf8(name));
    std::string bytes;
    for (const auto& r : records) {
      std::vector<std::string> items;
      for (const char* t : r) items.push_back(sj(t));
      bytes += recordBytes(L, items);
    }
    writeDataFile(dataPath, L, bytes);
    p.store.dataPath = dataPath;
    ASSERT_TRUE(readKfile(p, dataPath));
    ASSERT_TRUE(openDataFileSteps(p));
  }

  // Records as numbered rows: item 0 the number, item 1 "r<n>".
  static std::vector<std::vector<const char*>> numbered(int n) {
    static std::vector<std::string> keep;
    keep.clear();
    keep.reserve(static_cast<size_t>(2 * n));
    std::vector<std::vector<const char*>> out;
    for (int i = 1; i <= n; ++i) {
      keep.push_back(std::to_string(i));
      keep.push_back("r" + std::to_string(i));
    }
    for (int i = 0; i < n; ++i) out.push_back({keep[static_cast<size_t>(2 * i)].c_str(), keep[static_cast<size_t>(2 * i + 1)].c_str()});
    return out;
  }

  void moveCursor(int64_t rec, int item) {
    saveREC(p);
    p.store.curREC = rec;
    p.store.curItem = item;
    loadWIN(p, rec);
  }
};

}  // namespace vok::test
