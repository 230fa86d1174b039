// quadrel-console [CONSOLE-FILE]
// quadrel-console --register MODULE   registers a snap-in module (its DllRegisterServer) and exits
// Without a file the console starts with the Quadrel snap-in when it is registered, else with the
// first registered stand-alone snap-in, else empty.
#include "platform/mmc/consolehost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

namespace {
constexpr CLSID CLSID_QuadrelSnapin = MakeGuid("f8e5559b-4c00-11d3-80bc-00105a653379");
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quadrel-console"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quadrel Console"));
    QApplication::setDesktopFileName(QStringLiteral("quadrel-console"));
    QApplication::setApplicationVersion(QStringLiteral(QUADREL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Quadrel administration console."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption registerOption(QStringLiteral("register"), QStringLiteral("Register a snap-in module and exit."),
                                      QStringLiteral("module"));
    parser.addOption(registerOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A console file to open."), QStringLiteral("[file]"));
    parser.process(app);

    if (parser.isSet(registerOption)) {
        QString error;
        const HRESULT hr = CConsoleHost::RegisterModule(parser.value(registerOption), &error);
        if (FAILED(hr)) {
            qCritical("Registering %s failed (0x%08x) %s", qPrintable(parser.value(registerOption)), static_cast<unsigned>(hr),
                      qPrintable(error));
            return 1;
        }
        return 0;
    }

    CConsoleHost host;
    host.show();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        QString error;
        if (!host.OpenConsole(files.first(), &error)) host.RunMessageBox(error, QStringLiteral("Quadrel Console"), MB_ICONERROR);
    } else {
        const auto snapins = CConsoleHost::RegisteredSnapins();
        const CConsoleHost::SnapinInfo* pick = nullptr;
        for (const auto& s : snapins)
            if (s.clsid == CLSID_QuadrelSnapin) pick = &s;
        if (!pick && !snapins.isEmpty()) pick = &snapins.first();
        if (pick) {
            const HRESULT hr = host.AddSnapin(pick->clsid);
            if (FAILED(hr))
                host.RunMessageBox(QStringLiteral("The snap-in %1 could not be loaded (0x%2).")
                                       .arg(pick->name)
                                       .arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0')),
                                   QStringLiteral("Quadrel Console"), MB_ICONERROR);
        }
    }
    return app.exec();
}
