#include "files/FilesWindows.h"

#include "platform/Beep.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep.
class FilesWindows : public FilesPort {
 public:
  void showChooser(const ChooserRequest&) override { beep(); }
};

}  // namespace

void installFilesWindows(Program& p) { p.files.install(std::make_unique<FilesWindows>()); }

}  // namespace vok
