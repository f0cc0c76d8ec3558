/*
 * Links the data file reader and writer to the window, turning their results into messages and a
 * true or false for the caller. Loading works on the live workbook, so a caller that wants the old
 * document back after a failure must copy it first.
 */
#include "workbook/main.h"

#include "platform/Beep.h"
#include "platform/MessageBoxes.h"
#include "workbook/DataFile.h"

bool TfMain::LoadData(const QString& fileName)
{
    lastRead = DataFile::read(fileName, workbook);
    const DataFile::ReadResult& result = lastRead;
    // Done before the outcome is looked at, so a read that resets the tables and then fails still
    // gets matching tabs.
    if (result.workbookReset)
        rebuildTabStrip(); // the reader has reset the tables itself
    switch (result.outcome) {
    case DataFile::ReadResult::Outcome::Ok:
        return true;
    case DataFile::ReadResult::Outcome::NotFound:
        MessageBoxes::showMessage(this, DataFile::notFoundMessage(fileName),
                                  MessageBoxes::Placement::ScreenCentre);
        return false;
    case DataFile::ReadResult::Outcome::Failed:
        Beep::play();
        MessageBoxes::showMessage(this, DataFile::failureMessage(result.stage),
                                  MessageBoxes::Placement::ScreenCentre);
        return false;
    }
    return false;
}

bool TfMain::SaveData(const QString& fileName)
{
    const DataFile::WriteResult result = DataFile::write(fileName, workbook);
    if (!result.ok)
        MessageBoxes::showMessage(this, result.message);
    return result.ok;
}
