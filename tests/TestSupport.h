#pragma once
// Small fixtures shared by the tests: a temporary program folder, a Program
// that uses it, and helpers to write and read files byte for byte.
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"

namespace vok::test {

// A Program on its own temporary appDir, with the messages it shows
// collected instead of shown.
struct TestProgram {
  QTemporaryDir dir;
  Program p;
  std::vector<std::pair<QString, QString>> messages;  // (text, title) of msgOK
  TestProgram();
  QString path(const QString& name) const { return dir.path() + "/" + name; }
};

std::string readBytes(const QString& path);
void writeBytes(const QString& path, const std::string& bytes);
// Shift-JIS bytes of a UTF-8 literal.
std::string sj(const char* utf8);

// A layout of the given widths and marks ("L" where none is given), its
// items named item0, item1, ..., with the item starts computed.
ItemLayout makeLayout(const std::vector<int>& widths, const std::vector<const char*>& marks = {});
// Reads the layout file of data and opens data as the current document.
void openDoc(Program& p, const QString& data);

}  // namespace vok::test
