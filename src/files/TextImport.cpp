#include "files/TextImport.h"

#include "speech/Talk.h"
#include "store/TextConvert.h"

namespace vok {

QString textImportName(const QString& source) { return replaceExtension(source, QStringLiteral("_VOK.txt")); }

ImportResult textImport(Program& p, const QString& source) {
  const QString newPath = textImportName(source);
  if (p.msgOKCAN(QStringLiteral("｢") + source + QStringLiteral("｣") + QStringLiteral("をvokｶﾙｸ形式の｢") + newPath +
                     QStringLiteral("｣という名前でコピーして読込みます"),
                 QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ読み込み確認")) == 2)
    return ImportResult::Cancelled;
  if (!askReplace(p, newPath)) return ImportResult::Cancelled;

  QString result;
  convToCalc(p, source, newPath, result);
  // The conversion has told the user of a failure itself.
  if (!result.isEmpty()) return ImportResult::Failed;
  if (p.msgVar[0].toInt() == 1) return ImportResult::Stopped;

  // The new file comes up without the status fields' usual speech: the
  // closing message says what matters.
  p.noChangeTalk = 1;
  const ImportResult r = [&] {
    SpeechOff quiet(p);
    return openImported(p, newPath);
  }();
  p.noChangeTalk = 0;
  if (r != ImportResult::Opened) return r;
  p.msgOK(p.store.dataPath +
              QStringLiteral("というvokｶﾙｸﾌｧｲﾙが作成されました｡次にこのﾌｧｲﾙが表示されますが、項目区切りは不適切なものです｡"
                             "「表デザインの変更」-「現在項目を2項目に分割」の繰り返しや「表デザインの全体的変更」を選び､"
                             "項目の区切り幅などを設定して下さい。空白行が含まれる時は｢編集1」-「空白行削除」を実行してください"),
          QStringLiteral("作業終了ﾒｯｾ-ｼﾞ"));
  return ImportResult::Opened;
}

}  // namespace vok
