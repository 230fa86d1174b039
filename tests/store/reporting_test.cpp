// Reporting on a real store: the report list with its documents, resend and create requests, the
// reporting clients and their deactivation.
#include "storefixture.h"
#include "../fixtures/pgrequired.h"

#include "platform/storeclient/cmsession.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>

namespace {
// Checks the reporting calls of the access layer against a real store. SetUp creates the
// administered store and connects `access` to it. The tests then write rows directly through the
// fixture's raw session, call `access`, and compare both the records it returns and the rows it
// leaves behind. Keys come from one pair of helpers, so that a row inserted as text can be
// recognised as a GUID in a record. The whole suite is run once for each backend.
const QString kReportServer = QStringLiteral("pbx-reports");

// Pads n with zeros to the twelve digits of the last GUID group, so G(11) ends in 000000000011.
QString G(int n)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// Parses the text of G(n), so the decimal digits of n are read as hex digits: Guid(11) ends in the
// byte 0x11. It equals a key stored as G(11) because both come from the same text.
GUID Guid(int n)
{
    GUID g{};
    GuidFromString(G(n).toStdWString().c_str(), &g);
    return g;
}
} // namespace

class ReportingTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Opened once and released from its owner on purpose: the library stays current for the
        // later tests of the process, so it must not be freed with one test.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // connected `access`.
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kReportServer)) << store.error().toStdString();
        CString user;
        ASSERT_EQ(access.Connect(CString(kReportServer), user), 0);
    }
    // finish() ends the statement at once, so that it does not stay active on the raw session
    // while `access` works on the same store.
    void Raw(const QString& sql, const QVariantList& binds = {}) { store.RawSession()->Exec(sql, binds).finish(); }
    // The date is a QVariant so that a typed null can be bound for a report without a date.
    void AddReport(const QString& id, const QVariant& generated)
    {
        Raw(QStringLiteral("INSERT INTO \"reports\" (\"ReportID\", \"GenerationDate\") VALUES (?, ?)"), {id, generated});
    }
    void AddDocument(const QString& report, const QString& id, const QVariant& recipient)
    {
        Raw(QStringLiteral("INSERT INTO \"report_documents\" (\"ReportDocID\", \"ReportID\", \"Recipient\") VALUES (?, ?, ?)"),
            {id, report, recipient});
    }
    // Gives each request as "kind target argument" in the order of the request keys. A NULL
    // argument becomes an empty string, which leaves a trailing blank, as in "7 {...} ".
    QStringList Requests()
    {
        QStringList out;
        QSqlQuery q = store.RawSession()->Exec(
            QStringLiteral("SELECT \"Kind\", \"TargetGuid\", \"Argument\" FROM \"server_requests\" ORDER BY \"RequestID\""));
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).isNull() ? QString() : q.value(2).toString());
        return out;
    }

    StoreFixture store;
    CAccessCDS access;
};

TEST_P(ReportingTest, ReportsWithTheirDocuments)
{
    const QVariant none(QMetaType::fromType<qlonglong>());
    AddReport(G(1), qlonglong(1700000000000));
    AddReport(G(2), none);
    // The key is no GUID, so this report is left out of the list: three rows are inserted and two
    // records come back.
    AddReport(QStringLiteral("no key"), qlonglong(1600000000000));
    const QVariant noRecipient(QMetaType::fromType<int>());
    AddDocument(G(1), G(11), 0);
    AddDocument(G(1), G(12), 1);
    // Recipient 2 belongs to neither of the two recipient lists. This document therefore counts in
    // Documents, which gets three entries, while each list gets one.
    AddDocument(G(1), G(13), 2);
    // Dropped for its key, like the report without one; otherwise the recipient 0 list would hold
    // two documents.
    AddDocument(G(1), QStringLiteral("no key either"), 0);
    AddDocument(G(2), G(21), noRecipient);
    std::list<ReportRecord> reports;
    ASSERT_TRUE(access.GetReports(&reports));
    ASSERT_EQ(reports.size(), 2u);
    const ReportRecord& undated = reports.front();
    const ReportRecord& dated = reports.back();
    EXPECT_EQ(undated.ReportID, Guid(2));
    EXPECT_EQ(undated.GenerationDate.GetStatus(), COleDateTime::invalid);
    ASSERT_EQ(undated.Documents.size(), 1u);
    // A NULL recipient is read as -1, which keeps it apart from the real recipient 0.
    EXPECT_EQ(undated.Documents[0].Recipient, -1);
    EXPECT_TRUE(undated.DocumentsRecipient0.empty() && undated.DocumentsRecipient1.empty());
    EXPECT_EQ(dated.Documents.size(), 3u);
    ASSERT_EQ(dated.DocumentsRecipient0.size(), 1u);
    EXPECT_EQ(dated.DocumentsRecipient0[0].ReportDocID, Guid(11));
    ASSERT_EQ(dated.DocumentsRecipient1.size(), 1u);
    EXPECT_EQ(dated.DocumentsRecipient1[0].ReportDocID, Guid(12));
    EXPECT_EQ(dated.PeriodBegin.GetStatus(), COleDateTime::invalid);

    // Three documents: the first two are sent again.
    ASSERT_TRUE(access.ResendReports(&dated)) << access.LastErrorText.q().toStdString();
    // Both requests have kind 7 and name a document, not the report. G(13), the one for recipient
    // 2, is not requested.
    EXPECT_EQ(Requests(), QStringList({QStringLiteral("7 %1 ").arg(G(11)), QStringLiteral("7 %1 ").arg(G(12))}))
        << Requests().join(u'|').toStdString();
    ReportRecord empty;
    EXPECT_FALSE(access.ResendReports(&empty));
    EXPECT_EQ(access.LastErrorText, LoadText(IDS_REPORT_HAS_NO_DOCUMENTS));
    // Guards the comparison above, which would also hold if both texts were empty because the
    // resource text had not been found.
    EXPECT_FALSE(access.LastErrorText.IsEmpty());
    ASSERT_TRUE(access.CreateReportNow());
    EXPECT_TRUE(Requests().last().startsWith(QStringLiteral("8 "))) << Requests().last().toStdString();
    // The request's argument is 1; its target is left open here.
    EXPECT_TRUE(Requests().last().endsWith(QStringLiteral(" 1")));
}

TEST_P(ReportingTest, ClientsAndTheirDeactivation)
{
    Raw(QStringLiteral("INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\", \"IsServer\") VALUES (?, 'This server', 0, 1)"),
        {G(1)});
    Raw(QStringLiteral("INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\", \"LastClientAccess\") VALUES (?, 'Branch', 1, NULL)"),
        {G(2)});
    std::list<ReportingClientRecord*> clients;
    ReportingClientRecord nobody;
    // A record passed as second argument narrows the list to its ClientID. An unknown key gives an
    // empty list and still succeeds, while nullptr lists every client.
    nobody.ClientID = Guid(99);
    ASSERT_TRUE(access.GetReportingClients(&clients, &nobody));
    EXPECT_TRUE(clients.empty());
    ASSERT_TRUE(access.GetReportingClients(&clients, nullptr));
    ASSERT_EQ(clients.size(), 2u);
    // Copied by value, because the caller owns the listed records and deletes them below, while
    // the branch is still needed.
    ReportingClientRecord branch = *clients.front();
    EXPECT_EQ(branch.Name, L"Branch");
    EXPECT_EQ(branch.LastClientAccess.GetStatus(), COleDateTime::invalid);
    EXPECT_TRUE(clients.back()->IsServer);
    for (auto* c : clients)
        delete c;

    // An invalid date: from now.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(access.SetReportingClientDeactivation(&branch, invalid)) << access.LastErrorText.q().toStdString();
    const qint64 stored = store.Scalar(QStringLiteral("SELECT \"DeactivationDate\" FROM \"reporting_clients\" WHERE \"ClientID\" = ?"), {G(2)}).toLongLong();
    // The date is stored in milliseconds since the epoch. One second of tolerance on either side
    // allows for rounding in the conversion.
    EXPECT_GE(stored, before - 1000);
    EXPECT_LE(stored, QDateTime::currentMSecsSinceEpoch() + 1000);
    // A day: only the day counts, and the record is read again.
    ASSERT_TRUE(access.SetReportingClientDeactivation(&branch, COleDateTime(2031, 5, 17, 14, 30, 0)));
    EXPECT_EQ(branch.DeactivationDate, COleDateTime(2031, 5, 17, 0, 0, 0));
    ASSERT_TRUE(access.RemoveReportingClientDeactivation(&branch));
    EXPECT_EQ(branch.DeactivationDate.GetStatus(), COleDateTime::invalid);
    // The server's own client never is deactivated.
    ReportingClientRecord self;
    // Carries just the key of the server's own client. The refusal must also leave the stored date
    // NULL, which is read from the table itself.
    self.ClientID = Guid(1);
    EXPECT_FALSE(access.SetReportingClientDeactivation(&self, invalid));
    EXPECT_TRUE(store.Scalar(QStringLiteral("SELECT \"DeactivationDate\" FROM \"reporting_clients\" WHERE \"ClientID\" = ?"), {G(1)}).isNull());
}

// Runs every test of the suite on both backends, with the backend's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Backends, ReportingTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });
