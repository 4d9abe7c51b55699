#include "files/ModelFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>
#include <string_view>

#include "files/OpenFile.h"
#include "platform/Beep.h"
#include "platform/Paths.h"
#include "platform/PlainFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

const QString kNoModel = QStringLiteral("雛型なし");

// Either spelling of the layout file counts.
bool layoutExists(const QString& dataPath) { return QFileInfo::exists(kFileNameForRead(dataPath)); }

bool readAll(const QString& path, QByteArray& out) { return readPlainFile(QFile::encodeName(path), out); }

// Writes bytes as the file to, but only where nothing stands under that
// name: written whole and flushed beside it first, it takes the name only
// if nothing has appeared there meanwhile. 0, or the errno of the failure
// (EEXIST: something stands there and stays as it was).
int writeIfMissing(const QString& to, const QByteArray& bytes) {
  const std::unique_ptr<WholeFile> f = openNewWholeFile(to);
  if (f->error() || !f->append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) ||
      !f->commit())
    return f->error() ? f->error() : EIO;
  return 0;
}

enum class Copy { Copied, Present, Failed };
Copy copyIfMissing(const QString& from, const QString& to, bool present) {
  if (present) return Copy::Present;
  QByteArray bytes;
  if (!readAll(from, bytes)) return Copy::Failed;
  const int err = writeIfMissing(to, bytes);
  return err == 0 ? Copy::Copied : err == EEXIST ? Copy::Present : Copy::Failed;
}

// Makes the pair of m in folder from its packaged copies in appDir: its
// layout file where none exists, its data file where none exists. Nothing is
// copied unless both packaged copies are there.
bool restorePair(const QString& appDir, const ModelFile& m, const QString& folder) {
  const QString packedLayout = appDir + QString::fromUtf8(m.packedLayout);
  const QString packedData = appDir + QString::fromUtf8(m.packedData);
  if (!QFileInfo::exists(packedLayout) || !QFileInfo::exists(packedData)) return false;
  const QString data = folder + QString::fromUtf8(m.data);
  if (copyIfMissing(packedLayout, folder + modelLayoutName(m), layoutExists(data)) == Copy::Failed) return false;
  return copyIfMissing(packedData, data, QFileInfo::exists(data)) != Copy::Failed;
}

QString withSlash(QString dir) {
  if (!dir.endsWith(u'/')) dir += u'/';
  return dir;
}

}  // namespace

const std::vector<ModelFile>& modelFiles() {
  static const std::vector<ModelFile> table = {
      {1, "家計簿.txt", "m1.___", "km1.___"},
      {2, "アドレス帖.txt", "m2.___", "km2.___"},
      {3, "20バイト10項目集計表.txt", "s10.___", "ks10.___"},
      {4, "4バイト50項目集計表.txt", "s50.___", "ks50.___"},
      {5, "2バイト100項目集計表.txt", "s100.___", "ks100.___"},
      {6, "1行40バイト原稿用紙.txt", "g40.___", "kg40.___"},
      {10, "10バイト40項目集計表.txt", "m40.___", "km40.___"},
      {11, "50バイト20項目集計表.txt", "m50.___", "km50.___"},
      {12, "10バイト150項目集計表.txt", "m150.___", "km150.___"},
      {13, "20バイト100項目集計表.txt", "L100.___", "kL100.___"},
      {14, "40バイト50項目集計表.txt", "L50.___", "kL50.___"},
      {100, "サンプル住所録.txt", "サンプル住所録.___", "kサンプル住所録.___"},
      {101, "サンプル試験結果.txt", "サンプル試験結果.___", "kサンプル試験結果.___"},
  };
  return table;
}

const ModelFile* modelFile(int kind) {
  for (const ModelFile& m : modelFiles())
    if (m.kind == kind) return &m;
  return nullptr;
}

QString modelLayoutName(const ModelFile& m) { return QStringLiteral("k") + QString::fromUtf8(m.data); }

const std::vector<ModelChoice>& modelMenu() {
  // The entries before the separator run the pictures' clicks and so show
  // the model-file message; each opens the file it names.
  static const std::vector<ModelChoice> menu = {
      {"家計簿", 1, false},
      {"アドレス帖", 2, false},
      {"20バイト10項目集計表", 3, false},
      {"4バイト50項目集計表", 4, false},
      {"2バイト100項目集計表", 5, false},
      {"1行40バイト原稿用紙", 6, false},
      {nullptr, 0, false},
      {"10バイト40項目集計表", 10, true},
      {"50バイト20項目集計表", 11, true},
      {"10バイト150項目集計表", 12, true},
      {"20バイト100項目集計表", 13, true},
      {"40バイト50項目集計表", 14, true},
  };
  return menu;
}

const std::vector<ModelChoice>& sampleMenu() {
  static const std::vector<ModelChoice> menu = {
      {"サンプル住所録", 100, true},
      {"サンプル試験結果", 101, true},
  };
  return menu;
}

int pictureKind(int picture) {
  switch (picture) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 12;
    case 6: return 6;
    default: return 0;
  }
}

void fopen(Program& p, int kind, QString& result) {
  result.clear();
  const ModelFile* m = modelFile(kind);
  if (!m) {
    result = kNoModel;
    return;
  }
  const QString appDir = withSlash(p.appDir);
  const QString data = appDir + QString::fromUtf8(m->data);
  // The test scores sample is restored only with the address book sample.
  if (!layoutExists(data) && kind != 101) {
    if (!restorePair(appDir, *m, appDir)) {
      result = kNoModel;
      return;
    }
    // The other sample comes back with it, but only where its own layout
    // file is missing: a pair that is there is never written over.
    if (kind == 100) {
      const ModelFile* other = modelFile(101);
      const QString otherData = appDir + QString::fromUtf8(other->data);
      if (!layoutExists(otherData)) restorePair(appDir, *other, appDir);
    }
  }
  switch (openDataFile(p, data)) {
    case OpenResult::Opened:
    case OpenResult::LayoutFailed:  // the reader told the user; a beep sounded
      return;
    case OpenResult::DataFailed:
      break;
  }
  beep();
  p.msgOK(QStringLiteral("異常"), QString());
}

void openModelFile(Program& p, int kind, bool sampleMessage) {
  QString result;
  fopen(p, kind, result);
  if (result.isEmpty()) return;
  p.msgOK(sampleMessage ? QStringLiteral("サンプルファイルが削除されたなどの理由で、サンプルファイルが開けません")
                        : QStringLiteral("モデルファイルがインストールされてないなどの理由で、モデルファイルが開けません"),
          QStringLiteral("ファイル読み込みエラー"));
}

void mfcopy(Program& p, const QString& folder) {
  const QString appDir = withSlash(p.appDir);
  const QString to = withSlash(folder);
  for (const ModelFile& m : modelFiles()) {
    const QString data = to + QString::fromUtf8(m.data);
    copyIfMissing(appDir + QString::fromUtf8(m.packedLayout), to + modelLayoutName(m), layoutExists(data));
    copyIfMissing(appDir + QString::fromUtf8(m.packedData), data, QFileInfo::exists(data));
  }
}

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

QString modelDialogTarget(Program& p) {
  RecordStore& s = p.store;
  QString folder = folderOf(s.dataPath);
  if (folder.isEmpty()) folder = withSlash(p.appDir);
  const QString name = getItemR(p, s.curREC, s.curItem).trimmed();
  if (!isPlainFileName(name)) {
    beep();
    p.msgOK(QStringLiteral("「") + name + QStringLiteral("」はファイル名として使えません"), QStringLiteral("注意"));
    p.msgVar[1] = QStringLiteral("err");
    return {};
  }
  return folder + name + QStringLiteral(".txt");
}

bool modelDialogCommit(Program& p, const QString& newPath, const QString& modelLayout) {
  const auto fail = [&p](const QString& text, const QString& title) {
    beep();
    p.msgOK(text, title);
    p.msgVar[1] = QStringLiteral("err");
    return false;
  };
  QByteArray bytes;
  ParsedLayout parsed;
  if (!readAll(modelLayout.trimmed(), bytes) ||
      parseLayout(Bytes(bytes.constData(), static_cast<size_t>(bytes.size())), parsed) != LayoutError::None)
    return fail(QStringLiteral("vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です"),
                QStringLiteral("項目ﾌｧｲﾙ読込エラー"));
  // A layout file that appeared meanwhile is the new file's, as one there before.
  if (const int err = layoutExists(newPath) ? 0 : writeIfMissing(kFileName(newPath), bytes); err && err != EEXIST)
    return fail(QStringLiteral("不適切なﾌｧｲﾙを指定しました。") + writeFailureCause(err, QString()),
                QStringLiteral("ディスクエラー"));
  p.msgVar[0] = newPath;
  return true;
}

}  // namespace vok
