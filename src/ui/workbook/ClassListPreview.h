#pragma once

#include "core/workbook/ClassListFile.h"

#include <QDialog>

class QTableWidget;

// Shows a class list as it will land on the page before anything changes: where each of the
// file's columns goes, what was read otherwise than it stands, and the first rows with the
// page's headings. OK takes it. It stays narrow enough for a projector's screen.
class ClassListPreview : public QDialog
{
    Q_OBJECT

public:
    ClassListPreview(const ClassListFile::Import& import, const PageHeaders& headings,
                     const QString& fileName, QWidget* parent = nullptr);

    // The file, its encoding, its separator and heading row, and how many students it holds.
    static QString summaryOf(const ClassListFile::Import& import, const QString& fileName);
    // The columns' fates as the dialog words them: "番号 ← 出席番号", "使わない列: ふりがな".
    static QStringList columnLines(const ClassListFile::Import& import,
                                   const PageHeaders& headings);

    QTableWidget* rows() const { return table; }

    static constexpr int shownRows = 10;

private:
    QTableWidget* table;
};
