#pragma once
// The small postal dictionary of the tests (tests/fixtures/postal.zipcode),
// made the program's dictionary for the lifetime of the fixture.
#include <QFileInfo>
#include <QString>

#include "platform/PostalDictionary.h"

namespace vok::test {

inline QString postalFixture() {
  // Found from the checkout's resources, not from the path the compiler was
  // given (a compiler cache may give it relative to the build).
  return QFileInfo(QStringLiteral(VOK_RESOURCE_DIR "/../tests/fixtures/postal.zipcode")).absoluteFilePath();
}

struct UsePostalFixture {
  UsePostalFixture() { setPostalDictionaryPath(postalFixture()); }
  ~UsePostalFixture() { setPostalDictionaryPath(QString()); }
};

}  // namespace vok::test
