#pragma once
// The file names the waveform windows ask for their pictures, and the save
// itself: the plain input box's answer without extension, ".bmp" added.
#include <QString>

class QImage;

namespace vok {

struct Program;

// The question for a picture's file name: lead, then what is said of the
// extension and of working on the picture afterwards.
QString pictureNameQuestion(const QString& lead = QString());

// Saves image as answer + ".bmp" (a relative name in the program folder),
// written whole (store/Rewrite.h, writeWholeFile); a file that cannot be
// written is told, with why.
bool savePictureAs(Program& p, const QImage& image, const QString& answer);

}  // namespace vok
