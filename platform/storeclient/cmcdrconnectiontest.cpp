/*
 * Turns a connection text into a Target and tries that target out through Qt's SQL drivers. Parse
 * chooses the form by its prefix; the URL and key=value forms both pass their settings to
 * ApplyCdrSetting, so the same checks apply to them. Run parses first, then opens a temporary
 * named connection, asks one question and removes the connection again. The state shared between
 * runs is the counter behind the connection names and the fixed list of SSL modes.
 */
#include "platform/storeclient/cmcdrconnectiontest.h"
#include "platform/storeclient/cmnetaddress.h"
#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace ZConfigStore {
namespace {

// Qt keeps connections in a process-wide registry by name, so each run needs a name of its own.
// The increment is atomic for runs on several threads; relaxed order is enough because only the
// distinct value matters.
QAtomicInt cdrTestCounter;

const QStringList& SslModes()
{
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

// One setting of either form into the target; false with the reason when it cannot be used.
// Settings the test has its own value for (the connect time-out) are accepted and left alone.
bool ApplyCdrSetting(const QString& key, const QString& value, CMCdrConnectionTest::Target* t, QString* problem)
{
    // A setting given twice keeps its last value, since each one simply overwrites the target.
    if (key == QLatin1String("host")) {
        t->host = value;
    } else if (key == QLatin1String("hostaddr")) {
        if (!CMNetAddress::Parse(value, &t->hostAddress)) {
            *problem = QStringLiteral("The setting hostaddr is not an IP address.");
            return false;
        }
    } else if (key == QLatin1String("port")) {
        bool ok = false;
        const int port = value.toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            *problem = QStringLiteral("The port must be a number from 1 to 65535.");
            return false;
        }
        t->port = port;
    } else if (key == QLatin1String("dbname")) {
        t->database = value;
    } else if (key == QLatin1String("user")) {
        t->user = value;
    } else if (key == QLatin1String("password")) {
        t->password = value;
    } else if (key == QLatin1String("sslmode")) {
        // The value is later joined into the driver's option string, where a semicolon would begin
        // another option, so only the listed words are accepted. The comparison is case-sensitive:
        // "Require" is refused.
        if (!SslModes().contains(value)) {
            *problem = QStringLiteral("The setting sslmode must be one of %1.").arg(SslModes().join(QStringLiteral(", ")));
            return false;
        }
        t->sslMode = value;
    } else if (key != QLatin1String("connect_timeout")) {
        *problem = QStringLiteral("The setting \"%1\" is not supported here.").arg(key.left(40));
        return false;
    }
    return true;
}

bool ParseCdrUrl(const QString& text, CMCdrConnectionTest::Target* t, QString* problem)
{
    // Strict mode makes a malformed URL invalid instead of having Qt repair it.
    const QUrl url(text, QUrl::StrictMode);
    const QString dbPath = url.path(QUrl::FullyDecoded);
    // The path may be empty or a slash and one name: "/cdr" names the database cdr, "/" leaves it
    // empty and "/cdr/x" is refused.
    if (!url.isValid() || url.hasFragment() || (!dbPath.isEmpty() && (!dbPath.startsWith(u'/') || dbPath.indexOf(u'/', 1) >= 0))) {
        *problem = QStringLiteral("The PostgreSQL address is not of the form postgresql://USER@HOST:PORT/DATABASE.");
        return false;
    }
    t->host = url.host(QUrl::FullyDecoded);
    // A URL without a port gives -1, which Target uses for libpq's default. QUrl refuses ports
    // above 65535 itself but lets 0 through, hence the check below.
    t->port = url.port(-1);
    t->database = dbPath.mid(1);
    t->user = url.userName(QUrl::FullyDecoded);
    t->password = url.password(QUrl::FullyDecoded);
    if (t->port == 0) {
        *problem = QStringLiteral("The port must be a number from 1 to 65535.");
        return false;
    }
    // The query items are applied after the parts of the URL and override them: with
    // ":5432/cdr?port=5433" the port is 5433. Keys are matched as written here, while the
    // key=value form lowers their case.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        if (!ApplyCdrSetting(key, value, t, problem))
            return false;
    }
    return true;
}

// libpq's key=value form: values bare or in single quotes, a backslash takes the next character.
bool ParseCdrKeywords(const QString& text, CMCdrConnectionTest::Target* t, QString* problem)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool any = false;
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_'))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toLower();
        while (i < n && text[i].isSpace())
            ++i;
        if (key.isEmpty() || i >= n || text[i] != u'=') {
            *problem = QStringLiteral("The connection settings are not of the form key=value (for example host=db.example.com dbname=cdr).");
            return false;
        }
        ++i;
        // Blanks after the equals sign are skipped, so "password= user=x" reads "user=x" as the
        // password. An empty value before another setting has to be written as ''.
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                // The backslash is dropped and the next character is taken as it is, so 'it\'s'
                // gives it's and the inner quote does not end the value. A backslash at the very
                // end of the text is kept, and the value then counts as not closed.
                if (text[i] == u'\\' && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed) {
                *problem = QStringLiteral("A quoted value of the connection settings is not closed.");
                return false;
            }
        } else {
            while (i < n && !text[i].isSpace()) {
                // Settings joined by semicolons would run into one value, a password into a host name
                // that error texts repeat.
                if (text[i] == u';') {
                    *problem = QStringLiteral("The connection settings are separated by blanks, not semicolons.");
                    return false;
                }
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        if (!ApplyCdrSetting(key, value, t, problem))
            return false;
        any = true;
    }
    if (!any)
        *problem = QStringLiteral("No connection text was given.");
    return any;
}

QString WithoutPassword(QString text, const QString& password)
{
    // QString::replace with an empty search text would insert the stars between all the
    // characters, so an empty password leaves the text unchanged.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

} // namespace

bool CMCdrConnectionTest::Parse(const QString& connection, Target* target, QString* problem)
{
    QString ignored;
    if (!problem)
        problem = &ignored;
    // Parsing fills a local target that is copied out on success, so a failure halfway leaves the
    // caller's target untouched. A null target just checks the text.
    Target t;
    const QString text = connection.trimmed();
    bool ok = false;
    if (text.isEmpty()) {
        *problem = QStringLiteral("No connection text was given.");
    } else if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        t.kind = Target::SQLite;
        // Seven is the length of "sqlite:", so "sqlite:/var/cdr.db" leaves "/var/cdr.db". A
        // relative path is refused, as it would depend on the working directory of the process.
        t.path = text.mid(7);
        ok = QDir::isAbsolutePath(t.path);
        if (!ok)
            *problem = QStringLiteral("An SQLite database is named by its full path: sqlite:/path/to/file.");
    } else if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
               text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        // The URL forms must be tested before the search for an equals sign, because a URL with
        // "?sslmode=require" contains one too.
        ok = ParseCdrUrl(text, &t, problem);
    } else if (text.contains(u'=')) {
        ok = ParseCdrKeywords(text, &t, problem);
    } else {
        *problem = QStringLiteral("The connection text is neither a postgresql:// address, key=value settings nor sqlite:PATH.");
    }
    if (ok && target)
        *target = t;
    return ok;
}

int CMCdrConnectionTest::Run(const QString& connection, QString* resultText, int timeoutSeconds)
{
    QString ignored;
    if (!resultText)
        resultText = &ignored;
    Target t;
    QString problem;
    if (!Parse(connection, &t, &problem)) {
        // The reason names no value, so the password cannot be in it.
        *resultText = problem;
        return 1;
    }
    // To libpq a connect time-out of 0 or less means waiting without limit, so small values are
    // raised: 0 becomes 2, while 5 stays 5.
    const int seconds = timeoutSeconds >= 2 ? timeoutSeconds : 2;
    const QString name = QStringLiteral("quadrel-cdr-test-%1").arg(cdrTestCounter.fetchAndAddRelaxed(1));
    bool ok = false;
    QString failure;
    {
        // The connection and its query live in this inner block so that both are destroyed before
        // removeDatabase below. Qt warns about a connection still in use if a handle outlives the
        // removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(t.kind == Target::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            failure = QStringLiteral("The database driver is not installed on this computer.");
        } else {
            QString question;
            if (t.kind == Target::SQLite) {
                // Read only, so that a wrong path is not made into a new, empty database.
                db.setDatabaseName(t.path);
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(seconds * 1000));
                // SQLite opens files lazily, so a file that is not a database may go unnoticed
                // until something is read. Counting the schema table forces that read, which a
                // plain SELECT 1 would not.
                question = QStringLiteral("SELECT COUNT(*) FROM sqlite_master");
            } else {
                // Settings left out of the text are not passed on, so libpq applies its own
                // defaults to them.
                if (!t.host.isEmpty())
                    db.setHostName(t.host);
                if (t.port > 0)
                    db.setPort(t.port);
                if (!t.database.isEmpty())
                    db.setDatabaseName(t.database);
                if (!t.user.isEmpty())
                    db.setUserName(t.user);
                if (!t.password.isEmpty())
                    db.setPassword(t.password);
                // Only checked values stand among the options: the driver passes them on as they are.
                QString options = QStringLiteral("connect_timeout=%1").arg(seconds);
                if (!t.sslMode.isEmpty())
                    options += QStringLiteral(";sslmode=") + t.sslMode;
                if (!t.hostAddress.isEmpty())
                    options += QStringLiteral(";hostaddr=") + t.hostAddress;
                db.setConnectOptions(options);
                question = QStringLiteral("SELECT 1");
            }
            if (db.open()) {
                QSqlQuery q(db);
                // The test succeeds only when a row comes back, not merely when the connection
                // opens.
                ok = q.exec(question) && q.next();
                if (!ok)
                    failure = q.lastError().databaseText().trimmed();
                q.finish();
            }
            // Reached with no text when opening failed, or when the query failed without giving
            // one. The database's own message is preferred, and the driver's is used when that is
            // blank.
            if (!ok && failure.isEmpty()) {
                const QSqlError error = db.lastError();
                failure = error.databaseText().trimmed().isEmpty() ? error.driverText().trimmed() : error.databaseText().trimmed();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok) {
        if (t.kind == Target::SQLite)
            *resultText = QStringLiteral("The call-record database %1 answered.").arg(QDir::toNativeSeparators(t.path));
        else
            *resultText = QStringLiteral("The call-record database %1 on %2 answered.")
                              .arg(t.database.isEmpty() ? QStringLiteral("(default)") : t.database,
                                   t.host.isEmpty() ? (t.hostAddress.isEmpty() ? QStringLiteral("this computer") : t.hostAddress) : t.host);
        *resultText = WithoutPassword(*resultText, t.password);
        return 0;
    }
    if (failure.isEmpty())
        failure = QStringLiteral("no reason given");
    *resultText = WithoutPassword(QStringLiteral("The call-record database could not be opened: %1").arg(failure), t.password);
    return 1;
}

} // namespace ZConfigStore
