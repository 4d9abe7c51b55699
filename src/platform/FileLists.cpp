/*
 * Fills the drive, folder and file boxes from the file system. Folders are first brought to one
 * absolute, cleaned form, so that roots and paths can be compared as plain text. The boxes do not
 * know each other: their own refills and moves are done with signals blocked, so the caller has to
 * carry a change from one box to the next.
 */
#include "platform/FileLists.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace vok {
namespace {

// An empty folder becomes the working directory, as QDir takes it. Symbolic links are not
// resolved.
QString cleanFolder(const QString& folder) {
  QString f = QDir::cleanPath(QDir(folder).absolutePath());
  return f.isEmpty() ? QStringLiteral("/") : f;
}

// The added slash keeps /mnt/usb2 from counting as under /mnt/usb. The root is handled apart
// because "/" plus a slash would match no cleaned path.
bool under(const QString& path, const QString& root) {
  if (root == QLatin1String("/")) return path.startsWith(u'/');
  return path == root || path.startsWith(root + u'/');
}

}  // namespace

QStringList driveRoots() {
  QStringList out{QStringLiteral("/")};
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady()) continue;
    const QString root = cleanFolder(v.rootPath());
    const QFileInfo fi(root);
    // The contains test drops "/" when it comes up again as a volume, and a mount point listed
    // twice.
    if (out.contains(root) || !fi.isDir() || !fi.isReadable() || !fi.isExecutable()) continue;
    out << root;
  }
  return out;
}

// With roots "/" and "/home", /home/a gives "/home"; a path under no other root falls back to "/".
QString driveOf(const QString& path, const QStringList& roots) {
  const QString p = cleanFolder(path);
  QString best = QStringLiteral("/");
  for (const QString& r : roots)
    if (under(p, r) && r.size() > best.size()) best = r;
  return best;
}

QStringList matchingFiles(const QString& folder, const QString& pattern) {
  // As a plain wildcard "*.*" would miss names without a dot.
  const QString filter = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
  // Name filters match without regard to case unless asked otherwise.
  return QDir(folder).entryList({filter}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent), roots_(driveRoots()) { addItems(roots_); }

void DriveList::showDriveOf(const QString& path) {
  const QSignalBlocker quiet(this);
  // The index is always found: driveOf returns "/" or a member of roots_, and roots_ starts with
  // "/". It fits the box because the items were added from roots_ in the same order.
  setCurrentIndex(static_cast<int>(roots_.indexOf(driveOf(path, roots_))));
}

QString DriveList::currentFolderOn(const QString& drive) const { return current_.value(drive, drive); }

void DriveList::rememberFolder(const QString& folder) { current_.insert(driveOf(folder, roots_), cleanFolder(folder)); }

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {}

bool FolderList::setPath(const QString& folder) {
  const QString f = cleanFolder(folder);
  const QFileInfo fi(f);
  // Checked before clear(), so a refusal leaves the rows and path_ as they were.
  if (!fi.isDir() || !fi.isReadable() || !fi.isExecutable()) return false;
  const QSignalBlocker quiet(this);
  clear();
  // The way down from the root, then the folders in this one.
  QStringList chain;
  for (QDir d(f);; ) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  for (const QString& c : chain) addItem(c);
  const QString prefix = f == QLatin1String("/") ? f : f + u'/';
  for (const QString& sub : QDir(f).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    addItem(prefix + sub);
  path_ = f;
  // For /home/a the chain is "/", "/home", "/home/a", so row 2 is the folder itself and its
  // subfolders start at row 3.
  setCurrentRow(static_cast<int>(chain.size()) - 1);
  return true;
}

QString FolderList::highlighted() const { return currentItem() ? currentItem()->text() : QString(); }

FileList::FileList(QWidget* parent) : QListWidget(parent) {}

void FileList::setFolder(const QString& folder) {
  folder_ = cleanFolder(folder);
  refresh();
}

void FileList::setPattern(const QString& pattern) {
  pattern_ = pattern;
  refresh();
}

void FileList::refresh() {
  const QSignalBlocker quiet(this);
  clear();
  // folder_ is empty only until the first setFolder; a pattern set before that is just kept.
  if (!folder_.isEmpty()) addItems(matchingFiles(folder_, pattern_));
}

QString FileList::highlighted() const { return currentItem() ? currentItem()->text() : QString(); }

}  // namespace vok
