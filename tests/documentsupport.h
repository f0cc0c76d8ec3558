#pragma once

// What the document suites share: the main window with its scripted dialogs over a folder of
// its own.

#include "testsupport.h"

#include "core/settings/RosterPrefetch.h"
#include "core/settings/SettingsFile.h"
#include "core/system/Memory.h"
#include "core/text/ShiftJis.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/shell/DataFileDialog.h"
#include "ui/shell/DocumentCommands.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/TabStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using Answer = Dialogs::Answer;

// A main window whose settings and untitled documents live in a temporary folder, and whose
// dialogs answer from scripts instead of waiting for a click.
struct Program : ScriptedMain
{
    explicit Program(const QString& folder)
        : ScriptedMain({folder + QStringLiteral("/tobirako.ini"), folder + u'/'})
    {
        dialogs.runTabNameDialog = [this](QStringList& names) {
            asked << QStringLiteral("tab names");
            if (tabNames.isEmpty())
                return false;
            names = tabNames;
            return true;
        };
        dialogs.runSaveDialog = [this](const QString& dir, const QString& proposed) {
            asked << QStringLiteral("save as %1 in %2").arg(proposed, dir);
            return savePath;
        };
        dialogs.runOpenDialog = [this](const QString&) {
            asked << QStringLiteral("open");
            return openPath;
        };
        dialogs.askOverwriteAnswer = [this](const QString& name) {
            asked << QStringLiteral("ask ") + name;
            return answer;
        };
        dialogs.askSaveUntitledAnswer = [this](const QString& name) {
            asked << QStringLiteral("ask to save ") + name;
            return answer;
        };
        dialogs.changedOnDiskAnswer = [this](const QString& name) {
            asked << QStringLiteral("changed on disk ") + name;
            return changedAnswer;
        };
    }

    // Starts the program as the teacher does: start-up, then the window on screen.
    bool startShown()
    {
        main.start();
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }

    QStringList asked; // the dialogs in the order they were opened
    QStringList tabNames;
    QString savePath;
    QString openPath;
    Answer answer = Answer::Yes;
    Dialogs::ChangedFileAnswer changedAnswer = Dialogs::ChangedFileAnswer::Cancel;
};
