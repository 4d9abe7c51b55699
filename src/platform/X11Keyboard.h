#pragma once
// A held key's repeats under X. The server sends each repeat as a release
// and a press, and the toolkit takes the pair for one repeat only when the
// press has already arrived as it handles the release: often it has not,
// and the release then acts as if the key had come up, at every repeat. The
// server is asked instead for repeats as presses only, with one release when
// the key comes up, as on the platform the windows are written for; the
// presses of a key still down are noted here as they arrive from the server.
#include <QtGlobal>

namespace vok {

// Asks for presses-only repeats and watches the keys from here on; false
// on a platform that is not X (offscreen marks its repeats itself).
bool watchX11KeyRepeats();

// Whether the press with this key code and server time repeats a key held
// down.
bool isX11Repeat(quint32 keycode, quint64 time);

}  // namespace vok
