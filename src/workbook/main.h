#pragma once

#include "workbook/Workbook.h"

#include <QMainWindow>

// The main window: it owns the workbook and everything the teacher works with.
class TfMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfMain(QWidget* parent = nullptr);

    Workbook workbook;

    // Rebuilds the roster tables (and, once the window has one, the tab strip) from TabNames.
    void ResetWorkbook();

    // Reads or writes the whole workbook, telling the user what went wrong.
    bool LoadData(const QString& fileName);
    bool SaveData(const QString& fileName);
};
