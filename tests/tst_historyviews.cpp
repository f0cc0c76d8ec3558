#include "recordsupport.h"
#include "testsupport.h"

#include "core/history/RecordDatabase.h"
#include "core/history/RecordTables.h"
#include "core/system/Fonts.h"
#include "ui/history/ChanceChartWindow.h"
#include "ui/history/ClassHourCommands.h"
#include "ui/history/HistoryWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/StringGrid.h"

#include <QAbstractBarSeries>
#include <QAbstractItemModel>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QDir>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Record;

namespace {

const QString aoki = QStringLiteral("青木");
const QString ito = QStringLiteral("伊藤");
const QString ueda = QStringLiteral("上田");

// A main window over scripted dialogs, keeping its settings and its record in a folder of the
// test's own, showing the first of the pages "1組" and "2組", the record's clock at the test's
// hand.
MainWindow::Places placesIn(const QString& folder)
{
    MainWindow::Places places{QDir(folder).filePath(QStringLiteral("tobirako.ini")), folder + u'/'};
    places.recordFolder = folder;
    return places;
}

struct Program : ScriptedMain
{
    explicit Program(const QString& folder) : ScriptedMain(placesIn(folder))
    {
        book() = workbookWithPages({QStringLiteral("1組"), QStringLiteral("2組")});
        main.pageView().rebuildTabs();
        main.pageView().showPage(0);
        clock.time = TestClock::at(QDate(2024, 5, 8), QTime(10, 0)); // a Wednesday
        main.classHour().recordDatabase().setClock(clock.function());
    }

    // A student with a first value and its weight; the page works the total out when the
    // cursor moves on, as it does for the teacher.
    void fillRow(int row, const QString& number, const QString& name, const QString& value,
                 const QString& weight = QStringLiteral("1"))
    {
        grid().setCell(NumberColumn, row, number);
        grid().setCell(NameColumn, row, name);
        grid().setCell(TotalColumn + 1, row, value);
        grid().setCell(TotalColumn + 2, row, weight);
        grid().setRow(row == LastStudentRow ? FirstStudentRow : row + 1);
    }

    // Records calls of one draw at the given time of the page shown (or another page).
    void recordDraw(const QDateTime& at, const QList<Share>& shares, const QList<StudentId>& calls,
                    const PageKey& page = {})
    {
        clock.time = at;
        Draw draw{page.page.isEmpty() ? main.classHour().shownPageKey() : page, shares, 0};
        for (const StudentId& called : calls) {
            QVERIFY(main.classHour().recordDatabase().recordCall(draw, called) > 0);
            clock.time = clock.time.addSecs(60);
        }
    }

    HistoryWindow& openHistory()
    {
        main.command("showHistory")->trigger();
        HistoryWindow* window = main.classHour().historyWindow();
        [&] {
            QVERIFY(window && window->isVisible());
        }();
        return *window;
    }

    TestClock clock;
};

QDateTime at(int day, int hour, int minute)
{
    return TestClock::at(QDate(2024, 5, day), QTime(hour, minute));
}

QList<QStringList> texts(const QAbstractItemModel& model)
{
    return textsOf(model);
}

// The bars of a chart in row order (its bars go up from the bottom, the first row at the top),
// each set by its name.
QMap<QString, QList<qreal>> barsOf(QChart& chart)
{
    QMap<QString, QList<qreal>> bars;
    const QList<QAbstractSeries*> series = chart.series();
    if (series.size() != 1)
        return bars;
    const auto* barSeries = qobject_cast<const QAbstractBarSeries*>(series.first());
    if (!barSeries)
        return bars;
    for (QBarSet* set : barSeries->barSets()) {
        QList<qreal> values;
        for (int i = 0; i < set->count(); ++i)
            values.prepend(set->at(i));
        bars.insert(set->label(), values);
    }
    return bars;
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x() < 0 ? "" : "+")
        .arg(rect.x())
        .arg(rect.y() < 0 ? "" : "+")
        .arg(rect.y());
}

QStringList studentsOf(QChart& chart)
{
    for (QAbstractAxis* axis : chart.axes()) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
            const QStringList bottomUp = categories->categories();
            return QStringList(bottomUp.crbegin(), bottomUp.crend());
        }
    }
    return {};
}

} // namespace

// The history window and the chance chart, opened through the main window's commands over a
// record the test fills.
class TestHistoryViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commandsInTheTableMenu();
    void historyOfEachPeriod_data();
    void historyOfEachPeriod();
    void countsSortByAnyColumn();
    void countsListEveryStudentOfThePage();
    void csvWritesWhatTheWindowShows();
    void csvNameOfAnyPage_data();
    void csvNameOfAnyPage();
    void chartOfASmallPage();
    void chartRefusesATotalThatIsNoNumber();
    void chartOfAFullPageFitsTheScreen();
    void badRecordStillOpens_data();
    void badRecordStillOpens();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

// The faces the program shows its texts in: a chart measures its names in them.
void TestHistoryViews::initTestCase()
{
    Fonts::installSubstitutions();
}

void TestHistoryViews::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

void TestHistoryViews::commandsInTheTableMenu()
{
    Program program(dir->path());
    MainWindow& main = program.main;
    QAction* database = main.command("showHistory");
    QAction* chart = main.command("showChanceChart");
    QVERIFY(database && chart);
    QCOMPARE(database->text(), QStringLiteral("呼び出し履歴(&R)..."));
    QCOMPARE(database->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QCOMPARE(chart->text(), QStringLiteral("確率グラフ(&G)..."));

    // Ctrl+H in the grid opens the history of the page shown.
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::keyClick(&program.grid(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(main.classHour().historyWindow() && main.classHour().historyWindow()->isVisible());
    QCOMPARE(main.classHour().historyWindow()->windowTitle(), QStringLiteral("呼び出し履歴 - 1組"));

    // The text page has no students: neither command.
    program.clickTab(0);
    QVERIFY(!database->isEnabled());
    QVERIFY(!chart->isEnabled());
    program.clickTab(2);
    QVERIFY(database->isEnabled());
    QVERIFY(chart->isEnabled());
}

void TestHistoryViews::historyOfEachPeriod_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QList<QStringList>>("calls");
    QTest::addColumn<QList<QStringList>>("counts");
    const QStringList callHeaders{"時刻", "番号", "氏名"};
    const QStringList countHeaders{"番号", "氏名", "回数", "最後の呼び出し"};
    QTest::newRow("今日") << int(Period::Today)
                          << QList<QStringList>{callHeaders,
                                                {"2024-05-08 09:01:00", "2", ito},
                                                {"2024-05-08 09:00:00", "1", aoki}}
                          << QList<QStringList>{countHeaders,
                                                {"1", aoki, "1", "2024-05-08 09:00:00"},
                                                {"2", ito, "1", "2024-05-08 09:01:00"}};
    QTest::newRow("今週") << int(Period::ThisWeek)
                          << QList<QStringList>{callHeaders,
                                                {"2024-05-08 09:01:00", "2", ito},
                                                {"2024-05-08 09:00:00", "1", aoki},
                                                {"2024-05-06 08:30:00", "2", ito}}
                          << QList<QStringList>{countHeaders,
                                                {"1", aoki, "1", "2024-05-08 09:00:00"},
                                                {"2", ito, "2", "2024-05-08 09:01:00"}};
    QTest::newRow("全部") << int(Period::All)
                          << QList<QStringList>{callHeaders,
                                                {"2024-05-08 09:01:00", "2", ito},
                                                {"2024-05-08 09:00:00", "1", aoki},
                                                {"2024-05-06 08:30:00", "2", ito},
                                                {"2024-05-05 23:59:00", "3", ueda}}
                          << QList<QStringList>{countHeaders,
                                                {"1", aoki, "1", "2024-05-08 09:00:00"},
                                                {"2", ito, "2", "2024-05-08 09:01:00"},
                                                {"3", ueda, "1", "2024-05-05 23:59:00"}};
}

// Today from midnight, this week from Monday's midnight: the calls newest first, the counts
// per student with the last call; another page's calls are not shown.
void TestHistoryViews::historyOfEachPeriod()
{
    QFETCH(int, period);
    QFETCH(QList<QStringList>, calls);
    QFETCH(QList<QStringList>, counts);
    Program program(dir->path());
    const QList<Share> shares{{{1, aoki}, 10}, {{2, ito}, 10}, {{3, ueda}, 10}};
    program.recordDraw(at(5, 23, 59), shares, {{3, ueda}}); // last Sunday
    program.recordDraw(at(6, 8, 30), shares, {{2, ito}});   // Monday
    program.recordDraw(at(8, 9, 0), shares, {{1, aoki}, {2, ito}});
    program.recordDraw(at(8, 9, 30), shares, {{5, QStringLiteral("他の組")}},
                       {program.main.document().fileName(), QStringLiteral("2組")});
    program.clock.time = at(8, 10, 0);

    HistoryWindow& window = program.openHistory();
    QCOMPARE(window.period(), Period::Today); // what a teacher looks at during the lesson
    auto* button = window.findChildren<QRadioButton*>().value(period);
    QVERIFY(button);
    QCOMPARE(button->text(), periodName(Period(period)));
    button->click();
    QCOMPARE(texts(window.shownCalls()), calls);
    QCOMPARE(texts(window.shownCounts()), counts);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("summary"))->text(),
             QStringLiteral("%1: 呼び出し %2 回、%3 人")
                 .arg(periodName(Period(period)))
                 .arg(calls.size() - 1)
                 .arg(counts.size() - 1));
    QVERIFY(window.faultShown().isEmpty());

    // Calls made since are read when the command runs again.
    program.recordDraw(at(8, 10, 5), shares, {{3, ueda}});
    program.openHistory();
    QCOMPARE(window.shownCalls().index(0, 2).data().toString(), ueda);
    QCOMPARE(window.shownCalls().rowCount(), calls.size());
}

// By number at first; a click on 回数 sorts by the count as a number, not as a text.
void TestHistoryViews::countsSortByAnyColumn()
{
    Program program(dir->path());
    const QList<Share> shares{{{2, ito}, 10}, {{10, aoki}, 10}};
    QList<StudentId> calls(10, StudentId{10, aoki});
    calls.append({2, ito});
    calls.append({2, ito});
    program.recordDraw(at(8, 9, 0), shares, calls);
    HistoryWindow& window = program.openHistory();
    const auto column = [&](int col) {
        QStringList values;
        for (int row = 0; row < window.shownCounts().rowCount(); ++row)
            values.append(window.shownCounts().index(row, col).data().toString());
        return values;
    };
    QCOMPARE(column(0), (QStringList{"2", "10"}));
    auto* view = window.findChild<QTableView*>(QStringLiteral("countsView"));
    QVERIFY(view && view->isSortingEnabled());
    view->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(column(2), (QStringList{"2", "10"}));
    view->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(column(1), (QStringList{aoki, ito}));
}

// The student never called is the one the teacher looks for: every student of the page is
// listed, 0 回 included, and so is someone called today who has left the page since.
void TestHistoryViews::countsListEveryStudentOfThePage()
{
    Program program(dir->path());
    program.fillRow(1, "1", aoki, "1");
    program.fillRow(2, "10", ueda, "1");
    program.fillRow(3, "2", ito, "1");
    const StudentId leftThePage{5, QStringLiteral("江藤")};
    program.recordDraw(at(8, 9, 0), {{{1, aoki}, 10}, {leftThePage, 10}},
                       {{1, aoki}, leftThePage, {1, aoki}});
    HistoryWindow& window = program.openHistory();
    QCOMPARE(texts(window.shownCounts()),
             (QList<QStringList>{{"番号", "氏名", "回数", "最後の呼び出し"},
                                 {"1", aoki, "2", "2024-05-08 09:02:00"},
                                 {"2", ito, "0", ""},
                                 {"5", leftThePage.name, "1", "2024-05-08 09:01:00"},
                                 {"10", ueda, "0", ""}}));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("summary"))->text(),
             QStringLiteral("今日: 呼び出し 3 回、2 人"));

    // By count, the students never called come first.
    auto* view = window.findChild<QTableView*>(QStringLiteral("countsView"));
    view->sortByColumn(2, Qt::AscendingOrder);
    QStringList byCount;
    for (int row = 0; row < window.shownCounts().rowCount(); ++row)
        byCount.append(window.shownCounts().index(row, 0).data().toString());
    QCOMPARE(byCount, (QStringList{"2", "10", "5", "1"}));
}

// The file holds the two tables as the window shows them, the counts in their sort order,
// UTF-8 with a byte-order mark, CR LF, fields quoted as RFC 4180 says. The name proposed
// names the page and the period; a file that exists is replaced only when the teacher says so.
void TestHistoryViews::csvWritesWhatTheWindowShows()
{
    Program program(dir->path());
    const StudentId quoted{1, QStringLiteral("青木, \"あお\"")};
    program.recordDraw(at(8, 9, 0), {{quoted, 10}, {{2, ito}, 10}}, {{2, ito}, quoted, {2, ito}});
    HistoryWindow& window = program.openHistory();
    window.findChild<QTableView*>(QStringLiteral("countsView"))
        ->sortByColumn(2, Qt::DescendingOrder);

    const QString out = dir->filePath(QStringLiteral("履歴.csv"));
    QString proposed;
    program.dialogs.runClassListSave = [&](const QString&, const QString& name) {
        proposed = name;
        return out;
    };
    auto* button = window.findChild<QPushButton*>(QStringLiteral("writeCsv"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("CSV に書き出す(&E)..."));
    button->click();
    QCOMPARE(proposed, QStringLiteral("1組_呼び出し履歴_今日.csv"));
    const QByteArray expected = "\xEF\xBB\xBF"
                                "時刻,番号,氏名\r\n"
                                "2024-05-08 09:02:00,2,伊藤\r\n"
                                "2024-05-08 09:01:00,1,\"青木, \"\"あお\"\"\"\r\n"
                                "2024-05-08 09:00:00,2,伊藤\r\n"
                                "\r\n"
                                "番号,氏名,回数,最後の呼び出し\r\n"
                                "2,伊藤,2,2024-05-08 09:02:00\r\n"
                                "1,\"青木, \"\"あお\"\"\",1,2024-05-08 09:01:00\r\n";
    QCOMPARE(readFile(out), expected);
    QVERIFY(program.dialogs.questions.isEmpty());

    // Over an existing file: asked first; いいえ opens the dialog again, whose cancel writes
    // nothing.
    QVERIFY(writeFile(out, "kept"));
    int asked = 0;
    program.dialogs.runClassListSave = [&](const QString&, const QString&) {
        return ++asked == 1 ? out : QString();
    };
    program.dialogs.confirmAnswer = [](const QString&) {
        return false;
    };
    button->click();
    QCOMPARE(asked, 2);
    QCOMPARE(program.dialogs.questions.size(), 1);
    QCOMPARE(readFile(out), QByteArray("kept"));

    // A folder that cannot be written: told, nothing else happens.
    UserFeedback feedback;
    program.dialogs.runClassListSave = [&](const QString&, const QString&) {
        return dir->filePath(QStringLiteral("no/such/folder/履歴.csv"));
    };
    button->click();
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY2(feedback.events().first().startsWith(QStringLiteral("message: \"")),
             qPrintable(feedback.events().first()));
}

void TestHistoryViews::csvNameOfAnyPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "1組" << int(Period::ThisWeek) << "1組_呼び出し履歴_今週.csv";
    QTest::newRow("a slash would make a folder")
        << "3/4 合同" << int(Period::All) << "3_4 合同_呼び出し履歴_全部.csv";
    QTest::newRow("quotes and colons")
        << "\"A:B\"?" << int(Period::Today) << "_A_B___呼び出し履歴_今日.csv";
    QTest::newRow("unnamed page") << "" << int(Period::Today) << "無題_呼び出し履歴_今日.csv";
}

void TestHistoryViews::csvNameOfAnyPage()
{
    QFETCH(QString, page);
    QFETCH(int, period);
    QFETCH(QString, name);
    QCOMPARE(historyCsvName(page, Period(period)), name);
}

// Chances from the grid now, the absent student at 0; calls against what each draw's chances
// promised: a student's share of every draw's tickets, summed over its calls.
void TestHistoryViews::chartOfASmallPage()
{
    Program program(dir->path());
    program.fillRow(1, "1", aoki, "1");
    program.fillRow(2, "2", ito, "2");
    program.fillRow(3, "3", ueda, "1");
    program.fillRow(4, "4", QStringLiteral("江藤"), "1", "-1"); // a total below 0: no tickets
    QCOMPARE(program.grid().cell(TotalColumn, 2), QStringLiteral("2"));

    // Yesterday everybody was there; today 上田 is absent and had no tickets.
    program.recordDraw(at(7, 9, 0), {{{1, aoki}, 10}, {{2, ito}, 20}, {{3, ueda}, 10}},
                       {{2, ito}, {3, ueda}});
    program.recordDraw(at(8, 9, 0), {{{1, aoki}, 10}, {{2, ito}, 20}},
                       {{1, aoki}, {2, ito}, {2, ito}});
    QVERIFY(program.main.classHour().recordDatabase().setAbsentToday(
        program.main.classHour().shownPageKey(), {3, ueda}, true));

    program.main.command("showChanceChart")->trigger();
    ChanceChartWindow* window = program.main.classHour().chanceChartWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("確率グラフ - 1組"));
    QCOMPARE(window->period(), Period::All);
    const ChanceChart& values = window->values();
    const QStringList students{"1 青木", "2 伊藤", "3 上田（欠席）", "4 江藤"};
    QCOMPARE(values.labels, students);
    QCOMPARE(values.percents, (QList<double>{100.0 / 3, 200.0 / 3, 0, 0}));
    QCOMPARE(values.calls, (QList<double>{1, 3, 1, 0}));
    QCOMPARE(values.expected,
             (QList<double>{2 * 0.25 + 3 * 10.0 / 30, 2 * 0.5 + 3 * 20.0 / 30, 2 * 0.25, 0}));
    QCOMPARE(values.callsInPeriod, 5);
    // The bars, a tenth at a time, as the class reads them.
    QCOMPARE(studentsOf(window->chancesChart()), students);
    QCOMPARE(barsOf(window->chancesChart()),
             (QMap<QString, QList<qreal>>{{"確率（％）", {33.3, 66.7, 0, 0}}}));
    QCOMPARE(studentsOf(window->callsChart()), students);
    QCOMPARE(barsOf(window->callsChart()),
             (QMap<QString, QList<qreal>>{{"呼ばれた回数", {1, 3, 1, 0}},
                                          {"確率から見込まれる回数", {1.5, 3, 0.5, 0}}}));

    // Today's calls only: the one draw without 上田.
    window->findChildren<QRadioButton*>().value(int(Period::Today))->click();
    QCOMPARE(window->values().calls, (QList<double>{1, 2, 0, 0}));
    QCOMPARE(window->values().expected, (QList<double>{1, 2, 0, 0}));
    QCOMPARE(window->values().percents, values.percents);
    QVERIFY(window->faultShown().isEmpty());

    // The chart follows the grid as it is when the command runs.
    program.fillRow(4, "4", QStringLiteral("江藤"), "1");
    program.main.command("showChanceChart")->trigger();
    QCOMPARE(window->values().percents, (QList<double>{25, 50, 0, 25}));
}

// Fifty students on a laptop's screen or a smaller one: the window fits the screen with its
// closing button, and every student's name stands beside the bars whole, never cut short.
void TestHistoryViews::chartOfAFullPageFitsTheScreen()
{
    Program program(dir->path());
    const QStringList surnames{"長谷川", "佐々木", "五十嵐", "小野寺", "宇都宮"};
    const QStringList givenNames{"美穂子", "健太郎", "由紀恵", "慎之介", "千代子"};
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row)
        program.fillRow(row, QString::number(row), surnames[row % 5] + givenNames[(row - 1) / 10],
                        QString::number(row % 7 + 1));
    program.grid().setRow(LastStudentRow);
    program.main.command("toggleAbsent")->trigger();
    program.main.show();
    program.main.command("showChanceChart")->trigger();
    ChanceChartWindow* window = program.main.classHour().chanceChartWindow();
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();

    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(
        screen.contains(window->frameGeometry()),
        qPrintable(
            QStringLiteral("%1 on %2").arg(rectText(window->frameGeometry()), rectText(screen))));
    // Moved half off the screen, the window comes back whole when the command runs again.
    window->move(screen.center());
    program.main.command("showChanceChart")->trigger();
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(rectText(window->frameGeometry())));
    auto* close = window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    QVERIFY(close->isVisible());
    QVERIFY(window->rect().contains(QRect(close->mapTo(window, QPoint()), close->size())));

    const QStringList& students = window->values().labels;
    QCOMPARE(students.size(), LastStudentRow);
    QVERIFY(students.constLast().endsWith(QStringLiteral("（欠席）")));
    for (QChartView* view : window->findChildren<QChartView*>()) {
        QStringList drawn;
        for (const QGraphicsItem* item : view->scene()->items()) {
            const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
            if (text && text->isVisible())
                drawn.append(text->toPlainText());
        }
        for (const QString& student : students)
            QVERIFY2(drawn.contains(student), qPrintable(view->chart()->title() + u' ' + student));
    }
}

// As the draw does: the standard error box, and no chart.
void TestHistoryViews::chartRefusesATotalThatIsNoNumber()
{
    Program program(dir->path());
    program.fillRow(1, "1", aoki, "2000000000", "1e30");
    QCOMPARE(program.grid().cell(TotalColumn, 1), QStringLiteral("INF"));
    UserFeedback feedback;
    program.main.command("showChanceChart")->trigger();
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral("error: 'INF' は浮動小数点数ではありません.")});
    QVERIFY(!program.main.classHour().chanceChartWindow() ||
            !program.main.classHour().chanceChartWindow()->isVisible());
}

void TestHistoryViews::badRecordStillOpens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told"); // a part of the message shown in both windows
    QTest::addColumn<int>("callsShown");
    QTest::newRow("missing") << "missing" << QString() << 0;
    QTest::newRow("no database") << "garbage"
                                 << "SQLite のデータベースではありません" << 0;
    QTest::newRow("read-only") << "read-only" << QString() << 2;
    QTest::newRow("a folder at its name") << "folder"
                                          << "ファイルでないもの（フォルダ）" << 0;
    QTest::newRow("a newer version") << "newer"
                                     << "新しい版のトビラコの形式（99）" << 0;
}

// Missing, not a database, read-only, a folder, a newer version: both windows open, empty
// where nothing can be read, and the teacher is told what is wrong: in the history window, or
// by the message of the part of the program that met it first. Nothing is lost: a file that
// is no database is kept under another name and a new one begins.
void TestHistoryViews::badRecordStillOpens()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    QFETCH(int, callsShown);
    UserFeedback feedback;
    const QString path = dir->filePath(databaseFileName);
    {
        Program writer(dir->path());
        if (kind == QStringLiteral("read-only") || kind == QStringLiteral("newer"))
            writer.recordDraw(at(8, 9, 0), {{{1, aoki}, 10}}, {{1, aoki}, {1, aoki}});
    }
    if (kind == QStringLiteral("garbage"))
        QVERIFY(writeFile(path, QByteArray(8192, 'x')));
    if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));
    if (kind == QStringLiteral("newer")) {
        OwnConnection other(path);
        QVERIFY(other.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    if (kind == QStringLiteral("read-only"))
        QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
    WithoutOverridingPermissions asAUser;

    Program program(dir->path());
    program.fillRow(1, "1", aoki, "1");
    HistoryWindow& database = program.openHistory();
    QCOMPARE(database.shownCalls().rowCount(), callsShown);
    program.main.command("showChanceChart")->trigger();
    ChanceChartWindow* chart = program.main.classHour().chanceChartWindow();
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(chart->values().labels, QStringList{"1 青木"});
    QCOMPARE(chart->values().calls, QList<double>{double(callsShown)});
    if (told.isEmpty()) {
        QVERIFY(database.faultShown().isEmpty());
        QVERIFY(chart->faultShown().isEmpty());
    } else {
        // In the window, or in the message of the part of the program that met it first.
        const QString shown = database.faultShown() + feedback.events().join(u'\n');
        QVERIFY2(shown.contains(told), qPrintable(shown));
        QVERIFY2(shown.contains(path), qPrintable(shown));
    }
    if (kind == QStringLiteral("garbage")) {
        // Kept, and a new record began, which the chart read without a fault.
        QVERIFY(chart->faultShown().isEmpty());
        const QStringList kept = QDir(dir->path()).entryList({"tobirako-history-broken-*.sqlite"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(dir->filePath(kept.first())), QByteArray(8192, 'x'));
        QVERIFY(QFileInfo(path).isFile());
    }
    // A lasting fault stays in the window that met it, when it reads again.
    database.reload();
    QCOMPARE(!database.faultShown().isEmpty(), !told.isEmpty() && kind != "garbage");
}

QTEST_MAIN(TestHistoryViews)
#include "tst_historyviews.moc"
