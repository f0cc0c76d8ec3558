// The start-up benchmark's baseline: a bare Qt main window holding a table view, in a program
// that links Qt Widgets and nothing else, so that it loads what any Qt window loads and no more.
// Started by bench_startup as a child, once per start measured:
//
//   bench_bare_window WIDTH HEIGHT [DATA_FILE FACE [STAND_IN...]]
//
// With a data file it is the bare window in Japanese: a few words in the face given (with the
// installed faces that stand in for it where it is not installed), and the file's bytes decoded
// by Qt's Shift-JIS converter.
#include "paintedwindow.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QTableView>

#include <cstdlib>

namespace {

bool showInJapanese(QTableView& view, QStandardItemModel& model, const QString& dataFile,
                    const QString& face, const QStringList& standIns)
{
    if (!standIns.isEmpty())
        QFont::insertSubstitutions(face, standIns);
    QFont font(face);
    font.setPixelSize(12);
    // The headings keep the plain window's face: they are sized for its bold too.
    view.horizontalHeader()->setFont(QApplication::font());
    view.verticalHeader()->setFont(QApplication::font());
    view.setFont(font);
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder decoder("Shift_JIS");
    const QString text = decoder.decode(file.readAll());
    model.setData(model.index(0, 0), QStringLiteral("番号"));
    model.setData(model.index(0, 1), QStringLiteral("氏　　名"));
    model.setData(model.index(1, 1), text.section(u'"', 1, 1)); // the first page's name
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc == 4)
        return 2;
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    auto* model = new QStandardItemModel(51, 13, &window);
    auto* view = new QTableView(&window);
    view->setModel(model);
    window.setCentralWidget(view);
    if (argc >= 5) {
        QStringList standIns;
        for (int arg = 5; arg < argc; ++arg)
            standIns.append(QString::fromLocal8Bit(argv[arg]));
        if (!showInJapanese(*view, *model, QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]), standIns))
            return 1;
    }
    window.show();
    waitUntilShown(window);
    tellPaintedWindow(window);
    return 0;
}
