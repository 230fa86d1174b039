// A stand-in for the directory picker component: it notes the methods called, by their slot
// numbers, and answers as the test set it up.
#include "fakedirpicker.h"

#include "platform/com/atlmodule.h"

// Serves a directory picker COM object from a shared library and lets a test steer it through one
// probe. The handled methods append their slot number and arguments to the probe's calls, then
// answer from its flags or with fixed data. Objects come from DllGetClassObject by way of the
// object map, while the test reaches the probe through FakeDirectoryPickerProbeGet. The probe
// belongs to the library and not to an object, so several pickers write to the same list and
// nothing here empties it.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeDirectoryPickerProbe g_probe;

class CFakeDirectoryPicker : public CComObjectRootEx<CComSingleThreadModel>,
                             public CComCoClass<CFakeDirectoryPicker, &CLSID_DirectoryPicker>,
                             public IDirectoryPicker {
public:
    static constexpr UINT kRegistryScriptId = 0;
    BEGIN_COM_MAP(CFakeDirectoryPicker)
    COM_INTERFACE_ENTRY(IDirectoryPicker)
    END_COM_MAP()

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT Initialise(BOOL windowsAccount, BSTR server, BSTR loginUser) override
    {
        // Initialise(TRUE, "srv", "joe") is noted as 7(1,srv,joe). Both strings go into one arg
        // call, so a place marker inside the server text is not filled in by the login user.
        g_probe.calls << QStringLiteral("7(%1,%2,%3)").arg(windowsAccount).arg(QStringFromBSTR(server), QStringFromBSTR(loginUser));
        return g_probe.failInitialise ? E_FAIL : S_OK;
    }
    HRESULT SetFilter(BSTR pattern, LONG kind, LONG scope) override
    {
        g_probe.calls << QStringLiteral("8(%1,%2,%3)").arg(QStringFromBSTR(pattern)).arg(kind).arg(scope);
        return S_OK;
    }
    HRESULT SetUser(LONG userId) override
    {
        g_probe.calls << QStringLiteral("9(%1)").arg(userId);
        return g_probe.failUser ? E_FAIL : S_OK;
    }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Show(LONG mode, LONG* result) override
    {
        // The result is written even when failShow makes the call fail, so a caller that ignores
        // the HRESULT still sees showResult.
        g_probe.calls << QStringLiteral("11(%1)").arg(mode);
        *result = g_probe.showResult;
        return g_probe.failShow ? E_FAIL : S_OK;
    }
    HRESULT GetName(BSTR* name) override
    {
        // The string is allocated anew for the call and belongs to the caller, as usual for a BSTR
        // out parameter.
        g_probe.calls << QStringLiteral("12");
        *name = SysAllocQString(QStringLiteral("Reception"));
        return S_OK;
    }
    HRESULT GetNumber(BSTR* number) override
    {
        g_probe.calls << QStringLiteral("13");
        *number = SysAllocQString(QStringLiteral("100"));
        return S_OK;
    }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT ExportUserEntries() override
    {
        g_probe.calls << QStringLiteral("16");
        return S_OK;
    }
    HRESULT ImportUserEntries() override
    {
        g_probe.calls << QStringLiteral("17");
        return S_OK;
    }
};

} // namespace

OBJECT_ENTRY_AUTO(CLSID_DirectoryPicker, CFakeDirectoryPicker)

FAKE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return CAtlModule::Instance().GetClassObject(clsid, iid, object);
}
FAKE_EXPORT HRESULT DllCanUnloadNow() { return CAtlModule::Instance().DllCanUnloadNow(); }
// The pointer stays owned by the library and is valid while the library is loaded.
FAKE_EXPORT FakeDirectoryPickerProbe* FakeDirectoryPickerProbeGet() { return &g_probe; }
