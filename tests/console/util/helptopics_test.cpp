/*
 * Exercises the help lookup from resource name to id, from id to topic, and from topic to a full
 * path inside the help file. The topics and the help file path outlast a single call, so the
 * fixture sets both up before each test and clears them afterwards. Path lookups also write trace
 * lines, which one test reads back.
 */
#include "console/util/helptopics.h"

#include "platform/com/unknwn.h"
#include "tracefixture.h"

namespace {
// The caller owns the returned path, so it is copied and then released with CoTaskMemFree. A null
// result becomes "<null>", which keeps it apart from an empty path.
CString TakePath(int helpId)
{
    wchar_t* path = GetHelpTopicPath(helpId);
    if (!path)
        return CString(L"<null>");
    CString text(path);
    CoTaskMemFree(path);
    return text;
}
} // namespace

class HelpTopicsTest : public TraceFixture {
protected:
    void SetUp() override
    {
        TraceFixture::SetUp();
        ResetHelpTopics();
        SetHelpFilePath(CString(L"/opt/quadrel/quadrel.chm"));
    }
    void TearDown() override
    {
        FreeHelpTopics();
        SetHelpFilePath(CString());
        TraceFixture::TearDown();
    }
};

TEST_F(HelpTopicsTest, NameTable)
{
    struct Case { const wchar_t* name; int id; };
    // Names match exactly: another case or a trailing blank gives -1, as do empty and null names.
    const Case cases[] = {
        {L"IDS_ROOT_NODE", 8105},
        {L"IDD_PROP_USER_MAIN", 9464},
        {L"IDD_PROP_ACT_CONN", 8373},
        {L"IDD_PROP_USER_FAX_CLIENT_SENDER", 6023},
        {L"IDD_PROP_TRUNK_SIGNALLING", 10037},
        {L"idd_prop_user_main", -1},
        {L"IDD_PROP_USER_MAIN ", -1},
        {L"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindHelpIdByName(c.name), c.id) << (c.name ? QString::fromWCharArray(c.name).toStdString() : "null");
}

TEST_F(HelpTopicsTest, TopicRows)
{
    struct Case { int id; BOOL hasRow; };
    // Having a name does not imply having a row: IDD_PROP_TRUNK_SIGNALLING resolves to 10037, yet
    // no topic can be set for it.
    const Case cases[] = {
        {8105, TRUE}, {9464, TRUE}, {8373, TRUE}, {6023, TRUE}, {123, TRUE},
        {10037, FALSE}, {10013, FALSE}, {654, FALSE}, {9153, FALSE}, {0, FALSE}, {-1, FALSE}, {4242, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetHelpTopic(c.id, L"topic.htm"), c.hasRow) << c.id;
        // A refused id must not gain a row through the attempt.
        EXPECT_EQ(FindHelpTopic(c.id) != nullptr, c.hasRow != FALSE) << c.id;
    }
}

TEST_F(HelpTopicsTest, PathJoinsHelpFileAndTopic)
{
    // Tracing has to be on before the first TakePath, since the lines counted below come from
    // those calls.
    Configure(Path("help.log"), TRACE_HELP_TOPICS, TRACE_DEFAULT_MAX_FILE_SIZE);
    ASSERT_TRUE(SetHelpTopic(FindHelpIdByName(L"IDD_PROP_USER_MAIN"), L"chap_u0.htm"));
    // The second topic for the same id replaces the first.
    ASSERT_TRUE(SetHelpTopic(FindHelpIdByName(L"IDD_PROP_USER_MAIN"), L"chap_u1.htm"));
    EXPECT_EQ(TakePath(9464), "/opt/quadrel/quadrel.chm::chap_u1.htm");
    EXPECT_EQ(CString(FindHelpTopic(9464)), "chap_u1.htm");
    EXPECT_EQ(TakePath(8105), "<null>");
    // Without a help file there is no path, even though topic 9464 is still set.
    SetHelpFilePath(CString());
    EXPECT_EQ(TakePath(9464), "<null>");

    // Three TakePath calls write three lines; the fourth piece is the empty rest after the last
    // '\n', and the '\r' stays on each line.
    const QList<QByteArray> lines = Texts(Path("help.log")).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Help for Id 9464 returned 0x")) << lines[0].toStdString();
    EXPECT_NE(lines[0], "Help for Id 9464 returned 0x00000000\r");
    EXPECT_EQ(lines[1], "Help for Id 8105 returned 0x00000000\r");
    EXPECT_EQ(lines[2], "Help for Id 9464 returned 0x00000000\r");
}

TEST_F(HelpTopicsTest, FreeAndResetLeaveNoTopic)
{
    ASSERT_TRUE(SetHelpTopic(9464, L"chap_u1.htm"));
    ASSERT_TRUE(SetHelpTopic(8105, L"root.htm"));
    FreeHelpTopics();
    EXPECT_EQ(FindHelpTopic(9464), nullptr);
    EXPECT_EQ(FindHelpTopic(8105), nullptr);
    EXPECT_EQ(TakePath(9464), "<null>");
    // Freeing twice, then filling again, is safe.
    FreeHelpTopics();
    ASSERT_TRUE(SetHelpTopic(9464, L"again.htm"));
    EXPECT_EQ(CString(FindHelpTopic(9464)), "again.htm");
    ResetHelpTopics();
    EXPECT_EQ(FindHelpTopic(9464), nullptr);
}
