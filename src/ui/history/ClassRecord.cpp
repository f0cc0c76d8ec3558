#include "ui/history/ClassRecord.h"

#include "core/history/PageKeys.h"
#include "core/workbook/Document.h"
#include "core/workbook/RosterLayout.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

using Record::Fault;
using Record::PageKey;
using Record::PageMove;

ClassRecord::ClassRecord(const QString& databaseFile, const Document& document, PageView& pages,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent), recordDatabase(databaseFile), document(document), pages(pages),
      dialogs(dialogs), dayTimer(new QTimer(this))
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
    const QStringList& names = document.workbook().tabNames;
    const int page = pages.currentPage();
    if (page < 0 || page >= names.size())
        return {document.recordName(), QString()};
    return Record::pageKey(document.recordName(), names, page);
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

std::optional<Record::StudentId> ClassRecord::currentStudent() const
{
    if (!pages.showsRosterPage() || pages.titleReleased())
        return std::nullopt;
    return Record::studentOnRow(gridCells(), pages.grid().row());
}

bool ClassRecord::currentRowAbsent() const
{
    return pages.showsRosterPage() && rows.contains(pages.grid().row());
}

bool ClassRecord::setAbsent(const Record::StudentId& student, bool absent)
{
    if (!pages.showsRosterPage())
        return false;
    if (!recordDatabase.setAbsentToday(shownPage(), student, absent)) {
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
    marksDay = recordDatabase.now().date();
    marksRead = true;
    if (pages.showsRosterPage()) {
        marks = recordDatabase.absentToday(shownPage());
        // Unread marks would let an absent student draw tickets once the record opens again.
        const Fault& fault = recordDatabase.lastFault();
        marksRead = !fault.isFault() || fault.effect != Fault::Effect::NotRead;
        tellLastFault();
    }
    applyMarks();
    wakeAtNextDay();
}

// Woken early, the timer finds the same day and sleeps again for the moment left.
void ClassRecord::wakeAtNextDay()
{
    const qint64 untilMidnight = recordDatabase.now().msecsTo(recordDatabase.nextDayStart());
    dayTimer->start(int(std::clamp<qint64>(untilMidnight, 0, longestDayWait)));
}

void ClassRecord::followToday()
{
    if (recordDatabase.now().date() != marksDay || !marksRead)
        reloadMarks();
}

void ClassRecord::finish()
{
    if (recordDatabase.unwrittenCount() == 0 || recordDatabase.writeUnwritten())
        return;
    Fault lost = recordDatabase.lastFault().isFault() ? recordDatabase.lastFault()
                                                      : recordDatabase.closingFault();
    if (!lost.isFault())
        lost = {Fault::Kind::Failed, recordDatabase.file(), {}, {}};
    lost.effect = Fault::Effect::LostAtClosing;
    lost.unwritten = recordDatabase.unwrittenCount();
    emit faultToTell(lost);
}

void ClassRecord::applyMarks()
{
    const QList<int> now =
        pages.showsRosterPage() ? Record::absentRows(gridCells(), marks) : QList<int>();
    pages.grid().setGreyedRows(now);
    if (now == rows)
        return;
    const bool countChanged = now.size() != rows.size();
    rows = now;
    if (countChanged)
        emit absentCountChanged(int(rows.size()));
    emit absentRowsChanged();
}

QList<PageMove> ClassRecord::followEditedPages(const QStringList& before,
                                               const QList<NamedPage>& after)
{
    const Record::PageChanges changes = Record::pageChanges(document.recordName(), before, after);
    QList<PageMove> moves = changes.moves;
    if (!recordDatabase.retireAndMovePages(changes.retired, moves)) {
        tellLastFault();
        return {};
    }
    return moves;
}

void ClassRecord::moveRecord(const QList<PageMove>& moves)
{
    QList<PageMove> ofDocument = moves;
    for (PageMove& move : ofDocument) {
        move.from.rosterFile = document.recordName();
        move.to.rosterFile = document.recordName();
    }
    if (!recordDatabase.movePages(ofDocument))
        tellLastFault();
}

void ClassRecord::followSavedAs(const QString& formerRecordName)
{
    if (!recordDatabase.moveFile(formerRecordName, document.recordName()))
        tellLastFault();
    reloadMarks();
}

void ClassRecord::takeOverFormerPlace()
{
    const QString opened = document.recordName();
    // Most files opened have a record of their own, which is found through the indexes; only
    // a file without one has every file's pages read.
    if (!recordDatabase.recordedPages(opened).isEmpty() || recordDatabase.lastFault().isFault()) {
        tellLastFault();
        return;
    }
    const QList<Record::FormerPlace> places =
        Record::formerPlaces(opened, Record::pageKeys(opened, document.workbook().tabNames),
                             recordDatabase.recordedFiles());
    tellLastFault();
    for (const Record::FormerPlace& place : places) {
        if (!place.certain && !dialogs.confirm(formerPlaceQuestion(place.file)))
            continue;
        if (!recordDatabase.moveFile(place.file.rosterFile, opened))
            tellLastFault();
        break;
    }
}

QString ClassRecord::formerPlaceQuestion(const Record::RecordedFile& former) const
{
    QStringList names;
    for (const PageKey& page : former.pages) {
        const QString name = QStringLiteral("「%1」").arg(page.page);
        if (!names.contains(name))
            names.append(name);
    }
    return QStringLiteral("このファイルには、呼び出しと欠席の記録がまだありません。\n"
                          "以前 \"%1\" にあったときの記録（%2）を引き継ぎますか？")
        .arg(former.rosterFile, names.join(QStringLiteral("、")));
}

Nomination::GridCells ClassRecord::drawCells() const
{
    return Record::withoutTotalsOf(gridCells(), rows);
}

void ClassRecord::beginDraw(Record::Draw& draw)
{
    const bool written = recordDatabase.beginDraw(draw);
    const Fault& fault = recordDatabase.lastFault();
    // A lasting fault or a file set aside is told before the board opens; a passing one waits
    // with the board's own until endDraw().
    const bool tellNow = fault.isLasting() || fault.kind == Fault::Kind::SetAside;
    if (!written && tellNow)
        tellLastFault();
    holding = true;
    if (!written && !tellNow)
        tellLastFault();
}

qint64 ClassRecord::recordCall(Record::Draw& draw, const Record::StudentId& student)
{
    return reported(recordDatabase.recordCall(draw, student));
}

bool ClassRecord::removeCall(qint64 call)
{
    return reported(recordDatabase.removeCall(call));
}

QList<qint32> ClassRecord::calledThisRound(const PageKey& page)
{
    return reported(recordDatabase.calledThisRound(page));
}

bool ClassRecord::startRound(const PageKey& page)
{
    return reported(recordDatabase.startRound(page));
}

void ClassRecord::tellLastFault()
{
    const Fault& fault = recordDatabase.lastFault();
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
    now.unwritten = recordDatabase.unwrittenCount(); // as it stands when the teacher reads it
    emit faultToTell(now);
    if (fault.kind == Fault::Kind::SetAside && !recordDatabase.startAfresh())
        tellLastFault();
}

void ClassRecord::endDraw()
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
    if (passing && (passing->effect != Fault::Effect::Kept || recordDatabase.unwrittenCount() > 0))
        tell(*passing);
}
