#include "ui/shell/DataFileDialog.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString dataFilter = QStringLiteral("データファイル(*.dat) (*.dat)");
const QString classListFilter = QStringLiteral("CSV ファイル(*.csv *.txt) (*.csv *.txt)");
// Shown as "全てのファイル(*.*)", but matching names without a dot too.
const QString allFilesFilter = QStringLiteral("全てのファイル(*.*) (*)");

} // namespace

DataFileDialog::DataFileDialog(QWidget* parent, const QString& title, const QString& folder,
                               AcceptMode mode, Kind kind)
    : QFileDialog(parent, title, folder)
{
    const bool roster = kind == Kind::Roster;
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setNameFilters({roster ? dataFilter : classListFilter, allFilesFilter});
    setDefaultSuffix(roster ? QStringLiteral("dat") : QStringLiteral("csv"));
    setAcceptMode(mode);
}

QString DataFileDialog::chosenFile() const
{
    if (!typedPath.isEmpty())
        return typedPath;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void DataFileDialog::accept()
{
    typedPath.clear();
    const auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = nameField ? nameField->text() : QString();
    if (!typed.contains(u'"')) {
        QFileDialog::accept();
        return;
    }
    QString path = directory().absoluteFilePath(typed);
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(path);
        return;
    }
    if (acceptMode() == AcceptSave && info.suffix().isEmpty())
        path += u'.' + defaultSuffix();
    typedPath = path;
    QDialog::accept();
}
