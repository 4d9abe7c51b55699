#include "waveform/PictureFile.h"

#include <QImage>

#include "app/Program.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "platform/PlainMessage.h"
#include "waveform/FrmGSR.h"

namespace vok {

QString pictureNameQuestion(const QString& lead) {
  return lead + QStringLiteral(
                    "拡張子は入れないでください（自動的に.ｂｍｐが付加されます｡ｾｰﾌﾞ画像は画像編集ソフトなどで処理してください｡)");
}

bool savePictureAs(const Program& p, const QImage& image, const QString& answer) {
  const QString path = resolveAgainst(p.appDir, answer + QStringLiteral(".bmp"));
  if (savePicture(image, path)) return true;
  plainMessage(QStringLiteral("画像を保存できませんでした"), viewerMessageTitle());
  return false;
}

}  // namespace vok
