#pragma once
// The X server the tests of this folder run under (x11_main.cpp).
#include <string>

namespace vok::test {

// Why no X server runs ("" when one does): a test skips with it.
const std::string& noXServer();

}  // namespace vok::test
