/*
 * Builds the file name question and writes a picture as a bitmap. The image is encoded in memory
 * first, so a failed encoding never touches the file on disk.
 */
#include "waveform/PictureFile.h"

#include <QImage>
#include <cerrno>
#include <string_view>

#include "app/Program.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "platform/PlainMessage.h"
#include "store/Rewrite.h"
#include "waveform/FrmGSR.h"

namespace vok {

QString pictureNameQuestion(const QString& lead) {
  return lead + QStringLiteral(
                    "拡張子は入れないでください（自動的に.ｂｍｐが付加されます｡ｾｰﾌﾞ画像は画像編集ソフトなどで処理してください｡)");
}

bool savePictureAs(Program& p, const QImage& image, const QString& answer) {
  const QString path = resolveAgainst(p.appDir, answer + QStringLiteral(".bmp"));
  QByteArray bytes;
  // A failed encoding has no error number of its own; EIO stands in so that both failures reach
  // the same message below.
  const int err = pictureBytes(image, bytes)
                      ? writeWholeFile(p, path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
                      : EIO;
  if (!err) return true;
  plainMessage(QStringLiteral("画像を保存できませんでした。") + writeFailureCause(err, otherNameWords()),
               viewerMessageTitle());
  return false;
}

}  // namespace vok
