#pragma once
// What the start-up programs tell startup_bench: one line "WHAT PEAK-KB" on standard output.
#include <QByteArray>
#include <QFile>
#include <cstdio>

inline void ReportStartup(const char* what)
{
    long long peakKb = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) peakKb = line.mid(6).trimmed().split(' ').first().toLongLong();
    std::printf("%s %lld\n", what, peakKb);
    std::fflush(stdout);
}
