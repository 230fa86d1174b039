// Start-up to the first painted window: the console (the Quadrel module, a console file with one
// server on a new SQLite store) beside a bare QMainWindow, each a new process, offscreen, in turns.
//   startup_bench [ROUNDS]   prints the median and best times, the ratio and the peak memory
//   startup_bench --console FILE   (the console side: what quadrel-console does with FILE)
#include "firstpaint.h"
#include "platform/mmc/consolehost.h"
#include "tests/fixtures/privatebus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

int RunConsole(int argc, char* argv[], const QString& file)
{
    QApplication app(argc, argv);
    CConsoleHost host;
    new FirstPaint(&host);
    host.show();
    QString error;
    if (!host.OpenConsole(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}

struct Sample {
    double ms = 0;
    long long peakKb = 0;
};

bool Measure(const QString& program, const QStringList& args, Sample* out)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    while (p.waitForReadyRead(20000)) {
        if (!p.canReadLine()) continue;
        const QByteArray line = p.readLine().trimmed();
        if (!line.startsWith("painted ")) continue;
        out->ms = t.nsecsElapsed() / 1e6;
        out->peakKb = line.mid(8).toLongLong();
        p.waitForFinished(20000);
        return true;
    }
    p.kill();
    p.waitForFinished();
    return false;
}

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && QByteArray(argv[1]) == "--console") return RunConsole(argc, argv, QString::fromLocal8Bit(argv[2]));

    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    QCoreApplication app(argc, argv);
    // A home of its own: registry, server directory, store and console file.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    PrivateSessionBus::Start();
    const QString bin = QCoreApplication::applicationDirPath();
    const QString file = home.filePath(QStringLiteral("bench.qconsole"));
    if (!Run(bin + QStringLiteral("/quadrel-store"), {QStringLiteral("create"), QStringLiteral("bench")}) ||
        !Run(bin + QStringLiteral("/quadrel-console"), {QStringLiteral("--register"), QStringLiteral(QUADREL_MODULE)}) ||
        !Run(QStringLiteral("python3"), {QStringLiteral(QUADREL_SOURCE_DIR "/scripts/write-console-file.py"), QStringLiteral("bench"), file})) {
        std::fprintf(stderr, "setting up the console failed\n");
        PrivateSessionBus::Stop();
        return 1;
    }

    QList<double> bare, console;
    long long bareKb = 0, consoleKb = 0;
    for (int i = -1; i < rounds; ++i) { // round -1 warms the file cache
        Sample b, c;
        if (!Measure(bin + QStringLiteral("/startup_bare"), {}, &b) ||
            !Measure(QCoreApplication::applicationFilePath(), {QStringLiteral("--console"), file}, &c)) {
            std::fprintf(stderr, "a start-up did not paint\n");
            PrivateSessionBus::Stop();
            return 1;
        }
        if (i < 0) continue;
        bare << b.ms;
        console << c.ms;
        bareKb = std::max(bareKb, b.peakKb);
        consoleKb = std::max(consoleKb, c.peakKb);
    }
    const double mb = Median(bare), mc = Median(console);
    std::printf("start-up to first paint, %d rounds (median / best):\n", rounds);
    std::printf("  bare QMainWindow  %7.1f / %7.1f ms   peak %lld kB\n", mb, *std::min_element(bare.begin(), bare.end()), bareKb);
    std::printf("  console           %7.1f / %7.1f ms   peak %lld kB\n", mc, *std::min_element(console.begin(), console.end()), consoleKb);
    std::printf("  console / bare    %7.2f x time        %.2f x memory\n", mc / mb, static_cast<double>(consoleKb) / bareKb);
    PrivateSessionBus::Stop();
    return 0;
}
