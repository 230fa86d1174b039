// Schema versions, upgrades and refusal of a newer store; secrets at rest and out of every trace.
#include "storefixture.h"
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include "platform/storeclient/cmsecretbox.h"

using namespace ZConfigStore;

namespace {

QString Describe(const CMStoreLocation& where)
{
    auto s = CMSession::Open(where, QString(), QStringLiteral("describe"), CMSession::Check::None);
    QSqlDatabase db = s->Db();
    return CMStoreSchema::Describe(db, s->Dialect());
}

QByteArray FolderBytes(const QString& folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

using SchemaTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(SchemaTest, UpgradeTwiceLeavesTheSameSchema)
{
    CreateStore();
    const QString before = Describe(*m_location);
    EXPECT_TRUE(before.contains(QStringLiteral("version %1").arg(CMStoreSchema::CurrentVersion())));
    const CMStoreSetup::Result again = CMStoreSetup::Upgrade(QStringLiteral("pbx1"));
    EXPECT_EQ(again.migrations, 0);
    EXPECT_EQ(again.version, CMStoreSchema::CurrentVersion());
    EXPECT_EQ(Describe(*m_location), before);
    // Creating again over the same store changes nothing either.
    const CMStoreSetup::Result created = CMStoreSetup::Create(QStringLiteral("pbx1"), m_location);
    EXPECT_EQ(created.migrations, 0);
    EXPECT_FALSE(created.adminAdded);
    EXPECT_EQ(Describe(*m_location), before);
}

// Numbers are looked up without regard to case (is a number unused?): on a store of many numbers
// the look-up goes over an index, not through every number.
TEST_P(SchemaTest, NumbersAreLookedUpWithoutRegardToCaseOverAnIndex)
{
    CreateStore();
    RawExec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO \"internal_numbers\" (\"Number\") SELECT CAST(100000 + i AS TEXT) FROM n"));
    RawExec(QStringLiteral("ANALYZE"));
    const QString lookUp = QStringLiteral(R"(SELECT "InternalNumberID" FROM "internal_numbers" WHERE UPPER("Number") IN (UPPER('100042'), UPPER('Desk')))");
    const auto session = RawSession();
    QSqlQuery plan = session->Exec((GetParam() == Backend::PostgreSQL ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + lookUp);
    QStringList steps;
    while (plan.next())
        steps << plan.value(plan.record().count() - 1).toString();
    EXPECT_TRUE(steps.join(u'\n').contains(QLatin1String("internal_numbers_number_folded"))) << steps.join(u'\n').toStdString();
}

TEST_P(SchemaTest, NewerStoreIsRefusedAndLeftAlone)
{
    CreateStore();
    RawExec(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = %1").arg(CMStoreSchema::CurrentVersion() + 1));
    const QString before = Describe(*m_location);
    auto m = Connect();
    try {
        m->GetAdminFacade();
        FAIL() << "connected to a newer store";
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("SchemaVersionException"));
        EXPECT_TRUE(e.Message().contains(QLatin1String("newer"))) << e.Message().toStdString();
    }
    EXPECT_THROW(CMStoreSetup::Upgrade(QStringLiteral("pbx1")), CMException);
    EXPECT_EQ(Describe(*m_location), before);
}

TEST_P(SchemaTest, OlderStoreAsksForAnUpgrade)
{
    CreateStore();
    RawExec(QStringLiteral("UPDATE \"store_schema\" SET \"version\" = 0"));
    auto m = Connect();
    try {
        m->GetAdminFacade();
        FAIL() << "connected to a store of an older schema";
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("SchemaVersionException"));
    }
}

TEST_P(SchemaTest, SecretsAreSealedAndNeverShown)
{
    const QString logOnPassword = QStringLiteral("Known-Test-Pass-4711");
    const QString smtpPassword = QStringLiteral("Smtp-Secret-0815");
    QStringList trace;
    CMZExternalTraceSource::SetSink([&](const QString& a, const QString& s, const QString& line) { trace << a + s + line; });
    CreateStore();
    AddAdministrator(QStringLiteral("frank"), logOnPassword, {38});
    {
        auto wrong = Connect(QStringLiteral("pbx1"), QStringLiteral("frank"), logOnPassword + QStringLiteral("x"));
        try {
            wrong->GetAdminFacade();
        } catch (const CMException& e) {
            CMZExternalTraceSource::GetSource(L"Admin", L"CAccessCDS").TraceException(L"", e);
            EXPECT_FALSE(e.Message().contains(logOnPassword));
        }
    }
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("frank"), logOnPassword);
    ZAdmin::CMGlobalConfigEnum config = m->GetGlobalConfigEnum();
    ZAdmin::CMGlobalConfigEntry entry = config.GetCurrentObject();
    EXPECT_FALSE(entry.get_IsSMTPPasswordSet());
    entry.set_SMTPPasswordDecrypted(smtpPassword.toStdWString().c_str());
    entry.Update();
    ZAdmin::CMGlobalConfigEntry reread = m->GetGlobalConfigEnum().GetCurrentObject();
    EXPECT_TRUE(reread.get_IsSMTPPasswordSet());
    wchar_t* typeName = reread.TypeNamePTR();
    CMZExternalTraceSource::GetSource(L"Admin", L"CAccessCDS").Trace(L"entry", typeName);
    CMObject::ReleaseString(typeName);

    // At rest the secret opens only with the key file, which lies outside the store.
    const auto dirEntry = CMServerDirectory::Find(QStringLiteral("pbx1"));
    ASSERT_TRUE(dirEntry.has_value());
    const QString stored = StoreText();
    const QByteArray key = CMSecretBox::LoadKey(dirEntry->keyFile);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(QFile::permissions(dirEntry->keyFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    bool opened = false;
    for (const QString& line : stored.split(u'\n'))
        if (line.startsWith(QLatin1String("sb1:")))
            opened = opened || CMSecretBox::Decrypt(key, line, QStringLiteral("pbx1")) == smtpPassword;
    EXPECT_TRUE(opened);

    for (const QString& secret : {logOnPassword, smtpPassword}) {
        EXPECT_FALSE(stored.contains(secret));
        EXPECT_FALSE(trace.join(u'\n').contains(secret));
        EXPECT_FALSE(FolderBytes(m_dir.path()).contains(secret.toUtf8())) << "a file under the test folder holds " << secret.toStdString();
    }
}

TEST_P(SchemaTest, SecretNeedsTheKeyFile)
{
    CreateStore();
    QFile::remove(CMServerDirectory::Find(QStringLiteral("pbx1"))->keyFile);
    auto m = Connect();
    ZAdmin::CMGlobalConfigEntry entry = m->GetGlobalConfigEnum().GetCurrentObject();
    try {
        entry.set_FTPPasswordDecrypted(L"ftp-pass");
        FAIL();
    } catch (const CMException& e) {
        EXPECT_EQ(e.TypeName(), QStringLiteral("CryptographicException"));
        EXPECT_TRUE(e.Message().contains(QLatin1String("key import pbx1"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(entry.get_IsFTPPasswordSet());
}

TEST_P(SchemaTest, DatabaseOfSomethingElseIsNotTakenOver)
{
    RawExec(QStringLiteral("CREATE TABLE \"invoices\" (\"id\" INTEGER)"));
    EXPECT_THROW(CMStoreSetup::Create(QStringLiteral("pbx1"), m_location), CMException);
    EXPECT_FALSE(CMServerDirectory::Find(QStringLiteral("pbx1")).has_value());
    auto s = CMSession::Open(*m_location, QString(), QStringLiteral("raw"), CMSession::Check::None);
    EXPECT_EQ(s->Db().tables(), QStringList{QStringLiteral("invoices")});
}
