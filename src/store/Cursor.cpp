#include "store/Cursor.h"
#include "app/OpMode.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "design/DesignPort.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

bool anyEntryItem(const RecordStore& s) {
  for (int i = 0; i <= s.layout.itemCount && i < kMaxItems; ++i)
    if (s.entryItem[static_cast<size_t>(i)] == 1) return true;
  return false;
}

// The first entry item after item from in the same record; from itself when
// there is none.
int entryItemAfter(const RecordStore& s, int from) {
  for (int i = from + 1; i <= s.layout.itemCount && i < kMaxItems; ++i)
    if (s.allItemEntry != 0 || !anyEntryItem(s) || s.entryItem[static_cast<size_t>(i)] == 1) return i;
  return from;
}

bool rowIsBlank(const Bytes& row, int len) {
  for (int i = 0; i < len && i < static_cast<int>(row.size()); ++i)
    if (row[static_cast<size_t>(i)] != ' ') return false;
  return true;
}

// Writes the ID text into item 0 of the current row, left or right as item
// 0 is marked, and returns what item 0 now holds.
QString writeIdIntoRow(Program& p) {
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  Bytes id = textToSjis(singleText(static_cast<double>(s.idNext)));
  int w = L.itemWidth[0];
  if (w <= 0) return {};
  Bytes field;
  if (L.itemLR[0] == QLatin1String("L")) {
    field = (id + s.blankREC).substr(0, static_cast<size_t>(w));
  } else {
    Bytes all = s.blankREC + id;
    field = all.substr(all.size() - static_cast<size_t>(w));
  }
  Bytes& row = s.curRow();
  size_t start = static_cast<size_t>(std::max(0, L.itemStart[0] - 1));
  if (row.size() < start + field.size()) row.resize(start + field.size(), ' ');
  row.replace(start, field.size(), field);
  return sjisToText(field);
}

}  // namespace

int64_t placeCursor(Program& p, int64_t rec, RecordRule rule) {
  RecordStore& s = p.store;
  if (rule == RecordRule::AtLeastFirst) {
    s.curREC = std::max<int64_t>(rec, 1);
    return s.curREC;
  }
  const int64_t count = s.recordCount();
  const int64_t last = rule == RecordRule::WithNewRecord ? count + 1 : std::max<int64_t>(count, 1);
  s.curREC = std::clamp<int64_t>(rec, 1, last);
  return s.curREC;
}

int64_t moveToRecord(Program& p, int64_t rec, RecordRule rule, SaveFirst save) {
  if (save == SaveFirst::Yes) saveREC(p);
  placeCursor(p, rec, rule);
  loadWIN(p, p.store.curREC);
  return p.store.curREC;
}

QString singleText(double v) {
  float f = static_cast<float>(v);
  double d = f;
  if (d == 0) return QStringLiteral("0");
  double a = std::fabs(d);
  if (a < 1e7 && a >= 1e-2) {
    // Seven significant digits, trailing zeros dropped.
    int intDigits = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 0;
    int decimals = std::max(0, 7 - intDigits);
    QString t = QString::number(d, 'f', decimals);
    if (t.contains(u'.')) {
      while (t.endsWith(u'0')) t.chop(1);
      if (t.endsWith(u'.')) t.chop(1);
    }
    if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
    return t;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6E", d);
  QString t = QString::fromLatin1(buf);  // d.ddddddE+XX
  int e = t.indexOf(u'E');
  QString mant = t.left(e), exp = t.mid(e + 1);
  while (mant.endsWith(u'0')) mant.chop(1);
  if (mant.endsWith(u'.')) mant.chop(1);
  QChar sign = exp.at(0);
  QString digits = exp.mid(1);
  while (digits.size() > 2 && digits.startsWith(u'0')) digits.remove(0, 1);
  if (digits.size() < 2) digits.prepend(u'0');
  return mant + u'E' + sign + digits;
}


// While a width change is only previewed, the rows on screen have the new
// shape and the file the old one: the cursor stays in its record until the
// change is committed or undone.
static bool widthPendingRefuses(Program& p) {
  if (!p.store.widthChangePending) return false;
  beep();
  return true;
}

void nextItem(Program& p) {
  RecordStore& s = p.store;
  const int last = s.layout.itemCount;
  if (s.widthChangePending) {
    bool wraps = true;
    for (int i = s.curItem + 1; i <= last; ++i)
      if (s.allItemEntry != 0 || !anyEntryItem(s) || s.entryItem[static_cast<size_t>(i)] == 1) wraps = false;
    if (wraps && widthPendingRefuses(p)) return;
  }
  // Without any marked entry item the search for the next one would never
  // end: all items are entry items then.
  if (s.allItemEntry != 0 || !anyEntryItem(s)) {
    s.curItem += 1;
    if (s.curItem > last) {
      s.curItem = 0;
      nextREC(p, s.curItem);
    }
  } else {
    bool wrapped = false;
    do {
      s.curItem += 1;
      if (s.curItem > last) {
        s.curItem = 0;
        wrapped = true;
      }
    } while (s.entryItem[static_cast<size_t>(s.curItem)] != 1);
    if (wrapped) {
      nextREC(p, s.curItem);
      return;
    }
  }
  if (p.opMode == OpMode::HTYU) return;
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.dispREC(s.curItem);
  if (p.opMode != OpMode::moveitem) p.clearInputBox(true);
}

void prevItem(Program& p) {
  RecordStore& s = p.store;
  if (s.curItem == 0 && widthPendingRefuses(p)) return;
  s.curItem -= 1;
  if (s.curItem < 0) {
    if (s.curREC <= 1) {
      beep();
      s.curItem = 0;
      return;
    }
    s.curItem = s.layout.itemCount;
    prevREC(p, s.curItem);
  }
  if (p.opMode == OpMode::HTYU) return;
  p.clearInputBox(false);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  if (p.opMode != OpMode::moveitem) p.clearInputBox(true);
}

void nextREC(Program& p, int item) {
  RecordStore& s = p.store;
  if (widthPendingRefuses(p)) return;
  if (p.opMode != OpMode::HTYU) saveREC(p);
  int64_t count = s.recordCount();
  // Never more than one past the last record: the new record is written
  // before the cursor may go further.
  if (s.curREC + 1 > count + 1) {
    beep();
    return;
  }
  if (s.curREC + 1 == count + 1) {
    int64_t k = s.curREC + 1 - s.winTop + 1;
    if (k >= 1 && k <= 300) s.recBuf(static_cast<int>(k)) = s.blankREC;
  }
  s.curREC += 1;
  if (p.opMode == OpMode::HTYU) return;
  loadWIN(p, s.curREC);
  if (s.idAuto != 0) {
    s.idNext += 1;
    // The new record's ID is written: its cell is complete, and entry goes
    // on at the next entry item, whether the move came from Enter or from
    // typing that filled the last item.
    writeIdIntoRow(p);
    p.setTitle();
    if (s.curItem == 0) s.curItem = entryItemAfter(s, 0);
    s.idText.clear();
  }
  p.dispREC(item);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  if (p.opMode != OpMode::moverecord) p.clearInputBox(true);
}

void prevREC(Program& p, int item) {
  (void)item;
  RecordStore& s = p.store;
  if (s.curREC <= 1 || widthPendingRefuses(p)) {
    if (!s.widthChangePending) beep();
    return;
  }
  // Cells committed into this record must not wait for a later move down:
  // the window is refilled from the file, so write the record now.
  if (p.opMode != OpMode::HTYU) saveREC(p);
  int64_t count = s.recordCount();
  if (s.curREC > count) {
    Bytes& row = s.curRow();
    if (rowIsBlank(row, s.recLen - 2)) row = s.noRecLine;
  }
  s.curREC -= 1;
  if (s.curREC < s.winTop) {
    beep();
    s.curREC += 1;
  } else {
    if (s.idAuto != 0) {
      s.idNext -= 1;
      putAutoID(p);
    }
    if (p.opMode == OpMode::HTYU) return;
    scrollWINup(p);
  }
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  if (p.opMode != OpMode::moverecord && p.opMode != OpMode::HTYU) p.clearInputBox(true);
}

void putAutoID(Program& p) {
  RecordStore& s = p.store;
  QString item0 = writeIdIntoRow(p);
  s.idText = s.curItem == 0 ? item0 : QString();
  p.setTitle();
  p.dispItemInfo(s.curREC, s.curItem, s.idText);
}

void setAutoID(Program& p) {
  RecordStore& s = p.store;
  if (s.layout.itemCount == 0) {
    p.msgOK(QStringLiteral("項目区切り数０の場合は、この機能は使えません"), QStringLiteral("注意"));
    return;
  }
  if (s.idAuto == 0) {
    s.idAuto = 1;
    QString answer = p.inputTin(QStringLiteral("ＩＤ項目は自動更新されます。初期値を入れて下さい。"),
                                QStringLiteral("ID番号の初期値"), QStringLiteral("1"));
    // Only an empty answer (the box cancelled) switches numbering off again;
    // blanks read as the number 0.
    if (answer.isEmpty()) {
      s.idAuto = 0;
      return;
    }
    s.idNext = std::llround(Val(toHankaku(answer)));
    QString item0 = writeIdIntoRow(p);
    s.idText = s.curItem == 0 ? item0 : QString();
    p.dispItemInfo(s.curREC, s.curItem, s.idText);
  } else {
    s.idAuto = 0;
    p.dispItemInfo(s.curREC, s.curItem, QString());
  }
  p.dispREC(s.curItem);
}

void setInputLimit(Program& p) {
  RecordStore& s = p.store;
  if (s.inputLimit != 0) {
    int r = p.msgOKCAN(QStringLiteral("入力文字数を項目幅とします"), QStringLiteral("入力字数制限の解除"));
    if (r != 1) return;
    s.inputLimit = 0;
    p.mainWindow->entrySettingChanged(EntrySetting::InputLimit);
    return;
  }
  const QString message = QStringLiteral("入力字数を制限します。入力字数を指定してください") + u'\r' +
                          QStringLiteral(" なおスペースｷｰ　又はＥｎｄｷｰを叩きますと字数制限時でも制限を一時解除出来ます。") +
                          u'\r' + QStringLiteral("再度CTRL+bで字数制限は解除されます。");
  for (;;) {
    QString answer = p.inputTin(message, QStringLiteral("データ入力字数制限"), QString());
    double v = std::round(Val(toHankaku(answer)));
    if (v == 0) return;
    if (v >= 1 && v <= 249) {
      s.inputLimit = static_cast<int>(v);
      p.mainWindow->entrySettingChanged(EntrySetting::InputLimit);
      return;
    }
    beep();
  }
}

void showEntryItems(Program& p) {
  RecordStore& s = p.store;
  if (s.allItemEntry != 0) {
    s.allItemEntry = 0;
    if (!p.design->showEntryItemWindow()) s.allItemEntry = 1;
    return;
  }
  s.allItemEntry = 1;
  p.mainWindow->entrySettingChanged(EntrySetting::EntryItems);
}

void askRange(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem, const QString& question) {
  RecordStore& s = p.store;
  RangeWindowRequest r;
  if (s.rangeMode == 2) {
    r.caption = QStringLiteral("記録範囲の指定");
    r.color = 0x0000FF;
    r.itemBoxes = false;
  } else if (s.rangeMode == 3) {
    r.caption = QStringLiteral("項目範囲の指定");
    r.color = 0x0000FF;
    r.recBoxes = false;
  } else {
    r.caption = QStringLiteral("範囲の指定");
  }
  r.firstREC = firstREC;
  r.lastREC = lastREC;
  r.firstItem = firstItem;
  r.lastItem = lastItem;
  r.question = question;
  p.dispREC(s.curItem);
  p.views->showRangeWindow(r);
  p.opMode = OpMode::HTYU;
}

void parseRange(double& a, double& b, QString& list) {
  auto dropLeading = [](QString& t) {
    while (!t.isEmpty() && (t.at(0) == u'-' || t.at(0) == u'/')) t = t.mid(1, 255);
  };
  dropLeading(list);
  int slash = list.indexOf(u'/');
  QString entry = slash < 0 ? list : list.left(slash);
  int dash = entry.indexOf(u'-');
  if (dash >= 0) {
    a = Val(entry.left(dash));
    b = Val(entry.mid(dash + 1));
  } else {
    a = b = Val(entry);
  }
  list = slash < 0 ? QString() : list.mid(slash + 1);
  dropLeading(list);
  if (a > b) std::swap(a, b);
}

}  // namespace vok
