/*
 * Exercises the COM layer with a small object that offers two interfaces, then the string,
 * variant, stream, clipboard and interface-table helpers. Objects are made directly through
 * CComObject or through the class factory in the module's object map. The object tests share two
 * pieces of state, the live count g_alive and the module's own count behind DllCanUnloadNow().
 * Each such test must therefore give back all its references and locks, or the checks in a later
 * one fail.
 */
#include "platform/com/atlmodule.h"
#include "platform/com/comptr.h"
#include "platform/com/dataobject.h"
#include "platform/com/globalinterfacetable.h"
#include "platform/com/oleauto.h"
#include "platform/com/stream.h"

#include <gtest/gtest.h>

namespace {
struct IFirst : IUnknown {
    virtual int First() = 0;
};
struct ISecond : IUnknown {
    virtual int Second() = 0;
};
} // namespace
// The two ids differ in their last group alone, so a lookup that compared less than the whole id
// would confuse them.
QUADREL_INTERFACE_IID(IFirst, "11111111-2222-3333-4444-555555555555")
QUADREL_INTERFACE_IID(ISecond, "11111111-2222-3333-4444-666666666666")

namespace {
// Number of living CBoth objects, including derived ones. Reaching 0 proves that the last Release
// destroyed the object.
int g_alive = 0;
// IUnknown is inherited twice, once through each interface, so a plain conversion to it is
// ambiguous; the tests cast to IFirst first.
class CBoth : public CComObjectRootEx<CComSingleThreadModel>, public IFirst, public ISecond {
public:
    BEGIN_COM_MAP(CBoth)
    COM_INTERFACE_ENTRY(IFirst)
    COM_INTERFACE_ENTRY(ISecond)
    END_COM_MAP()
    CBoth() { ++g_alive; }
    ~CBoth() { --g_alive; }
    int First() override { return 1; }
    int Second() override { return 2; }
};
constexpr CLSID CLSID_Both = MakeGuid("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
class CBothClass : public CBoth, public CComCoClass<CBothClass, &CLSID_Both> {
public:
    DECLARE_REGISTRY_RESOURCEID(0)
};
// Enters the class in the object map under its id, where GetClassObject finds it without the test
// registering anything.
OBJECT_ENTRY_AUTO(CLSID_Both, CBothClass)
} // namespace

TEST(ComObject, InterfaceMapGivesOneIdentityAndCountsReferences)
{
    CComObject<CBoth>* obj = nullptr;
    ASSERT_EQ(CComObject<CBoth>::CreateInstance(&obj), S_OK);
    // A new object starts with no references. This one belongs to the test and is balanced by
    // obj->Release() below.
    obj->AddRef();
    CComPtr<ISecond> second;
    ASSERT_EQ(static_cast<IFirst*>(obj)->QueryInterface(&second), S_OK);
    EXPECT_EQ(second->Second(), 2);
    // IUnknown from either interface is the same pointer.
    IUnknown* u1 = nullptr;
    IUnknown* u2 = nullptr;
    static_cast<IFirst*>(obj)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u1));
    second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u2));
    // COM identifies an object by its IUnknown pointer, so handing out the separate base of each
    // interface would make one object look like two.
    EXPECT_EQ(u1, u2);
    u1->Release();
    u2->Release();
    // Starts non-null to show that a failed query clears the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(obj->QueryInterface(QUUIDOF(IStream), &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CAtlModule::Instance().DllCanUnloadNow(), S_FALSE);
    second.Release();
    // The last reference, after second, u1 and u2 were given back, so this call destroys the
    // object.
    obj->Release();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(CAtlModule::Instance().DllCanUnloadNow(), S_OK);
}

TEST(ComObject, ClassFactoryFromObjectMap)
{
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CAtlModule::Instance().GetClassObject(CLSID_Both, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    CComPtr<IFirst> first;
    ASSERT_EQ(factory->CreateInstance(nullptr, QUUIDOF(IFirst), reinterpret_cast<void**>(&first)), S_OK);
    EXPECT_EQ(first->First(), 1);
    IUnknown* outer = first;
    void* agg = nullptr;
    // A non-null outer object asks for aggregation, which this class refuses.
    EXPECT_EQ(factory->CreateInstance(outer, QUUIDOF(IFirst), &agg), CLASS_E_NOAGGREGATION);
    // The lock keeps the module loaded with no object or factory left, as the next check shows.
    // The factory is gone by then, so the lock is undone on the module itself.
    factory->LockServer(TRUE);
    first.Release();
    factory.Release();
    EXPECT_EQ(CAtlModule::Instance().DllCanUnloadNow(), S_FALSE);
    CAtlModule::Instance().Unlock();
    EXPECT_EQ(CAtlModule::Instance().DllCanUnloadNow(), S_OK);
    void* nothing = nullptr;
    EXPECT_EQ(CAtlModule::Instance().GetClassObject(MakeGuid("00000000-0000-0000-0000-000000000001"), IID_IClassFactory, &nothing),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST(OleAuto, BstrAndVariantRoundTrip)
{
    CComBSTR s(QStringLiteral("Gr\u00fc\u00dfe"));
    // Counts characters, not bytes: the same text takes 7 bytes in UTF-8.
    EXPECT_EQ(s.Length(), 5u);
    EXPECT_EQ(s.toQString(), QStringLiteral("Gr\u00fc\u00dfe"));
    const wchar_t embedded[] = {L'a', 0, L'b'};
    // The length is passed along, so the zero in the middle is kept; a search for the terminator
    // would stop after one character.
    BSTR e = SysAllocStringLen(embedded, 3);
    EXPECT_EQ(SysStringLen(e), 3u);
    EXPECT_EQ(QStringFromBSTR(e).size(), 3);
    SysFreeString(e);

    // The last value, 2 to the power of 40, would be lost if it were stored in 32 bits.
    for (const QVariant& q : {QVariant(42), QVariant(true), QVariant(QStringLiteral("x")), QVariant(2.5), QVariant(qlonglong(1) << 40)}) {
        VARIANT v;
        VariantFromQVariant(q, &v);
        VARIANT copy;
        VariantCopy(&copy, &v);
        EXPECT_EQ(QVariantFromVariant(copy), q);
        // The copy owns its own string, so both variants have to be cleared.
        VariantClear(&v);
        VariantClear(&copy);
    }
}

TEST(Stream, ReadWriteSeekAndShortRead)
{
    CComPtr<IStream> s;
    // Attach takes over the reference that came with the new stream without adding another, which
    // would leak it.
    s.Attach(CreateMemoryStream());
    ULONG n = 0;
    ASSERT_EQ(s->Write("abcdef", 6, &n), S_OK);
    LARGE_INTEGER to{2};
    ULARGE_INTEGER pos{};
    ASSERT_EQ(s->Seek(to, STREAM_SEEK_SET, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 2u);
    char buf[8] = {};
    // From position 2 four of the six bytes remain, so asking for 8 is a short read: S_FALSE, with
    // the real count in n.
    EXPECT_EQ(s->Read(buf, 8, &n), S_FALSE);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    LARGE_INTEGER back{-100};
    // The position is 6 after the read, so moving back 100 would land before the start.
    EXPECT_EQ(s->Seek(back, STREAM_SEEK_CUR, nullptr), E_INVALIDARG);
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(st.cbSize.QuadPart, 6u);
    // Returns the whole content although the position stands at the end.
    EXPECT_EQ(MemoryStreamBytes(s), QByteArray("abcdef"));
}

TEST(DataObject, RegisteredFormatsAreStablePerName)
{
    const CLIPFORMAT a = RegisterClipboardFormatW(L"CCF_NODETYPE");
    EXPECT_GE(a, 0xC000);
    // Names are compared without regard to case, and the name handed back below is the spelling
    // registered first.
    EXPECT_EQ(RegisterClipboardFormatW(L"ccf_nodetype"), a);
    EXPECT_NE(RegisterClipboardFormatW(L"CCF_DISPLAY_NAME"), a);
    EXPECT_EQ(ClipboardFormatName(a), L"CCF_NODETYPE");
    EXPECT_EQ(RegisterClipboardFormatW(L""), 0);
    STGMEDIUM m;
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = GlobalAlloc(GHND, 4);
    EXPECT_EQ(GlobalSize(m.hGlobal), 4u);
    ReleaseStgMedium(&m);
    // Releasing the medium also clears the handle, so it must not be freed again.
    EXPECT_EQ(m.hGlobal, nullptr);
}

TEST(GlobalInterfaceTable, KeepsAReferenceUntilRevoked)
{
    CComObject<CBoth>* obj = nullptr;
    ASSERT_EQ(CComObject<CBoth>::CreateInstance(&obj), S_OK);
    obj->AddRef();
    IGlobalInterfaceTable* git = GetGlobalInterfaceTable();
    DWORD cookie = 0;
    ASSERT_EQ(git->RegisterInterfaceInGlobal(static_cast<IFirst*>(obj), QUUIDOF(IFirst), &cookie), S_OK);
    // Leaves the table's reference as the sole one, which keeps the object alive.
    obj->Release();
    EXPECT_EQ(g_alive, 1);
    CComPtr<ISecond> second;
    // Registered as IFirst but fetched as ISecond, so the table has to query for the interface
    // asked for.
    ASSERT_EQ(git->GetInterfaceFromGlobal(cookie, QUUIDOF(ISecond), reinterpret_cast<void**>(&second)), S_OK);
    second.Release();
    EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
    EXPECT_EQ(g_alive, 0);
    // The cookie died with the first revoke, so a second one is an error and releases nothing.
    EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG);
}
