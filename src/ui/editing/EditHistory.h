#pragma once

#include "core/workbook/Workbook.h"

#include <QObject>
#include <QStringList>
#include <QUndoStack>

#include <functional>

class PageView;

// The teacher's changes to the workbook, one step per command as it was given: a cell typed, a
// paste, a cut, a delete, a numbering, a class list read in, the tab names confirmed. A step on
// a page keeps the cells of that page it changed, as the teacher saw them before and after;
// undoing or redoing it brings its page to the screen first and puts those cells back, totals
// as they were. A step of the whole workbook keeps the workbook before and after.
class EditHistory : public QObject
{
    Q_OBJECT

public:
    EditHistory(PageView& pages, Workbook& workbook, QObject* parent = nullptr);

    QUndoStack& stack() { return steps; }

    // Runs a command that changes the page shown, as one step named caption: nothing is kept
    // when it changed nothing. What was being typed becomes a step of its own first.
    void recordPageChange(const QString& caption, const std::function<void()>& change);
    // A change of the page shown that is kept outside its cells, already made, with what takes
    // it back and makes it again.
    void recordPageAction(const QString& caption, std::function<void()> takeBack,
                          std::function<void()> makeAgain);
    // A change of the whole workbook, already made: the workbook before it, and the page shown
    // before and after. What the change moved outside the workbook (the record of its pages) is
    // taken back and made again by the functions given, before the pages are shown.
    void recordWorkbookChange(const QString& caption, const Workbook& before, int pageBefore,
                              int pageAfter, std::function<void()> takeBack = {},
                              std::function<void()> makeAgain = {});

    // Something can be taken back: a step, or what is being typed now.
    bool canUndo() const { return steps.canUndo() || typing; }

    // False when nothing was done: nothing to take back or do again, or the page of the step
    // could not be shown (a cell of the page shown that does not convert; the teacher was told).
    bool undo();
    bool redo();
    // Another document: nothing of the last one can be taken back.
    void clear();

signals:
    void canUndoChanged(bool canUndo);

private:
    void typingStarted();
    void typingFinished();
    bool bringStepPage(int stepIndex);

    PageView& pages;
    Workbook& workbook;
    QUndoStack steps;
    // While the teacher types: the page and its cells when the editor opened.
    int typingPage = -1;
    QList<QStringList> beforeTyping;
    bool typing = false;
    bool replaying = false; // a step is being undone or redone
};
