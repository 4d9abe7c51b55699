// Fuzz target for the command line: arguments (split at NUL bytes) joined
// into one line and resolved to a data file's path. Any line resolves
// without a crash; a path it gives is absolute and is the text shown.
#include "FuzzSupport.h"
#include "files/CommandLine.h"

namespace {
const char* kName = "commandline";
}

VOK_FUZZ_TARGET(data, size) {
  QStringList args;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t a = 0;
  while (a <= in.size()) {
    size_t e = in.find('\0', a);
    if (e == std::string_view::npos) e = in.size();
    args << QString::fromUtf8(in.data() + a, static_cast<qsizetype>(e - a));
    a = e + 1;
  }
  const QString line = vok::commandLineText(args);
  const vok::CommandLinePath r = vok::resolveCommandLine(QStringLiteral("/app/dir"), line);
  if (r.ok && (!r.path.startsWith(u'/') || r.path != r.text)) fuzz::fail(kName, "a relative or changed path");
  return 0;
}
