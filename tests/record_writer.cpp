// Another running program that records calls: writes the given number of calls of one draw to
// the database, a moment apart, and fails unless every one was recorded.
//
//   record_writer DATABASE PAGE COUNT
#include "core/history/RecordDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    Record::RecordDatabase database(arguments[1]);
    Record::Draw draw{{QStringLiteral("/class.dat"), arguments[2]},
                      {{{1, QStringLiteral("生徒A")}, 10}}};
    const int count = arguments[3].toInt();
    for (int i = 0; i < count; ++i) {
        if (database.recordCall(draw, {1, QStringLiteral("生徒A")}) == 0) {
            std::fprintf(stderr, "call %d not recorded: %s\n", i,
                         qPrintable(database.lastFault().detail));
            return 1;
        }
        // Calls come seconds apart in a class; a writer that never lets go would leave the
        // other program only SQLite's unfair turns at the lock.
        QThread::msleep(2);
    }
    return 0;
}
