// Two connections at one store: a lock another session holds makes a save end as "busy" within
// the connection's time-out, a field another console changed since it was read is not written
// over unseen, and a commit whose answer is lost is reported as possibly stored.
#include "storefixture.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/win/timeformat.h"
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdlib>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

QString Described(CMLibManager& m, int profileId)
{
    CMAdminProfileEnum e = m.GetAdminProfileEnum();
    e.ExecuteAllFilter();
    return Take(e.GetObjectByPrimaryKey(profileId).get_DescriptionPTR());
}

QString Named(CMLibManager& m, int profileId)
{
    CMAdminProfileEnum e = m.GetAdminProfileEnum();
    e.ExecuteAllFilter();
    return Take(e.GetObjectByPrimaryKey(profileId).get_NamePTR());
}

class ConcurrencyTest : public StoreTest {
protected:
    // A profile with description "as made", stored through its own connection.
    int MakeProfile(const QString& name = QStringLiteral("shared"))
    {
        auto m = Connect();
        CMAdminProfileEnum e = m->GetAdminProfileEnum();
        e.Clear();
        auto coll = e.get_PrimaryCollection();
        CMAdminProfileEntry p = NewProfile(coll, name);
        p.set_Description(L"as made");
        e.Update();
        return p.get_AdminProfileID();
    }
    // The profile as one connection read it.
    static CMAdminProfileEntry Read(CMAdminProfileEnum& e, int profileId)
    {
        e.ExecuteAllFilter();
        return e.GetObjectByPrimaryKey(profileId);
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrencyTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(ConcurrencyTest, ASaveThatAnotherSessionsLockHoldsEndsBusyWithNothingWritten)
{
    CreateStore();
    const int id = MakeProfile();
    auto m = Connect();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    CMAdminProfileEntry p = Read(e, id);
    p.set_Description(L"while locked");

    // Another session (a SQL prompt, say) holds the table and does nothing. Should the save wait
    // for it anyway, the server ends that session after a while, so this test cannot hang.
    auto holder = RawSession();
    if (GetParam() == Backend::PostgreSQL)
        holder->Exec(QStringLiteral("SET idle_in_transaction_session_timeout = 20000"));
    holder->Begin();
    if (GetParam() == Backend::PostgreSQL)
        holder->Exec(QStringLiteral("LOCK TABLE \"admin_profiles\" IN ACCESS EXCLUSIVE MODE"));
    const qint64 bound = (GetParam() == Backend::PostgreSQL ? CMSession::InteractiveLockTimeoutMs : 10000) + 5000;
    QElapsedTimer clock;
    clock.start();
    try {
        p.Update();
        ADD_FAILURE() << "the save went through a lock another session holds";
    } catch (const CMUserDbException& x) {
        EXPECT_EQ(x.get_ErrorCode(), CMErrBusy);
        EXPECT_TRUE(x.Message().contains(QLatin1String("The store is busy; try again."))) << x.Message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), bound);
    holder->Rollback();
    holder.reset();

    // Nothing was written; the input is still there, and goes in once the lock is gone.
    EXPECT_EQ(Described(*Connect(), id), QStringLiteral("as made"));
    EXPECT_TRUE(p.get_IsDirty());
    p.Update();
    EXPECT_EQ(Described(*Connect(), id), QStringLiteral("while locked"));
}

// A field the row left empty holds no value in the entry read: set after the read, it is a change
// held to that empty read like any other field.
TEST_P(ConcurrencyTest, AFieldTheRowLeftEmptyIsHeldToItsReadLikeAnyOther)
{
    CreateStore();
    const int id = MakeProfile();
    {
        auto m = Connect();
        CMAdminProfileEnum e = m->GetAdminProfileEnum();
        Read(e, id).SetDescriptionNull();
        e.Update();
    }
    auto first = Connect();
    auto second = Connect();
    CMAdminProfileEnum e1 = first->GetAdminProfileEnum();
    CMAdminProfileEnum e2 = second->GetAdminProfileEnum();
    CMAdminProfileEntry one = Read(e1, id);
    CMAdminProfileEntry two = Read(e2, id);
    ASSERT_TRUE(one.IsDescriptionNull());
    one.set_Description(L"first's");
    EXPECT_TRUE(one.get_IsDirty());
    EXPECT_EQ(Take(one.get_DescriptionPTR()), QStringLiteral("first's"));
    one.Update();
    EXPECT_FALSE(one.get_IsDirty());
    two.set_Description(L"second's");
    try {
        two.Update();
        ADD_FAILURE() << "a field changed since the read was written over";
    } catch (const CMUserDbException& x) {
        EXPECT_EQ(x.get_ErrorCode(), CMErrConcurrency);
    }
    EXPECT_EQ(Described(*Connect(), id), QStringLiteral("first's"));
}

TEST_P(ConcurrencyTest, AFieldAnotherConsoleChangedSinceItWasReadIsNotWrittenOver)
{
    CreateStore();
    struct Case {
        const char* what;
        const wchar_t* firstDescription;   // null: the first console leaves it
        const wchar_t* firstName;
        const wchar_t* secondDescription;
        const wchar_t* secondName;
        bool refused;
        QString description;               // what the store holds after both saves
        QString name;                      // empty: the name it was made with
    } cases[] = {
        {"the same field", L"first's", nullptr, L"second's", nullptr, true, QStringLiteral("first's"), {}},
        {"different fields", L"first's", nullptr, nullptr, L"renamed", false, QStringLiteral("first's"), QStringLiteral("renamed")},
        {"the same field to the same value", L"agreed", nullptr, L"agreed", nullptr, false, QStringLiteral("agreed"), {}},
        {"a field and another one of the same save", nullptr, L"first name", L"second's", L"second name", true,
         QStringLiteral("as made"), QStringLiteral("first name")},
    };
    auto first = Connect();
    auto second = Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString made = QStringLiteral("shared ") + QLatin1String(c.what);
        const int id = MakeProfile(made);
        CMAdminProfileEnum e1 = first->GetAdminProfileEnum();
        CMAdminProfileEnum e2 = second->GetAdminProfileEnum();
        CMAdminProfileEntry one = Read(e1, id);
        CMAdminProfileEntry two = Read(e2, id);
        if (c.firstDescription)
            one.set_Description(c.firstDescription);
        if (c.firstName)
            one.set_Name(c.firstName);
        one.Update();
        if (c.secondDescription)
            two.set_Description(c.secondDescription);
        if (c.secondName)
            two.set_Name(c.secondName);
        if (c.refused) {
            try {
                two.Update();
                ADD_FAILURE() << "the second save wrote over the first";
            } catch (const CMUserDbException& x) {
                EXPECT_EQ(x.get_ErrorCode(), CMErrConcurrency);
                const QString field = QLatin1String(c.firstDescription ? "Description" : "Name");
                // Who and when come from the change log of the first save.
                const QRegularExpression says(QStringLiteral("The field %1 of .* was changed by %2 at (.+) "
                                                             "after you read it; reopen to see it")
                                                  .arg(field, QRegularExpression::escape(first->Session()->Identity())));
                const QRegularExpressionMatch match = says.match(x.Message());
                EXPECT_TRUE(match.hasMatch()) << x.Message().toStdString();
                // The time as the console's lists show times.
                const QLocale locale = QLocale::system();
                const QDateTime at = locale.toDateTime(match.captured(1), LocaleDateFormatFullYear(locale) + u' ' + LocaleTimeFormat(locale));
                EXPECT_TRUE(at.isValid()) << match.captured(1).toStdString();
                EXPECT_EQ(LocaleDateTimeText(at.date(), at.time()), match.captured(1));
                // The first save's time, not an older entry's.
                EXPECT_LE(std::abs(at.secsTo(QDateTime::currentDateTime())), 60) << match.captured(1).toStdString();
            }
            // The input stays, to be saved again once the console has read the row anew.
            EXPECT_TRUE(two.get_IsDirty());
            EXPECT_EQ(Take(two.get_DescriptionPTR()), QString::fromWCharArray(c.secondDescription));
        } else {
            EXPECT_NO_THROW(two.Update());
        }
        EXPECT_EQ(Described(*Connect(), id), c.description);
        EXPECT_EQ(Named(*Connect(), id), c.name.isEmpty() ? made : c.name);
    }
}

// A change written past the log (SQL of another program) is refused like any other, but names
// nobody: the log's newest change of the field (here the refused console's own, made before it
// read the row) is not the one refused.
TEST_P(ConcurrencyTest, AChangeWrittenPastTheLogNamesNoAuthor)
{
    CreateStore();
    const int id = MakeProfile(QStringLiteral("past the log"));
    auto mine = Connect();
    {
        CMAdminProfileEnum e = mine->GetAdminProfileEnum();
        Read(e, id).set_Description(L"mine, logged");
        e.Update();
    }
    CMAdminProfileEnum e = mine->GetAdminProfileEnum();
    CMAdminProfileEntry read = Read(e, id);
    auto sql = RawSession();
    sql->Exec(QStringLiteral("UPDATE \"admin_profiles\" SET \"Description\" = 'by SQL' WHERE \"AdminProfileID\" = ?"), {id});
    read.set_Description(L"mine again");
    try {
        read.Update();
        ADD_FAILURE() << "a field changed since the read was written over";
    } catch (const CMUserDbException& x) {
        EXPECT_EQ(x.get_ErrorCode(), CMErrConcurrency);
        EXPECT_TRUE(x.Message().contains(QLatin1String("was changed by another administrator after you read it"))) << x.Message().toStdString();
    }
    EXPECT_EQ(Described(*Connect(), id), QStringLiteral("by SQL"));
}

TEST_P(ConcurrencyTest, AFreshEntryGivenASheetsReadWritesOnlyWhatTheSheetChanged)
{
    CreateStore();
    struct Case {
        const char* what;
        const wchar_t* readDescription;    // what the sheet reads (null: none)
        const wchar_t* sheetDescription;   // what the sheet hands back at its save
        bool refused;
        const wchar_t* stored;             // the description after the sheet's save
    } cases[] = {
        {"the sheet hands back what it read", L"as made", L"as made", false, L"other's"},
        {"an empty text for the null one it read", nullptr, L"", false, L"other's"},
        {"the sheet changed it too", L"as made", L"sheet's", true, L"other's"},
    };
    auto sheet = Connect();
    auto other = Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = MakeProfile(QStringLiteral("sheet ") + QLatin1String(c.what));
        QVariantList read;
        {
            CMAdminProfileEnum e = sheet->GetAdminProfileEnum();
            CMAdminProfileEntry p = Read(e, id);
            if (!c.readDescription) {
                p.SetDescriptionNull();
                p.Update();
            }
            read = p.Values();
        }
        {
            CMAdminProfileEnum e = other->GetAdminProfileEnum();
            CMAdminProfileEntry p = Read(e, id);
            p.set_Description(L"other's");
            p.Update();
        }
        // The save reads the row anew and hands it the sheet's read.
        CMAdminProfileEnum e = sheet->GetAdminProfileEnum();
        CMAdminProfileEntry p = Read(e, id);
        p.ReadAs(read);
        p.set_Description(c.sheetDescription);
        const QString renamed = QStringLiteral("renamed ") + QLatin1String(c.what);
        p.set_Name(renamed.toStdWString().c_str());
        if (c.refused) {
            EXPECT_THROW(p.Update(), CMUserDbException);
        } else {
            EXPECT_NO_THROW(p.Update());
        }
        EXPECT_EQ(Described(*Connect(), id), QString::fromWCharArray(c.stored));
        EXPECT_EQ(Named(*Connect(), id) == renamed, !c.refused) << "nothing of a refused save is written";
    }
}

TEST_P(ConcurrencyTest, ACommitWhoseAnswerIsLostMayHaveBeenStored)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file store has no connection to lose";
    CreateStore();
    const int id = MakeProfile();
    auto m = Connect();
    auto session = m->Session();
    QSqlQuery pid = session->Exec(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    const int backend = pid.value(0).toInt();
    pid.finish();
    CMAdminProfileEnum e = m->GetAdminProfileEnum();
    CMAdminProfileEntry p = Read(e, id);
    try {
        CMTransactionScope scope(session);
        p.set_Description(L"sent before the loss");
        p.Update();
        // The connection drops between the write and its commit.
        RawSession()->Exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});
        scope.Complete();
        ADD_FAILURE() << "the commit reported success on a lost connection";
    } catch (const CMException& x) {
        EXPECT_EQ(x.TypeName(), QStringLiteral("SocketException"));
        EXPECT_TRUE(x.Message().contains(QLatin1String("the change may have been stored; refresh to see"))) << x.Message().toStdString();
    }
}

// Reads that belong together see one state of the store: another session's commit between them is
// seen by all of them or by none, on PostgreSQL under its default READ COMMITTED too. A read that
// fails ends them, and the session goes on.
TEST_P(ConcurrencyTest, ReadsInOneSnapshotSeeACommitMeanwhileInAllOrNone)
{
    CreateStore();
    const int id = MakeProfile();
    auto m = Connect();
    auto reader = m->Session();
    const auto description = [&] {
        QSqlQuery q = reader->Exec(QStringLiteral("SELECT \"Description\" FROM \"admin_profiles\" WHERE \"AdminProfileID\" = ?"), {id});
        return q.next() ? q.value(0).toString() : QStringLiteral("(none)");
    };
    QStringList seen;
    reader->ReadInOneSnapshot([&] {
        seen << description();
        RawSession()->Exec(QStringLiteral("UPDATE \"admin_profiles\" SET \"Description\" = 'changed meanwhile' WHERE \"AdminProfileID\" = ?"), {id});
        seen << description();
    });
    EXPECT_EQ(seen.join(u'|').toStdString(), "as made|as made");
    EXPECT_EQ(reader->TransactionDepth(), 0);
    EXPECT_EQ(description(), QStringLiteral("changed meanwhile")) << "the next reads see it";

    EXPECT_THROW(reader->ReadInOneSnapshot([&] { reader->Exec(QStringLiteral("SELECT * FROM \"no_such_table\"")); }), CMException);
    EXPECT_EQ(reader->TransactionDepth(), 0);
    EXPECT_EQ(description(), QStringLiteral("changed meanwhile"));
}

} // namespace
