#pragma once
// Start-up measurement: when the first frame of a window has been painted, prints "painted" and the
// process's peak memory (kB) on one line and ends the program.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            // The window's children paint in the same pass; report after it.
            QTimer::singleShot(0, qApp, [] {
                std::printf("painted %lld\n", PeakKb());
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return false;
    }

    static long long PeakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
        return -1;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};
