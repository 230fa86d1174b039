/*
 * Runs one thread's connection to a server's store, either an SQLite file or a PostgreSQL
 * database, and gives both the same log-on, transactions and errors. With SQLite, Connect opens
 * the file and LogOn checks the account; with PostgreSQL the server authenticates and
 * LogOnAsDatabaseRole asks who it let in. Both ways end in FindAdministrator, which loads the
 * rights and the state of the secret key. Ordinary statements pass through Exec, whose failures
 * ThrowDbError turns into typed exceptions. Transactions nest by a depth counter, and undo steps
 * put memory back on a rollback. A ticket carries the log-on over to a second connection on
 * another thread.
 */
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmnumberkey.h"
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmlibpq.h"
#include "platform/storeclient/cmzheap.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <dlfcn.h>
#include <pwd.h>
#include <cerrno>
#include <limits>
#include <unistd.h>
#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

namespace ZConfigStore {
namespace {

// Marks an identity as a store account, as against an account of the computer. A typed name is
// compared with it regardless of case and rebuilt with this spelling, so the lookup does not
// depend on how the prefix was typed.
const QString StoreAccountPrefix = QStringLiteral("quadrel:");
// Makes connection names unique in the process: Qt keeps its connections by name, and adding a
// second one under a name in use would replace the first. It is atomic because sessions open on
// several threads.
QAtomicInt connectionCounter;

// Commit tells a lost connection from a refused statement by this type name, so a store that
// cannot be reached has to be reported through here.
[[noreturn]] void ThrowUnreachable(const QString& message)
{
    throw CMException(QStringLiteral("SocketException"), message);
}

// A verification against a throw-away hash, so that an unknown account costs as much as a known one.
const QString& DummyHash()
{
    static const QString hash = CMSecretBox::HashPassword(QStringLiteral("no account has this password"));
    return hash;
}

// The system's error number behind SQLite's last failed file operation on this connection, from
// the SQLite library Qt's driver loaded (0 when it cannot be asked).
int SqliteSystemError(const QSqlDatabase& db)
{
    using SystemErrno = int (*)(void*);
    // Looked up once per process. The library is not closed again, so the pointer stays valid;
    // without the library or the symbol it is null and the function answers 0.
    static const SystemErrno systemErrno = [] {
        void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<SystemErrno>(dlsym(library, "sqlite3_system_errno")) : nullptr;
    }();
    // Qt hands the native handle out inside a QVariant. Its type name is compared before the cast,
    // so that a driver with another kind of handle gives 0 and its pointer is not taken for an
    // SQLite connection.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!systemErrno || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return 0;
    void* connection = *static_cast<void* const*>(handle.constData());
    return connection ? systemErrno(connection) : 0;
}

// A write SQLite could not make for want of room: the disk is full (SQLITE_FULL, or an I/O error
// of ENOSPC), or the file may grow no larger (EFBIG: a file size limit of the process or the file
// system).
CMErr SqliteSpaceCode(const QSqlError& error, const QSqlDatabase& db)
{
    constexpr int SqliteIoErr = 10, SqliteFull = 13;
    bool numeric = false;
    // An extended result code keeps the primary one in its low byte: 778, a failed write, & 0xFF
    // is 10, the plain I/O error.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xFF;
    if (!numeric)
        return CMErrUnknown;
    if (code == SqliteFull)
        return CMErrDiskFull;
    if (code != SqliteIoErr)
        return CMErrUnknown;
    // An I/O error has many causes, and the system's error number is what tells want of room from
    // the rest. The rest stay unknown here, so that ThrowDbError goes on to sort them by their
    // text.
    switch (SqliteSystemError(db)) {
    case ENOSPC: return CMErrDiskFull;
    case EFBIG: return CMErrFileTooLarge;
    default: return CMErrUnknown;
    }
}

// Sorts a failure by fragments of SQLite's message; the first match wins. The caller joins the
// database's and the driver's text, as either may hold the fragment. Text that fits none, such as
// a trigger's own sentence, stays CMErrUnknown.
CMErr SqliteCode(const QString& text)
{
    if (text.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return CMErrForeignKey;
    if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
        return CMErrDuplicateKey;
    if (text.contains(QLatin1String("NOT NULL constraint failed")))
        return CMErrNotNull;
    if (text.contains(QLatin1String("CHECK constraint failed")))
        return CMErrCheck;
    if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("busy")))
        return CMErrBusy;
    if (text.contains(QLatin1String("readonly")))
        return CMErrReadOnly;
    if (text.contains(QLatin1String("no such")))
        return CMErrSchema;
    return CMErrUnknown;
}

// Sorts a failure by its SQLSTATE. Exact states are tested before the class prefixes at the end:
// 22001 is in class 22 too, and would otherwise come out as an invalid value and not as one that
// is too long.
CMErr PostgresCode(const QString& state)
{
    if (state == QLatin1String("23503"))
        return CMErrForeignKey;
    if (state == QLatin1String("23505"))
        return CMErrDuplicateKey;
    if (state == QLatin1String("23502"))
        return CMErrNotNull;
    if (state == QLatin1String("23514"))
        return CMErrCheck;
    // Serialization failure and deadlock: the server gave this transaction up in favour of another
    // one, so the same change may succeed when tried again.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return CMErrConcurrency;
    if (state == QLatin1String("22001"))
        return CMErrValueTooLong;
    if (state == QLatin1String("25006"))
        return CMErrReadOnly;
    // A lock or a statement that waited past the connection's time-out.
    if (state == QLatin1String("55P03") || state == QLatin1String("57014"))
        return CMErrBusy;
    // 57P01 to 57P03: the server ended the connection (shut down, or a database administrator).
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0")))
        return CMErrConnectionLost;
    // Class 42 covers unknown tables and columns and bad syntax. 42501, the missing privilege,
    // belongs to it as well, but ThrowDbError has dealt with that one before it calls here.
    if (state.startsWith(QLatin1String("42")))
        return CMErrSchema;
    if (state.startsWith(QLatin1String("22")))
        return CMErrInvalidValue;
    return CMErrUnknown;
}

// What libpq says when the server refused the log-on itself (as against a server out of reach).
bool IsAuthenticationRefusal(const QString& text)
{
    // Text that fits none of these counts as a server out of reach. The role needs both of its
    // fragments, because a database that does not exist is reported with the same ending and is no
    // refusal of the account.
    return text.contains(QLatin1String("authentication failed")) || text.contains(QLatin1String("pg_hba.conf")) ||
           text.contains(QLatin1String("no password supplied")) || text.contains(QLatin1String("password is required")) ||
           (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist"))) ||
           text.contains(QLatin1String("not permitted to log in")) || text.contains(QLatin1String("permission denied for database"));
}

// A reference and not a copy: StoreItemSection is defined further down and is initialized after
// this line, so a copy could be taken before it has its value.
const QString& KeyCheckSection = CMSession::StoreItemSection;
const QString KeyCheckSubsection = QStringLiteral("Key");
const QString KeyCheckName = QStringLiteral("Check");

// The administrator's sentence for a code. Codes without one of their own, CMErrUnknown among
// them, share the general refusal at the end.
QString Explain(CMErr code)
{
    switch (code) {
    case CMErrForeignKey: return QStringLiteral("The record is still in use, or refers to a record that does not exist.");
    case CMErrDuplicateKey: return QStringLiteral("Another record already has this name or key.");
    case CMErrNotNull: return QStringLiteral("A required value is missing.");
    case CMErrCheck: return QStringLiteral("A value is outside what the store allows.");
    case CMErrConcurrency: return QStringLiteral("Another administrator changed the store at the same time; try again.");
    case CMErrValueTooLong: return QStringLiteral("A value is too long.");
    case CMErrBusy: return QStringLiteral("The store is busy; try again.");
    case CMErrReadOnly: return QStringLiteral("The store can only be read.");
    case CMErrSchema: return QStringLiteral("The store's schema does not fit this program.");
    case CMErrInvalidValue: return QStringLiteral("A value is not valid.");
    case CMErrDiskFull:
        return QStringLiteral("The disk that holds the store is full, so nothing of the change was saved. Free space on it and try again.");
    case CMErrFileTooLarge:
        return QStringLiteral("The store's file has reached the largest size this system allows for a file, so nothing of the "
                              "change was saved.");
    default: return QStringLiteral("The store refused the operation.");
    }
}

// Stands in for Explain when room ran out outside a transaction, where no change was being saved.
// It expects one of the two space codes: whatever is not a full disk is described as the file size
// limit.
QString NoRoomToReadText(CMErr code)
{
    return code == CMErrDiskFull
        ? QStringLiteral("The disk that holds the store is full, so the store cannot be used. Free space on it and try again.")
        : QStringLiteral("The store's file has reached the largest size this system allows for a file, so the store cannot be used.");
}

// A store rule that a trigger function raises comes with context lines naming the function; the
// administrator needs the rule's own text (and the state code after it).
QString WithoutContext(const QString& text)
{
    QStringList kept;
    bool context = false;
    for (const QString& line : text.split(u'\n')) {
        // A context may run over several lines, so all is dropped from here up to a line wholly in
        // parentheses, which is the state code. "Rule", "CONTEXT: ...", "SQL statement ...",
        // "(23505)" keeps the first and the last line.
        if (line.startsWith(QLatin1String("CONTEXT:")))
            context = true;
        else if (context && line.startsWith(u'(') && line.endsWith(u')'))
            context = false;
        if (!context)
            kept << line;
    }
    return kept.join(u'\n');
}

// The server's refusal for want of a right, as one sentence: a rule of the store's own (raised by
// one of its functions) in its own words, which name the right; a privilege or row policy with
// the server's message after the library's sentence. Never the context lines or the state code.
QString RightsRefusalText(const QString& text)
{
    // The first line carries the message; what may surround it is cut off next, so "ERROR:  not
    // allowed (42501)" becomes "not allowed".
    QString message = text.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL):\\s*"));
    message.remove(severity);
    static const QRegularExpression stateCode(QStringLiteral("\\s*\\(42501\\)$"));
    message.remove(stateCode);
    static const QRegularExpression storeRule(QStringLiteral("CONTEXT:\\s+PL/pgSQL function quadrel_\\w+\\([^)]*\\) line \\d+ at RAISE"));
    // The context is looked for in the whole text, as message holds just the first line by now. An
    // empty message also takes this branch, which keeps message[0] below within bounds.
    if (!storeRule.match(text).hasMatch() || message.isEmpty())
        return QStringLiteral("You do not have the right to make this change; the store refused it (%1).").arg(message);
    message[0] = message[0].toUpper();
    if (!message.endsWith(u'.'))
        message += u'.';
    return message;
}

// A column name as words of a sentence: "DisplayName" as "display name", "SIPUserID" as "SIP user ID".
QString FieldWords(const QString& column)
{
    // Matches places, not characters: between a small letter or digit and a capital, and before
    // the last capital of a run when a small letter follows. In "SIPUserID" the second rule cuts
    // before "User" and the first before "ID".
    static const QRegularExpression boundary(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])"));
    QStringList words = column.split(boundary, Qt::SkipEmptyParts);
    // A word wholly in capitals is taken for an abbreviation and keeps them; the others go to
    // small letters.
    for (QString& w : words)
        if (w != w.toUpper())
            w = w.toLower();
    return words.join(u' ');
}

// A duplicate refused by the database, said as a sentence: a rule of the store's own (a trigger's)
// in its own words, else the fields the record shares with another; never the constraint.
QString DuplicateText(const QString& text)
{
    static const QRegularExpression sqlite(QStringLiteral(R"(UNIQUE constraint failed: ([^\n]*))"));
    static const QRegularExpression postgresKey(QStringLiteral(R"(Key \((.*)\)=\()"));
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"]+)")re"));
    static const QRegularExpression column(QStringLiteral(R"(^\w+\.(\w+)$)"));
    QStringList fields;
    QString rule;
    if (const auto m = sqlite.match(text); m.hasMatch()) {
        // SQLite lists the columns of a key with their tables: "t.Name, t.SiteID" adds "name" and
        // "site ID", and the sentence ends in "this name and site ID."
        for (const QString& part : m.captured(1).split(QStringLiteral(", "))) {
            const auto c = column.match(part.trimmed());
            if (c.hasMatch()) {
                fields << FieldWords(c.captured(1));
                continue;
            }
            // SQLite names an index over an expression, not its field: the store's folded ones by
            // the field they fold, as PostgreSQL names it; another, the general sentence.
            static const QHash<QString, QString> folded = {
                {QStringLiteral("users_sip_user_id_folded"), QStringLiteral("SIPUserID")},
                {QStringLiteral("groups_name_folded"), QStringLiteral("Name")},
                {QStringLiteral("fax_channels_name_folded"), QStringLiteral("Name")},
            };
            // A part that is no table.column means the text is no list of columns, so fields
            // gathered from earlier parts are dropped and the loop ends after this one.
            fields.clear();
            // Without "index " in front it is a rule's own sentence, taken whole, since the split
            // at commas may have cut it. "index 'groups_name_folded'" loses its first 6 characters
            // and the quotes and gives "name"; an index not in the table leaves both fields and
            // rule empty, hence the general sentence.
            if (!part.startsWith(QLatin1String("index ")))
                rule = m.captured(1).trimmed();
            else if (const QString index = part.mid(6).trimmed().remove(u'\'').remove(u'"'); folded.contains(index))
                fields << FieldWords(folded.value(index));
            break;
        }
    } else if (const auto k = postgresKey.match(text); k.hasMatch()) {
        // A key over an expression prints as in Key (lower("Name"::text))=(x), so the quoted names
        // are picked out of it. PostgreSQL quotes just the names that need it; a key of plain
        // small-letter names yields no field and gets the general sentence.
        for (auto it = quoted.globalMatch(k.captured(1)); it.hasNext();)
            fields << FieldWords(it.next().captured(1));
    } else if (!text.contains(QLatin1String("duplicate key"))) {
        // Neither database's own wording for a duplicate, so the text is a rule raised by the
        // store, and its first line is the sentence to show.
        rule = text.section(u'\n', 0, 0).trimmed();
        if (rule.startsWith(QLatin1String("ERROR:")))
            rule = rule.mid(6).trimmed();
    }
    if (!rule.isEmpty()) {
        rule[0] = rule[0].toUpper();
        return rule.endsWith(u'.') ? rule : rule + u'.';
    }
    if (fields.isEmpty())
        return Explain(CMErrDuplicateKey);
    return QStringLiteral("Another record already has this %1.").arg(fields.join(QStringLiteral(" and ")));
}

} // namespace

// Makes the session and opens its connection, but looks up no administrator. SQLite would create a
// missing file by itself, so a missing store is refused here first, except with Check::None, which
// lets the file and its directory come into being. The schema is compared for Check::Current
// alone; for PostgreSQL, Connect passes Check::None and has LogOnAsDatabaseRole compare it.
std::shared_ptr<CMSession> CMSession::Open(const CMStoreLocation& location, const QString& keyFile, const QString& serverName,
                                           Check check, const QString& password)
{
    std::shared_ptr<CMSession> s(new CMSession);
    s->m_serverName = serverName;
    s->m_keyFile = keyFile;
    // Qt allows a database connection to be used only on the thread that created it;
    // RequireOwnThread compares with this.
    s->m_thread = QThread::currentThread();
    s->m_connectionName = QStringLiteral("quadrelstore-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    QSqlDatabase db;
    if (location.kind == CMStoreLocation::SQLite) {
        s->m_dialect = CMStoreSchema::SQLite;
        const QFileInfo info(location.path);
        if (!info.exists() && check != Check::None)
            ThrowUnreachable(QStringLiteral("The store of server %1 is not there (%2).").arg(serverName, location.path));
        if (!info.exists())
            QDir().mkpath(info.absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->m_connectionName);
        db.setDatabaseName(location.path);
        // Milliseconds: a lock of another connection is waited for up to 10 seconds before SQLite
        // reports busy. SetTimeouts leaves SQLite alone, so this holds for short and long work
        // alike.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        s->m_dialect = CMStoreSchema::PostgreSQL;
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s->m_connectionName);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.database);
        if (!location.user.isEmpty())
            db.setUserName(location.user);
        if (!password.isEmpty())
            db.setPassword(password);
        // A server host that vanishes without closing the connection must not hold a query (and so the
        // console's window) until TCP gives up on its own after many minutes.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives_idle=30;keepalives_interval=5;"
                                            "keepalives_count=3;tcp_user_timeout=15000"));
    }
    // Moved, so that no handle is left here: OpenConnection may have to remove the connection's
    // name, which Qt wants done with no QSqlDatabase of that name alive.
    s->OpenConnection(std::move(db), location.user);
    s->SetTimeouts(Work::Interactive);
    if (check == Check::Current) {
        QSqlDatabase d = s->Db();
        CMStoreSchema::Check(d);
    }
    return s;
}

// Opens the prepared connection and takes over the caller's handle. On failure the name is removed
// again and m_open stays false, so Close has nothing left to do. A log-on refused by PostgreSQL
// becomes a security exception, which Connect can count as a failed attempt; another failure is
// reported as an unreachable store.
void CMSession::OpenConnection(QSqlDatabase db, const QString& role)
{
    CMZHeap::KeepFreed();
    const bool opened = db.open();
    // Done whether the open succeeded or not. Qt keeps the settings under the connection's name,
    // and cloneDatabase would copy the password along with them.
    db.setPassword(QString());
    if (!opened) {
        // The order counts: the error is read while the handle exists, and the handle is let go
        // before the name is removed.
        const QString why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        if (m_dialect == CMStoreSchema::PostgreSQL && IsAuthenticationRefusal(why))
            throw CMZSecurityException(QStringLiteral("The database server of %1 refused the log-on of %2: %3")
                                           .arg(m_serverName, role.isEmpty() ? QStringLiteral("this account") : role, why.trimmed()));
        ThrowUnreachable(QStringLiteral("The store of server %1 cannot be reached: %2").arg(m_serverName, why));
    }
    // Set before the statements below, since Exec refuses to run while it is false. Should one of
    // them throw, the destructor finds the session open and closes it.
    m_open = true;
    m_openFlag->store(true, std::memory_order_release);
    if (m_dialect == CMStoreSchema::SQLite) {
        // The store's numbers are kept unique by their key, which its triggers ask this library for.
        CMNumberKey::AddTo(Db());
        // SQLite enforces foreign keys per connection and ignores this setting inside a
        // transaction, so it is made on each connection as it opens.
        Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // With a write-ahead log, readers go on with their snapshot while another connection
        // writes.
        Exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
}

// Collects what a second connection needs to log on as the same administrator. It reads the live
// connection, so it runs on this session's thread. A session without an administrator gets no
// ticket; ActAsOwner, for instance, leaves m_adminUserId at 0.
CMSessionTicket CMSession::TicketForThread() const
{
    RequireOwnThread();
    if (!m_open || m_identity.isEmpty() || m_adminUserId == 0 || m_logOnMode == 0)
        throw CMZSecurityException(
            QStringLiteral("Only a connection logged on as an administrator of server %1 can open another one.").arg(m_serverName));
    CMSessionTicket t;
    t.m_sourceConnection = m_connectionName;
    t.m_serverName = m_serverName;
    t.m_keyFile = m_keyFile;
    t.m_dialect = m_dialect;
    t.m_logOnMode = m_logOnMode;
    t.m_identity = m_identity;
    t.m_role = m_role;
    if (m_dialect == CMStoreSchema::PostgreSQL) {
        // A store account's password is not kept by this library; libpq keeps what the connection
        // was opened with, and the second connection needs the same.
        const CMLibPq& pq = CMLibPq::Get();
        // Without a password on the connection the ticket's stays empty, and OpenTicket then sets
        // none.
        if (PGconn* conn = CMLibPq::Connection(Db()); conn && pq.pass)
            if (const char* pass = pq.pass(conn); pass && *pass)
                t.m_password = QString::fromUtf8(pass);
    }
    return t;
}

// Opens the second connection on the calling thread, which becomes its owner. A ticket serves
// once. The log-on is done anew and not copied over: PostgreSQL is asked for its role again and
// SQLite's administrator is looked up again, so the rights are those of now, and an administrator
// removed in the meantime is refused.
std::shared_ptr<CMSession> CMSession::OpenTicket(CMSessionTicket ticket)
{
    if (!ticket.IsValid())
        throw CMException(QStringLiteral("ObjectDisposedException"), QStringLiteral("This connection ticket was used already."));
    std::shared_ptr<CMSession> s(new CMSession);
    s->m_serverName = ticket.m_serverName;
    s->m_keyFile = ticket.m_keyFile;
    s->m_dialect = ticket.m_dialect;
    s->m_thread = QThread::currentThread();
    s->m_connectionName = QStringLiteral("quadrelstore-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    // The overload by name may run on another thread than the one using the first connection.
    QSqlDatabase db = QSqlDatabase::cloneDatabase(ticket.m_sourceConnection, s->m_connectionName);
    // The clone is invalid when the first session was closed meanwhile, because Close takes its
    // name out of Qt's list.
    if (!db.isValid()) {
        ticket.Wipe();
        throw CMException(QStringLiteral("ObjectDisposedException"),
                          QStringLiteral("The connection to the store of server %1 was closed.").arg(s->m_serverName));
    }
    // The first connection's stored password was cleared after it opened, so the clone brings none
    // with it.
    if (!ticket.m_password.isEmpty())
        db.setPassword(ticket.m_password);
    // Copied out first, as the ticket is wiped before these values are compared and used.
    const QString role = ticket.m_role;
    const QString identity = ticket.m_identity;
    const int mode = ticket.m_logOnMode;
    // Once the connection has let go of its copy the ticket's is the only one, and is wiped in place
    // (here, or by the ticket's destructor when the open fails).
    s->OpenConnection(std::move(db), role);
    ticket.Wipe();
    try {
        s->SetTimeouts(Work::Long);
        if (s->m_dialect == CMStoreSchema::PostgreSQL) {
            // The server says who this connection is; it must be the administrator of the ticket.
            s->LogOnAsDatabaseRole(mode);
            if (s->m_role != role || s->m_identity != identity)
                throw CMZSecurityException(QStringLiteral("The second connection to server %1 did not log on as %2.")
                                               .arg(s->m_serverName, identity));
        } else {
            QSqlDatabase d = s->Db();
            CMStoreSchema::Check(d);
            s->FindAdministrator(identity);
        }
        s->m_logOnMode = mode;
    } catch (...) {
        s->Close();
        throw;
    }
    return s;
}

// Sets how long this connection waits for a lock and lets a statement run. Both are settings of
// the PostgreSQL session and last until they are set again; SQLite's wait was fixed when it was
// opened.
void CMSession::SetTimeouts(Work work)
{
    if (m_dialect != CMStoreSchema::PostgreSQL)
        return;
    // Another session's lock (a SQL prompt's LOCK TABLE, a forgotten transaction) makes this one
    // wait seconds, not forever; the write it stopped is rolled back whole.
    const bool interactive = work == Work::Interactive;
    Exec(QStringLiteral("SET lock_timeout = %1").arg(interactive ? InteractiveLockTimeoutMs : LongWorkLockTimeoutMs)).finish();
    Exec(QStringLiteral("SET statement_timeout = %1").arg(interactive ? InteractiveStatementTimeoutMs : LongWorkStatementTimeoutMs))
        .finish();
}

void CMSession::RequireOwnThread() const
{
    if (QThread::currentThread() != m_thread)
        throw CMException(QStringLiteral("InvalidOperationException"),
                          QStringLiteral("A connection to the store of server %1 is used only on the thread that opened it.").arg(m_serverName));
}

CMSession::~CMSession()
{
    Close();
}

// A second call does nothing. m_open goes first, so that Exec refuses from here on, and the inner
// block ends the local handle before the name is removed. The database drops a transaction that is
// still open; a Rollback called afterwards sends no statement but still runs the undo steps.
void CMSession::Close()
{
    if (!m_open)
        return;
    m_open = false;
    m_openFlag->store(false, std::memory_order_release);
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// The false keeps Qt from opening a closed connection again by itself, so that a lost one stays
// visible to isOpen().
QSqlDatabase CMSession::Db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString CMSession::CurrentAccountName()
{
    // An account without an entry in the user database is named by its number, so the result is
    // not empty.
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

QString CMSession::CurrentAccountSid()
{
    // The form Samba gives the SID of a Unix user: the effective user 1000 becomes S-1-22-1-1000.
    return QStringLiteral("S-1-22-1-%1").arg(::geteuid());
}

// Mode 1 is a store account with a typed password, mode 2 the account this process runs as. For
// SQLite, LogOn does the checking and its own throttling. For PostgreSQL a store account is first
// mapped to its database role, so that the server checks the password; the schema is not looked at
// until the server has said who is connected.
std::shared_ptr<CMSession> CMSession::Connect(const CMStoreLocation& location, const QString& keyFile, const QString& serverName,
                                              int mode, const QString& user, const QString& password)
{
    if (location.kind == CMStoreLocation::SQLite) {
        auto s = Open(location, keyFile, serverName);
        s->LogOn(mode, user, password);
        return s;
    }
    CMStoreLocation where = location;
    QString typed;
    if (mode == 1) {
        // The bare prefix with no name after it is refused too, in the same words as a wrong
        // password, so the answer does not tell which accounts exist.
        if (!user.startsWith(StoreAccountPrefix, Qt::CaseInsensitive) || user.size() == StoreAccountPrefix.size())
            throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
        where.user = CMStoreSecurity::RoleOfIdentity(location.database, StoreAccountPrefix + user.mid(StoreAccountPrefix.size()));
        if (where.user.isEmpty())
            throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
        typed = password;
    } else if (mode == 2) {
        // A user given with the location goes before the running account.
        if (where.user.isEmpty())
            where.user = CurrentAccountName();
    } else {
        throw CMZSecurityException(QStringLiteral("The authentication mode %1 is not supported.").arg(mode));
    }
    // Store accounts' passwords are slowed down the same way on both kinds of store; the running
    // account types no password, and its silent first try must not make the console wait.
    const QString throttleKey = serverName.toLower() + u'\n' + where.user;
    if (mode == 1)
        CMLogOnThrottle::BeforeAttempt(throttleKey);
    std::shared_ptr<CMSession> s;
    try {
        // The inner try just rewords a refusal of the server. Its new exception, like a refusal by
        // LogOnAsDatabaseRole, reaches the outer handler and counts as a failed attempt in mode 1;
        // a server out of reach raises another type and does not count.
        try {
            s = Open(where, keyFile, serverName, Check::None, typed);
        } catch (const CMZSecurityException&) {
            if (mode == 1)
                throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
            throw CMZSecurityException(QStringLiteral("The database server of %1 does not accept the account %2 of this computer: "
                                                      "it has no database role there, or the server's pg_hba.conf does not let it log on.")
                                           .arg(serverName, where.user));
        }
        s->LogOnAsDatabaseRole(mode);
        s->m_logOnMode = mode;
    } catch (const CMZSecurityException&) {
        if (mode == 1)
            CMLogOnThrottle::Failed(throttleKey);
        throw;
    }
    if (mode == 1)
        CMLogOnThrottle::Succeeded(throttleKey);
    return s;
}

// The server has authenticated the connection by now; this turns the role it reports into an
// administrator of the store. First it asks whether the set-up is complete, in a form that gives
// null for missing objects, so that a half set-up store gets the advice below and not a bare SQL
// error. Then follow the group membership, the schema and the administrator's row.
void CMSession::LogOnAsDatabaseRole(int mode)
{
    QString role, database;
    bool setUp = false, isStore = false;
    {
        QSqlQuery q = Exec(QStringLiteral("SELECT session_user, current_database(), to_regprocedure(?) IS NOT NULL, "
                                          "to_regclass('store_schema') IS NOT NULL"),
                           {CMStoreSecurity::SetUpMark()});
        q.next();
        role = q.value(0).toString();
        database = q.value(1).toString();
        m_role = role;
        setUp = q.value(2).toBool();
        isStore = q.value(3).toBool();
    }
    // A database without store_schema passes this test and skips the membership test, and so goes
    // straight to the schema check.
    if (isStore && !setUp)
        throw CMException(QStringLiteral("SchemaVersionException"),
                          QStringLiteral("The store of server %1 is not set up for this version of the console, or its last set-up "
                                         "did not finish: a database administrator runs \"quadrel-store upgrade %1 --admin-url URL\" "
                                         "again to complete it.")
                              .arg(m_serverName));
    if (isStore) {
        QSqlQuery q = Exec(QStringLiteral("SELECT pg_has_role(session_user, ?, 'MEMBER')"), {CMStoreSecurity::GroupRole(database)});
        if (!q.next() || !q.value(0).toBool())
            throw CMZSecurityException(QStringLiteral("The database role %1 is not an administrator of server %2.").arg(role, m_serverName));
    }
    {
        QSqlDatabase d = Db();
        CMStoreSchema::Check(d);
    }
    const QString identity = CMStoreSecurity::IdentityOfRole(database, role);
    // In mode 1 the role must stand for a store account; one that maps to an account of the
    // computer is refused although the server let it in.
    if (identity.isEmpty() || (mode == 1 && !identity.startsWith(StoreAccountPrefix)))
        throw CMZSecurityException(QStringLiteral("The database role %1 is not an administrator of server %2.").arg(role, m_serverName));
    FindAdministrator(identity);
}

// The log-on Connect uses for SQLite stores, where no server checks passwords: a store account is
// verified against its hash in store_accounts, and mode 2 takes the account the process runs as.
// The session's mode is set last, after the administrator was found, because TicketForThread takes
// it as a sign of a finished log-on.
void CMSession::LogOn(int mode, const QString& user, const QString& password)
{
    QString identity;
    if (mode == 1) {
        if (!user.startsWith(StoreAccountPrefix, Qt::CaseInsensitive) || user.size() == StoreAccountPrefix.size())
            throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
        const QString account = user.mid(StoreAccountPrefix.size());
        const QString throttleKey = m_serverName.toLower() + u'\n' + account;
        CMLogOnThrottle::BeforeAttempt(throttleKey);
        QSqlQuery q = Exec(QStringLiteral("SELECT \"PasswordHash\" FROM \"store_accounts\" WHERE \"LoginName\" = ?"), {account});
        const bool known = q.next();
        const QString hash = known ? q.value(0).toString() : DummyHash();
        q.finish();
        // The verification stands first so that it runs for an unknown account as well; the other
        // way round, the short circuit would skip it and the answer would come sooner.
        if (!CMSecretBox::VerifyPassword(hash, password) || !known) {
            CMLogOnThrottle::Failed(throttleKey);
            throw CMZSecurityException(QStringLiteral("The user name or password is incorrect."));
        }
        CMLogOnThrottle::Succeeded(throttleKey);
        identity = StoreAccountPrefix + account;
    } else if (mode == 2) {
        identity = CurrentAccountName();
    } else {
        throw CMZSecurityException(QStringLiteral("The authentication mode %1 is not supported.").arg(mode));
    }
    FindAdministrator(identity);
    m_logOnMode = mode;
}

// The end of each log-on: finds the administrator's row for the identity and loads what depends on
// it. The row's number is read as 64 bits and compared with the bound before it is narrowed to
// int.
void CMSession::FindAdministrator(const QString& identity)
{
    QSqlQuery q = Exec(QStringLiteral("SELECT \"AdminUserID\" FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = ?"), {identity});
    if (!q.next())
        throw CMZSecurityException(QStringLiteral("The account %1 is not an administrator of server %2.").arg(identity, m_serverName));
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    // A row an earlier build numbered past what the console holds would log on with nobody's rights.
    if (id > CMStoreSchema::MaxKey)
        throw CMZSecurityException(QStringLiteral("The account %1 is numbered %2 in the store of server %3, past the highest number the "
                                                  "console holds (%4), so it cannot log on; the store's database administrator can give "
                                                  "its administrator row a lower number.")
                                       .arg(identity)
                                       .arg(id)
                                       .arg(m_serverName)
                                       .arg(CMStoreSchema::MaxKey));
    m_adminUserId = static_cast<int>(id);
    m_identity = identity;
    // Needs m_adminUserId, by which it selects, so the number is set first.
    ReloadRights();
    CheckStoreKey();
}

// Compares the key file with the check value recorded in the store. No key gives Missing, and a
// recorded value that differs gives Other. A key with nothing recorded to compare it with counts
// as Matching, which is why RequireKeyCheckForSealing looks at m_recordedKeyCheck as well.
void CMSession::CheckStoreKey()
{
    const QByteArray key = CMSecretBox::LoadKey(m_keyFile);
    QSqlQuery q = Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ? AND \"Name\" = ?"),
                       {KeyCheckSection, KeyCheckSubsection, KeyCheckName});
    const QString recorded = q.next() ? q.value(0).toString() : QString();
    q.finish();
    m_recordedKeyCheck = recorded;
    if (key.isEmpty())
        m_keyState = KeyState::Missing;
    else if (!recorded.isEmpty() && recorded != CMSecretBox::KeyCheckValue(key))
        m_keyState = KeyState::Other;
    else
        m_keyState = KeyState::Matching;
}

void CMSession::RecordKeyCheck()
{
    const QByteArray key = CMSecretBox::LoadKey(m_keyFile);
    if (key.isEmpty())
        return;
    Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (\"Section\", \"Subsection\", \"Name\") DO NOTHING"),
         {KeyCheckSection, KeyCheckSubsection, KeyCheckName, CMSecretBox::KeyCheckValue(key)});
    // The insert leaves an existing value alone, so when another console recorded its key first,
    // that one stays. Reading it back shows this, and the state becomes Other if the keys differ.
    CheckStoreKey();
}

const QString CMSession::StoreItemSection = QStringLiteral("Store");

// Makes sure the store says which key its secrets are sealed with before one is written. The first
// such write records the check value. The state is tested again afterwards, because recording can
// turn Matching into Other.
void CMSession::RequireKeyCheckForSealing()
{
    if (m_recordedKeyCheck.isEmpty() && m_keyState == KeyState::Matching) {
        RecordKeyCheck();
        // Rolled back, the store has no check value again, and the next sealing write records it.
        OnRollback([weak = weak_from_this()] {
            // The session holds this step itself; a shared pointer in it would keep the session
            // alive for as long as the step is kept.
            if (auto self = weak.lock())
                self->m_recordedKeyCheck.clear();
        });
    }
    if (m_keyState != KeyState::Matching || m_recordedKeyCheck.isEmpty())
        ThrowMissingKey();
}

void CMSession::ThrowMissingKey() const
{
    throw CMException(QStringLiteral("CryptographicException"),
                      (m_keyState == KeyState::Other
                           ? QStringLiteral("This console holds another key than the one the secrets of server %1 are sealed with. ")
                           : QStringLiteral("This console lacks the key the secrets of server %1 are sealed with. "))
                              .arg(m_serverName) +
                          QStringLiteral("Import the store's key with \"quadrel-store key import %1 FILE\" "
                                         "(exported on a console that has it with \"quadrel-store key export %1 FILE\").")
                              .arg(m_serverName));
}

// Unlike sealing, opening does not need a recorded check value: the Matching state is enough.
QString CMSession::OpenSecret(const QString& sealed) const
{
    if (m_keyState != KeyState::Matching)
        ThrowMissingKey();
    return CMSecretBox::Decrypt(CMSecretBox::LoadKey(m_keyFile), sealed, m_serverName);
}

// Builds the rights as a bit set with bit n for role n, so role 5 adds 32. It starts from 0, which
// is what an administrator whose profile has no roles is left with.
void CMSession::ReloadRights()
{
    m_rights = 0;
    QSqlQuery q = Exec(QStringLiteral("SELECT r.\"Role\" FROM \"admin_users\" u JOIN \"admin_profile_roles\" r "
                                      "ON r.\"AdminProfileID\" = u.\"AdminProfileID\" WHERE u.\"AdminUserID\" = ?"),
                       {m_adminUserId});
    while (q.next()) {
        const int role = q.value(0).toInt();
        // Keeps the shift defined and strange numbers out of the set. The shift is done on 64
        // bits, so CMRoleLast may not go past 63.
        if (role >= CMRoleFirst && role <= CMRoleLast)
            m_rights |= quint64(1) << role;
    }
}

// Gives the session all roles with no administrator behind them; the ID 0 says so, and
// TicketForThread refuses such a session.
void CMSession::ActAsOwner()
{
    m_rights = 0;
    for (int role = CMRoleFirst; role <= CMRoleLast; ++role)
        m_rights |= quint64(1) << role;
    m_adminUserId = 0;
    CheckStoreKey();
}

bool CMSession::HasRole(int role) const
{
    // The range is tested before the shift, so a negative or too large number is simply a role the
    // session does not have.
    return role >= CMRoleFirst && role <= CMRoleLast && (m_rights & (quint64(1) << role)) != 0;
}

void CMSession::RequireRole(int role) const
{
    if (!HasRole(role))
        throw CMZSecurityException(QStringLiteral("You do not have the right to make this change (role %1).").arg(role));
}

// Runs one statement, with the values bound in order to its question marks, and returns the query
// standing before its first row. A failure does not return: ThrowDbError throws. The session must
// be open and on its own thread, with no failed transaction behind it.
QSqlQuery CMSession::Exec(const QString& sql, const QVariantList& binds)
{
    if (!m_open)
        throw CMException(QStringLiteral("ObjectDisposedException"), QStringLiteral("The connection to the store is closed."));
    RequireOwnThread();
    RequireConnection();
    // ResumeAfterFailure sets this once it has replaced the failed transaction with an empty one.
    // The earlier steps of the change are gone then, and later ones would run on a state that
    // lacks them.
    if (m_aborted)
        throw CMException(QStringLiteral("TransactionAbortedException"), QStringLiteral("A part of the change failed, so none of it was stored."));
    ++m_statements;
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        // Transaction control cannot be prepared on every server; without values there is nothing to bind.
        if (!q.exec(sql))
            ThrowDbError(q.lastError(), sql);
        return q;
    }
    // Texts are checked before the statement is prepared, so a bad one costs the open transaction
    // nothing. A null string passes, being empty.
    for (const QVariant& v : binds)
        if (v.metaType() == QMetaType::fromType<QString>())
            CheckText(*static_cast<const QString*>(v.constData()), QStringLiteral("A text"), MaxBoundTextLength);
    if (!q.prepare(sql))
        ThrowDbError(q.lastError(), sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        ThrowDbError(q.lastError(), sql);
    return q;
}

void CMSession::RequireConnection() const
{
    if (m_dialect == CMStoreSchema::PostgreSQL && !Db().isOpen())
        ThrowLost();
}

void CMSession::ThrowLost() const
{
    ThrowUnreachable(QStringLiteral("The connection to the store of server %1 was lost.").arg(m_serverName));
}

void CMSession::CheckText(const QString& text, const QString& what, qsizetype maxLength)
{
    // SQLite would keep the character and PostgreSQL refuse it; the library's wide texts end there.
    if (text.contains(QChar(u'\0')))
        throw CMUserDbException(CMErrInvalidValue, QStringLiteral("%1 holds a NUL character, which the store does not keep; remove it.").arg(what));
    // The length is counted in UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() > maxLength)
        throw CMUserDbException(CMErrValueTooLong,
                                QStringLiteral("%1 is longer than the store allows (at most %2 characters).").arg(what).arg(maxLength));
}

// After an error PostgreSQL refuses further statements until a rollback. With a savepoint open it
// goes back to the innermost one, and the steps before that survive. Without one it ends the
// transaction and begins an empty one, which keeps the connection usable, while the two flags see
// to it that nothing is stored. The result says whether statements can run now.
bool CMSession::ResumeAfterFailure()
{
    if (!m_open || !Db().isOpen())
        return false;
    if (m_dialect != CMStoreSchema::PostgreSQL || m_depth <= 0 || m_aborted)
        return true;
    // Sent directly and not through Exec, whose failure would lead back to ThrowDbError and here.
    if (!m_openSavepoints.empty())
        return QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_openSavepoints.back());
    if (!QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK")) || !QSqlQuery(Db()).exec(QStringLiteral("BEGIN")))
        return false;
    m_rollbackOnly = true;
    m_aborted = true;
    return true;
}

// Turns a failed statement into an exception and does not return. The order of the tests counts:
// refused rights, a lost connection and a used-up numbering come before the general codes, which
// would report them less exactly. The bound on a key given by hand, for one, carries 23514 and
// would read as any check.
void CMSession::ThrowDbError(const QSqlError& error, const QString& statement)
{
    // The failed transaction is made usable before anything else here: statements still held
    // (the failed one among them) free their prepared forms on the server as they go, which an
    // aborted transaction refuses. The transaction control statements end it themselves.
    static const QRegularExpression control(QStringLiteral(R"(^\s*(COMMIT|ROLLBACK|RELEASE|SAVEPOINT|BEGIN)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!control.match(statement).hasMatch())
        ResumeAfterFailure();
    // The server's own refusal (a privilege or a row security policy) reads like the library's.
    if (m_dialect == CMStoreSchema::PostgreSQL && error.nativeErrorCode() == QLatin1String("42501"))
        throw CMZSecurityException(RightsRefusalText(error.databaseText()));
    // SQLite files report failed steps as connection errors too; only a server connection can be lost.
    // A server that went away mid-statement comes back as a statement error, after which the driver
    // has closed the connection.
    if (m_dialect == CMStoreSchema::PostgreSQL && !Db().isOpen())
        ThrowLost();
    // A numbering at the highest key the console holds (a sequence at its bound, or SQLite's trigger).
    static const QRegularExpression sequence(QStringLiteral(R"re(sequence "(.+)_[^_"]+_seq")re"));
    static const QRegularExpression marked(QLatin1String(CMStoreSchema::NumberingUsedUpMark) + QStringLiteral(R"re((\w+))re"));
    // PostgreSQL's message names the sequence, and the pattern takes the table out of it:
    // "fax_jobs_JobID_seq" gives fax_jobs, as the last part before _seq may hold no underscore.
    // SQLite's text carries a mark with the table after it.
    const auto usedUp = m_dialect == CMStoreSchema::PostgreSQL
        ? (error.nativeErrorCode() == QLatin1String("2200H") ? sequence.match(error.databaseText()) : QRegularExpressionMatch())
        : marked.match(error.databaseText() + u' ' + error.driverText());
    // The bound's check of a key given by hand reads the same; its own text names a constraint.
    static const QRegularExpression held(QStringLiteral(R"re("quadrel_key_held_(\w+)")re"));
    const auto heldKey = m_dialect == CMStoreSchema::PostgreSQL && error.nativeErrorCode() == QLatin1String("23514")
        ? held.match(error.databaseText())
        : QRegularExpressionMatch();
    if (usedUp.hasMatch() || heldKey.hasMatch()) {
        const QString table = usedUp.hasMatch() ? usedUp.captured(1) : heldKey.captured(1);
        // Whether a record holds the highest key, which no setting back of the numbering frees.
        bool boundInUse = false;
        const CMZTableDef* def = CMZTableCatalog::Definition(table);
        if (def && def->HasAutoKey()) {
            // Asked directly, because a failure in Exec would come back into this method. If the
            // query fails, boundInUse stays false and the main error still goes out.
            QSqlQuery q(Db());
            boundInUse = q.exec(QStringLiteral(R"(SELECT 1 FROM "%1" WHERE "%2" = %3)")
                                    .arg(table, QLatin1String(def->fields[def->primaryKey[0]].name))
                                    .arg(CMStoreSchema::MaxKey))
                && q.next();
        }
        throw CMUserDbException(CMErrCheck, CMStoreSchema::NumberingUsedUpText(
                                                table, m_dialect == CMStoreSchema::SQLite ? QFileInfo(Db().databaseName()).owner() : QString(),
                                                boundInUse));
    }
    CMErr code = CMErrUnknown;
    if (m_dialect == CMStoreSchema::PostgreSQL) {
        code = PostgresCode(error.nativeErrorCode());
    } else {
        // Room is tested first, as it is told by result codes; the text decides where that gives
        // no answer.
        code = SqliteSpaceCode(error, Db());
        if (code == CMErrUnknown)
            code = SqliteCode(error.databaseText() + u' ' + error.driverText());
    }
    if (code == CMErrConnectionLost)
        ThrowLost();
    if (code == CMErrDuplicateKey)
        throw CMUserDbException(code, DuplicateText(WithoutContext(error.databaseText().trimmed())));
    // The administrator's sentence is all there is to say: SQLite's own text names no cause. The
    // library writes only inside a transaction; outside one (a log-on, say) nothing was being saved.
    if (code == CMErrDiskFull || code == CMErrFileTooLarge)
        throw CMUserDbException(code, m_depth > 0 ? Explain(code) : NoRoomToReadText(code));
    // 57014 counts as busy too, but there a statement was cancelled, not necessarily for a lock,
    // so a holder is looked for with 55P03 alone.
    const QString holder = code == CMErrBusy && m_dialect == CMStoreSchema::PostgreSQL && error.nativeErrorCode() == QLatin1String("55P03")
        ? LockHolderText(error, statement)
        : QString();
    // The exception gets two texts: one with the database's message in parentheses, one with just
    // the sentence.
    throw CMUserDbException(code, Explain(code) + holder + QStringLiteral(" (") + WithoutContext(error.databaseText().trimmed()) + u')',
                            Explain(code) + holder);
}

// Finds who holds the lock a statement waited for in vain and returns a sentence to append to the
// busy error. The tables come from the error's text or, failing that, from the statement. A step
// that fails gives an empty text, so the busy error still goes out without it.
QString CMSession::LockHolderText(const QSqlError& error, const QString& statement)
{
    static const QRegularExpression tuple(QStringLiteral(R"re(tuple \((\d+,\d+)\) in relation "([^"]+)")re"));
    static const QRegularExpression relation(QStringLiteral(R"re(relation "([^"]+)")re"));
    // Names with a comma are left out, since the names are joined by commas below and split there
    // again by the server.
    static const QRegularExpression quoted(QStringLiteral(R"re("([^",]+)")re"));
    const QString text = error.databaseText();
    QStringList tables;
    QString row;
    if (const auto m = tuple.match(text); m.hasMatch()) {
        // "while updating tuple (0,7) in relation "users"" gives the row "(0,7)" and the table
        // users.
        row = u'(' + m.captured(1) + u')';
        tables << m.captured(2);
    } else if (const auto r = relation.match(text); r.hasMatch()) {
        tables << r.captured(1);
    } else if (text.contains(QLatin1String("quadrel_keep_holders"))) {
        // The guards' lock of the last holders, which whoever changes the administrators holds.
        tables << QStringLiteral("admin_users");
    } else {
        // A whole-table lock's time-out names no relation: the tables the statement names (the
        // library quotes every name; the server passes over those that are no table).
        for (auto it = quoted.globalMatch(statement); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!tables.contains(name))
                tables << name;
        }
    }
    // ThrowDbError has done this already, but the query below depends on it, and a repeat is
    // harmless: a savepoint can be gone back to twice, and an aborted transaction is left as it
    // is.
    if (tables.isEmpty() || !m_open || !ResumeAfterFailure())
        return QString();
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    // The ordinality keeps the tables in the order they were found, so the first one named is
    // answered first.
    if (!q.prepare(QStringLiteral("SELECT h.holder, h.since, t.n FROM unnest(string_to_array(?, ',')) WITH ORDINALITY AS t(name, n), "
                                  "LATERAL quadrel_lock_holder(t.name, ?) h ORDER BY t.n")))
        return QString();
    q.addBindValue(tables.join(u','));
    q.addBindValue(row.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(row));
    if (!q.exec())
        return QString();
    // Every holder of the first table that has one: several transactions may share a row's lock.
    QStringList holders;
    QVariant table;
    // Rows numbered 1, 1, 2 yield two holders: the third belongs to another table and ends the
    // loop.
    while (q.next() && (table.isNull() || q.value(2) == table)) {
        table = q.value(2);
        const QString role = q.value(0).toString();
        const QString identity = CMStoreSecurity::IdentityOfRole(Db().databaseName(), role);
        QString holder = QStringLiteral("by %1").arg(identity.isEmpty() ? role : identity);
        if (!q.value(1).isNull()) {
            const QDateTime since = q.value(1).toDateTime().toLocalTime();
            holder += QStringLiteral(" since %1").arg(since.date() == QDate::currentDate() ? since.toString(QStringLiteral("HH:mm:ss"))
                                                                                          : since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        if (!holders.contains(holder))
            holders << holder;
    }
    if (holders.isEmpty())
        return QString();
    // The last one is set apart for the "and": three holders read "by a, by b and by c."
    const QString last = holders.takeLast();
    return QStringLiteral(" It is held ") + (holders.isEmpty() ? last : holders.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last) + u'.';
}

// IMMEDIATE takes SQLite's write lock at the start. A plain BEGIN would take it at the first
// write, and that fails at once, without the busy wait, if another connection has written since
// this one's first read.
void CMSession::Begin()
{
    BeginWith(m_dialect == CMStoreSchema::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

// Sends the statement for the outermost level alone; a nested call joins the running transaction
// and its begin text is not used. The depth is raised last, so a BEGIN that fails leaves the
// session outside a transaction.
void CMSession::BeginWith(const QString& begin)
{
    if (m_depth == 0) {
        m_undo.clear();
        m_rollbackOnly = false;
        m_aborted = false;
        Exec(begin);
    }
    ++m_depth;
}

// Lets several reads see one state of the store. PostgreSQL's default level would take a new
// snapshot for each statement, hence REPEATABLE READ; SQLite fixes its snapshot at the first read,
// and the plain BEGIN takes no write lock. Called inside a transaction, it reads under that one's
// rules.
void CMSession::ReadInOneSnapshot(const std::function<void()>& reads)
{
    BeginWith(m_dialect == CMStoreSchema::SQLite ? QStringLiteral("BEGIN")
                                                 : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    try {
        reads();
    } catch (...) {
        Rollback();
        throw;
    }
    Commit();
}

// Inner levels just count down; the outermost one stores the change. If an inner level rolled back
// or a failure emptied the transaction, it rolls back and throws, so a caller that swallowed the
// earlier error does not take the change for stored. Outside a transaction it does nothing.
void CMSession::Commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    if (m_rollbackOnly) {
        Rollback();
        throw CMException(QStringLiteral("TransactionAbortedException"),
                          QStringLiteral("A part of the change failed, so none of it was stored."));
    }
    try {
        Exec(QStringLiteral("COMMIT"));
    } catch (const CMException& x) {
        // The depth is still 1 here, so this ends the transaction and runs the undo steps before
        // the error goes on.
        Rollback();
        // The server may have stored the change before its answer was lost with the connection.
        if (x.TypeName() == QLatin1String("SocketException"))
            ThrowUnreachable(QStringLiteral("The connection to the store of server %1 was lost while the change was being stored; "
                                            "the change may have been stored; refresh to see.")
                                 .arg(m_serverName));
        throw;
    } catch (...) {
        Rollback();
        throw;
    }
    // Set once COMMIT has succeeded; the undo steps are then dropped without being run.
    m_depth = 0;
    m_undo.clear();
}

// An inner level cannot take back its part alone, so it marks the whole transaction, and the
// outermost Commit will refuse it. The outermost level rolls the database back and then the
// memory.
void CMSession::Rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    // The result is not looked at: a server ends the transaction of a lost connection by itself,
    // and the undo steps must run either way.
    if (m_open && Db().isOpen())
        QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK"));
    // Last step first, so that something changed twice ends up as it was before the first change.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        (*it)();
    m_undo.clear();
    m_rollbackOnly = false;
    m_aborted = false;
}

// Runs a step whose failure need not cost the whole transaction. When it throws, database and
// memory go back to where the step began and the exception goes on; a caller that catches it can
// continue and commit the rest.
void CMSession::RunInSavepoint(const std::function<void()>& step)
{
    if (m_depth <= 0)
        throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("A savepoint needs a transaction."));
    const QString name = QStringLiteral("step%1").arg(++m_savepoints);
    Exec(QStringLiteral("SAVEPOINT ") + name);
    m_openSavepoints.push_back(name);
    // What a failed step may leave changed: an inner Rollback sets m_rollbackOnly, and a Begin
    // without its Commit leaves the depth raised. Both are put back below.
    const bool rollbackOnly = m_rollbackOnly;
    const size_t undoCount = m_undo.size();
    const int depth = m_depth;
    try {
        step();
        m_openSavepoints.pop_back();
        Exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    } catch (...) {
        // If it was the RELEASE that failed, the name is off the list already, and the last entry
        // belongs to an enclosing savepoint.
        if (!m_openSavepoints.empty() && m_openSavepoints.back() == name)
            m_openSavepoints.pop_back();
        if (m_open && Db().isOpen()) {
            // Going back to a savepoint leaves it in place, so it is released afterwards.
            QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
            QSqlQuery(Db()).exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        }
        // Undoes just what the step registered, last first: with 2 entries before and 5 now,
        // indexes 4, 3 and 2 run, and the first 2 stay for the transaction's own rollback.
        for (size_t i = m_undo.size(); i > undoCount; --i)
            m_undo[i - 1]();
        m_undo.resize(undoCount);
        m_depth = depth;
        m_rollbackOnly = rollbackOnly;
        throw;
    }
}

// Registers a step that puts memory back if the running transaction, or the savepoint around it,
// is rolled back. Outside a transaction there is no rollback to come, so the step is dropped.
void CMSession::OnRollback(std::function<void()> undo)
{
    if (m_depth > 0)
        m_undo.push_back(std::move(undo));
}

QString CMSession::PinHash(const QString& pin)
{
    // A hash under another key would never match the stored ones, and uniqueness would not hold.
    if (m_keyState != KeyState::Matching)
        ThrowMissingKey();
    return CMSecretBox::PinHash(CMSecretBox::LoadKey(m_keyFile), pin);
}

// Tests the key's state alone; recording the check value in a store that has none is the work of
// RequireKeyCheckForSealing.
QString CMSession::SealSecret(const QString& plain)
{
    // A secret sealed under another key would be one the other consoles cannot open.
    if (m_keyState != KeyState::Matching)
        ThrowMissingKey();
    return CMSecretBox::Encrypt(CMSecretBox::LoadKey(m_keyFile), plain);
}

} // namespace ZConfigStore

namespace ZConfigStore {

// Answers from a set of the tables that have the version column, read on the first call and kept
// for the session; a column added later is not noticed by it. The set is filled in a local and
// moved in at the end, so an exception on the way leaves it unset and the next call asks again.
bool CMSession::HasRecordVersion(const char* table)
{
    if (!m_versioned) {
        auto versioned = std::make_unique<QSet<QString>>();
        // Kinds r and p are plain and partitioned tables, which leaves views and indexes out.
        // PostgreSQL keeps an entry for a dropped column, hence the last condition.
        QSqlQuery q = Exec(m_dialect == CMStoreSchema::PostgreSQL
                               ? QStringLiteral("SELECT c.relname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                                "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                                                "AND a.attname = ? AND NOT a.attisdropped")
                               : QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) i "
                                                "WHERE m.type = 'table' AND i.name = ?"),
                           {QLatin1String(CMStoreRecords::VersionColumn)});
        while (q.next())
            versioned->insert(q.value(0).toString());
        m_versioned = std::move(versioned);
    }
    return m_versioned->contains(QLatin1String(table));
}

} // namespace ZConfigStore
