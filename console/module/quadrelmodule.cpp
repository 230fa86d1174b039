// The snap-in module libquadrel.so: its object map, its version record and its four exports.
#include "console/componentdata.h"
#include "console/kelvaneabout.h"
#include "console/nodekindregistry.h"
#include "console/quadrelapp.h"
#include "console/snapinregistration.h"
#include "console/subsystemnodekinds.h"

#include <QFile>

#define QUADREL_EXPORT extern "C" __attribute__((visibility("default")))

OBJECT_ENTRY_AUTO(CLSID_PBXRootCompData, CComponentData)
OBJECT_ENTRY_AUTO(CLSID_PBXAbout, CKelvaneAbout)

namespace {
// The registry scripts travel inside the module.
bool LoadRegistryScript(UINT id, QString* script)
{
    QFile file(QStringLiteral(":/quadrel_module/registry/%1.rgs").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return false;
    *script = QString::fromUtf8(file.readAll());
    return true;
}

BOOL Started()
{
    CAtlModule::Instance().SetScriptLoader(&LoadRegistryScript);
    RegisterAllNodeKinds(CNodeKindRegistry::Instance());
    return CQuadrelApp::Get().EnsureStarted();
}

// The application object is made first, so that it outlives this and its exit runs on a live object.
struct ModuleExit {
    ModuleExit() { CQuadrelApp::Get(); }
    ~ModuleExit() { CQuadrelApp::Get().ExitInstance(); }
} s_moduleExit;
} // namespace

QUADREL_EXPORT const char* const* QuadrelVersionRecord(void)
{
    static const char* const record[] = {"ProductVersion", QUADREL_VERSION, "FileVersion", QUADREL_VERSION,
                                         "LegalCopyright", "Copyright (C) Quadrel developers", nullptr};
    return record;
}

QUADREL_EXPORT HRESULT DllCanUnloadNow(void)
{
    return CAtlModule::Instance().DllCanUnloadNow();
}

QUADREL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (object) *object = nullptr;
    if (!Started()) return CLASS_E_CLASSNOTAVAILABLE;
    return CAtlModule::Instance().GetClassObject(clsid, iid, object);
}

QUADREL_EXPORT HRESULT DllRegisterServer(void)
{
    if (!Started()) return E_FAIL;
    return RegisterSnapin();
}

QUADREL_EXPORT HRESULT DllUnregisterServer(void)
{
    if (!Started()) return E_FAIL;
    return UnregisterSnapin();
}
