/*
 * Gives the main window its starting title and size, and forwards resets to the workbook.
 */
#include "workbook/main.h"

#include "platform/MessageBoxes.h"

TfMain::TfMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(MessageBoxes::applicationTitle);
    resize(673, 539);
}

void TfMain::ResetWorkbook()
{
    workbook.resetTables();
}
