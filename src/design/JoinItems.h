#pragma once
// Joining a run of neighbouring items into one item whose width is the sum
// of theirs: every record and the layout are replaced together.
#include <functional>
#include <string_view>

#include "app/Program.h"

namespace vok {

enum class JoinOption {
  AsTheyStand,  // every byte of the run as it stands
  WithBlank,    // trimmed texts, one half-width blank between them
  Tight         // trimmed texts joined directly
};

// The bytes of items f..l of rec joined by option and fitted to the run's
// width by item f's mark (never half a double-byte character).
Bytes joinedBytes(const ItemLayout& L, std::string_view rec, int f, int l, JoinOption option);

// The names of the run joined by "+" (each trimmed): 姓+名.
QString joinedName(const ItemLayout& L, int f, int l);

enum class JoinEnd { Done, Refused, Stopped, Failed };

// Joins items f..l (f < l) into item f named name. stop is asked after the
// events ran between records; true abandons the join (the old pair stays).
// On success the cursor stands on the joined item and the range is cleared.
JoinEnd joinItems(Program& p, int f, int l, const QString& name, JoinOption option,
                  const std::function<bool()>& stop = {});

}  // namespace vok
