// quadrel-console started as a new administrator would: without a registered snap-in it says how
// to register one.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the console with an empty registry of its own and collects what it prints until the
// remedy appears (it then waits in its message box) or a few seconds have passed.
QString StartWithEmptyRegistry(const QStringList& arguments)
{
    QTemporaryDir registry;
    QProcess console;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUADREL_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    console.setProcessEnvironment(env);
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QStringLiteral(QUADREL_CONSOLE_PROGRAM), arguments);
    QString output;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000 && !output.contains(QStringLiteral("start the console again"))) {
        console.waitForReadyRead(100);
        output += QString::fromLocal8Bit(console.readAll());
        if (console.state() == QProcess::NotRunning) break;
    }
    console.kill();
    console.waitForFinished(5000);
    return output;
}

TEST(ConsoleStart, WithoutARegisteredModuleItSaysHowToRegisterOne)
{
    QTemporaryDir dir;
    const QString consoleFile = dir.filePath(QStringLiteral("vm.qconsole"));
    for (const QStringList& arguments : {QStringList{}, QStringList{consoleFile}}) {
        if (!arguments.isEmpty()) {
            // A console file of the Quadrel snap-in, as the start script writes it.
            QProcess writer;
            writer.start(QStringLiteral("python3"), {QStringLiteral(QUADREL_SOURCE_DIR "/scripts/write-console-file.py"),
                                                     QStringLiteral("vm"), consoleFile});
            ASSERT_TRUE(writer.waitForFinished(10000));
            ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        }
        const QString output = StartWithEmptyRegistry(arguments);
        EXPECT_TRUE(output.contains(QStringLiteral("quadrel-console --register " QUADREL_MODULE_FILE))) << output.toStdString();
    }
}

} // namespace
