/*
 * Puts the requests that command code makes through the Dialogs interface on the screen as modal
 * windows, so a caller blocks until the user has answered. DocumentCommands holds only a Dialogs
 * reference and does not depend on this class. Between calls the object keeps nothing but the
 * window pointer.
 */
#pragma once

#include "ui/widgets/Dialogs.h"

// The real dialogs, over the given window.
class DesktopDialogs : public Dialogs
{
public:
    explicit DesktopDialogs(QWidget* window) : window(window) {}

    // An empty string means the user cancelled, here and in the three file name methods that
    // follow.
    QString saveFileName(const QString& folder, const QString& proposedName) override;
    QString openFileName(const QString& folder) override;
    QString openClassListName(const QString& folder) override;
    QString saveClassListName(const QString& folder, const QString& proposedName) override;
    bool confirmClassList(const ClassListFile::Import& import, const PageHeaders& headings,
                          const QString& fileName) override;
    Answer askOverwrite(const QString& fileName) override;
    Answer askSaveUntitled(const QString& fileName) override;
    ChangedFileAnswer askChangedOnDisk(const QString& fileName) override;
    bool confirm(const QString& question) override;
    bool editTabNames(QList<NamedPage>& pages, const PageListCheck& check) override;
    void runBoard(BoardWindow& board) override;
    bool askNumberRuns(const QPoint& topLeft, bool& continuous,
                       NumberingRules::NumberRuns& runs) override;
    void setUpPrinter(QPrinter& printer) override;
    void runPrintPreview(QPrinter& printer,
                         const std::function<void(QPrinter& target)>& paint) override;
    void runAboutBox(AboutBox& box) override;
    void message(const QString& text, MessageBoxes::Placement placement) override;
    void error(const QString& message) override;
    void beep() override;
    bool openOnDesktop(const QUrl& url) override;
    // The picker stands over the given parent, not over the stored window; no value means it was
    // cancelled.
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<BoardFont> chooseFont(QWidget* parent,
                                              const BoardFont& initial) override;
    void pauseHoldingInput(int ms, const QDeadlineTimer& ends) override;

    // Waits until ends, letting painting and timers run but holding the teacher's input, which
    // is handled after the wait, in order.
    static void holdInputUntil(const QDeadlineTimer& ends);

private:
    // Not owned. It becomes the parent of dialogs that live on the stack, so it must stay alive
    // until their exec() has returned.
    QWidget* window;
};
