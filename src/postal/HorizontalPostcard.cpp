/*
 * Checks the postcard boxes, turns a record into positioned texts for the horizontal card and runs
 * the printing. The run itself does not know the orientation: it reads a record, asks the layout
 * function it was given for the texts and prints them, so the vertical window uses it too. The
 * boxes have to pass their check before the run, which takes their numbers as they come. Font and
 * scale of the printer are changed for the run and put back however it ends.
 */
#include "postal/HorizontalPostcard.h"

#include <algorithm>
#include <cmath>

#include "app/OpMode.h"
#include "printing/PrintingState.h"
#include "printing/SearchPrint.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");

// A number typed into a box, as a whole number the way the run uses it.
int64_t wholeOf(const QString& text) { return static_cast<int64_t>(std::nearbyint(Val(text))); }

}  // namespace

// Both limits are allowed values. The number is compared unrounded, so 200.4 fails an upper limit
// of 200.
bool boxWithin(const QString& text, double low, double high) {
  const double v = Val(text);
  return v >= low && v <= high;
}

bool nextRecordValid(const Program& p, const QString& text9) {
  const RecordStore& s = p.store;
  double first = 1, last = static_cast<double>(s.recordCount());
  // In this mode only the chosen range counts, and its ends may be stored in either order: 20 and
  // 5 allow 5 to 20. Otherwise an empty file gives 1 to 0, which no number meets.
  if (s.rangeMode == 2) {
    first = static_cast<double>(std::min(s.rangeFirstREC, s.rangeLastREC));
    last = static_cast<double>(std::max(s.rangeFirstREC, s.rangeLastREC));
  }
  return boxWithin(text9, first, last);
}

QString normalSenderZip(const QString& zip) {
  // Converted before the hyphens are removed, so that a "-" produced by the conversion goes as
  // well.
  QString z = toHankaku(trimHalfBlanks(zip));
  z.remove(u'-');
  return z;
}

// Returns the first box that fails, in the order tested, or None. It also changes b: the sender
// ZIP is replaced by its normal form, which the layout later splits into digits.
HagakiBox checkHagakiBoxes(const Program& p, HagakiBoxes& b) {
  const RecordStore& s = p.store;
  const int items = s.layout.itemCount;
  const HagakiBox itemBoxes[] = {HagakiBox::Text5, HagakiBox::Text6, HagakiBox::Text7, HagakiBox::Text8};
  // The index into b.text is the number of the box, so k = 7 answers for Text7. Item 0 is allowed.
  for (int k = 5; k <= 8; ++k)
    if (!boxWithin(b.text[k], 0, items)) return itemBoxes[k - 5];
  if (!boxWithin(b.text[1], 50, 200)) return HagakiBox::Text1;
  if (!boxWithin(b.text[2], -10, 100)) return HagakiBox::Text2;
  if (!boxWithin(b.text[3], -10, 100)) return HagakiBox::Text3;
  if (!boxWithin(b.text[4], -10, 30)) return HagakiBox::Text4;
  b.senderZip = normalSenderZip(b.senderZip);
  // Only too many characters are refused; a short or empty ZIP passes.
  if (b.senderZip.size() > 7) return HagakiBox::SenderZip;
  if (!nextRecordValid(p, b.text[9])) return HagakiBox::Text9;
  return HagakiBox::None;
}

QString hagakiFont(const QString& comboText) {
  return comboText == QStringLiteral("既定") ? QStringLiteral("ＭＳ Ｐ明朝") : comboText;
}

std::vector<CardText> horizontalCard(const HagakiBoxes& b, const CardAddressee& to) {
  std::vector<CardText> card;
  // Empty texts are left out, and since each line has its own fixed position, the others do not
  // move up.
  auto add = [&card](double x, double y, const QString& text, const QString& font, double size) {
    if (!text.isEmpty()) card.push_back({x, y, text, font, size});
  };
  const double destTop = Val(b.text[2]), destLeft = Val(b.text[3]);
  const double senderTop = Val(b.text[1]), senderLeft = Val(b.text[4]);
  const QString digits = postcardDigits(to.zip).left(7);
  for (int i = 0; i < digits.size(); ++i)
    add(postcardDigitX(destLeft, i), postcardDigitY(destTop), digits.mid(i, 1), kGothic, 15);
  const QString font = hagakiFont(b.font);
  add(25, 55, to.address.line2, font, 11);
  add(25, 59.5, to.address.line3, font, 11);
  add(25, 73.5, to.nameLine, font, 15);
  // The sender's lines go up from the top of the ZIP in steps of 4 mm: a top of 132 puts them at
  // 116, 120, 124 and 128.
  add(senderLeft, senderTop - 16, b.sender1, font, 10);
  add(senderLeft, senderTop - 12, b.sender2, font, 10);
  add(senderLeft, senderTop - 8, b.sender3, font, 10);
  add(senderLeft, senderTop - 4, b.senderName, font, 10);
  addSenderZip(b, card);
  return card;
}

void addSenderZip(const HagakiBoxes& b, std::vector<CardText>& card) {
  const double top = Val(b.text[1]), left = Val(b.text[4]);
  const QString zip = b.senderZip.left(7);
  for (int i = 0; i < zip.size(); ++i)
    card.push_back({left + 0.5 + 4 * i + (i >= 4 ? 0.6 : 0), top + 3.1, zip.mid(i, 1), kGothic, 12});
}

PostcardRunEnd runHorizontalPostcards(Program& p, const HagakiBoxes& b,
                                      const std::function<void(const QString&)>& setNext) {
  return runPostcards(p, b, [&b](const CardAddressee& to) { return horizontalCard(b, to); }, setNext);
}

// Prints from the record in Text9 to printLastREC, one document per card, and tells how it ended.
// setNext gets the number of the following record after each card that counts as done.
PostcardRunEnd runPostcards(Program& p, const HagakiBoxes& b, const CardLayout& layout,
                            const std::function<void(const QString&)>& setNext) {
  if (p.msgOKCAN(QStringLiteral("①プリンタの用紙設定をはがきに設定して②はがきをプリンタにセットしてください"),
                 QStringLiteral("確認")) != 1)
    return PostcardRunEnd::NotStarted;
  if (!checkPrinter(p)) return PostcardRunEnd::NotStarted;
  Printer& pr = printerOf(p);
  // Kept before anything is changed; the returns above this point need no restoring.
  const PrintFont keptFont = pr.font();
  const PrintScale keptScale = pr.scaleMode();
  pr.setScaleMode(PrintScale::Millimetres);
  const bool oneCard = b.oneCard;
  p.opMode = OpMode::labelp;
  p.processEvents();
  showProgress(p, QStringLiteral("ラベル印刷中。中止の際はＥＳＣを－－－"));

  auto restore = [&] {
    closeProgress(p);
    pr.setScaleMode(keptScale);
    pr.setFontName(keptFont.name);
    pr.setFontSize(keptFont.size);
  };
  auto failed = [&] {
    reportPrinterError(p);
    restore();
    return PostcardRunEnd::PrinterFailed;
  };
  // Common way out after the start. A failing endDoc turns whatever end was asked for into
  // PrinterFailed, and the closing message comes only after the printer is restored.
  auto finish = [&](PostcardRunEnd end, bool endDoc) {
    if (endDoc && !pr.endDoc()) return failed();
    restore();
    if (end == PostcardRunEnd::Finished || end == PostcardRunEnd::LongAddressCancelled)
      p.msgOK(QStringLiteral("印刷終了しました"), QStringLiteral("印刷終わり"));
    return end;
  };

  // Rounded to whole numbers, halves to even, so "2.5" is item 2. A value within whole limits
  // cannot leave them by rounding.
  const int zipItem = static_cast<int>(wholeOf(b.text[5]));
  const int nameItem = static_cast<int>(wholeOf(b.text[6]));
  const int addressItem = static_cast<int>(wholeOf(b.text[7]));
  const int honorificItem = static_cast<int>(wholeOf(b.text[8]));
  const QString position = QStringLiteral("印字位置は正しいですか？ＯＫﾎﾞﾀﾝで続行、ｷｬﾝｾﾙで再指定です");
  int64_t r = wholeOf(b.text[9]);
  while (r <= b.printLastREC) {
    // A file that became shorter since the window opened has no card left
    // to print: another record's address must not go out instead.
    if (r < 1 || r > p.store.recordCount()) break;
    // Loaded first, because the getItem1 calls below name only an item and take it from this
    // buffer.
    p.store.recBuf(0) = getREC(p, r);
    CardAddressee to;
    to.zip = getItem1(p, zipItem);
    const QString address = trimHalfBlanks(getItem1(p, addressItem));
    to.address = splitAddress(address);
    if (to.address.longSplit) {
      const QString question = longAddressQuestion(r, address);
      talkActive(p, p.talkKuten + question);
      // Nothing of this card has been sent yet and the cards before it are finished, so no
      // document has to be ended.
      if (p.msgYNC(question, QString()) == 2) return finish(PostcardRunEnd::LongAddressCancelled, false);
    }
    to.name = trimHalfBlanks(getItem1(p, nameItem));
    to.honorific = trimHalfBlanks(getItem1(p, honorificItem));
    to.nameLine = labelNameLine(to.name, to.honorific);
    for (const CardText& t : layout(to)) {
      pr.setFontName(t.font);
      pr.setFontSize(t.size);
      pr.setCurrentX(t.x);
      pr.setCurrentY(t.y);
      if (!pr.print(t.text)) return failed();
    }
    // Ended for each card, so that it comes out of the printer before the question about its
    // position.
    if (!pr.endDoc()) return failed();
    if (r == b.printFirstREC || oneCard) {
      talkActive(p, p.talkKuten + position + QStringLiteral("｡") + QStringLiteral("印字続き、印字位置の確認"));
      // Cancelling leaves the next record number as it was, so the same card can be printed again
      // after the positions are corrected.
      if (p.msgOKCAN(position, QStringLiteral("続行確認")) != 1) return finish(PostcardRunEnd::PositionCancelled, true);
      if (oneCard) {
        setNext(numText(static_cast<long long>(++r)));
        // After record 5 of a run that ends at 5, r is 6 and the run is Finished; with a last
        // record of 8 it is NextCard, and the next start goes on at 6.
        return finish(r > b.printLastREC ? PostcardRunEnd::Finished : PostcardRunEnd::NextCard, true);
      }
    }
    setNext(numText(static_cast<long long>(++r)));
  }
  return finish(PostcardRunEnd::Finished, true);
}

}  // namespace vok
