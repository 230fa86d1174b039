// What each capture pattern leaves when the store library throws: last error code and text,
// message boxes and trace entries.
#include "store/accesscds.h"

#include "platform/storeclient/cmzsecurityexception.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <stdexcept>

using namespace ZConfigStore;

namespace {

// The one text id the fixture's string loader knows.
constexpr UINT kLocationInUseText = 8142;

// Opens the capture patterns of CAccessCDS to the tests. The constructor sets a trace source so
// that what the patterns trace reaches the fixture's sink without a connection.
class CaptureProbe : public CAccessCDS {
public:
    CaptureProbe() { TraceSource = CMZExternalTraceSource::GetSource(L"Admin", L"CAccessCDS"); }
    using CAccessCDS::CaptureMessageBoxOnly;
    using CAccessCDS::CaptureStandard;
    using CAccessCDS::CaptureSummary;
    using CAccessCDS::CaptureUserDb;
    using CAccessCDS::CaptureWithMessageBox;
};

using Thrower = std::function<void()>;

// Replaces three process-wide outlets, the trace sink, the message box handler and the string
// loader, with ones that record into the fixture or answer from it. No box opens and no resource
// library is needed.
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This handler and the next capture the fixture itself, so TearDown must remove them
        // before it is destroyed.
        CMZExternalTraceSource::SetSink([this](const QString&, const QString&, const QString& line) { traces << line; });
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes << text.q(); });
        CString::SetStringLoader([](UINT id, QString* text) {
            // Any other id is reported as not found, so a pattern that asks for the wrong text
            // cannot pass by accident.
            if (id != kLocationInUseText)
                return false;
            *text = QStringLiteral("The location is still in use.");
            return true;
        });
    }
    void TearDown() override
    {
        CMZExternalTraceSource::SetSink(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
        CString::SetStringLoader(nullptr);
    }
    // Lines traced with the given label in front, after the console's words where they lead.
    int TracesLabelled(const QString& label) const
    {
        int n = 0;
        for (const QString& line : traces) {
            const qsizetype bar = line.indexOf(QStringLiteral(" |"));
            // Skips only the two characters of " |", so a blank may still lead the tail. That is
            // why both forms are tested below: "words | SetLastServerError [" leaves "
            // SetLastServerError [". An empty label counts the lines where the bracket follows
            // directly, without a label.
            const QString tail = bar >= 0 ? line.mid(bar + 2) : line;
            n += tail.startsWith(label + QStringLiteral(" [")) || tail.startsWith(u' ' + label + QStringLiteral(" [")) ? 1 : 0;
        }
        return n;
    }

    // Filled by the sink and the box handler. They collect over a whole test, so loops that count
    // per case must clear them first.
    QStringList traces;
    QStringList boxes;
};

// Carries two texts, the store's full one and a short one. The tests expect the short one,
// "refused", as last error text.
const Thrower kBase = [] { throw CMZBaseException(QStringLiteral("refused by the store"), QStringLiteral("refused")); };
const Thrower kSecurity = [] { throw CMZSecurityException(QStringLiteral("right 11 is missing")); };
const Thrower kGeneral = [] { throw CMException(QStringLiteral("DbException"), QStringLiteral("disk I/O error")); };
const Thrower kUserDbInUse = [] { throw CMUserDbException(CMErrForeignKey, QStringLiteral("still referenced")); };
const Thrower kUserDbDuplicate = [] { throw CMUserDbException(CMErrDuplicateKey, QStringLiteral("name taken")); };
const Thrower kUserDbChanged = [] { throw CMUserDbException(CMErrConcurrency, QStringLiteral("changed meanwhile")); };
const Thrower kUserDbLost = [] { throw CMUserDbException(CMErrConnectionLost, QStringLiteral("connection lost")); };
// 40 is forced into the enumeration to test a code outside the range that is passed on.
const Thrower kUserDbOutOfRange = [] { throw CMUserDbException(static_cast<CMErr>(40), QStringLiteral("odd code")); };
// Not an exception of the store library, yet the capture must still stop it and keep its text.
const Thrower kStd = [] { throw std::runtime_error("out of range"); };

TEST_F(CaptureTest, StandardPattern)
{
    struct Case {
        const char* name;
        Thrower thrower;
        const wchar_t* text;
        // Expected number of trace lines without a label and, next, of lines labelled
        // SetLastServerError. Both are checked, so a failure traced twice or under the wrong label
        // is noticed.
        int plainTraces;
        int serverErrorTraces;
        // A fault's trace says where it arose; a refusal's is its message alone.
        bool stackTrace;
    } cases[] = {
        {"base", kBase, L"refused", 1, 0, false}, // the short sentence; the store's text is traced
        {"security", kSecurity, L"right 11 is missing", 1, 0, false},
        {"user database", kUserDbDuplicate, L"name taken", 1, 0, false},
        {"changed by another", kUserDbChanged, L"changed meanwhile", 1, 0, false},
        {"connection lost", kUserDbLost, L"connection lost", 1, 0, true},
        {"general", kGeneral, L"disk I/O error", 0, 1, true}, // one trace a failure
        {"not a store kind", kStd, L"out of range", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh probe for each case, so an error left by the case before cannot satisfy the
        // checks.
        CaptureProbe access;
        traces.clear();
        bool ran = false;
        EXPECT_FALSE(access.CaptureStandard([&] {
            c.thrower();
            // Must not be reached: the exception leaves the captured body at once, and the capture
            // does not resume it.
            ran = true;
        }));
        EXPECT_FALSE(ran);
        EXPECT_EQ(access.LastErrorCode, 15);
        EXPECT_EQ(access.LastErrorText, CString(c.text));
        EXPECT_EQ(TracesLabelled(QString()), c.plainTraces);
        EXPECT_EQ(TracesLabelled(QStringLiteral("SetLastServerError")), c.serverErrorTraces);
        // A line starting with "   at " marks a stack trace. It is searched in all lines together,
        // since the fault may be traced with or without the label.
        EXPECT_EQ(traces.join(u'\n').contains(QStringLiteral("\n   at ")), c.stackTrace) << traces.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.isEmpty());
    }
}

TEST_F(CaptureTest, StandardPatternLetsSuccessThrough)
{
    CaptureProbe access;
    // A value no capture sets here, planted to show that success neither clears nor replaces it.
    access.LastErrorCode = 4;
    EXPECT_TRUE(access.CaptureStandard([] {}));
    EXPECT_EQ(access.LastErrorCode, 4); // an old error stays until the next failure
    EXPECT_TRUE(traces.isEmpty());
}

TEST_F(CaptureTest, MessageBoxPatternShowsWithoutTrace)
{
    for (const Thrower& thrower : {kBase, kGeneral}) {
        CaptureProbe access;
        boxes.clear();
        EXPECT_FALSE(access.CaptureWithMessageBox(thrower));
        EXPECT_EQ(access.LastErrorCode, 15);
        // ASSERT and not EXPECT, because front() on an empty list would be undefined.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front(), access.LastErrorText.q());
        EXPECT_TRUE(access.LastStackTrace.IsEmpty());
    }
    EXPECT_TRUE(traces.isEmpty());
}

// Database errors keep their own code up to 14 and become 15 beyond it, as 40 does. Only the
// in-use error, code 1, swaps its message for the text of the given id; a duplicate, code 2, keeps
// the exception's words. Neither is traced, while other exception kinds go the standard way with
// one trace.
TEST_F(CaptureTest, UserDatabasePattern)
{
    struct Case {
        const char* name;
        Thrower thrower;
        int code;
        const wchar_t* text;
        int traced;
    } cases[] = {
        {"in use", kUserDbInUse, 1, L"The location is still in use.", 0},
        {"duplicate", kUserDbDuplicate, 2, L"name taken", 0},
        {"code beyond 14", kUserDbOutOfRange, 15, L"odd code", 0},
        {"other kinds as standard", kGeneral, 15, L"disk I/O error", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureProbe access;
        traces.clear();
        EXPECT_FALSE(access.CaptureUserDb(kLocationInUseText, c.thrower));
        EXPECT_EQ(access.LastErrorCode, c.code);
        EXPECT_EQ(access.LastErrorText, CString(c.text));
        EXPECT_EQ(traces.size(), c.traced);
    }
}

TEST_F(CaptureTest, SummaryPattern)
{
    CaptureProbe access;
    // Counts runs of the cleanup. It must run once when the body throws and not at all when it
    // succeeds, so the count stays 1 after the second call.
    int cleaned = 0;
    EXPECT_FALSE(access.CaptureSummary(kBase, [&] { ++cleaned; }));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(access.LastErrorText, CString(L"refused"));
    EXPECT_EQ(cleaned, 1);
    EXPECT_TRUE(access.CaptureSummary([] {}, [&] { ++cleaned; }));
    EXPECT_EQ(cleaned, 1);
    EXPECT_TRUE(traces.isEmpty());
}

TEST_F(CaptureTest, MessageBoxOnlyKeepsLastError)
{
    CaptureProbe access;
    // An earlier error is planted first, as this pattern must show its box and still leave both
    // code and text alone.
    access.LastErrorCode = 4;
    access.LastErrorText = L"earlier";
    EXPECT_FALSE(access.CaptureMessageBoxOnly(kGeneral));
    EXPECT_EQ(access.LastErrorCode, 4);
    EXPECT_EQ(access.LastErrorText, CString(L"earlier"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("disk I/O error")});
    EXPECT_TRUE(traces.isEmpty());
}

} // namespace
