/*
 * Gives the console's tests their common ground: predictable resource strings, a single
 * application object, fixture bytes, and a check that text meant for a user carries none of the
 * store's own names. The first three stand alone. For the check, ExpectConsoleWords passes a text
 * to StoreWordsIn, which compares it with a vocabulary built once per process from a fresh
 * in-memory SQLite schema and the table catalogue, and anything found fails the running test.
 */
#include "fakeconsole.h"

#include "platform/mfc/cstring.h"

void InstallTestStrings(const QHash<UINT, QString>& overrides)
{
    // The overrides are captured by value because the loader stays installed after this call
    // returns. An id without an override loads as its number, so 7 gives "S7", and no id fails to
    // load.
    CString::SetStringLoader([overrides](UINT id, QString* text) {
        *text = overrides.value(id, QStringLiteral("S%1").arg(id));
        return true;
    });
}

#include <QApplication>

void EnsureTestApplication()
{
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static,
    // and the name is a writable array.
    static int argc = 1;
    static char name[] = "qconsole_tests";
    static char* argv[] = {name, nullptr};
    // Not deleted here; later calls find this instance and create nothing.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

#include <QFile>
#include <gtest/gtest.h>

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(QUADREL_FIXTURES "/console/") + QString::fromLatin1(name));
    // ASSERT_TRUE needs a function returning void, so a file that cannot be opened marks the test
    // failed and the caller still goes on, with an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

#include "platform/storeclient/cmstoreschema.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

QStringList StoreWordsIn(const QString& text)
{
    struct Words {
        QSet<QString> tokens;  // tables, columns and record classes: "port_bundles", "PortBundleID", "CMPortBundleEntry"
        QStringList phrases;   // the record classes as words where the console calls them otherwise: "Port Bundle"
    };
    static const Words words = [] {
        Words w;
        // Keeps only names that cannot be ordinary words: "PortBundleID" has a capital after a
        // small letter and "port_bundles" an underscore, while a column called "name" is left out.
        static const QRegularExpression notAWord(QStringLiteral("[a-z][A-Z]|[A-Z]{2}[a-z]|_"));
        const auto take = [&w](const QString& name) {
            if (notAWord.match(name).hasMatch()) w.tokens << name;
        };
        // Every table and column of a store made now, those without a record class of their own too.
        {
            const QString connection = QStringLiteral("store words");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(QStringLiteral(":memory:"));
                if (db.open()) {
                    ZConfigStore::CMStoreSchema::Upgrade(db, ZConfigStore::CMStoreSchema::SQLite);
                    QSqlQuery q(db);
                    q.exec(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type IN ('table', 'view')"));
                    while (q.next()) {
                        take(q.value(0).toString());
                        take(q.value(1).toString());
                    }
                }
                // With an empty vocabulary the search for names would find nothing and pass
                // unnoticed, so a failed schema is reported here.
                EXPECT_GT(w.tokens.size(), 100) << "the schema's names could not be read";
            }
            // Qt wants every database and query object on a connection gone before it is removed,
            // hence the inner scope that ends above.
            QSqlDatabase::removeDatabase(connection);
        }
        for (const ZConfigStore::CMZTableDef* def : ZConfigStore::CMZTableCatalog::Definitions()) {
            const QString area = ZConfigStore::CMZChangeLog::AreaName(*def);
            w.tokens << QLatin1String(def->typeName);
            for (const auto& f : def->fields) take(QLatin1String(f.name));
            // "User" is a word of the console too; "Port Bundle" and "PortBundle" are the store's.
            if (area.contains(u' ')) w.tokens << QString(area).remove(u' ');
            if (area.contains(u' ') && !ZConfigStore::CMStoreSchema::TableInWords(QLatin1String(def->table)).contains(area, Qt::CaseInsensitive))
                w.phrases << area;
        }
        return w;
    }();
    // Splits the text into whole identifiers, so a name is matched exactly and in its own case,
    // not as part of a longer one.
    static const QRegularExpression token(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    // What a database says of itself, and the text of the tests' own refusing trigger.
    static const QRegularExpression database(QStringLiteral(
        R"(((?i:constraint|foreign key)|SQLSTATE|violates|ERROR:|DETAIL:|HINT:|UNIQUE|NOT NULL|_fkey|_pkey|\b(COMMIT|ROLLBACK|SAVEPOINT)\b|)"
        R"(refused by the test|\btest_(refuse|commit)|)"
        R"(\((\d{5}|[0-9A-Z]{5})\)|The field [^"]))"));
    QStringList found;
    for (auto it = token.globalMatch(text); it.hasNext();)
        if (const QString t = it.next().captured(); (t.contains(u'_') || t != t.toLower()) && words.tokens.contains(t)) found << t;
    // Word boundaries keep "Port Bundle" from matching inside "Port Bundles".
    for (const QString& phrase : words.phrases)
        if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(phrase))).match(text).hasMatch()) found << phrase;
    for (auto it = database.globalMatch(text); it.hasNext();) found << it.next().captured();
    // A box may quote the store's sentence after its own words, never open with it.
    static const QRegularExpression opening(QStringLiteral(R"(^(The store refused|The record is still)|^[^\n]*\bcommit)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = opening.match(text); m.hasMatch()) found << m.captured();
    return found;
}

void ExpectConsoleWords(const QString& text)
{
    // ADD_FAILURE does not stop the test, so one run can report several texts.
    if (const QStringList found = StoreWordsIn(text); !found.isEmpty())
        ADD_FAILURE() << "the store's words " << found.join(QStringLiteral(", ")).toStdString() << " in: " << text.toStdString();
}
