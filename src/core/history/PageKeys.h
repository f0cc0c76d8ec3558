#pragma once

#include "core/history/RecordDatabase.h"
#include "core/workbook/Workbook.h"

#include <QList>
#include <QStringList>

// How the pages of a workbook find their record: by their file, their name and their place
// among the pages of that name; and how the record follows when pages are added, dropped or
// moved, or when a file turns up in another folder.
namespace Record {

// Which page of its name page is among names: 1 for the first.
int occurrenceOf(const QStringList& names, int page);
PageKey pageKey(const QString& rosterFile, const QStringList& names, int page);
QList<PageKey> pageKeys(const QString& rosterFile, const QStringList& names);

// What an edited list of page names does to the record of a file: a page kept goes to its new
// key where that changed; a page dropped is retired, and so is anything already recorded at
// the key of a page added, which starts with an empty record.
struct PageChanges
{
    QList<PageMove> moves;
    QList<PageKey> retired;
};
PageChanges pageChanges(const QString& rosterFile, const QStringList& before,
                        const QList<NamedPage>& after);

// The record of the same file that may have stood elsewhere before: a file of the same name
// whose path is gone now, every page of whose record the opened file has. Certain when it is
// the only one and its pages are exactly the opened file's.
struct FormerPlace
{
    RecordedFile file;
    bool certain = false;
};
// The places, last used first, for a file opened at `opened` with `pages`; none when the
// record holds anything of `opened` itself.
QList<FormerPlace> formerPlaces(const QString& opened, const QList<PageKey>& pages,
                                const QList<RecordedFile>& recorded);

} // namespace Record
