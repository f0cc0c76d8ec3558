#pragma once

// Shared by the start-up benchmark's children, the program's and the bare window's: Qt alone,
// so that the bare window's program links nothing of ours.

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

inline void waitUntilShown(QWidget& window)
{
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The moment the child's window was painted, on the clock its parent reads too, in
// nanoseconds; then its peak resident set in kB and its window's size, told to its parent on
// standard output.
inline void tellPaintedWindow(const QWidget& window)
{
    const qint64 painted = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            std::printf("%lld %s %d %d\n", static_cast<long long>(painted),
                        line.mid(6).trimmed().split(' ').value(0).constData(), window.width(),
                        window.height());
            std::fflush(stdout);
        }
    }
}
