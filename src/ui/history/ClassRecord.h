#pragma once

#include "core/history/Attendance.h"
#include "core/history/RecordDatabase.h"
#include "core/workbook/Workbook.h"

#include <QList>
#include <QObject>

#include <optional>

class Dialogs;
class Document;
class PageView;
class QTimer;

// The main window's part that keeps the record of the class hour: the students absent today on
// the page shown (greyed in the grid, left out of the draw), the calls the board makes, and
// what the teacher is told when the record cannot be used, by faultToTell(). A lasting fault is
// told once in a run, a passing one each time it holds calls back or loses a change; while the
// board is up, messages wait until it has closed.
class ClassRecord : public QObject
{
    Q_OBJECT

public:
    ClassRecord(const QString& databaseFile, const Document& document, PageView& pages,
                Dialogs& dialogs, QObject* parent = nullptr);

    Record::RecordDatabase& database() { return recordDatabase; }

    // The page shown as calls and marks are kept: the document's file and the page's name.
    // Meaningful on a roster page only.
    Record::PageKey shownPage() const;
    // The page name shown in window titles.
    QString shownPageName() const;

    // The rows of the page shown whose student is absent today, and how many they are.
    const QList<int>& absentRows() const { return rows; }
    // The current row's student: on a roster page, a row with a number and a name. None while
    // the title is released: the plain grid on screen then has its own current row.
    std::optional<Record::StudentId> currentStudent() const;
    bool currentRowAbsent() const;
    // Marks a student of the page shown absent for today, or present again; false when the
    // record could not be written (the teacher was told).
    bool setAbsent(const Record::StudentId& student, bool absent);
    // Reads today's marks of the page shown again and shows them.
    void reloadMarks();
    // After midnight the marks of the day before are dropped: everyone is present again. Runs
    // by itself when the day turns, and whenever the program becomes active again. Marks that
    // could not be read are read again.
    void followToday();
    // The longest the record sleeps before it looks at the date again: a clock set by hand or
    // a machine woken from sleep, when the timer stood still, is noticed within that.
    static constexpr int longestDayWait = 5 * 60 * 1000;
    // At the program's end: what still waits is written, or the teacher is told it never was.
    void finish();

    // The record follows the document's pages. After the list of page names was edited
    // (before, and the pages confirmed): pages kept take their record along, pages dropped
    // retire theirs, pages added start empty. The moves made, for taking them back with
    // moveRecord(movesBack(...)) and making them again; none when nothing moved or the record
    // could not be written (the teacher was told).
    QList<Record::PageMove> followEditedPages(const QStringList& before,
                                              const QList<NamedPage>& after);
    // Moves made earlier, applied to the document as it is named now; the marks follow when
    // the page is shown again.
    void moveRecord(const QList<Record::PageMove>& moves);
    // The document was saved under another name: its record goes with it.
    void followSavedAs(const QString& formerRecordName);
    // A file opened that the record knows nothing of takes over the record it had in the place
    // it was moved from: without asking when that is certain, otherwise when the teacher says
    // so. The marks follow when the document's pages are shown.
    void takeOverFormerPlace();

    // The roster grid as the draw reads it: absent rows without tickets.
    Nomination::GridCells drawCells() const;

    // A board's draw, recorded before the board opens, so that a record that cannot be used, or
    // a file set aside, is told now rather than over the class's board. From then on until
    // endDraw() the record's messages wait: a passing fault of the draw itself, too, as the
    // board's calls wait in memory with it, and the teacher hears of both once it has closed.
    void beginDraw(Record::Draw& draw);
    void endDraw();
    // The board's calls and rounds, answered as the database answers.
    qint64 recordCall(Record::Draw& draw, const Record::StudentId& student);
    bool removeCall(qint64 call);
    QList<qint32> calledThisRound(const Record::PageKey& page);
    bool startRound(const Record::PageKey& page);

signals:
    // The number of absent rows on the page shown changed.
    void absentCountChanged(int count);
    // Other rows are absent than before: marked, unmarked, or a new day begun.
    void absentRowsChanged();
    // What the record met that the teacher is to read now, over the middle of the screen, as
    // it stands at that moment. Once the message has been read, a file set aside is started
    // afresh.
    void faultToTell(const Record::Fault& fault);

private:
    Nomination::GridCells gridCells() const;
    void applyMarks();
    void wakeAtNextDay();
    // Tells the database's last fault, if it met one.
    void tellLastFault();
    // An operation's answer, once what the operation met has been told.
    template <typename Answer> Answer reported(Answer answer)
    {
        tellLastFault();
        return answer;
    }
    void tell(const Record::Fault& fault);
    QString formerPlaceQuestion(const Record::RecordedFile& former) const;

    Record::RecordDatabase recordDatabase;
    const Document& document;
    PageView& pages;
    Dialogs& dialogs;
    QList<Record::StudentId> marks; // today's, of the page shown
    QDate marksDay;                 // the day they were read for
    QTimer* dayTimer;               // wakes when that day ends
    bool marksRead = false;
    QList<int> rows;
    QList<Record::Fault::Kind> told;
    QList<Record::Fault> waiting;
    bool holding = false;
};
