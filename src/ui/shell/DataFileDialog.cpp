#include "ui/shell/DataFileDialog.h"

#include "core/history/RecordDatabase.h"
#include "ui/widgets/MessageBoxes.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>

namespace {

const QString dataFilter = QStringLiteral("データファイル(*.dat) (*.dat)");
const QString classListFilter = QStringLiteral("CSV ファイル(*.csv *.txt) (*.csv *.txt)");
// Shown as "全てのファイル(*.*)", but matching names without a dot too.
const QString allFilesFilter = QStringLiteral("全てのファイル(*.*) (*)");
const QString recordFileRefused =
    QStringLiteral("%1 は呼び出しの記録のファイルなので、開いたり上書きしたりできません。");

// Qt's own provider tells a file's kind by its contents where its name does not decide, and
// opens the file to do so. This one goes by the name alone.
class KindFromName : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        const QMimeType kind = kindOf(info);
        return QIcon::fromTheme(kind.iconName(), QIcon::fromTheme(kind.genericIconName(),
                                                                  QFileIconProvider::icon(File)));
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        return kindOf(info).comment();
    }

private:
    static QMimeType kindOf(const QFileInfo& info)
    {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// Passes over the record's files, whatever the filter shown.
class WithoutRecordFiles : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex file = sourceModel()->index(row, 0, parent);
        return !DataFileDialog::isRecordFile(file.data(QFileSystemModel::FileNameRole).toString());
    }
};

} // namespace

bool DataFileDialog::isRecordFile(const QString& fileName)
{
    return fileName.startsWith(Record::databaseFileName);
}

// Read as a roster, the record would lose its locks when the file was closed; written over,
// its calls would be gone.
bool DataFileDialog::refusesRecordFile(const QStringList& chosen)
{
    for (const QString& path : chosen) {
        const QString name = QFileInfo(path).fileName();
        if (isRecordFile(name)) {
            MessageBoxes::showMessage(this, recordFileRefused.arg(name));
            return true;
        }
    }
    return false;
}

DataFileDialog::DataFileDialog(QWidget* parent, const QString& title, const QString& folder,
                               AcceptMode mode, Kind kind)
    : QFileDialog(parent, title, folder)
{
    const bool roster = kind == Kind::Roster;
    setOption(QFileDialog::DontUseNativeDialog);
    // Set before the dialog is shown: its folder is listed only then. The provider is shared by
    // every dialog and lives as long as the program, as the listing's thread may still ask it
    // while a dialog goes.
    static KindFromName kindFromName;
    setIconProvider(&kindFromName);
    setProxyModel(new WithoutRecordFiles(this));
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
        if (!refusesRecordFile(selectedFiles()))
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
    if (refusesRecordFile({path}))
        return;
    typedPath = path;
    QDialog::accept();
}
