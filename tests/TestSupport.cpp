#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include "platform/Codec.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"

namespace vok::test {

TestProgram::TestProgram() {
  p.appDir = dir.path() + "/";
  p.ui.msgOK = [this](const QString& t, const QString& ti) { messages.emplace_back(t, ti); };
}

std::string readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void writeBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string sj(const char* utf8) { return textToSjis(QString::fromUtf8(utf8)); }

ItemLayout makeLayout(const std::vector<int>& widths, const std::vector<const char*>& marks) {
  ItemLayout L;
  L.itemCount = static_cast<int>(widths.size()) - 1;
  for (size_t i = 0; i < widths.size(); ++i) {
    L.itemWidth[i] = widths[i];
    L.itemName[i] = QStringLiteral("item%1").arg(i);
    L.itemLR[i] = i < marks.size() ? QString::fromUtf8(marks[i]) : QStringLiteral("L");
  }
  L.computeStarts();
  return L;
}

void openDoc(Program& p, const QString& data) {
  QString result;
  readKfile(p, data, result);
  EXPECT_EQ(result, "");
  p.store.dataPath = data;
  EXPECT_TRUE(openDataFileSteps(p));
}

}  // namespace vok::test
