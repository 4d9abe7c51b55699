#include "printing/AddressLabels.h"
#include "app/OpMode.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "mainwindow/Status.h"
#include "postal/PostalPort.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kNextSheet = QStringLiteral("出力していますが、残りがまだあります、印字位置は正しいですか？ＯＫﾎﾞﾀﾝを叩いて下さい");

// An answer as a number: full-width characters made half-width, then read
// as a decimal number (no number reads 0). Empty: cancelled.
bool answerNumber(const QString& answer, double& v) {
  if (answer.isEmpty()) return false;
  v = Val(toHankaku(answer));
  return true;
}

bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

enum class Ask { Ok, Cancelled };

// Asks until the answer is a number that passes ok (or is cancelled).
template <class Ok>
Ask askNumber(Program& p, const QString& msg, const QString& title, const QString& def, double& v, Ok ok) {
  for (;;) {
    if (!answerNumber(p.inputTin(msg, title, def), v)) return Ask::Cancelled;
    if (ok(v)) return Ask::Ok;
  }
}

}  // namespace

LabelGeometry labelGeometry(const LabelParams& a, double indent) {
  LabelGeometry g;
  g.pageWidth = a.pageWidthMm * 567 / 10;
  g.pageLength = a.pageLengthMm * 567 / 10;
  g.lineH = g.pageLength / (a.down * 11);
  g.indent = indent;
  g.across = std::max(a.across, 1);
  return g;
}

AddressLines splitAddress(const QString& address) {
  const QString a = trimHalfBlanks(address);
  qsizetype p = a.indexOf(u' ');
  if (p < 0) p = a.indexOf(QChar(0x3000));
  AddressLines out;
  if (a.size() > 30 && p < 0) {
    out.line2 = a.left(30);
    out.line3 = a.mid(30);
    out.longSplit = true;
  } else if (p >= 0) {
    out.line2 = a.left(p);
    out.line3 = a.mid(p + 1);
  } else {
    out.line2 = a;
  }
  return out;
}

QString longAddressQuestion(int64_t record, const QString& address) {
  return QStringLiteral("記録") + numText(static_cast<long long>(record)) + u':' + address + u'\r' +
         QStringLiteral("住所が長すぎるので強制的に２行に分割して印字します。分割点をコントロールしたい場合は半角スペースを挿入して下さい.");
}

QString labelNameLine(const QString& name, const QString& honorific) {
  const QString h = trimHalfBlanks(honorific);
  return trimHalfBlanks(name) + (h.isEmpty() ? QStringLiteral("   様") : QStringLiteral("  ") + h);
}

LabelChoice askLabelParams(Program& p, LabelParams& a) {
  const int items = p.store.layout.itemCount;
  const QString itemTitle = QStringLiteral("印字項目番号の指定");
  const QString itemMsg[4] = {
      QStringLiteral("\r住所、宛名で３０字を越す場合は２行にわたり印字されるように、改行箇所にｽﾍﾟｰｽを入れておいて下さい。\r\r宛名"
                     "の項目番号は?"),
      QStringLiteral("ZIPの項目番号は?"),
      QStringLiteral("住所の項目番号は?"),
      QStringLiteral("敬称（殿、御中、先生など、無記入の場合は様で印字されます）の項目番号は?"),
  };
  int* const target[4] = {&a.nameItem, &a.zipItem, &a.addressItem, &a.honorificItem};
  auto validItem = [items](double v) { return whole(v) && v >= 0 && v <= items; };
  for (int k = 0; k < 4;) {
    double v = 0;
    if (askNumber(p, itemMsg[k], itemTitle, QString(), v, validItem) == Ask::Cancelled) {
      if (k == 0) return LabelChoice::Cancelled;
      k = 0;  // all four again
      continue;
    }
    *target[k++] = static_cast<int>(v);
  }

  double v = 0;
  if (askNumber(p, QStringLiteral("よこ,なんまい　の　ラベルシートですか?はがきの場合は0を入力してください。"),
                QStringLiteral("よこラベル数"), QStringLiteral("2"), v,
                [](double x) { return whole(x) && x >= 0 && x < 8; }) == Ask::Cancelled)
    return LabelChoice::Cancelled;
  a.across = static_cast<int>(v);
  if (a.across == 0) return LabelChoice::Postcards;
  if (askNumber(p, QStringLiteral("たて、なんまい　の　ラベルシートですか?"), QStringLiteral("縦ラベル数"),
                QStringLiteral("6"), v, [](double x) { return whole(x) && x > 1 && x < 8; }) == Ask::Cancelled)
    return LabelChoice::Cancelled;
  a.down = static_cast<int>(v);
  if (askNumber(p,
                QStringLiteral("１ﾍﾟｰｼﾞの幅は?(ﾐﾘﾒｰﾄﾙで｡なお､A4用紙は210×297 A3は297×420 B5は182×257 B4は257×364 "
                               "15ｲﾝﾁ連続紙は355×279 10ｲﾝﾁは230×279です)"),
                QStringLiteral("1ﾍﾟｰｼﾞ幅"), QStringLiteral("210"), a.pageWidthMm,
                [](double x) { return x > 1 && x < 382; }) == Ask::Cancelled)
    return LabelChoice::Cancelled;
  if (askNumber(p,
                QStringLiteral("１ﾍﾟｰｼﾞの長さは?(mmで｡cf.A4=210×297 A3=297×420 B5=182×257 B4=257×364 15ｲﾝﾁ=355×279 "
                               "10ｲﾝﾁ=230×279"),
                QStringLiteral("1頁長)"), QStringLiteral("297"), a.pageLengthMm,
                [](double x) { return x > 1 && x < 500; }) == Ask::Cancelled)
    return LabelChoice::Cancelled;
  talkActive(p, p.talkKuten +
                    QStringLiteral("1ﾍﾟｰｼﾞ毎に印字ｽﾄｯﾌﾟしますか(手差しﾌﾟリンタ、ﾌﾟﾘﾝﾀ設定と異なる用紙使用等の場合)") +
                    QStringLiteral("手差しﾌﾟﾘﾝﾀか自動給紙か"));
  const int stop = p.msgYNC(
      QStringLiteral("1ﾍﾟｰｼﾞ毎に印字ｽﾄｯﾌﾟしますか?(手差しﾌﾟリンタ、ﾌﾟﾘﾝﾀ設定と異なる用紙使用等の場合ハイを)"), QString());
  if (stop == 2) return LabelChoice::Cancelled;
  a.stopPerPage = stop == 6;
  return LabelChoice::Labels;
}

PrintOutcome printLabelRun(Program& p, const LabelParams& a) {
  if (!checkPrinter(p)) return PrintOutcome::NoPrinter;
  Printer& pr = printerOf(p);
  RecordStore& s = p.store;
  pr.setScaleMode(PrintScale::Twips);
  const LabelGeometry g = labelGeometry(a, pr.textHeight(QStringLiteral("Textsumple")));
  pr.setFontName(QStringLiteral("ＭＳ ゴシック"));
  pr.setFontSize(11);

  // Whole records marked: those, in ascending order; otherwise all. Only
  // existing records make labels.
  const int64_t count = s.recordCount();
  int64_t r = 1, last = count;
  if (s.rangeMode == 2) {
    r = std::max<int64_t>(std::min(s.rangeFirstREC, s.rangeLastREC), 1);
    last = std::min(std::max(s.rangeFirstREC, s.rangeLastREC), count);
  }

  p.opMode = OpMode::labelp;
  p.processEvents();
  showProgress(p, QStringLiteral("ラベル印刷中。中止の際はＥＳＣを－－－"));
  auto closing = [&](PrintOutcome o) {
    const bool ended = pr.endDoc();
    closeProgress(p);
    p.refreshALL(0);
    if (!ended) {
      p.msgOK(printerErrorWords(p), QStringLiteral("プリンタエラー"));
      return PrintOutcome::PrinterError;
    }
    return o;
  };
  auto failed = [&] {
    reportPrinterError(p);
    closeProgress(p);
    p.refreshALL(0);
    return PrintOutcome::PrinterError;
  };

  pr.setCurrentX(0);
  pr.setCurrentY(0);
  double rowTop = 0;
  // Lines 1..5 of each label of a row: postal code, two address lines, a
  // blank line, the name.
  std::array<std::array<QString, 6>, 7> grid;
  while (r <= last) {
    p.processEvents();
    if (stopRequested(p)) return closing(PrintOutcome::Stopped);
    for (auto& col : grid) col.fill(QString());
    for (int c = 0; c < a.across && r <= last; ++c, ++r) {
      s.recBuf(0) = getREC(p, r);
      auto& lab = grid[static_cast<size_t>(c)];
      lab[1] = QStringLiteral("〒  ") + trimHalfBlanks(getItem1(p, a.zipItem));
      const QString address = trimHalfBlanks(getItem1(p, a.addressItem));
      const AddressLines al = splitAddress(address);
      if (al.longSplit) {
        const QString text = longAddressQuestion(r, address);
        talkActive(p, p.talkKuten + text);
        if (p.msgYNC(text, QString()) == 2) {
          // The labels of this row are not printed; what is printed goes
          // out, so that the next print does not continue this document.
          return closing(PrintOutcome::Cancelled);
        }
      }
      lab[2] = al.line2;
      lab[3] = al.line3;
      lab[5] = labelNameLine(getItem1(p, a.nameItem), getItem1(p, a.honorificItem));
    }

    const double top = rowTop;
    pr.setCurrentY(top + g.lineH);
    rowTop = top + g.lineH;
    for (int n = 1; n <= 5; ++n) {
      if (n == 5) {
        pr.setFontName(QStringLiteral("ＭＳ ゴシック"));
        pr.setFontSize(15);
      } else {
        pr.setFontName(QStringLiteral("ＭＳ 明朝"));
        pr.setFontSize(11);
      }
      pr.setCurrentY(rowTop);
      rowTop += g.lineH;
      for (int c = 0; c < a.across; ++c) {
        pr.setCurrentX(g.columnLeft(c));
        const QString t = trimHalfBlanks(grid[static_cast<size_t>(c)][static_cast<size_t>(n)]);
        if (!t.isEmpty() && !pr.print(t, false)) return failed();
      }
      if (n == 1) {  // a blank line between the postal code and the address
        pr.setCurrentY(rowTop);
        rowTop += g.lineH;
      }
    }
    rowTop += 4 * g.lineH;

    if (rowTop >= g.pageLength - 200) {
      if (!a.stopPerPage) {
        pr.newPage();
      } else {
        // The sheet comes out; the user checks the position before the
        // next one, when there is a next one.
        if (!pr.endDoc()) {
          closeProgress(p);
          p.refreshALL(0);
          p.msgOK(printerErrorWords(p), QStringLiteral("プリンタエラー"));
          return PrintOutcome::PrinterError;
        }
        if (r <= last) {
          talkActive(p, p.talkKuten + kNextSheet + QStringLiteral(".") + QStringLiteral("印字続き、印字位置の確認"));
          if (p.msgYNC(kNextSheet, QString()) == 2) {
            closeProgress(p);
            p.refreshALL(0);
            return PrintOutcome::Cancelled;
          }
        }
      }
      pr.setCurrentY(0);
      rowTop = 0;
    }
  }
  return closing(PrintOutcome::Printed);
}

PrintOutcome printLabels(Program& p) {
  LabelParams a;
  switch (askLabelParams(p, a)) {
    case LabelChoice::Cancelled:
      return PrintOutcome::Cancelled;
    case LabelChoice::Postcards:
      p.postal->showPostcards({a.zipItem, a.nameItem, a.addressItem, a.honorificItem});
      return PrintOutcome::Postcards;
    case LabelChoice::Labels:
      break;
  }
  return printLabelRun(p, a);
}

}  // namespace vok
