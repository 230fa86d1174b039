// quadrel-console [CONSOLE-FILE]
// quadrel-console --register MODULE   registers a snap-in module (its DllRegisterServer) and exits
// Without a file the console starts with the Quadrel snap-in when it is registered, else with the
// first registered stand-alone snap-in, else empty.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/paintwatch.h"
#include "platform/mmc/registrydamageprompt.h"
#include "platform/win/registry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {
constexpr CLSID CLSID_QuadrelSnapin = MakeGuid("f8e5559b-4c00-11d3-80bc-00105a653379");

// The module the class registration names, when it names one that exists.
bool QuadrelModuleRegistered()
{
    const std::wstring keyPath = L"Software\\Classes\\CLSID\\" + GuidToString(CLSID_QuadrelSnapin) + L"\\InprocServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    wchar_t path[4096] = {};
    DWORD size = sizeof path - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && QFileInfo::exists(QString::fromWCharArray(path));
}

// What to do when the Quadrel snap-in is not registered (empty when it is): the command that
// registers the module, with the module beside this program's build or installation.
QString RegistrationRemedy()
{
    const bool listed = [] {
        for (const auto& s : CConsoleHost::RegisteredSnapins())
            if (s.clsid == CLSID_QuadrelSnapin) return true;
        return false;
    }();
    if (listed && QuadrelModuleRegistered()) return {};
    QString module = QStringLiteral("MODULE");
    const QDir programs(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {QStringLiteral("../lib/libquadrel.so"), QStringLiteral("../lib/quadrel/libquadrel.so")})
        if (QFileInfo::exists(programs.filePath(candidate))) {
            module = QFileInfo(programs.filePath(candidate)).canonicalFilePath();
            break;
        }
    return QStringLiteral("The Quadrel snap-in is not registered on this computer. Register it with\n\n"
                          "    quadrel-console --register %1\n\nand start the console again.")
        .arg(module);
}

void ShowLoadFailure(CConsoleHost& host, QString text, const QString& remedy)
{
    if (!remedy.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + remedy;
    qWarning().noquote() << text;
    host.RunMessageBox(text, QStringLiteral("Quadrel Console"), MB_ICONERROR);
}
} // namespace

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

    // A registry file that cannot be read is named before anything tries to write it.
    CRegistryDamagePrompt::Run();

    CConsoleHost host;
    host.show();
    // The window is painted first and the snap-in loads after that: the console is there at once.
    CPaintWatch::WaitForNextPaint(&host);
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        QString error;
        if (!host.OpenConsole(files.first(), &error)) ShowLoadFailure(host, error, RegistrationRemedy());
    } else {
        const auto snapins = CConsoleHost::RegisteredSnapins();
        const CConsoleHost::SnapinInfo* pick = nullptr;
        for (const auto& s : snapins)
            if (s.clsid == CLSID_QuadrelSnapin) pick = &s;
        if (!pick && !snapins.isEmpty()) pick = &snapins.first();
        if (pick) {
            const HRESULT hr = host.AddSnapin(pick->clsid);
            if (FAILED(hr))
                ShowLoadFailure(host,
                                QStringLiteral("The snap-in %1 could not be loaded (0x%2).")
                                    .arg(pick->name)
                                    .arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0')),
                                pick->clsid == CLSID_QuadrelSnapin ? RegistrationRemedy() : QString());
        } else {
            // Nothing to show: say how the console gets its snap-in.
            ShowLoadFailure(host, QString(), RegistrationRemedy());
        }
    }
    return app.exec();
}
