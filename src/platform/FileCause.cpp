#include "platform/FileCause.h"

#include <cerrno>

#include "platform/FileSharing.h"
#include "platform/PlainFile.h"

namespace vok {

QString fileCause(int err, FileUse use) {
  if (const QString sharing = sharingCause(err); !sharing.isEmpty()) return sharing;
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("ディスクの空きが足りません。");
    case EFBIG:
      return QStringLiteral("ﾌｧｲﾙが大きくなりすぎました。");
    case EACCES:
    case EPERM:
      if (use == FileUse::Reading) return QStringLiteral("読み込みが禁止されています。");
      return QStringLiteral("書き込みが禁止されています。");
    case EROFS:
      return QStringLiteral("書き込みが禁止されています。");
    case kForeignLink:
      return QStringLiteral("ほかのユーザーが作ったリンクです。");
    case kNotPlainFile:
    case ENXIO:
    case ENODEV:
      return QStringLiteral("普通のファイルではありません。");
    case kNoWorkName:
      return QStringLiteral("作業用のﾌｧｲﾙ名がほかのﾌｧｲﾙに使われています。");
    case kFileTooLarge:
      return QStringLiteral("ﾌｧｲﾙが大きすぎます。");
    case EISDIR:
      return QStringLiteral("ﾌｧｲﾙではなくﾌｫﾙﾀﾞです。");
    case ENOENT:
      return QStringLiteral("ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。");
    case ENOTDIR:
      return QStringLiteral("途中にﾌｫﾙﾀﾞでない名前があります。");
    case ELOOP:
      return QStringLiteral("ﾘﾝｸが多すぎるか、循環しています。");
    case ENAMETOOLONG:
      return QStringLiteral("名前が長すぎます。");
    case EIO:
      return QStringLiteral("ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("開いているﾌｧｲﾙが多すぎます。");
    case ENOMEM:
      return QStringLiteral("ﾒﾓﾘが足りません。");
    case ENOTSUP:
      return QStringLiteral("ﾌｧｲﾙｼｽﾃﾑがその操作に対応していません。");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("ほかの作業が使っています。");
    default:
      return QStringLiteral("ｼｽﾃﾑｴﾗｰ ") + QString::number(err) + QStringLiteral(" です。");
  }
}

}  // namespace vok
