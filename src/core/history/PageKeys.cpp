/*
 * Identifies roster pages by file, name and occurrence, so that pages sharing a name stay apart.
 * From those keys it works out which records must move or retire when pages are edited, and which
 * vanished files an opened roster may have been recorded under. Keys depend on page order, so they
 * are always computed from a full list of names.
 */
#include "core/history/PageKeys.h"

#include <QFileInfo>

#include <algorithm>

namespace Record {

// Counts from 1 and includes the page itself: in A, B, A page 2 gives 2 and page 0 gives 1. The
// page must be a valid index.
int occurrenceOf(const QStringList& names, int page)
{
    return int(std::count(names.cbegin(), names.cbegin() + page + 1, names[page]));
}

PageKey pageKey(const QString& rosterFile, const QStringList& names, int page)
{
    return {rosterFile, names[page], occurrenceOf(names, page)};
}

QList<PageKey> pageKeys(const QString& rosterFile, const QStringList& names)
{
    QList<PageKey> keys;
    keys.reserve(names.size());
    for (int page = 0; page < names.size(); ++page)
        keys.append(pageKey(rosterFile, names, page));
    return keys;
}

// A key can be in both lists. If a new A is put before the old A, the old one moves from
// occurrence 1 to 2, while occurrence 1 is retired for the new page.
PageChanges pageChanges(const QString& rosterFile, const QStringList& before,
                        const QList<NamedPage>& after)
{
    QStringList afterNames;
    for (const NamedPage& page : after)
        afterNames.append(page.name);
    PageChanges changes;
    QList<bool> kept(before.size(), false);
    for (int page = 0; page < after.size(); ++page) {
        const PageKey to = pageKey(rosterFile, afterNames, page);
        const int former = after[page].formerPage;
        // Only the first page that claims a former page inherits its key; a second claim, or an
        // index out of range, is treated as a new page.
        if (former >= 0 && former < before.size() && !kept[former]) {
            kept[former] = true;
            const PageKey from = pageKey(rosterFile, before, former);
            if (from != to)
                changes.moves.append({from, to});
        } else {
            changes.retired.append(to);
        }
    }
    for (int page = 0; page < before.size(); ++page) {
        const PageKey dropped = pageKey(rosterFile, before, page);
        // A dropped page may have the same key as a new one already retired above, and the key is
        // listed once.
        if (!kept[page] && !changes.retired.contains(dropped))
            changes.retired.append(dropped);
    }
    return changes;
}

QList<FormerPlace> formerPlaces(const QString& opened, const QList<PageKey>& pages,
                                const QList<RecordedFile>& recorded)
{
    const QString name = QFileInfo(opened).fileName();
    const auto samePage = [](const PageKey& a, const PageKey& b) {
        return a.page == b.page && a.occurrence == b.occurrence;
    };
    const auto hasPage = [&](const QList<PageKey>& in, const PageKey& page) {
        return std::any_of(in.cbegin(), in.cend(),
                           [&](const PageKey& other) { return samePage(page, other); });
    };
    QList<FormerPlace> places;
    for (const RecordedFile& file : recorded) {
        // The opened file has records under its own path, so no former place is sought, even if
        // some were already found.
        if (file.rosterFile == opened)
            return {};
        const QFileInfo former(file.rosterFile);
        // A candidate has the same file name and an absolute path where nothing stands now.
        // exists() follows links and is false for a broken one, hence the separate link test.
        if (former.fileName() != name || !former.isAbsolute() || former.exists() ||
            former.isSymLink())
            continue;
        const bool pagesFit =
            std::all_of(file.pages.cbegin(), file.pages.cend(),
                        [&](const PageKey& page) { return hasPage(pages, page); });
        // The opened roster may have pages the record lacks, but the match is certain only when
        // the page counts are equal.
        if (pagesFit)
            places.append({file, file.pages.size() == pages.size()});
    }
    // Latest use first; equal times keep the order of the records.
    std::stable_sort(places.begin(), places.end(), [](const FormerPlace& a, const FormerPlace& b) {
        return a.file.lastUsed > b.file.lastUsed;
    });
    // Several candidates make each of them doubtful, even those whose pages match in full.
    if (places.size() > 1) {
        for (FormerPlace& place : places)
            place.certain = false;
    }
    return places;
}

} // namespace Record
