// What the library leaves on stderr: no stack frames for what the console shows in a box, and no
// driver complaint about a statement freed after a failed one.
#include "storefixture.h"
#include <QLoggingCategory>
#include <QMutex>
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmtransactionscope.h"

using namespace ZConfigStore;

namespace {

// The message handler is a plain function without a context pointer, so its lines go to this
// shared list. It is made at first use.
QStringList& Captured()
{
    static QStringList lines;
    return lines;
}

// Takes messages of all types and categories, one list entry for each message, without the prefix
// a message pattern would add.
void Capture(QtMsgType, const QMessageLogContext&, const QString& text)
{
    Captured() << text;
}

// Qt's messages (stderr) while it lives.
struct StderrCapture {
    // Clears before installing, so lines of an earlier capture do not count. The lines stay
    // readable after the capture ends, until the next one starts.
    StderrCapture() { Captured().clear(), m_previous = qInstallMessageHandler(Capture); }
    ~StderrCapture() { qInstallMessageHandler(m_previous); }
    QString Text() const { return Captured().join(u'\n'); }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Runs four failures with the stack category off and on. Of the eight combinations one may show
// frames: the DbException with the category on.
TEST(StderrTrace, StackFramesOnlyForAFaultAndOnlyWhenSwitchedOn)
{
    // With no sink set, the trace goes to Qt's messages, where the capture finds it.
    CMZExternalTraceSource::SetSink(nullptr);
    const CMZExternalTraceSource source = CMZExternalTraceSource::GetSource(L"Store", L"Test");
    const struct {
        const char* name;
        std::shared_ptr<const CMException> failure;
        bool framesWhenSwitchedOn;
    } cases[] = {
        {"missing record", std::make_shared<CMException>(QStringLiteral("ObjectNotFoundException"), QStringLiteral("There is no user with the ID 11.")),
         false},
        {"refusal", std::make_shared<CMUserDbException>(CMErrConcurrency, QStringLiteral("changed meanwhile")), false},
        {"right", std::make_shared<CMZSecurityException>(QStringLiteral("right 11 is missing")), false},
        {"fault", std::make_shared<CMException>(QStringLiteral("DbException"), QStringLiteral("disk I/O error")), true},
    };
    for (const bool switchedOn : {false, true}) {
        // Filter rules hold for the whole process; an empty string takes the rule away again.
        QLoggingCategory::setFilterRules(switchedOn ? QStringLiteral("quadrel.store.stacks.debug=true") : QString());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            StderrCapture stderrText;
            source.TraceException(L"Save", *c.failure);
            EXPECT_TRUE(stderrText.Text().contains(c.failure->Message())) << stderrText.Text().toStdString();
            // Compares two truth values, so missing frames fail the test as much as unwanted ones.
            EXPECT_EQ(stderrText.Text().contains(QStringLiteral("   at ")), switchedOn && c.framesWhenSwitchedOn) << stderrText.Text().toStdString();
        }
    }
    // The last pass left the category on, which would give later tests stack frames.
    QLoggingCategory::setFilterRules(QString());
}

// A refusal is one line: the console's words first, then the database's text, its line breaks gone.
TEST(StderrTrace, ARefusalIsOneLineWithTheConsolesWordsFirst)
{
    CMZExternalTraceSource::SetSink(nullptr);
    const CMZExternalTraceSource source = CMZExternalTraceSource::GetSource(L"Store", L"Test");
    const CMUserDbException refused(CMErrForeignKey, QStringLiteral("ERROR:  update or delete on table \"locations\" violates a constraint\n"
                                                                    "DETAIL:  Key is still referenced from table \"users\"."));
    StderrCapture stderrText;
    // The context has a line break of its own, besides the one in the database's text; both must
    // go.
    source.TraceException(L"The location Berlin could not be deleted.\nIt is still used by the user Anna. | Save", refused);
    ASSERT_EQ(Captured().size(), 1);
    const QString line = Captured().front();
    EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("The location Berlin could not be deleted. It is still used by the user Anna. | Save [UserDbException] ERROR:")))
        << line.toStdString();
    // The check above proves that the first position is not -1, and a missing table name would
    // give -1 on the right and fail here.
    EXPECT_LT(line.indexOf(QStringLiteral("could not be deleted")), line.indexOf(QStringLiteral("locations"))) << line.toStdString();
}

using StderrStoreTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, StderrStoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

// A statement that fails inside a write: the statements it held are freed without a word, and the
// write stores nothing of what it did before, on both back ends alike.
TEST_P(StderrStoreTest, AStatementFailedInAWriteIsFreedQuietlyAndTheWriteKeepsNothing)
{
    CreateStore();
    auto m = Connect();
    auto s = m->Session();
    // Installed after the log-on, so messages from creating and opening the store do not count.
    StderrCapture stderrText;
    try {
        CMTransactionScope scope(s);
        s->Exec(QStringLiteral(R"(INSERT INTO "phonebook_entries" ("Name", "Number") VALUES (?, ?))"), {QStringLiteral("Kept?"), QStringLiteral("01")});
        // Kept open across the failing insert. On PostgreSQL a failed statement aborts the
        // transaction, and the server then refuses to free a prepared statement, which Qt's driver
        // would report as a warning.
        QSqlQuery held = s->Exec(QStringLiteral(R"(SELECT "EntryID" FROM "phonebook_entries" WHERE "Name" = ?)"), {QStringLiteral("Kept?")});
        try {
            // No user has the ID 987654, so the foreign key refuses the row.
            s->Exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?))"), {QStringLiteral("501"), 987654});
            ADD_FAILURE() << "a number of no user was stored";
        } catch (const CMUserDbException& e) {
            EXPECT_EQ(e.get_ErrorCode(), CMErrForeignKey);
        }
        // The write goes on as though nothing failed: on PostgreSQL it is refused at once.
        s->Exec(QStringLiteral(R"(UPDATE "phonebook_entries" SET "Number" = ? WHERE "Name" = ?)"), {QStringLiteral("02"), QStringLiteral("Kept?")});
        // SQLite undoes just the failed statement and lets the transaction go on, so this line
        // succeeds there. On PostgreSQL the update above or this call throws.
        scope.Complete();
        EXPECT_EQ(GetParam(), Backend::SQLite) << "the rest of a failed write was stored";
    } catch (const CMException& e) {
        EXPECT_EQ(GetParam(), Backend::PostgreSQL);
        EXPECT_EQ(e.Message().toStdString(), "A part of the change failed, so none of it was stored.");
    }
    // Read after the inner block has ended, when the held query and the scope are already
    // destroyed and any complaint about them has been made.
    EXPECT_FALSE(stderrText.Text().contains(QStringLiteral("Unable to free statement"))) << stderrText.Text().toStdString();
    if (GetParam() == Backend::PostgreSQL) {
        // The session is usable again once the scope is gone. A count of 0 shows that the first
        // insert, which had succeeded, was undone too.
        QSqlQuery q = s->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "phonebook_entries")"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
}
