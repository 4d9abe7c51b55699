/*
 * Turns an error code into the Japanese sentences shown to the user: first the cause, then, for
 * refusals the user can act on, what to do next. System errno values and the program's own larger
 * codes go through the same switches, so their values must not collide. Codes for a group or ACL
 * that could not be kept are worded by sharingCause, which calls back into fileCause for the errno
 * they carry.
 */
#include "platform/FileCause.h"

#include <cerrno>

#include "platform/FileSharing.h"
#include "platform/PlainFile.h"

namespace vok {

QString fileCause(int err, FileUse use) {
  // Asked before the switch, since a carried code would otherwise reach the default and be told as
  // a bare number. For example 110005 gives the group sentence followed by fileCause(5), the EIO
  // text. That nested call takes the default use, Writing.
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
    // Worded the same for either use, unlike EACCES and EPERM above.
    case EROFS:
      return QStringLiteral("書き込みが禁止されています。");
    case kForeignLink:
      return QStringLiteral("ほかのユーザーが作ったリンクです。");
    case kReadOnlyFile:
      return QStringLiteral("書き込み禁止のﾌｧｲﾙです。");
    case kOthersFile:
      return QStringLiteral("ほかのユーザーのﾌｧｲﾙで、書き込みが許されていません。");
    case kOthersThing:
      return QStringLiteral("その名前には、ほかのユーザーが置いた普通のﾌｧｲﾙでないものがあります。");
    case kWorkFileGone:
      return QStringLiteral("書き込み中の作業用ﾌｧｲﾙが、ほかのﾌﾟﾛｸﾞﾗﾑに消されました。");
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

// EACCES, EPERM and EROFS give false here although wayOn has words for them, so a non-empty wayOn
// does not stand in for this test.
bool refusedForWhatLies(int err) {
  switch (err) {
    case kForeignLink:
    case kOwnerNotKept:
    case kReadOnlyFile:
    case kOthersFile:
    case kOthersThing:
    case kNotPlainFile:
    case ENXIO:
    case ENODEV:
    case EISDIR:
      return true;
    default:
      // A group or an ACL the new file cannot keep.
      return !sharingCause(err).isEmpty();
  }
}

QString wayOn(int err, const QString& otherName) {
  // What lies under the name: another name goes past it; a fixed name
  // needs it gone, or changed by whoever may change it.
  const bool fixed = otherName.isEmpty();
  switch (err) {
    case kForeignLink:
      return fixed ? QStringLiteral("そのリンクを、作ったユーザーか管理者に消してもらってください。") : otherName;
    case kReadOnlyFile:
      return fixed ? QStringLiteral("書き込み禁止を解除してから、もう一度行ってください。") : otherName;
    case kNotPlainFile:
    case ENXIO:
    case ENODEV:
    case EISDIR:
      return fixed ? QStringLiteral("その名前のものをほかの場所に移してから、もう一度行ってください。") : otherName;
    case kOthersThing:
      return fixed ? QStringLiteral("それを、置いたユーザーか管理者にほかの場所に移してもらってください。") : otherName;
    // otherName is left out even when given: nothing under the name stood in the way, so the same
    // name can be tried again.
    case kWorkFileGone:
      return QStringLiteral("もう一度行ってください。");
    case EACCES:
    case EPERM:
    case EROFS:
      return fixed ? QStringLiteral("ﾌｫﾙﾀﾞとﾌｧｲﾙに書き込めるか、管理者に確かめてもらってください。") : otherName;
    // kOthersFile, kOwnerNotKept and the carried group and ACL codes arrive here. A code added to
    // refusedForWhatLies without a case above gets this advice too.
    default:
      // Another user's file, or its group or ACL, that a new file cannot
      // keep.
      if (refusedForWhatLies(err))
        return fixed ? QStringLiteral("そのﾌｧｲﾙを、持ち主か管理者に消してもらってください。") : otherName;
      // ENOSPC, EIO and kNoWorkName, for example, end here.
      return QString();
  }
}

QString writeFailureCause(int err, const QString& otherName) { return fileCause(err) + wayOn(err, otherName); }

QString otherNameWords() { return QStringLiteral("別の名前で保存してください。"); }

}  // namespace vok
