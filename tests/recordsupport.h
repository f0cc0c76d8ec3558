#pragma once

#include "core/history/RecordDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimeZone>
#include <QVariant>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Files as a user without privileges meets them: while it lives, this process loses the
// capability to override permission bits, so that root (who runs the suites in containers)
// cannot write a read-only file either. Nothing changes for an ordinary user.
class WithoutOverridingPermissions
{
public:
    WithoutOverridingPermissions()
    {
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header, lowered);
    }
    ~WithoutOverridingPermissions() { syscall(SYS_capset, &header, saved); }
    WithoutOverridingPermissions(const WithoutOverridingPermissions&) = delete;
    WithoutOverridingPermissions& operator=(const WithoutOverridingPermissions&) = delete;

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
};

// A clock that stands where the test puts it: Japan's time, nine hours ahead of UTC.
struct TestClock
{
    QDateTime time;

    static QDateTime at(QDate day, QTime time) { return QDateTime(day, time, QTimeZone(9 * 3600)); }
    Record::RecordDatabase::Clock function()
    {
        return [this] {
            return time;
        };
    }
};

// The database as another program sees it: a connection of the test's own, for reading back
// what was stored and for holding locks.
class OwnConnection
{
public:
    explicit OwnConnection(const QString& file)
        : name(QStringLiteral("test-%1").arg(quintptr(this))),
          db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name))
    {
        db.setDatabaseName(file);
        db.open();
    }
    ~OwnConnection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    // The rows of a query, each as its values.
    QList<QVariantList> rows(const QString& sql)
    {
        QList<QVariantList> result;
        QSqlQuery query(db);
        if (!query.exec(sql))
            return result;
        while (query.next()) {
            QVariantList row;
            for (int col = 0; col < query.record().count(); ++col)
                row.append(query.value(col));
            result.append(row);
        }
        return result;
    }
    QVariant value(const QString& sql)
    {
        const QList<QVariantList> found = rows(sql);
        return found.isEmpty() || found.first().isEmpty() ? QVariant() : found.first().first();
    }
    bool exec(const QString& sql) { return QSqlQuery(db).exec(sql); }

    // Takes the record back to the schema of version 2, before pages sharing a name were told
    // apart, keeping its rows: a record that the program must upgrade when it opens it.
    bool downgradeToVersionTwo()
    {
        const QStringList statements{
            "DROP TABLE retired_pages",
            "DROP INDEX calls_by_page",
            "ALTER TABLE calls DROP COLUMN occurrence",
            "ALTER TABLE draws DROP COLUMN occurrence",
            "CREATE INDEX calls_by_page ON calls (roster_file, page, called_utc)",
            "CREATE TABLE absences_before (roster_file TEXT NOT NULL, page TEXT NOT NULL,"
            " day TEXT NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,"
            " PRIMARY KEY (roster_file, page, day, number, name)) WITHOUT ROWID",
            "INSERT INTO absences_before SELECT roster_file, page, day, number, name FROM absences"
            " WHERE occurrence = 1",
            "DROP TABLE absences",
            "ALTER TABLE absences_before RENAME TO absences",
            "CREATE TABLE rounds_before (roster_file TEXT NOT NULL, page TEXT NOT NULL,"
            " started_utc INTEGER NOT NULL, PRIMARY KEY (roster_file, page)) WITHOUT ROWID",
            "INSERT INTO rounds_before SELECT roster_file, page, started_utc FROM rounds"
            " WHERE occurrence = 1",
            "DROP TABLE rounds",
            "ALTER TABLE rounds_before RENAME TO rounds",
            "PRAGMA user_version = 2"};
        for (const QString& statement : statements) {
            if (!exec(statement))
                return false;
        }
        return true;
    }

private:
    const QString name;
    QSqlDatabase db;
};

// Fills a database with calls spread over several pages, then closes it.
inline void writeSomeCalls(const QString& file, int count)
{
    Record::RecordDatabase database(file);
    Record::Draw draw{{QStringLiteral("/学校/2024年度.dat"), QStringLiteral("1組")},
                      {{{1, QStringLiteral("生徒A")}, 10}}};
    for (int i = 0; i < count; ++i)
        QVERIFY(database.recordCall(draw, {1, QStringLiteral("生徒A") + QString(40, u'ー')}));
}

// Every page after the first one overwritten at its start: the tables' pages are no b-tree
// pages any more, while the header still reads.
inline void damagePages(const QString& file)
{
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    const qint64 pageSize = 4096;
    for (qint64 at = pageSize; at < damaged.size(); at += pageSize) {
        damaged.seek(at);
        damaged.write(QByteArray(16, '\xff'));
    }
}

// The pages of a record that a program has open damaged as damagePages() does: its log first
// written into the file, so that the pages are read from there, and then a write of another
// connection, after which the program reads them again.
inline void damagePagesInUse(const QString& file)
{
    OwnConnection other(file);
    QVERIFY(other.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    const int version = other.value(QStringLiteral("PRAGMA user_version")).toInt();
    damagePages(file);
    QVERIFY(other.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
}
