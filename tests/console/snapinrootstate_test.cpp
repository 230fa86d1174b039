/*
 * Checks how SnapinRootState keeps the console's named values and server list and carries them
 * through a stream and back. Helpers build the expected bytes by hand or run a Save or Load over a
 * memory stream, so the tests compare exact bytes rather than trusting the class to read what it
 * wrote. The cases cover the current ZgXW form, the older ZgXV form, damaged or unreadable input,
 * and the rule that a failed or refused save leaves data and dirty flag alone. The last tests turn
 * to the state in use: named values, view commands, the lookup of folders and the making of server
 * nodes. Every test sets up its own state, so their order does not matter.
 */
#include "console/snapinrootstate.h"

#include "console/coreids.h"
#include "console/folder.h"
#include "console/pbxserver.h"
#include "fakeconsole.h"
#include "platform/com/comptr.h"
#include "platform/com/stream.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {


QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// One record of the console stream, built here by hand.
QByteArray Record(int type, const QString& name, const QByteArray& data, int nameUnits = -1)
{
    // The name field is fixed at 400 bytes, room for 200 UTF-16 units, and starts zeroed so a
    // shorter name is terminated by the padding. Passing exactly 200 units fills it and leaves no
    // terminator; more would run past the field.
    QByteArray field(400, '\0');
    const int units = nameUnits < 0 ? static_cast<int>(name.size()) : nameUnits;
    for (int i = 0; i < units; ++i) qToLittleEndian<quint16>(name.at(i).unicode(), field.data() + 2 * i);
    // The size counts the whole record: 4 bytes of size, 4 of type, 400 of name, the data and 2
    // closing zero bytes. Four bytes of data therefore give 414.
    return Le32(410 + static_cast<quint32>(data.size())) + Le32(static_cast<quint32>(type)) + field + data +
           QByteArray(2, '\0');
}

// Each name ends in a zero character and one more closes the list: alfa and beta make 5 + 5 + 1 =
// 11 characters, 22 bytes, and so a record of 432. An empty list yields only 2 bytes here, while
// WriteServerList gives 4, so the empty-list test spells out its data itself.
QByteArray MultiString(const QStringList& names)
{
    QString all;
    for (const QString& n : names) all += n + QChar(0);
    all += QChar(0);
    return QByteArray(reinterpret_cast<const char*>(all.utf16()), all.size() * 2);
}

QStringList ServerNames(SnapinRootState& state)
{
    QStringList names;
    for (SnapinServerEntry* e = state.GetFirstServer(); e; e = e->next) names << e->name.q();
    return names;
}

// Returns whatever reached the stream even when Save fails, so a caller can also check that a
// refused save wrote nothing.
QByteArray SaveBytes(SnapinRootState& state, HRESULT* result = nullptr)
{
    // Attach takes over the reference that CreateMemoryStream hands out; a plain assignment would
    // add a second one and leak the stream.
    CComPtr<IStream> stream;
    stream.Attach(CreateMemoryStream());
    const HRESULT hr = state.Save(stream);
    if (result) *result = hr;
    return MemoryStreamBytes(stream);
}

HRESULT LoadBytes(SnapinRootState& state, const QByteArray& bytes)
{
    CComPtr<IStream> stream;
    stream.Attach(CreateMemoryStream(bytes));
    return state.Load(stream);
}

// Reads a value of type 1 as a little-endian number. It uses EXPECT because gtest's ASSERT cannot
// be used in a function that returns a value; a missing value records a failure and comes back as
// 0.
quint32 ValueOf(SnapinRootState& state, const wchar_t* name)
{
    BYTE b[4] = {};
    UINT length = 0;
    EXPECT_TRUE(state.ReadValue(name, 1, sizeof b, b, &length));
    EXPECT_EQ(length, 4u);
    return qFromLittleEndian<quint32>(b);
}

class RootStateTest : public ::testing::Test {
protected:
    void SetUp() override { InstallTestStrings(); }
};

TEST_F(RootStateTest, SavesTwoServersAndViewModeByteForByte)
{
    SnapinRootState state;
    const BYTE one[4] = {1, 0, 0, 0};
    ASSERT_TRUE(state.WriteValue(L"ViewMode", 1, one, 4));
    ASSERT_TRUE(state.AddServer(L"alfa", nullptr));
    ASSERT_TRUE(state.AddServer(L"beta", nullptr));
    HRESULT hr = E_FAIL;
    const QByteArray bytes = SaveBytes(state, &hr);
    EXPECT_EQ(hr, S_OK);
    // The tag takes 4 bytes, ViewMode with its 4 data bytes 414, and the server list with its 22
    // bytes 432.
    EXPECT_EQ(bytes.size(), 4 + 414 + 432);
    EXPECT_EQ(bytes, Fixture("twoservers.zgxw"));
    EXPECT_FALSE(state.IsDirty());
}

TEST_F(RootStateTest, LoadsTheSavedConsoleBack)
{
    SnapinRootState state;
    EXPECT_EQ(LoadBytes(state, Fixture("twoservers.zgxw")), S_OK);
    EXPECT_EQ(ServerNames(state), (QStringList{"alfa", "beta"}));
    EXPECT_EQ(ValueOf(state, L"ViewMode"), 1u);
    EXPECT_EQ(state.GetViewMode(), 1);
    EXPECT_FALSE(state.IsDirty());
    EXPECT_FALSE(state.IsOldForm());
    EXPECT_EQ(SaveBytes(state), Fixture("twoservers.zgxw"));
}

// New values go to the front of the list and are saved from the front, so each save and load turns
// the order round. Code that compares saved bytes must allow for this.
TEST_F(RootStateTest, ReloadingReversesTheOrderOfTheValues)
{
    SnapinRootState state;
    const BYTE a[4] = {1, 0, 0, 0}, b[4] = {2, 0, 0, 0};
    state.WriteValue(L"first", 1, a, 4);
    state.WriteValue(L"second", 1, b, 4);
    const QByteArray saved = SaveBytes(state);
    // Offset 4 skips the tag, and 414 is the length of a record with 4 data bytes, so this cuts
    // out the first record.
    EXPECT_EQ(saved.mid(4, 414), Record(1, "second", QByteArray(reinterpret_cast<const char*>(b), 4)));

    SnapinRootState again;
    LoadBytes(again, saved);
    // The server list is a record in the stream too, but it is not kept among the named values,
    // hence 2 and not 3.
    ASSERT_EQ(again.NamedValues().size(), 2u);
    EXPECT_EQ(again.NamedValues().front().name.q(), "first");
    EXPECT_EQ(SaveBytes(again).mid(4, 414), Record(1, "first", QByteArray(reinterpret_cast<const char*>(a), 4)));
}

TEST_F(RootStateTest, ShortValuesNoLongerHideTheServerList)
{
    // Values of 0 and 1 byte (records of 410 and 411 bytes) in front of the server list.
    const QByteArray stream = QByteArray("ZgXW") + Record(2, "empty", {}) + Record(1, "one", QByteArray(1, 'x')) +
                              Record(3, "Servers", MultiString({"pbx1", "pbx2"}));
    SnapinRootState state;
    LoadBytes(state, stream);
    EXPECT_EQ(ServerNames(state), (QStringList{"pbx1", "pbx2"}));
    // Starting at 99 shows that ReadValue really stores the length 0. A null buffer of size 0 asks
    // for the length alone and succeeds.
    UINT length = 99;
    EXPECT_TRUE(state.ReadValue(L"empty", 2, 0, nullptr, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(state.ReadValue(L"one", 1, 0, nullptr, &length));
    EXPECT_EQ(length, 1u);
}

TEST_F(RootStateTest, MalformedRecordsEndOrSkipSafely)
{
    struct Case {
        const char* what;
        QByteArray stream;
        QStringList servers;
        bool hasFirst;
    };
    // This record stands before the damaged one and the server list after it. Finding the first
    // but no servers means reading stopped at the damage; finding both means only the bad record
    // was skipped.
    const QByteArray first = Record(1, "first", Le32(7));
    const QByteArray servers = Record(3, "Servers", MultiString({"pbx1"}));
    QByteArray tooLong = Record(1, "big", Le32(1));
    // Overwrites the size at the start of the record. 5000 is more than the whole stream holds, so
    // the reader cannot tell where the next record starts and has to stop.
    qToLittleEndian<quint32>(5000, tooLong.data());
    QByteArray tooShort = Record(1, "small", {});
    // 300 is below the 410 bytes that a record without data takes, so this size cannot be used to
    // find the next record either.
    qToLittleEndian<quint32>(300, tooShort.data());
    // The size is correct here and only the name lacks its terminator, so the reader can step over
    // this record and still reach the servers.
    const QByteArray unterminated = Record(2, QString(200, QChar('n')), Le32(1), 200);
    const Case cases[] = {
        {"size beyond the stream", "ZgXW" + first + tooLong + servers, {}, true},
        {"size below the header", "ZgXW" + first + tooShort + servers, {}, true},
        {"name without terminator is skipped", "ZgXW" + first + unterminated + servers, {"pbx1"}, true},
        {"cut short", "ZgXW" + first + servers.left(servers.size() - 3), {}, true},
        {"unknown tag", "ZgXY" + first + servers, {}, false},
    };
    for (const Case& c : cases) {
        SnapinRootState state;
        LoadBytes(state, c.stream);
        EXPECT_EQ(ServerNames(state), c.servers) << c.what;
        UINT length = 0;
        EXPECT_EQ(state.ReadValue(L"first", 1, 0, nullptr, &length), c.hasFirst ? TRUE : FALSE) << c.what;
    }
}

TEST_F(RootStateTest, OldFormSkipsLongNamesAndAsksToConvert)
{
    FakeConsole console;
    SnapinRootState state;
    state.m_console = &console;
    LoadBytes(state, Fixture("oldform45.zgxv"));
    EXPECT_EQ(ServerNames(state), (QStringList{"alfa", "beta"}));
    EXPECT_TRUE(state.IsOldForm());
    // Reading the old form alone makes the state dirty, before any change, so that the console
    // gets saved and the question below is asked.
    EXPECT_TRUE(state.IsDirty());

    console.answers = {7}; // No: stays in the old form, still dirty
    QByteArray saved = SaveBytes(state);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].title, "S8581");
    EXPECT_EQ(console.boxes[0].text, "S8582");
    // 0x34 is MB_ICONWARNING with MB_YESNO, and the answers 7 and 6 are IDNO and IDYES.
    EXPECT_EQ(console.boxes[0].style, 0x34u);
    // The old form is the tag followed directly by the list of names, with no records around it.
    // The name skipped on loading is not written back.
    EXPECT_EQ(saved, QByteArray("ZgXV") + MultiString({"alfa", "beta"}));
    EXPECT_TRUE(state.IsDirty());
    EXPECT_TRUE(state.IsOldForm());

    console.answers = {6}; // Yes: converted
    saved = SaveBytes(state);
    EXPECT_EQ(console.boxes.size(), 2);
    EXPECT_EQ(saved, QByteArray("ZgXW") + Record(3, "Servers", MultiString({"alfa", "beta"})));
    EXPECT_FALSE(state.IsOldForm());
    EXPECT_FALSE(state.IsDirty());
}

TEST_F(RootStateTest, FailedWriteKeepsTheConsoleDirty)
{
    SnapinRootState state;
    state.AddServer(L"alfa", nullptr);
    state.SetDirty(TRUE);
    CComPtr<IStream> stream;
    stream.Attach(CreateMemoryStream());
    // The complete stream would take 4 + 422 bytes, so a limit of 10 makes the save fail partway.
    static_cast<CMemoryStream*>(stream.p)->m_failWritesBeyond = 10;
    EXPECT_EQ(state.Save(stream), static_cast<HRESULT>(0x80030103u));
    EXPECT_TRUE(state.IsDirty());
    // A null stream is answered with the same STG_E_CANTSAVE as a failed write.
    EXPECT_EQ(state.Save(nullptr), static_cast<HRESULT>(0x80030103u));
}

TEST_F(RootStateTest, EmptyServerListIsTwoZeroCharacters)
{
    SnapinRootState state;
    // Without a buffer the call only reports the bytes needed. The two trailing ones in the check
    // below show that nothing is written past those 4 bytes.
    EXPECT_EQ(state.WriteServerList(nullptr, 0), 4u);
    BYTE list[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(state.WriteServerList(list, sizeof list), 4u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(list), 6), QByteArray("\0\0\0\0\1\1", 6));
    const QByteArray saved = SaveBytes(state);
    EXPECT_EQ(saved, QByteArray("ZgXW") + Record(3, "Servers", QByteArray(4, '\0')));

    SnapinRootState again;
    EXPECT_EQ(LoadBytes(again, saved), S_OK);
    EXPECT_EQ(again.GetServerCount(), 0);
    EXPECT_TRUE(again.NotRead().IsEmpty());
}

namespace {
// A stream that claims a size, or fails to read.
class OddStream : public CMemoryStream {
public:
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        // The base fills in the whole structure first, so only the size differs from the truth.
        const HRESULT hr = CMemoryStream::Stat(stat, flags);
        if (m_claimedSize) stat->cbSize.QuadPart = m_claimedSize;
        return hr;
    }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        return m_readFails ? static_cast<HRESULT>(0x8003001Eu) : CMemoryStream::Read(buffer, size, read);
    }
    // Zero means that the real size is reported.
    ULONGLONG m_claimedSize = 0;
    bool m_readFails = false;
};
} // namespace

TEST_F(RootStateTest, SettingsThatWereNotReadAreOnlySavedOverWhenAsked)
{
    InstallTestStrings({{IDS_CONSOLE_NOT_READ_TEXT, "not read: %1"}, {IDS_CONSOLE_TOO_LARGE, "larger than %1!d! MB"}, {IDS_CONSOLE_READ_FAILED, "read failed 0x%1"},
                        {IDS_CONSOLE_UNKNOWN_FORM, "unknown form"}, {IDS_CONSOLE_TAIL_NOT_READ, "last %1!d! bytes damaged"}});
    const QByteArray good = Fixture("twoservers.zgxw");
    struct Case {
        const char* what;
        QByteArray bytes;
        ULONGLONG claimedSize;
        bool readFails;
        QString reason;
    };
    // The first case claims 65 MB over intact data, so the refusal must come from the claimed
    // size. In the last, cutting 3 bytes off the 432-byte server record leaves 429 that cannot be
    // read.
    const Case cases[] = {
        {"larger than the cap", good, 65ull * 1024 * 1024, false, "larger than 64 MB"},
        {"read fails", good, 0, true, "read failed 0x8003001e"},
        {"unknown form", "ZgXY" + good.mid(4), 0, false, "unknown form"},
        {"damaged tail", good.left(good.size() - 3), 0, false, "last 429 bytes damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeConsole console;
        SnapinRootState state;
        state.m_console = &console;
        CComObject<OddStream>* odd = nullptr;
        ASSERT_EQ(CComObject<OddStream>::CreateInstance(&odd), S_OK);
        // CreateInstance gives an object without a reference, as in ATL, so this pointer takes the
        // first one; Attach would be wrong here.
        CComPtr<IStream> in(odd);
        odd->m_data = c.bytes;
        odd->m_claimedSize = c.claimedSize;
        odd->m_readFails = c.readFails;
        state.Load(in);
        EXPECT_EQ(state.NotRead().q(), c.reason);

        // No: nothing is written and the save fails.
        console.answers = {IDNO};
        // Starts as S_OK so that the error checked below can only come from Save.
        HRESULT hr = S_OK;
        EXPECT_TRUE(SaveBytes(state, &hr).isEmpty());
        EXPECT_EQ(hr, static_cast<HRESULT>(0x80030103u));
        ASSERT_EQ(console.boxes.size(), 1);
        EXPECT_EQ(console.boxes[0].text, "not read: " + c.reason);
        EXPECT_EQ(console.boxes[0].style, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));

        // Yes: what is shown is saved, and later saves no longer ask.
        console.answers = {IDYES};
        EXPECT_FALSE(SaveBytes(state, &hr).isEmpty());
        EXPECT_EQ(hr, S_OK);
        EXPECT_FALSE(SaveBytes(state, &hr).isEmpty());
        // Two boxes after three saves: one for the No, one for the Yes, none for the last save.
        EXPECT_EQ(console.boxes.size(), 2);
    }

    // Without a console to ask, nothing is saved over.
    SnapinRootState silent;
    LoadBytes(silent, "ZgXY" + good.mid(4));
    HRESULT hr = S_OK;
    SaveBytes(silent, &hr);
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80030103u));
}

TEST_F(RootStateTest, NamedValues)
{
    SnapinRootState state;
    // Type 16 removes a value. When there is nothing to remove, the call fails and the state stays
    // clean.
    EXPECT_FALSE(state.WriteValue(L"missing", 16, nullptr, 0));
    EXPECT_FALSE(state.IsDirty());
    EXPECT_FALSE(state.WriteValue(nullptr, 1, nullptr, 0));

    const QString text = QStringLiteral("admin");
    ASSERT_TRUE(state.WriteValue(L"pbx1::UserName", 2, reinterpret_cast<const BYTE*>(text.utf16()),
                                 static_cast<UINT>(text.size() + 1) * 2));
    EXPECT_TRUE(state.IsDirty());
    BYTE small[4];
    UINT length = 0;
    EXPECT_FALSE(state.ReadValue(L"pbx1::UserName", 2, sizeof small, small, &length));
    // Five characters and the terminator make 12 bytes. The length is reported even though the
    // 4-byte buffer is refused, so a caller can retry with enough room.
    EXPECT_EQ(length, 12u);
    EXPECT_FALSE(state.ReadValue(L"PBX1::USERNAME", 2, 0, nullptr, &length)); // names are case-sensitive

    state.SetDirty(FALSE);
    EXPECT_TRUE(state.WriteValue(L"pbx1::UserName", 16, nullptr, 0));
    EXPECT_TRUE(state.IsDirty());
    EXPECT_FALSE(state.ReadValue(L"pbx1::UserName", 2, 0, nullptr, &length));
    // A name the record's field can't hold is refused.
    const std::wstring longName(200, L'n');
    const BYTE one[4] = {1, 0, 0, 0};
    EXPECT_FALSE(state.WriteValue(longName.c_str(), 1, one, 4));
}

TEST_F(RootStateTest, ViewCommandsStoreTheModeAndTellTheServers)
{
    SnapinRootState state;
    auto* server = new CPBXServer(&state, L"alfa");
    state.AddServer(L"alfa", server);
    long flags = -1;
    ASSERT_TRUE(state.GetViewMenuItem(0, nullptr, nullptr, nullptr, &flags));
    // The same flags show up on item 0 before the command and on item 1 after it, so they mark the
    // current mode.
    EXPECT_EQ(flags, 0x208);
    EXPECT_EQ(state.OnCommand(1118, nullptr), 0u);
    EXPECT_EQ(ValueOf(state, L"ViewMode"), 1u);
    // False means the server already has mode 1, which shows that the command passed it on.
    EXPECT_FALSE(server->ApplyViewMode(1)); // already given
    state.GetViewMenuItem(1, nullptr, nullptr, nullptr, &flags);
    EXPECT_EQ(flags, 0x208);
    state.SetDirty(FALSE);
    EXPECT_EQ(state.OnCommand(1118, nullptr), 0u); // the mode already set: nothing
    EXPECT_FALSE(state.IsDirty());
}

TEST_F(RootStateTest, RegistryValidatesPointersAndReleasesEveryNode)
{
    SnapinRootState state;
    auto* server = new CPBXServer(&state, L"alfa");
    state.AddServer(L"alfa", server);
    // Stands in for a pointer that is no folder; the lookup has to answer null for it.
    int unrelated = 0;
    EXPECT_EQ(state.FindFolder(server), server);
    EXPECT_EQ(state.FindFolder(&unrelated), nullptr);
    EXPECT_EQ(state.FindFolder(nullptr), nullptr);
    state.ReleaseAll();
    EXPECT_EQ(state.FindFolder(server), nullptr);
    EXPECT_EQ(state.GetFirstServer(), nullptr);
}

TEST_F(RootStateTest, CreatesOneNodePerServerEntry)
{
    SnapinRootState state;
    LoadBytes(state, Fixture("twoservers.zgxw"));
    QStringList made;
    // Loaded entries have no nodes yet. Each call makes one for the next entry, and FALSE ends the
    // loop once none is left; later calls keep returning FALSE.
    CPBXServer* node = nullptr;
    int closed = 0, open = 0;
    BOOL children = TRUE;
    while (state.CreateNextServerNode(&node, &closed, &open, &children)) made << node->GetServerName().q();
    EXPECT_EQ(made, (QStringList{"alfa", "beta"}));
    EXPECT_EQ(closed, 4);
    EXPECT_EQ(open, 5);
    EXPECT_TRUE(state.m_serverNodesCreated);
    EXPECT_FALSE(state.CreateNextServerNode(&node, &closed, &open, &children));
}

} // namespace
