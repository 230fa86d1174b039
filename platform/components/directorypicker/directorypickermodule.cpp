// The directory picker's module: its class, its registration and the resource library it takes
// its texts from, the console's, which lies in the same folder.
#include "platform/components/directorypicker/directorypicker.h"
#include "platform/res/resourcelibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <memory>

// C linkage and default visibility let a loader find these entry points by their plain names, even
// in a build that hides other symbols.
#define DIRPICKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QFileInfo ModuleFile()
{
    // The address of a function in this module makes dladdr name the file of this library and not
    // that of the host program.
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&ModuleFile), &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname));
}

bool LoadRegistryScript(UINT id, QString* script)
{
    // The ID becomes the file name: 101 reads "101.rgs" from the embedded resources.
    QFile file(QStringLiteral(":/quadrel_dirpicker/registry/%1.rgs").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *script = QString::fromUtf8(file.readAll());
    return true;
}

void Start()
{
    // The set-up runs once per process, whichever entry point comes first.
    static bool started = false;
    if (started)
        return;
    started = true;
    CAtlModule& module = CAtlModule::Instance();
    const QFileInfo file = ModuleFile();
    module.SetModulePath(file.absoluteFilePath());
    module.SetScriptLoader(&LoadRegistryScript);
    // Static, because SetCurrent receives a bare pointer that must stay valid after Start returns.
    static std::unique_ptr<CResourceLibrary> resources =
        CResourceLibrary::Open(QDir(file.absolutePath()).filePath(QStringLiteral("libquadrel_res.so")));
    if (resources)
        CResourceLibrary::SetCurrent(resources.get());
}

} // namespace

DIRPICKER_EXPORT HRESULT DllCanUnloadNow(void)
{
    return CAtlModule::Instance().DllCanUnloadNow();
}

DIRPICKER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    Start();
    return CAtlModule::Instance().GetClassObject(clsid, iid, object);
}

DIRPICKER_EXPORT HRESULT DllRegisterServer(void)
{
    // Start sets the module path and the script loader, so it has to run before registration.
    Start();
    return CAtlModule::Instance().RegisterServer();
}

DIRPICKER_EXPORT HRESULT DllUnregisterServer(void)
{
    Start();
    return CAtlModule::Instance().UnregisterServer();
}
