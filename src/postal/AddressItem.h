#pragma once
// Room for the addresses of a conversion run: the code's item widened, or a
// new item inserted after it. Both rewrite every record of the data file
// into the new shape and replace data and layout files together.
#include <QString>

#include "app/Program.h"

namespace vok {

inline const QString kAddressItemName = QStringLiteral("住所(ZIPより)");
inline const QString kRecordLimitText = QStringLiteral("1行2560byteの制限を越えました、項目幅は拡幅されません");

enum class AddressItemEnd {
  Done,     // the file has its new shape
  Over,     // the record-length limit refused it (dlgResult "over")
  Refused,  // a read-only file or another operation under way (heard)
  Failed    // the rewrite failed (reported); the old pair stays
};

// Item `item` becomes `width` bytes wide; an item already that wide or wider
// keeps its width and the file is not touched.
AddressItemEnd changeF(Program& p, int item, int width);
// A blank "L" item named "住所(ZIPより)" of `width` bytes takes number
// `position`; the items from there on move up by one.
AddressItemEnd insF(Program& p, int position, int width);

}  // namespace vok
