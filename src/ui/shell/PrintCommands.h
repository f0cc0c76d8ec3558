#pragma once

#include <QObject>

#include <memory>

class Dialogs;
class PageView;
class QPainter;
class QPrinter;
struct PrintCanvas;

// The main window's part that prints the page shown on one sheet: the print command, the
// printer set-up and the preview, all on the printer of this run.
class PrintCommands : public QObject
{
    Q_OBJECT

public:
    PrintCommands(PageView& pages, Dialogs& dialogs, QObject* parent = nullptr);
    ~PrintCommands() override;

    void print();
    void pageSetup();
    void printPreview();

    // The printer of this run: the set-up's choice, kept until the program ends.
    QPrinter& printer();
    // One print job on target: the heading and the table of the page shown. False when the job
    // could not begin.
    bool printShownPage(QPrinter& target);
    // The heading and the table of the page shown, on whatever the painter paints: its
    // resolution and its area give the page's measures.
    void paintShownPage(QPainter& painter);

private:
    // Prints, or tells the teacher which printer or file could not take the job.
    void printShownPageOrTell(QPrinter& target);
    // The table of the page shown (-1 the text page) on an open job, from the roster grid, into
    // which a released title's edits are copied first.
    void printPageTable(PrintCanvas& canvas, int page);

    PageView& pages;
    Dialogs& dialogs;
    std::unique_ptr<QPrinter> chosenPrinter;
};
