/*
 * Exercises the running object table twice: within one process, and from a second process over a
 * private D-Bus session bus. CEcho is the registered object; a call from gdbus has to arrive at
 * its IDispatch methods and the result has to travel back as a D-Bus reply. Both tests follow the
 * same order: create a moniker and an object, register them for a cookie, look the object up or
 * call it, then revoke with that cookie.
 */
#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/com/runningobjecttable.h"
#include "tests/fixtures/privatebus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// An automation object with one method, Echo(text) -> "echo:" + text, and IsAlive() -> nothing.
class CEcho : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch, public IDBusDescription {
public:
    BEGIN_COM_MAP(CEcho)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IDBusDescription)
    END_COM_MAP()
    HRESULT GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only the first name is looked up. The ids handed out here, 1 for Echo and 2 for IsAlive, are
    // the ones Invoke tells apart.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override
    {
        const QString n = QString::fromWCharArray(names[0]);
        if (n == "Echo") { *ids = 1; return S_OK; }
        if (n == "IsAlive") { *ids = 2; return S_OK; }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // IsAlive returns before the argument check and leaves the result untouched.
        if (id == 2) return S_OK;
        // Whatever is not id 2 is treated as Echo and needs exactly one BSTR. A wrong type gets
        // the same error code as a wrong count.
        if (p->cArgs != 1 || p->rgvarg[0].vt != VT_BSTR) return DISP_E_BADPARAMCOUNT;
        VariantFromQVariant(QStringLiteral("echo:") + QStringFromBSTR(p->rgvarg[0].bstrVal), result);
        return S_OK;
    }
    QString DBusInterfaceName() override { return QStringLiteral("org.quadrel.Test.Echo"); }
    QString DBusIntrospection() override
    {
        return QStringLiteral("<interface name=\"org.quadrel.Test.Echo\"><method name=\"Echo\"><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"out\"/></method><method name=\"IsAlive\"><arg type=\"i\" direction=\"out\"/></method></interface>");
    }
};

// Runs gdbus and returns its standard output followed by its error text, so a caller can check a
// reply or an error message in the same string. The wait ends after about ten seconds even if
// gdbus is still running.
QString runGdbus(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("gdbus"), args);
    QElapsedTimer t;
    t.start();
    // The object answers on this thread, so keep the event loop turning while gdbus waits.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        // Both waits are limited to 20 ms so the loop alternates between serving D-Bus calls and
        // watching the process. One long waitForFinished would block this thread, and gdbus would
        // never get its answer.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
}
} // namespace

TEST(RunningObjectTable, RegisterFindRevokeInProcess)
{
    CComPtr<IRunningObjectTable> rot;
    ASSERT_EQ(GetRunningObjectTable(0, &rot), S_OK);
    CComPtr<IMoniker> name;
    ASSERT_EQ(CreateItemMoniker(L"", L"!{AAAA}:1", &name), S_OK);
    CComPtr<IDispatch> obj;
    ASSERT_EQ(CreateComInstance<CEcho>(QUUIDOF(IDispatch), reinterpret_cast<void**>(&obj)), S_OK);
    DWORD cookie = 0;
    // With this flag the table holds its own strong reference to the object until Revoke.
    ASSERT_EQ(rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, obj, name, &cookie), S_OK);
    EXPECT_EQ(rot->IsRunning(name), S_OK);
    CComPtr<IUnknown> found;
    ASSERT_EQ(rot->GetObject(name, &found), S_OK);
    EXPECT_EQ(rot->Revoke(cookie), S_OK);
    EXPECT_EQ(rot->IsRunning(name), S_FALSE);
    // A cookie is good for one Revoke; using it again is an argument error and not a quiet
    // success.
    EXPECT_EQ(rot->Revoke(cookie), E_INVALIDARG);
}

TEST(RunningObjectTable, AnotherProcessCallsTheObjectOverTheSessionBus)
{
    // Missing tools skip the test before anything is registered, so it does not fail on machines
    // without D-Bus.
    if (QStandardPaths::findExecutable("gdbus").isEmpty()) GTEST_SKIP() << "gdbus is not installed";
    if (!PrivateSessionBus::Start()) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
    // QCoreApplication keeps references to argc and argv, so they are locals that outlive app.
    int argc = 1;
    char arg0[] = "test";
    char* argv[] = {arg0};
    QCoreApplication app(argc, argv);
    CComPtr<IRunningObjectTable> rot;
    GetRunningObjectTable(0, &rot);
    CComPtr<IMoniker> name;
    // The process id makes the item name differ between running processes. The same string gives
    // both the moniker and, through RotObjectPath, the D-Bus path.
    const QString item = QStringLiteral("!{F8E5559B-4C00-11D3-80BC-00105A653379}:%1").arg(QCoreApplication::applicationPid());
    CreateItemMoniker(L"", item.toStdWString().c_str(), &name);
    CComPtr<IDispatch> obj;
    CreateComInstance<CEcho>(QUUIDOF(IDispatch), reinterpret_cast<void**>(&obj));
    DWORD cookie = 0;
    ASSERT_EQ(rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, obj, name, &cookie), S_OK);
    const QString out = runGdbus({"call", "--session", "--dest", RotServiceName(), "--object-path", RotObjectPath(item), "--method",
                                  "org.quadrel.Test.Echo.Echo", "hello"});
    // gdbus prints a reply as a tuple; the comma after the single element is part of that
    // notation.
    EXPECT_EQ(out, QStringLiteral("('echo:hello',)"));
    // GetIDsOfNames answers DISP_E_UNKNOWNNAME for Nope, and the caller should see that as D-Bus's
    // UnknownMethod error.
    const QString unknown = runGdbus({"call", "--session", "--dest", RotServiceName(), "--object-path", RotObjectPath(item),
                                      "--method", "org.quadrel.Test.Echo.Nope"});
    EXPECT_TRUE(unknown.contains("UnknownMethod")) << unknown.toStdString();
    rot->Revoke(cookie);
    const QString gone = runGdbus({"call", "--session", "--dest", RotServiceName(), "--object-path", RotObjectPath(item), "--method",
                                   "org.quadrel.Test.Echo.Echo", "x"});
    // Only the absence of an echo is checked, so the wording of the error is left open.
    EXPECT_FALSE(gone.contains("echo:")) << gone.toStdString();
}
