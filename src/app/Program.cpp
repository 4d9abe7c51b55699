#include "app/Program.h"

namespace vok {

Program*& Program::current() {
  static Program* p = nullptr;
  return p;
}

}  // namespace vok
