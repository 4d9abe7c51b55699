// The postal dictionary reader on the small fixture dictionary, and the
// installed dictionary where the system has it.
#include <gtest/gtest.h>

#include <QFile>

#include "postal_fixture.h"

namespace vok::test {
namespace {

TEST(PostalDictionary, ReadsTheFixture) {
  UsePostalFixture fixture;
  const PostalDictionary* d = postalDictionary();
  ASSERT_NE(d, nullptr);
  struct Case {
    const char* code;
    const char16_t* address;  // nullptr: none
  } cases[] = {
      {"1000001", u"東京都千代田区千代田"},       // decoded from EUC-JIS-2004
      {"1234567", u"神奈川県横浜市中区山下町"},   // the later entry of the same code does not replace it
      {"5300001", u"大阪府大阪市北区梅田"},       // the first of two candidates
      {"7654321", nullptr},                       // no candidate list
      {"7654322", nullptr},                       // an empty candidate
      {"7777777", nullptr},                       // a candidate that does not decode
      {"0123456", nullptr},                       // "123456 /六桁/" is no seven-digit entry
      {"123456", nullptr},
      {"12345678", nullptr},
      {"123-4567", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto a = d->lookup(c.code);
    if (c.address) {
      ASSERT_TRUE(a.has_value());
      EXPECT_EQ(*a, QString::fromUtf16(c.address));
    } else {
      EXPECT_FALSE(a.has_value());
    }
  }
  // Comment lines are no entries: only the well-formed codes counted.
  EXPECT_EQ(d->size(), 6u);
}

TEST(PostalDictionary, CrLfLinesAndAMissingFile) {
  const PostalDictionary d = PostalDictionary::parse(";; c\r\n1500001 /abc/def/\r\n1500002 /x/");
  EXPECT_EQ(d.lookup("1500001").value_or(QString()), QStringLiteral("abc"));
  EXPECT_EQ(d.lookup("1500002").value_or(QString()), QStringLiteral("x"));
  setPostalDictionaryPath(QStringLiteral("/nonexistent/SKK-JISYO.zipcode"));
  EXPECT_EQ(postalDictionary(), nullptr);
  setPostalDictionaryPath(QString());
  EXPECT_EQ(postalDictionaryPath(), installedPostalDictionaryPath());
}

TEST(PostalDictionary, InstalledOneLoads) {
  if (!QFile::exists(installedPostalDictionaryPath())) GTEST_SKIP() << "skkdic-extra is not installed";
  setPostalDictionaryPath(QString());
  const PostalDictionary* d = postalDictionary();
  ASSERT_NE(d, nullptr);
  EXPECT_GT(d->size(), 0u);
}

}  // namespace
}  // namespace vok::test
