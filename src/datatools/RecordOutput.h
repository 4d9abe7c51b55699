#pragma once
// The two extractions whose records the output-file window's writer copies
// as they stand: records drawn at random ("RND") and the marked block of
// records ("rtenki"), each as the output-file window is asked for it.
#include <random>

#include "app/Program.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"

namespace vok {

OutputFileRequest randomExtractionRequest(Program& p);
OutputFileRequest recordBlockRequest(Program& p);

// The runs of the two (their opMode in force).
OutputEnd runRandomExtraction(Program& p, OutputSession& s);
OutputEnd runRecordBlock(Program& p, OutputSession& s);

// The generator of the random extraction (tests seed it).
std::mt19937_64& randomExtractionEngine();

}  // namespace vok
