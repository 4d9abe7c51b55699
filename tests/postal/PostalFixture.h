#pragma once
// An address file printing on the recording back end, with the postal
// windows installed: item 1 the name, 2 the postal code, 3 the address,
// 4 the honorific. Speech is on the clipboard route at level 1.
#include <QApplication>
#include <QtTest>
#include <cmath>
#include <string>

#include "../printing/PrintFixture.h"
#include "platform/Clipboard.h"
#include "postal/PostalMenus.h"
#include "postal/FrmHAGAKItate.h"
#include "postal/PostalPort.h"
#include "postal/frmHAGAKI.h"

namespace vok::test {

inline const char* const kLong31 = "大阪府大阪市北区梅田一丁目二番三号四階五号室六七八九十一二三四";  // 31 characters

struct PostalDoc : PrintDoc {
  explicit PostalDoc(std::vector<std::vector<std::string>> recs = {})
      : PrintDoc({4, 20, 8, 90, 6}, recs.empty() ? defaults() : std::move(recs)) {
    installPostalWindows(p);
  }
  ~PostalDoc() {
    delete frmHAGAKI::existing(p);
    delete FrmHAGAKItate::existing(p);
  }
  static std::vector<std::vector<std::string>> defaults() {
    return {{"1", sj("山田太郎"), "123-4567", sj("東京都千代田区 一丁目"), ""},
            {"2", "Smith", "1000001", sj("京都府京都市"), sj("殿")},
            {"3", sj("田中一郎"), "2000002", sj("北海道札幌市"), ""}};
  }

  // The label command's postcard opening with the usual items.
  frmHAGAKI* open() {
    p.postal->showPostcards({2, 1, 3, 4});
    frmHAGAKI* w = frmHAGAKI::existing(p);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    return w;
  }

  // A printed text with its place in millimetres.
  struct At {
    double x, y;
    QString text;
    double size;
    QString font;
  };
  std::vector<At> printedAt(size_t doc) const {
    std::vector<At> out;
    for (const auto* it : textItems(doc))
      out.push_back({it->pos.x() / kTwipsPerMm, it->pos.y() / kTwipsPerMm, it->text, it->font.size, it->font.name});
    return out;
  }
  QStringList docTexts(size_t doc) const { return rec->docs.at(doc).texts(); }
};

inline bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

// A check's case as a test's name: the box and what was typed in it
// ("Text1", "49.9": Text1_49Point9).
inline std::string boxCaseName(const char* box, const char* value) {
  std::string out = std::string(box) + "_";
  if (!*value) return out + "Empty";
  for (const char* c = value; *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return out + "FullWidth";
  for (const char* c = value; *c; ++c) {
    if (*c == '-')
      out += "Minus";
    else if (*c == '.')
      out += "Point";
    else
      out += *c;
  }
  return out;
}

}  // namespace vok::test
