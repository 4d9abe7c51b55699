#pragma once
// The open-file dialog: a chosen file's full path, or "" when the user
// closed the dialog without a choice.
#include <QString>
#include <QStringList>

class QWidget;

namespace vok {

// The filter is given as "description|pattern|description|pattern...";
// patterns match file names without regard to case ("*.WAV" finds a.wav).
// With anyName the user may also name a file that does not exist yet (the
// dialog then serves saving as well); startFolder may name a file, which is
// then proposed.
QString openFileDialog(QWidget* parent, const QString& title, const QString& filter,
                       const QString& startFolder = QString(), bool anyName = false);

// Qt's name filters of such a filter: "description (pattern)", the pattern
// spelled so that it matches either case.
QStringList qtNameFilters(const QString& filter);

}  // namespace vok
