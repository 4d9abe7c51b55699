#pragma once
// The small postal dictionary of the tests (tests/fixtures/postal.zipcode),
// made the program's dictionary for the lifetime of the fixture.
#include <QFileInfo>
#include <QString>

#include "platform/PostalDictionary.h"

namespace vok::test {

inline QString postalFixture() {
  return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../fixtures/postal.zipcode");
}

struct UsePostalFixture {
  UsePostalFixture() { setPostalDictionaryPath(postalFixture()); }
  ~UsePostalFixture() { setPostalDictionaryPath(QString()); }
};

}  // namespace vok::test
