/*
 * Asks CDataObject for clipboard formats the way the console does and checks the bytes that come
 * back. NewObject makes an object with one reference that the test must release, and Here has it
 * write into a marked memory block and returns a copy. The cookie and the owning root decide the
 * answers, so the tests cover the root, a server node, an address that is no folder, and a missing
 * root. The last test covers objects that carry a list of selected cookies.
 */
#include "console/dataobject.h"

#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"
#include "platform/com/comptr.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Someone else's data object that answers the old own-object format with an address.
class ForeignDataObject : public IDataObject {
public:
    void* pretend = nullptr;
    HRESULT QueryInterface(REFIID iid, void** o) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *o = this;
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // The count is constant because the object lives on the test's stack and must never delete
    // itself.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Writes the value of the pointer, not what it points to, into the block the caller has
    // allocated.
    HRESULT GetDataHere(FORMATETC* f, STGMEDIUM* m) override
    {
        if (f->cfFormat != RegisterClipboardFormatW(L"MMC_SNAPIN_MACHINE_NAME")) return DV_E_FORMATETC;
        std::memcpy(GlobalLock(m->hGlobal), &pretend, sizeof pretend);
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC*) override { return S_OK; }
};

CDataObject* NewObject(SnapinRootState* root, MMC_COOKIE cookie, LONG_PTR isNode)
{
    auto* d = new CDataObject();
    // This reference belongs to the caller, and each test gives it back with Release instead of
    // deleting the object.
    d->AddRef();
    d->SetOwner(root);
    d->SetCookie(cookie, CCT_SCOPE, isNode);
    return d;
}

// The bytes are returned whatever *hr says, so a test can also check that nothing was written.
QByteArray Here(CDataObject* d, const wchar_t* format, HRESULT* hr, std::size_t size = 256)
{
    FORMATETC f;
    f.cfFormat = RegisterClipboardFormatW(format);
    STGMEDIUM m;
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = GlobalAlloc(GMEM_ZEROINIT, size);
    // Overwrites the zeros with 0xAB, so a terminator written by the object can be told from
    // memory it left alone.
    std::memset(GlobalLock(m.hGlobal), 0xAB, size);
    *hr = d->GetDataHere(&f, &m);
    // This constructor copies the bytes, which is why the block can be freed on the next line.
    QByteArray bytes(static_cast<const char*>(GlobalLock(m.hGlobal)), static_cast<qsizetype>(size));
    GlobalFree(m.hGlobal);
    return bytes;
}

class DataObjectTest : public ::testing::Test {
protected:
    void SetUp() override { InstallTestStrings(); }
    SnapinRootState root;
};

TEST_F(DataObjectTest, OwnObjectsAreRecognisedByTypeOnly)
{
    CDataObject* own = NewObject(&root, 0, 0);
    EXPECT_EQ(CDataObject::FromDataObject(own), own);
    ForeignDataObject foreign;
    foreign.pretend = own; // answers with an address of ours: still foreign
    EXPECT_EQ(CDataObject::FromDataObject(&foreign), nullptr);
    EXPECT_EQ(CDataObject::FromDataObject(nullptr), nullptr);
    // MMC passes small negative values in place of a data object (DOBJ_CUSTOMOCX is -1), so this
    // one must be rejected before any call through it.
    EXPECT_EQ(CDataObject::FromDataObject(reinterpret_cast<IDataObject*>(static_cast<LONG_PTR>(-1))), nullptr);
    own->Release();
}

TEST_F(DataObjectTest, AnswersTheConsoleFormats)
{
    CDataObject* rootObject = NewObject(&root, 0, 0);
    HRESULT hr = E_FAIL;
    QByteArray name = Here(rootObject, CCF_DISPLAY_NAME, &hr);
    EXPECT_EQ(hr, S_OK);
    const QString expected = QStringLiteral("S8105");
    // "S8105" is five UTF-16 units, 10 bytes, and the two zero bytes after it prove that the
    // terminator was written.
    EXPECT_EQ(name.left(12), QByteArray(reinterpret_cast<const char*>(expected.utf16()), 10) + QByteArray(2, '\0'));

    QByteArray type = Here(rootObject, CCF_NODETYPE, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(std::memcmp(type.constData(), &NODETYPE_STATIC_ROOT, sizeof(GUID)), 0);

    QByteArray clsid = Here(rootObject, CCF_SNAPIN_CLASSID, &hr);
    EXPECT_EQ(std::memcmp(clsid.constData(), &CLSID_PBXRootCompData, sizeof(GUID)), 0);
    QByteArray preload = Here(rootObject, CCF_SNAPIN_PRELOADS, &hr);
    // A 32-bit 1 in little-endian order; the explicit length is needed because the literal
    // contains zeros.
    EXPECT_EQ(preload.left(4), QByteArray("\x01\0\0\0", 4));

    // A format the object does not know succeeds but leaves the whole block alone.
    const QByteArray untouched = Here(rootObject, L"SomethingElse", &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(untouched, QByteArray(256, '\xAB'));
    Here(rootObject, CCF_DISPLAY_NAME, &hr, 4); // too small for the name
    // The name needs 12 bytes and the block has 4; the code is STG_E_MEDIUMFULL.
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80030070u));
    rootObject->Release();

    auto* server = new CPBXServer(&root, L"pbx1");
    // For a node the cookie is the address of its folder, while the root object above uses 0.
    CDataObject* node = NewObject(&root, reinterpret_cast<MMC_COOKIE>(server), reinterpret_cast<LONG_PTR>(server));
    type = Here(node, CCF_NODETYPE, &hr);
    EXPECT_EQ(std::memcmp(type.constData(), &NODETYPE_SERVER, sizeof(GUID)), 0);
    name = Here(node, CCF_DISPLAY_NAME, &hr);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(name.constData())), "S8108 pbx1"); // string 8108, a blank and the server name
    node->Release();

    // The address of a local integer is no folder of root: the node type fails, but the display
    // name still gets a fallback text.
    int stray = 0;
    CDataObject* unknown = NewObject(&root, reinterpret_cast<MMC_COOKIE>(&stray), 1);
    Here(unknown, CCF_NODETYPE, &hr);
    EXPECT_EQ(hr, E_UNEXPECTED);
    name = Here(unknown, CCF_DISPLAY_NAME, &hr);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(name.constData())), "UnKnown");
    unknown->Release();

    CDataObject* ownerless = NewObject(nullptr, 5, 1);
    Here(ownerless, CCF_NODETYPE, &hr);
    // Without a root the answer is S_FALSE, not the E_UNEXPECTED of an unknown cookie.
    EXPECT_EQ(hr, S_FALSE);
    ownerless->Release();
}

TEST_F(DataObjectTest, MultiSelection)
{
    CDataObject* single = NewObject(&root, 77, 1);
    // Only an object made with the multi-select cookie takes further cookies.
    EXPECT_EQ(single->AddSelected(1), E_FAIL);
    single->SetCookie(99, CCT_RESULT, 0); // the first values stay
    EXPECT_EQ(single->GetCookie(), 77);
    EXPECT_EQ(single->GetType(), CCT_SCOPE);
    single->Release();

    CDataObject* multi = NewObject(&root, MMC_MULTI_SELECT_COOKIE, 1);
    // Cookies 1 to 25 land at indexes 0 to 24, so index 24 gives 25 and index 25 is past the end.
    for (int i = 1; i <= 25; ++i) ASSERT_EQ(multi->AddSelected(i), S_OK);
    MMC_COOKIE cookie = 0;
    EXPECT_EQ(multi->GetSelected(24, &cookie), S_OK);
    EXPECT_EQ(cookie, 25);
    EXPECT_EQ(multi->GetSelected(25, &cookie), E_FAIL);

    FORMATETC f;
    f.cfFormat = RegisterClipboardFormatW(CCF_OBJECT_TYPES_IN_MULTI_SELECT);
    STGMEDIUM m;
    // Unlike GetDataHere, GetData supplies the memory itself, and the caller frees it with
    // ReleaseStgMedium.
    ASSERT_EQ(multi->GetData(&f, &m), S_OK);
    auto* types = static_cast<SMMCObjectTypes*>(GlobalLock(m.hGlobal));
    EXPECT_EQ(types->count, 1u);
    EXPECT_EQ(types->guid[0], CDataObject::kMultiSelectType);
    // The block is larger than the 20 bytes that the count and one GUID take.
    EXPECT_GE(GlobalSize(m.hGlobal), 36u);
    ReleaseStgMedium(&m);
    f.cfFormat = RegisterClipboardFormatW(CCF_DISPLAY_NAME);
    EXPECT_EQ(multi->GetData(&f, &m), S_FALSE);
    multi->Release();
}

} // namespace
