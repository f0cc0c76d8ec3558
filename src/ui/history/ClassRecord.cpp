#include "ui/history/ClassRecord.h"

#include "core/workbook/Document.h"
#include "core/workbook/RosterLayout.h"
#include "ui/shell/Dialogs.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

using History::Fault;
using History::PageKey;

ClassRecord::ClassRecord(const QString& databaseFile, const Document& document, PageView& pages,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent), history(databaseFile), document(document), pages(pages), dialogs(dialogs),
      dayTimer(new QTimer(this))
{
    pages.grid().setStrikeColumn(NameColumn);
    connect(&pages, &PageView::pageShown, this, &ClassRecord::reloadMarks);
    // The day turns for the grid and for an open board alike, whatever the teacher does.
    dayTimer->setObjectName(QStringLiteral("dayTimer"));
    dayTimer->setSingleShot(true);
    dayTimer->setTimerType(Qt::PreciseTimer);
    connect(dayTimer, &QTimer::timeout, this, [this] {
        followToday();
        wakeAtNextDay();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    followToday();
            });
    // A number or a name typed, pasted or cleared: the marks follow the students.
    connect(pages.grid().model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                if (!marks.isEmpty() && roles.contains(Qt::EditRole) &&
                    topLeft.column() <= NameColumn)
                    applyMarks();
            });
}

PageKey ClassRecord::shownPage() const
{
    return {document.fileName(), shownPageName()};
}

QString ClassRecord::shownPageName() const
{
    const QStringList& names = document.workbook().tabNames;
    const int page = pages.currentPage();
    return page >= 0 && page < names.size() ? names[page] : QString();
}

Nomination::GridCells ClassRecord::gridCells() const
{
    const StringGrid& grid = pages.grid();
    return [&grid](int col, int row) {
        return grid.cell(col, row);
    };
}

std::optional<History::StudentId> ClassRecord::currentStudent() const
{
    if (!pages.showsRosterPage() || pages.titleReleased())
        return std::nullopt;
    return History::studentOnRow(gridCells(), pages.grid().row());
}

bool ClassRecord::currentRowAbsent() const
{
    return pages.showsRosterPage() && rows.contains(pages.grid().row());
}

bool ClassRecord::setAbsent(const History::StudentId& student, bool absent)
{
    if (!pages.showsRosterPage())
        return false;
    if (!history.setAbsentToday(shownPage(), student, absent)) {
        tellLastFault();
        return false;
    }
    marks.removeAll(student);
    if (absent)
        marks.append(student);
    applyMarks();
    return true;
}

void ClassRecord::reloadMarks()
{
    marks.clear();
    marksDay = history.now().date();
    marksRead = true;
    if (pages.showsRosterPage()) {
        marks = history.absentToday(shownPage());
        // Unread marks would let an absent student draw tickets once the record opens again.
        const Fault& fault = history.lastFault();
        marksRead = !fault.isFault() || fault.effect != Fault::Effect::NotRead;
        tellLastFault();
    }
    applyMarks();
    wakeAtNextDay();
}

// Woken early, the timer finds the same day and sleeps again for the moment left.
void ClassRecord::wakeAtNextDay()
{
    const qint64 untilMidnight = history.now().msecsTo(history.nextDayStart());
    dayTimer->start(int(std::clamp<qint64>(untilMidnight, 0, longestDayWait)));
}

void ClassRecord::followToday()
{
    if (history.now().date() != marksDay || !marksRead)
        reloadMarks();
}

void ClassRecord::finish()
{
    if (history.unwrittenCount() == 0 || history.writeUnwritten())
        return;
    Fault lost = history.lastFault().isFault() ? history.lastFault() : history.closingFault();
    if (!lost.isFault())
        lost = {Fault::Kind::Failed, history.file(), {}, {}};
    lost.effect = Fault::Effect::LostAtClosing;
    lost.unwritten = history.unwrittenCount();
    dialogs.message(History::faultMessage(lost), MessageBoxes::Placement::ScreenCentre);
}

void ClassRecord::applyMarks()
{
    const QList<int> now =
        pages.showsRosterPage() ? History::absentRows(gridCells(), marks) : QList<int>();
    pages.grid().setGreyedRows(now);
    if (now == rows)
        return;
    const bool countChanged = now.size() != rows.size();
    rows = now;
    if (countChanged)
        emit absentCountChanged(int(rows.size()));
    emit absentRowsChanged();
}

Nomination::GridCells ClassRecord::drawCells() const
{
    return History::withoutTotalsOf(gridCells(), rows);
}

void ClassRecord::tellLastFault()
{
    const Fault& fault = history.lastFault();
    if (fault.isFault())
        tell(fault);
}

void ClassRecord::tell(const Fault& fault)
{
    if (holding) {
        waiting.append(fault);
        return;
    }
    // A lasting fault changes nothing more once told. A passing one is told each time: calls
    // wait in memory, or a change was not recorded; a file set aside is news each time.
    if (fault.isLasting()) {
        if (told.contains(fault.kind))
            return;
        told.append(fault.kind);
    }
    Fault now = fault;
    now.unwritten = history.unwrittenCount(); // as it stands when the teacher reads it
    dialogs.message(History::faultMessage(now), MessageBoxes::Placement::ScreenCentre);
    if (fault.kind == Fault::Kind::SetAside && !history.startAfresh())
        tellLastFault();
}

void ClassRecord::holdMessages()
{
    holding = true;
}

void ClassRecord::releaseMessages()
{
    holding = false;
    // A board's calls may meet the same passing fault many times: the last one is told, as it
    // stands after the board, unless everything has been written meanwhile.
    const QList<Fault> faults = std::exchange(waiting, {});
    std::optional<Fault> passing;
    for (const Fault& fault : faults) {
        if (fault.isLasting() || fault.kind == Fault::Kind::SetAside)
            tell(fault);
        else
            passing = fault;
    }
    if (passing && (passing->effect != Fault::Effect::Kept || history.unwrittenCount() > 0))
        tell(*passing);
}
