// Start-up to the first painted window: the console (the Quadrel module, a console file with one
// server on a new SQLite store) beside a bare QMainWindow, each a new process, offscreen, in turns.
// For the console also the time until the console file is open and shown ("ready"); for scale also
// a QMainWindow with a menu bar, a toolbar, a tree and a status bar ("furnished").
//   startup_bench [ROUNDS]   prints the median and best times, the ratios and the peak memory
//   startup_bench --console FILE   (the console side: what quadrel-console does with FILE)
#include "platform/mmc/consolehost.h"
#include "platform/mmc/paintwatch.h"
#include "startupreport.h"
#include "tests/fixtures/privatebus.h"

#include <QApplication>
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
    host.show();
    // As quadrel-console: the window first, then the console file.
    CPaintWatch::WaitForNextPaint(&host);
    ReportStartup("painted");
    QString error;
    if (!host.OpenConsole(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    host.update();
    CPaintWatch::AfterNextPaint(&host, [] {
        ReportStartup("ready");
        QApplication::exit(0);
    });
    return app.exec();
}

struct Sample {
    double paintedMs = 0, readyMs = 0;
    long long paintedKb = 0, readyKb = 0;
};

// Starts the program and times its report lines from the start.
bool Measure(const QString& program, const QStringList& args, bool ready, Sample* out)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    bool painted = false;
    while (p.waitForReadyRead(20000)) {
        while (p.canReadLine()) {
            const QList<QByteArray> line = p.readLine().trimmed().split(' ');
            const double ms = t.nsecsElapsed() / 1e6;
            const long long kb = line.value(1).toLongLong();
            if (line.first() == "painted") {
                painted = true;
                out->paintedMs = ms;
                out->paintedKb = kb;
                if (!ready) break;
            } else if (line.first() == "ready") {
                out->readyMs = ms;
                out->readyKb = kb;
                p.waitForFinished(20000);
                return painted;
            }
        }
        if (painted && !ready) {
            p.waitForFinished(20000);
            return true;
        }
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

    QList<double> bare, furnished, painted, ready;
    long long bareKb = 0, furnishedKb = 0, paintedKb = 0, readyKb = 0;
    for (int i = -1; i < rounds; ++i) { // round -1 warms the file cache
        Sample b, f, c;
        if (!Measure(bin + QStringLiteral("/startup_bare"), {}, false, &b) ||
            !Measure(bin + QStringLiteral("/startup_bare"), {QStringLiteral("--furnished")}, false, &f) ||
            !Measure(QCoreApplication::applicationFilePath(), {QStringLiteral("--console"), file}, true, &c)) {
            std::fprintf(stderr, "a start-up did not paint\n");
            PrivateSessionBus::Stop();
            return 1;
        }
        if (i < 0) continue;
        bare << b.paintedMs;
        furnished << f.paintedMs;
        furnishedKb = std::max(furnishedKb, f.paintedKb);
        painted << c.paintedMs;
        ready << c.readyMs;
        bareKb = std::max(bareKb, b.paintedKb);
        paintedKb = std::max(paintedKb, c.paintedKb);
        readyKb = std::max(readyKb, c.readyKb);
    }
    const double mb = Median(bare);
    auto line = [mb, bareKb](const char* what, const QList<double>& v, long long kb) {
        std::printf("  %-32s %7.1f / %7.1f ms  %5.2f x   peak %6lld kB  %5.2f x\n", what, Median(v), *std::min_element(v.begin(), v.end()),
                    Median(v) / mb, kb, static_cast<double>(kb) / bareKb);
    };
    std::printf("start-up, %d rounds (median / best, against the bare window):\n", rounds);
    line("bare QMainWindow, painted", bare, bareKb);
    line("furnished QMainWindow, painted", furnished, furnishedKb);
    line("console, painted", painted, paintedKb);
    line("console, file open and shown", ready, readyKb);
    PrivateSessionBus::Stop();
    return 0;
}
