// Server-wide actions of the access layer on a real store: requests to the telephone server and
// their rights, the test e-mail against a local SMTP responder, the hold-music volume, mailboxes,
// the call-record database test, the standby pair and the account names of SIDs.
#include "storefixture.h"
#include "../fixtures/pgrequired.h"

#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "store/accesscds.h"
#include "platform/storeclient/cmsmtptestmail.h"
#include "store/credentialprompt.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

const QString kServer = QStringLiteral("pbx-actions");
const QString kLimitedPassword = QStringLiteral("Lena-secret-7");

// Logs the limited account on through the prompt.
class LimitedPrompt : public ICredentialComponent {
public:
    HRESULT Prompt(int, const CString&, const CString&, CString*, CString* user, CString* password, int*, DWORD* flags) override
    {
        *flags = FlagOk;
        *user = L"lena";
        *password = CString(kLimitedPassword);
        return S_OK;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        *accepted = TRUE;
        return S_OK;
    }
};

// A mail server on 127.0.0.1 for one conversation, in a thread of its own (the client blocks).
// It writes down the commands and the message it received.
class SmtpResponder {
public:
    struct Options {
        bool offerAuth = false;
        bool refuseRecipient = false;
    };
    struct Transcript {
        QList<QByteArray> commands;
        QByteArray message;
        QByteArray credentials;   // the decoded AUTH PLAIN answer
    };

    explicit SmtpResponder(Options options) : m_options(options)
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        m_thread.reset(QThread::create([this, p = std::move(port)]() mutable { Serve(p); }));
        m_thread->start();
        m_port = ready.get();
    }
    ~SmtpResponder() { m_thread->wait(); }
    quint16 Port() const { return m_port; }
    Transcript Finish()
    {
        m_thread->wait();
        return m_transcript;
    }

private:
    void Serve(std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(30000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        const auto send = [&](const QByteArray& line) {
            socket->write(line + "\r\n");
            socket->waitForBytesWritten(5000);
        };
        const auto readLine = [&](QByteArray* line) {
            while (!socket->canReadLine())
                if (!socket->waitForReadyRead(30000))
                    return false;
            *line = socket->readLine();
            line->chop(line->endsWith("\r\n") ? 2 : 0);
            return true;
        };
        send("220 mail.test ESMTP");
        bool inData = false;
        QByteArray line;
        while (readLine(&line)) {
            if (inData) {
                if (line == ".") {
                    inData = false;
                    send("250 queued");
                } else {
                    m_transcript.message += line + '\n';
                }
                continue;
            }
            m_transcript.commands << line;
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO") {
                send(m_options.offerAuth ? "250-mail.test\r\n250 AUTH PLAIN" : "250 mail.test");
            } else if (verb == "HELO") {
                send("250 mail.test");
            } else if (verb == "AUTH") {
                const QList<QByteArray> parts = line.split(' ');
                QByteArray answer = parts.size() > 2 ? parts[2] : QByteArray();
                if (answer.isEmpty()) {
                    send("334 ");
                    readLine(&answer);
                }
                m_transcript.credentials = QByteArray::fromBase64(answer);
                send("235 accepted");
            } else if (verb == "MAIL") {
                send("250 sender ok");
            } else if (verb == "RCPT") {
                send(m_options.refuseRecipient ? "550 no such mailbox" : "250 recipient ok");
            } else if (verb == "DATA") {
                send("354 go ahead");
                inData = true;
            } else if (verb == "QUIT") {
                send("221 bye");
                break;
            } else {
                send("502 not here");
            }
        }
    }

    Options m_options;
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    Transcript m_transcript;
};

} // namespace

class ServerActionsTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        CAccessMessageBox::SetHandler([](const CString&) {});
        CMZExternalTraceSource::SetSink([this](const QString&, const QString&, const QString& line) { traces << line; });
        ASSERT_TRUE(store.Create(GetParam(), kServer)) << store.error().toStdString();
        const int full = store.AddProfile(QStringLiteral("Everything"), {});
        for (int role = 0; role <= 56; ++role)
            store.AddProfileRole(full, role);
        store.AddRunningAccount(full);
        // Every right but the three the server requests need.
        const int limited = store.AddProfile(QStringLiteral("No server commands"), {});
        for (int role = 0; role <= 56; ++role)
            if (role != 32 && role != 36 && role != 38)
                store.AddProfileRole(limited, role);
        store.AddStoreAccount(QStringLiteral("lena"), kLimitedPassword, limited);

        raw.set_WSBaseUrl(CString(kServer).GetString());
        raw.set_AuthenticationMode(CMLibManager::IntegratedAccount);
        // What the test writes past the library (as the telephone server would) goes in as the
        // store's owner on PostgreSQL, not held to the administrators' policies.
        session = GetParam() == StoreFixture::PostgreSQL ? store.RawSession() : raw.Session();
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
    }
    void TearDown() override
    {
        CAccessMessageBox::SetHandler(nullptr);
        CCredentialPrompt::SetFactory(nullptr);
        CMZExternalTraceSource::SetSink(nullptr);
    }

    std::unique_ptr<CAccessCDS> ConnectLimited()
    {
        CMLogOnThrottle::Reset();
        CCredentialPrompt::SetFactory([] { return std::make_unique<LimitedPrompt>(); });
        auto limited = std::make_unique<CAccessCDS>();
        CString user = L"     ";
        EXPECT_EQ(limited->Connect(CString(kServer), user), 0);
        return limited;
    }
    void Exec(const QString& sql, const QVariantList& binds = {}) { session->Exec(sql, binds).finish(); }
    QVariant Value(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = session->Exec(sql, binds);
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    QVariant Item(const QString& section, const QString& subsection, const QString& name)
    {
        return Value(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ? AND \"Name\" = ?"),
                     {section, subsection, name});
    }
    void SetItem(const QString& section, const QString& subsection, const QString& name, const QString& value)
    {
        Exec(QStringLiteral("DELETE FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ? AND \"Name\" = ?"),
             {section, subsection, name});
        store.SetGlobalItem(section, subsection, name, value);
    }
    CMServerRequestPrimaryCollection Requests()
    {
        return CMServerRequestPrimaryCollection(CMZSqlMapper::Select(session, CMServerRequestEntry::Definition(), QString(), {}));
    }
    int AddUser(const QString& name)
    {
        Exec(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?)"), {name});
        return Value(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\"")).toInt();
    }
    BOOL SendMail(const QString& server, int port, const QString& sender, const QString& user = {}, const QString& password = {},
                  BOOL ssl = FALSE)
    {
        const CString s(server), from(sender), u(user), p(password);
        return access.SendTestEMail(&s, &from, &u, &p, port, ssl);
    }

    StoreFixture store;
    CMLibManager raw;
    std::shared_ptr<CMSession> session;
    CAccessCDS access;
    QStringList traces;
};

// ---- rights ----

TEST_P(ServerActionsTest, RefusedWritesLeaveNothingBehind)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    SetItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("IsMss"), QStringLiteral("1"));
    const std::unique_ptr<CAccessCDS> limited = ConnectLimited();
    EXPECT_FALSE(limited->HasRight(32));
    EXPECT_TRUE(limited->HasRight(33));

    struct Case {
        const char* name;
        int role;
        std::function<bool()> refused;
    } cases[] = {
        {"log-off user", 36, [&] { return limited->ForceLogoffUser(anna) == 6; }},
        {"log-off trunk", 32, [&] { return limited->ForceLogoffTrunk(5) == FALSE; }},
        {"volume", 38, [&] { return limited->AdjustHoldMusicVolume(50, TRUE) == 6; }},
        {"switch-over", 38, [&] { return limited->SetIFBServerState(TRUE) == FALSE; }},
    };
    for (const Case& c : cases) {
        limited->LastErrorCode = 0;
        limited->LastErrorText.Empty();
        EXPECT_TRUE(c.refused()) << c.name;
        EXPECT_EQ(limited->LastErrorCode, 15) << c.name;
        EXPECT_EQ(limited->LastErrorText.q(), QStringLiteral("You do not have the right to make this change (role %1).").arg(c.role))
            << c.name;
    }
    EXPECT_EQ(Requests().get_Count(), 0);
    EXPECT_FALSE(Item(QStringLiteral("HoldMusic"), QStringLiteral("Live"), QStringLiteral("Volume")).isValid());
    EXPECT_EQ(Value(QStringLiteral("SELECT \"HoldmusicVolume\" FROM \"global_config\"")).toInt(), 100);
    EXPECT_FALSE(Item(QStringLiteral("Standby"), QStringLiteral("Request"), QStringLiteral("Active")).isValid());
}

TEST_P(ServerActionsTest, CallRecordFolderIsCheckedOnlyWhereItCanBeSeen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::wstring existing = folder.path().toStdWString();
    const std::wstring missing = (folder.path() + QStringLiteral("/gone/CDR.txt")).toStdWString();
    const std::wstring file = (folder.path() + QStringLiteral("/CDR.txt")).toStdWString();
    if (GetParam() == StoreFixture::SQLite) {
        // The store is a file of this computer: so is its server's disk.
        EXPECT_TRUE(access.CheckCDRFilePath(existing.c_str()));
        EXPECT_TRUE(access.CheckCDRFilePath(file.c_str()));
        EXPECT_FALSE(access.CheckCDRFilePath(missing.c_str()));
        EXPECT_NE(access.GetLastErrorCode(), ACCESS_ERROR_NOT_CHECKABLE);
    } else {
        // The server's disk is not this computer's: neither answer is given, the reason is.
        for (const std::wstring& path : {existing, missing}) {
            EXPECT_FALSE(access.CheckCDRFilePath(path.c_str()));
            EXPECT_EQ(access.GetLastErrorCode(), ACCESS_ERROR_NOT_CHECKABLE);
        }
    }
}

TEST_P(ServerActionsTest, AnyRightOfAMask)
{
    const std::unique_ptr<CAccessCDS> limited = ConnectLimited();
    struct Case {
        DWORD low, high;
        BOOL any;
    } cases[] = {
        {0, 0, FALSE},
        {0x1u, 0, TRUE},                              // role 0
        {0, DWORD{1} << (38 - 32), FALSE},            // role 38 only, which this profile lacks
        {0, (DWORD{1} << (38 - 32)) | (DWORD{1} << (56 - 32)), TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limited->HasAnyRight(c.low, c.high), c.any) << c.low << " " << c.high;
}

// ---- requests to the telephone server ----

TEST_P(ServerActionsTest, ForcedLogOffIsRecordedForTheServer)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(access.ForceLogoffUser(anna), 0);
    EXPECT_EQ(access.ForceLogoffUser(anna + 100), 6) << "no such user";
    EXPECT_TRUE(access.ForceLogoffTrunk(17));
    EXPECT_FALSE(access.ForceLogoffTrunk(0)) << "no trunk has that key";

    const CMServerRequestPrimaryCollection rows = Requests();
    ASSERT_EQ(rows.get_Count(), 2);
    const CMServerRequestEntry user = rows.get_Item(0);
    EXPECT_EQ(user.get_Kind(), CMServerRequestLogoffUser);
    EXPECT_EQ(user.get_TargetID(), anna);
    EXPECT_TRUE(user.get_IsArgumentNull());
    EXPECT_EQ(user.get_RequestedBy(), access.GetCurrentUserID());
    EXPECT_GE(user.get_RequestedAt().ToStoreValue(), before);
    EXPECT_LE(user.get_RequestedAt().ToStoreValue(), QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(rows.get_Item(1).get_Kind(), CMServerRequestLogoffTrunk);
    EXPECT_EQ(rows.get_Item(1).get_TargetID(), 17);
}

TEST_P(ServerActionsTest, HoldMusicVolumeBounds)
{
    struct Case {
        int volume;
        BOOL keep;
        int result;
        int live;     // the item afterwards (-1: none yet)
        int stored;   // the stored setting afterwards
    } cases[] = {
        {-1, FALSE, -1, -1, 100}, {201, TRUE, -1, -1, 100}, {0, FALSE, 0, 0, 100},
        {200, FALSE, 0, 200, 100}, {120, TRUE, 0, 120, 120}, {100000, FALSE, -1, 120, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.AdjustHoldMusicVolume(c.volume, c.keep), c.result) << c.volume;
        const QVariant live = Item(QStringLiteral("HoldMusic"), QStringLiteral("Live"), QStringLiteral("Volume"));
        EXPECT_EQ(live.isValid() ? live.toInt() : -1, c.live) << c.volume;
        EXPECT_EQ(Value(QStringLiteral("SELECT \"HoldmusicVolume\" FROM \"global_config\"")).toInt(), c.stored) << c.volume;
    }
}

// ---- test e-mail ----

TEST_P(ServerActionsTest, TestMailGoesFromTheSenderToItself)
{
    struct Case {
        const char* name;
        SmtpResponder::Options options;
        QString user;
        BOOL sent;
    } cases[] = {
        {"plain", {false, false}, QString(), TRUE},
        // The responder offers no STARTTLS: the password is not sent in the clear.
        {"with log-on", {true, false}, QStringLiteral("mailer"), FALSE},
        {"recipient refused", {false, true}, QString(), FALSE},
    };
    const QString password = QStringLiteral("Smtp-pass-42");
    for (const Case& c : cases) {
        SmtpResponder responder(c.options);
        EXPECT_EQ(SendMail(QStringLiteral("127.0.0.1"), responder.Port(), QStringLiteral("pbx@example.org"), c.user,
                           password),
                  c.sent)
            << c.name;
        const SmtpResponder::Transcript t = responder.Finish();
        EXPECT_EQ(t.commands.contains("MAIL FROM:<pbx@example.org>"), c.user.isEmpty()) << c.name;
        EXPECT_EQ(t.commands.contains("RCPT TO:<pbx@example.org>"), c.user.isEmpty()) << c.name;
        EXPECT_EQ(t.commands.contains("DATA"), c.sent == TRUE) << c.name;
        const bool loggedOn = std::any_of(t.commands.begin(), t.commands.end(), [](const QByteArray& l) { return l.startsWith("AUTH"); });
        EXPECT_FALSE(loggedOn) << c.name << ": no credentials without a user, nor over a plain connection";
        EXPECT_TRUE(t.credentials.isEmpty()) << c.name;
        if (c.sent) {
            EXPECT_TRUE(t.message.contains("From: <pbx@example.org>\n")) << t.message.toStdString();
            EXPECT_TRUE(t.message.contains("To: <pbx@example.org>\n")) << t.message.toStdString();
            EXPECT_TRUE(t.message.contains("Subject: ")) << t.message.toStdString();
        }
    }
    EXPECT_FALSE(traces.join(u'\n').contains(password)) << "the password never reaches the trace";
}

TEST(SmtpTestMail, APlainLogOnOnlyWhenChosen)
{
    // Without encryption a password is sent only when the administrator chose that explicitly.
    const QString password = QStringLiteral("Smtp-pass-42");
    for (const bool chosen : {false, true}) {
        SmtpResponder responder({true, false});
        ZConfigStore::CMSmtpTestMail::Settings settings;
        settings.server = QStringLiteral("127.0.0.1");
        settings.port = responder.Port();
        settings.sender = QStringLiteral("pbx@example.org");
        settings.user = QStringLiteral("mailer");
        settings.password = password;
        settings.plainLogin = chosen;
        QString reason;
        const int code = ZConfigStore::CMSmtpTestMail::Send(settings, &reason);
        const SmtpResponder::Transcript t = responder.Finish();
        EXPECT_EQ(code == 0, chosen) << reason.toStdString();
        EXPECT_EQ(t.credentials, chosen ? QByteArray("\0mailer\0Smtp-pass-42", 20) : QByteArray()) << chosen;
        if (!chosen) {
            EXPECT_TRUE(reason.contains(QStringLiteral("password was not sent"))) << reason.toStdString();
        }
        EXPECT_FALSE(reason.contains(password));
    }
}

TEST_P(ServerActionsTest, UnusableMailSettingsSendNothing)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const int port = listener.serverPort();
    struct Case {
        QString server;
        int port;
        QString sender;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), port, QStringLiteral("pbx@example.org>\r\nRCPT TO:<victim@example.org")},
        {QStringLiteral("127.0.0.1"), port, QStringLiteral("no address")},
        {QStringLiteral("127.0.0.1"), port, QString()},
        {QStringLiteral("127.0.0.1/evil"), port, QStringLiteral("pbx@example.org")},
        {QStringLiteral("user@127.0.0.1"), port, QStringLiteral("pbx@example.org")},
        {QString(), port, QStringLiteral("pbx@example.org")},
        {QStringLiteral("127.0.0.1"), 0, QStringLiteral("pbx@example.org")},
        {QStringLiteral("127.0.0.1"), 70000, QStringLiteral("pbx@example.org")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(SendMail(c.server, c.port, c.sender)) << c.server.toStdString() << " " << c.sender.toStdString();
    EXPECT_FALSE(listener.waitForNewConnection(200)) << "no connection was made";
    EXPECT_FALSE(access.SendTestEMail(nullptr, nullptr, nullptr, nullptr, 25, FALSE));
}

// ---- mailboxes ----

TEST_P(ServerActionsTest, MailboxLookUpByAccount)
{
    const char* rows[][3] = {
        {"MB-1", "Anna.Berger@example.com", "Anna Berger"},
        {"MB-2", "case@example.com", "Lower"},
        {"MB-3", "Case@example.com", "Upper"},
    };
    for (const auto& r : rows)
        Exec(QStringLiteral("INSERT INTO \"mailboxes\" (\"MailboxID\", \"Account\", \"DisplayName\") VALUES (?, ?, ?)"),
             {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    struct Case {
        const wchar_t* account;
        BOOL found;
        const wchar_t* name;
        const wchar_t* id;
    } cases[] = {
        {L"Anna.Berger@example.com", TRUE, L"Anna Berger", L"MB-1"},
        {L"anna.berger@EXAMPLE.COM", TRUE, L"Anna Berger", L"MB-1"},
        {L"case@example.com", TRUE, L"Lower", L"MB-2"},
        {L"Case@example.com", TRUE, L"Upper", L"MB-3"},
        {L"CASE@example.com", FALSE, L"", L""},   // two accounts differ only in case: neither
        {L"%@example.com", FALSE, L"", L""},
        {L"anna.berger@example.com' OR '1'='1", FALSE, L"", L""},
        {L"nobody@example.com", FALSE, L"", L""},
        {L"", FALSE, L"", L""},
    };
    for (const Case& c : cases) {
        const CString account(c.account);
        CString name = L"untouched", id = L"untouched";
        EXPECT_EQ(access.HasMailbox(&account, &name, &id), c.found) << account.ToUtf8();
        EXPECT_EQ(name, c.found ? CString(c.name) : CString(L"untouched")) << account.ToUtf8();
        EXPECT_EQ(id, c.found ? CString(c.id) : CString(L"untouched")) << account.ToUtf8();
    }
    EXPECT_FALSE(access.HasMailbox(nullptr, nullptr, nullptr));
}

// ---- call-record database ----

TEST_P(ServerActionsTest, CallRecordDatabaseTest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cdr.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cdr-maker"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE calls (id INTEGER)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cdr-maker"));
    QFile junk(dir.filePath(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    QStringList good{QStringLiteral("sqlite:") + file};
    QStringList bad{
        QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("missing/cdr.db")),
        QStringLiteral("sqlite:") + junk.fileName(),
        QStringLiteral("sqlite:cdr.db"),
        QStringLiteral("postgresql://cdr:Pw-Secret-1@127.0.0.1:99999/cdr"),
        QStringLiteral("postgresql://cdr:Pw-Secret-1@127.0.0.1:1/cdr"),
        QStringLiteral("postgresql://cdr:Pw-Secret-1@127.0.0.1:1/cdr?sslmode=bogus"),
        QStringLiteral("postgresql://cdr:Pw-Secret-1@127.0.0.1:1/cdr?options=-c%20x%3Dy"),
        QStringLiteral("host=127.0.0.1 port=1 dbname=cdr user=cdr password='Pw Secret 1'"),
        QStringLiteral("host=127.0.0.1 password=Pw-Secret-1 options='-c x=y'"),
        QStringLiteral("host=127.0.0.1 password='Pw-Secret-1"),
        QStringLiteral("Provider=SQLOLEDB;Data Source=db;Password=Pw-Secret-1"),
        QStringLiteral("host=127.0.0.1;password=Pw-Secret-1"),
        QStringLiteral("mysql://db/cdr"),
        QString(),
    };
    if (GetParam() == StoreFixture::PostgreSQL) {
        // The test server takes its password from the environment; a wrong one in the text is refused.
        good << StoreFixture::PostgresUrl();
        QUrl wrong(StoreFixture::PostgresUrl());
        wrong.setPassword(QStringLiteral("Pw-Secret-1"));
        bad << wrong.toString();
    }
    for (const QString& text : good) {
        const CString connection(text);
        CString result;
        EXPECT_TRUE(access.TestCDRDBConnection(&connection, &result)) << text.toStdString() << ": " << result.ToUtf8();
        EXPECT_FALSE(result.IsEmpty());
    }
    for (const QString& text : bad) {
        const CString connection(text);
        CString result;
        EXPECT_FALSE(access.TestCDRDBConnection(&connection, &result)) << text.toStdString();
        EXPECT_FALSE(result.IsEmpty()) << text.toStdString();
        EXPECT_FALSE(result.q().contains(QStringLiteral("Pw-Secret-1")) || result.q().contains(QStringLiteral("Pw Secret 1")))
            << result.ToUtf8();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/cdr.db")))) << "a test never creates a database";
    EXPECT_FALSE(access.TestCDRDBConnection(nullptr, nullptr));
}

// ---- standby pair ----

TEST_P(ServerActionsTest, StandbyStatesAndSwitchRequest)
{
    IFBStatesRecord states;
    states.RemoteServer = L"old";
    ASSERT_TRUE(access.GetIFBStates(&states));
    EXPECT_FALSE(states.IsMss);
    EXPECT_FALSE(states.ConnectedToPeerServer);
    EXPECT_EQ(states.Active, 1) << "a server that publishes nothing is active and alone";
    EXPECT_TRUE(states.RemoteServer.IsEmpty());
    EXPECT_FALSE(access.GetIFBStates(nullptr));

    // Not part of a pair: refused without a capture, and an older error does not linger.
    access.LastErrorCode = 15;
    access.LastErrorText = L"older failure";
    EXPECT_FALSE(access.SetIFBServerState(TRUE));
    EXPECT_EQ(access.LastErrorCode, 0);
    EXPECT_TRUE(access.LastErrorText.IsEmpty());
    EXPECT_EQ(Requests().get_Count(), 0);

    SetItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("IsMss"), QStringLiteral("1"));
    SetItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("ConnectedToPeer"), QStringLiteral("1"));
    SetItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("Active"), QStringLiteral("0"));
    SetItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("RemoteServer"), QStringLiteral("pbx-b.example.org"));
    ASSERT_TRUE(access.GetIFBStates(&states));
    EXPECT_TRUE(states.IsMss);
    EXPECT_TRUE(states.ConnectedToPeerServer);
    EXPECT_EQ(states.Active, 0);
    EXPECT_EQ(states.RemoteServer, CString(L"pbx-b.example.org"));

    for (BOOL active : {TRUE, FALSE}) {
        access.LastErrorCode = 15;
        ASSERT_TRUE(access.SetIFBServerState(active));
        EXPECT_EQ(access.LastErrorCode, 0);
        const CMServerRequestPrimaryCollection rows = Requests();
        const CMServerRequestEntry last = rows.get_Item(rows.get_Count() - 1);
        EXPECT_EQ(last.get_Kind(), CMServerRequestStandbySwitch);
        EXPECT_EQ(last.get_Argument(), active ? 1 : 0);
        EXPECT_EQ(Item(QStringLiteral("Standby"), QStringLiteral("Request"), QStringLiteral("Active")).toInt(), active ? 1 : 0);
        EXPECT_EQ(Item(QStringLiteral("Standby"), QStringLiteral("Request"), QStringLiteral("RequestID")).toInt(), last.get_RequestID());
    }
    // The published state is the server's: a request does not change it.
    ASSERT_TRUE(access.GetIFBStates(&states));
    EXPECT_EQ(states.Active, 0);

    // A store that fails: captured, code 15.
    store.DropGlobalItems();
    EXPECT_FALSE(access.SetIFBServerState(TRUE));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_FALSE(access.GetIFBStates(&states));
}

// ---- accounts ----

TEST_P(ServerActionsTest, SidsResolveToAccountNames)
{
    std::vector<UserSIDAccountInfo> accounts(3);
    accounts[0].SID = CString(CMSession::CurrentAccountSid());
    accounts[1].SID = L"S-1-22-1-4294967000";
    accounts[2].SID = L"S-1-5-18";
    accounts[2].AccountName = L"stale";
    ASSERT_TRUE(access.ResolveUserSIDAccounts(&accounts));
    EXPECT_EQ(accounts[0].Resolved, 1);
    EXPECT_TRUE(accounts[0].AccountName.q().endsWith(u'\\' + CMSession::CurrentAccountName())) << accounts[0].AccountName.ToUtf8();
    for (int i : {1, 2}) {
        EXPECT_EQ(accounts[i].Resolved, 0) << i;
        EXPECT_TRUE(accounts[i].AccountName.IsEmpty()) << i;
    }
    std::vector<UserSIDAccountInfo> none;
    EXPECT_FALSE(access.ResolveUserSIDAccounts(&none));
    EXPECT_FALSE(access.ResolveUserSIDAccounts(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerActionsTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });
