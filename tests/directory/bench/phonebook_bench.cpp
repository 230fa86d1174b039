// Speed of the phonebook with 100 000 entries, measured in one run against what the database
// does on its own (not a test; run build/bin/phonebook_bench). On SQLite always, on PostgreSQL
// when QUADREL_TEST_PG_URL names a server (source scripts/test-services.d/postgres.sh):
//  - import of a 100 000-row CSV file through the import's code path (read, check, write, with its
//    change log) against the database's bulk load of the same rows and one change log row each
//    into empty copies of the two tables;
//  - export of 100 000 entries through the export's code path (read, write the file) against a
//    plain SELECT written by a plain loop;
//  - the phonebook node with 100 000 entries opened in the console host (rows read and shown) and
//    sorted by name, against the host's bare 100 000-row result pane of the test snap-in and the
//    plain SELECT.
#include "directory/phonebookcsvreader.h"
#include "directory/phonebookcsvwriter.h"
#include "directory/phonebookimportrun.h"
#include "platform/storeclient/cmsession.h"
#include "store/accesscds.h"
#include "tests/store/storefixture.h"
#include "platform/mmc/consolehost.h"
#include "hostbench.h"
#include "console/coreids.h"

#include <QApplication>
#include <QDateTime>
#include <functional>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#ifdef QUADREL_BENCH_LIBPQ
#include <libpq-fe.h>
#endif

using namespace HostBench;

namespace {

constexpr int kRows = 100000;
// Each figure is the best of this many rounds, so one slow disk flush does not decide a ratio.
constexpr int kRounds = 3;
// The import and its bulk load swing most from round to round (a server checkpoint or its upkeep
// falls into one or the other): more rounds of both.
constexpr int kImportRounds = 5;
const QString kServer = QStringLiteral("pbx-bench");

struct Row {
    QString name, number, description;
    bool hidden;
};

std::vector<Row> Generate()
{
    std::vector<Row> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({QStringLiteral("Customer %1, Berlin").arg(i), QStringLiteral("+4930%1").arg(5000000 + i),
                        QStringLiteral("Account manager \"Team %1\"; floor %2").arg(i % 40).arg(i % 7), i % 10 == 9});
    return rows;
}

// The change log row an imported entry leaves, as the baseline writes it.
struct LogRow {
    QString item, after;
};

std::vector<LogRow> LogRows(const std::vector<Row>& rows)
{
    std::vector<LogRow> out;
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        out.push_back({QStringLiteral("Editable Phonebook: ") + r.name,
                       QStringLiteral("EntryID: %1\nName: %2\nNumber: %3\nDescription: %4\nHide: %5")
                           .arg(QString::number(i + 1), r.name, r.number, r.description, r.hidden ? QStringLiteral("yes") : QStringLiteral("no"))});
    }
    return out;
}

// The database's own bulk load of the same entries and one change log row each, into empty copies
// of the two tables with their indexes (texts made beforehand: the load is the database's work).
double BaselineLoad(StoreFixture::Backend backend, const std::vector<Row>& rows, const std::vector<LogRow>& log)
{
    QElapsedTimer t;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (backend == StoreFixture::SQLite) {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench-plain"));
        for (const char* sql : {"DROP TABLE IF EXISTS phonebook_copy", "DROP TABLE IF EXISTS change_log_copy",
                                "CREATE TABLE phonebook_copy (EntryID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL, "
                                "Number TEXT NOT NULL, Description TEXT, Hide INTEGER NOT NULL DEFAULT 0)",
                                "CREATE INDEX phonebook_copy_name ON phonebook_copy (UPPER(Name))",
                                "CREATE TABLE change_log_copy (ID INTEGER PRIMARY KEY AUTOINCREMENT, ChangedAt INTEGER NOT NULL, Who TEXT, "
                                "Kind INTEGER NOT NULL, ItemName TEXT, OriginalValue TEXT, ModifiedValue TEXT)",
                                "CREATE INDEX change_log_copy_changed_at ON change_log_copy (ChangedAt)"})
            QSqlQuery(db).exec(QString::fromLatin1(sql));
        t.start();
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO phonebook_copy (Name, Number, Description, Hide) VALUES (?, ?, ?, ?)"));
        for (const Row& r : rows) {
            q.bindValue(0, r.name);
            q.bindValue(1, r.number);
            q.bindValue(2, r.description);
            q.bindValue(3, r.hidden ? 1 : 0);
            q.exec();
        }
        QSqlQuery l(db);
        l.prepare(QStringLiteral("INSERT INTO change_log_copy (ChangedAt, Who, Kind, ItemName, OriginalValue, ModifiedValue) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        l.bindValue(0, now);
        l.bindValue(1, QStringLiteral("bench"));
        l.bindValue(2, 7);
        l.bindValue(4, QVariant(QMetaType::fromType<QString>()));
        for (const LogRow& e : log) {
            l.bindValue(3, e.item);
            l.bindValue(5, e.after);
            l.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        return Ms(t);
    }
#ifdef QUADREL_BENCH_LIBPQ
    // Tables of the same kind as the store's (logged, with the same indexes), loaded with COPY.
    PGconn* c = PQconnectdb(StoreFixture::PostgresUrl().toUtf8().constData());
    for (const char* sql : {"SET client_min_messages TO WARNING", "DROP TABLE IF EXISTS phonebook_copy", "DROP TABLE IF EXISTS change_log_copy",
                            "CREATE TABLE phonebook_copy (\"EntryID\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                            "\"Name\" TEXT NOT NULL, \"Number\" TEXT NOT NULL, \"Description\" TEXT, \"Hide\" INTEGER NOT NULL DEFAULT 0)",
                            "CREATE INDEX ON phonebook_copy (UPPER(\"Name\"))",
                            "CREATE TABLE change_log_copy (\"ID\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                            "\"ChangedAt\" BIGINT NOT NULL, \"Who\" TEXT, \"Kind\" INTEGER NOT NULL, \"ItemName\" TEXT, "
                            "\"OriginalValue\" TEXT, \"ModifiedValue\" TEXT)",
                            "CREATE INDEX ON change_log_copy (\"ChangedAt\")"})
        PQclear(PQexec(c, sql));
    // COPY's text format: backslash, tab and line break escaped.
    const auto field = [](const QString& s) {
        QByteArray b = s.toUtf8();
        return b.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
    };
    const auto copy = [&](const char* sql, size_t count, const std::function<QByteArray(size_t)>& line) {
        PQclear(PQexec(c, sql));
        QByteArray chunk;
        for (size_t i = 0; i < count; ++i) {
            chunk += line(i);
            if (chunk.size() > 65536) {
                PQputCopyData(c, chunk.constData(), static_cast<int>(chunk.size()));
                chunk.clear();
            }
        }
        PQputCopyData(c, chunk.constData(), static_cast<int>(chunk.size()));
        PQputCopyEnd(c, nullptr);
        PQclear(PQgetResult(c));
    };
    t.start();
    PQclear(PQexec(c, "BEGIN"));
    copy("COPY phonebook_copy (\"Name\", \"Number\", \"Description\", \"Hide\") FROM STDIN", rows.size(), [&](size_t i) {
        const Row& r = rows[i];
        return field(r.name) + '\t' + field(r.number) + '\t' + field(r.description) + '\t' + (r.hidden ? "1" : "0") + '\n';
    });
    const QByteArray prefix = QByteArray::number(now) + "\tbench\t7\t";
    copy("COPY change_log_copy (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\") FROM STDIN",
         log.size(), [&](size_t i) { return prefix + field(log[i].item) + "\t\\N\t" + field(log[i].after) + '\n'; });
    PQclear(PQexec(c, "COMMIT"));
    const double ms = Ms(t);
    PQfinish(c);
    return ms;
#else
    Q_UNUSED(rows);
    Q_UNUSED(log);
    Q_UNUSED(now);
    return -1;
#endif
}

// The import's code path: read the file, check and plan every row, write in one transaction.
double ImportPath(CAccessCDS& access, const QString& file, int* added)
{
    QElapsedTimer t;
    t.start();
    CPhonebookCsvReader reader(LoadText(956));
    reader.ReadFile(CString(file), nullptr);
    std::vector<const ExportListItem*> rows;
    rows.reserve(reader.Rows().size());
    for (const ExportListItem& r : reader.Rows())
        rows.push_back(&r);
    CPhonebookImportPlan::Options options;
    CPhonebookImportRun run(&access, options);
    run.Run(rows, reader.RowLines());
    *added = run.Added();
    return Ms(t);
}

// The export's code path, as the wizard takes it: the entries read from the store in one list,
// then each written as a line.
double ExportPath(CAccessCDS& access, const QString& file)
{
    QElapsedTimer t;
    t.start();
    const CString shown(L"Shown"), hidden(L"Hidden");
    std::vector<PhonebookImportRow> entries;
    access.ReadPhonebook(&entries);
    CPhonebookCsvWriter writer;
    writer.Open(CString(file), false);
    writer.WriteLine(CPhonebookCsvWriter::HeaderLine());
    for (const PhonebookImportRow& e : entries)
        writer.WriteLine(CPhonebookCsvWriter::FormatLine(e.Name, e.Number, &e.Description, e.Hide ? hidden : shown));
    writer.Close();
    return Ms(t);
}

double ExportBaseline(const QString& file)
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench-plain"));
    QElapsedTimer t;
    t.start();
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    QTextStream s(&out);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT \"Name\", \"Number\", \"Description\", \"Hide\" FROM \"phonebook_entries\" ORDER BY \"EntryID\""));
    while (q.next())
        s << '"' << q.value(0).toString() << "\";\"" << q.value(1).toString() << "\";\"" << q.value(2).toString() << "\";\""
          << (q.value(3).toInt() ? "Hidden" : "Shown") << "\"\r\n";
    s.flush();
    return Ms(t);
}

double PlainSelect()
{
    return HostBench::PlainSelect(QStringLiteral("SELECT \"EntryID\", \"Name\", \"Number\", \"Description\", \"Hide\" FROM \"phonebook_entries\""), kRows);
}

// The phonebook node of the real module over the store: opened (read and shown), then sorted by name.
double PhonebookNode(double* sort)
{
    QString error;
    if (CConsoleHost::RegisterModule(QStringLiteral(QUADREL_MODULE), &error) != S_OK)
        return -1;
    CConsoleHost host;
    host.resize(1000, 640);
    host.show();
    const QByteArray stream = ServerStream(kServer);
    host.AddSnapin(CLSID_PBXRootCompData, &stream);
    host.ExpandScope(host.RootItem());
    const HSCOPEITEM server = host.ChildItems(host.RootItem()).value(0);
    host.ExpandScope(server);
    const HSCOPEITEM phonebook = Child(host, server, QStringLiteral("Phonebook"));
    return ShowAndSort(host, phonebook, kRows, sort);
}

void RunBackend(StoreFixture::Backend backend)
{
    const char* name = backend == StoreFixture::SQLite ? "SQLite" : "PostgreSQL";
    StoreFixture store;
    if (!store.Create(backend, kServer)) {
        std::printf("%s: no store (%s)\n", name, qPrintable(store.error()));
        return;
    }
    const int full = store.AddProfile(QStringLiteral("Everything"), {});
    for (int role = 0; role <= 56; ++role)
        store.AddProfileRole(full, role);
    store.AddRunningAccount(full);
    CAccessCDS access;
    CString user;
    if (access.Connect(CString(kServer), user) != 0) {
        std::printf("%s: cannot connect\n", name);
        return;
    }
    QTemporaryDir dir;
    const std::vector<Row> rows = Generate();
    const QString csv = dir.filePath(QStringLiteral("phonebook.csv"));
    {
        CPhonebookCsvWriter w;
        w.Open(CString(csv), false);
        w.WriteLine(CPhonebookCsvWriter::HeaderLine());
        for (const Row& r : rows) {
            const CString d(r.description);
            w.WriteLine(CPhonebookCsvWriter::FormatLine(CString(r.name), CString(r.number), &d, CString(r.hidden ? L"Hidden" : L"Shown")));
        }
        w.Close();
    }
    OpenPlain(backend, StoreDatabase(store, backend));
    std::printf("%s, %d entries:\n", name, kRows);
    double import = 1e12, load = 1e12, exported = 1e12, plain = 1e12;
    int added = 0;
    const std::vector<LogRow> log = LogRows(rows);
    for (int round = 0; round < kImportRounds; ++round) {
        store.Scalar(QStringLiteral("DELETE FROM \"phonebook_entries\""));
        store.Scalar(QStringLiteral("DELETE FROM \"change_log\""));
        // The rows of the round before are gone as the server's upkeep would clear them: the
        // baseline loads into new tables, so the import must not find its own dead rows either.
        if (backend == StoreFixture::PostgreSQL)
            store.Scalar(QStringLiteral("VACUUM \"phonebook_entries\", \"change_log\""));
        import = std::min(import, ImportPath(access, csv, &added));
        load = std::min(load, BaselineLoad(backend, rows, log));
    }
    if (added != kRows)
        std::printf("  import added %d of %d rows\n", added, kRows);
    // The import's history is complete: one entry per entry added.
    const int logged = store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\" WHERE \"Kind\" = 7")).toInt();
    if (logged != kRows)
        std::printf("  import logged %d of %d entries\n", logged, kRows);
    if (load > 0)
        Report("import (read, check, write)", import, load, 2);
    else
        std::printf("  import (read, check, write) %9.1f ms   (no libpq: COPY baseline not measured)\n", import);
    for (int round = 0; round < kRounds; ++round) {
        plain = std::min(plain, ExportBaseline(dir.filePath(QStringLiteral("plain.csv"))));
        exported = std::min(exported, ExportPath(access, dir.filePath(QStringLiteral("export.csv"))));
    }
    Report("export (read, write the file)", exported, plain, 2);

    if (backend == StoreFixture::SQLite) {
        // The phonebook now holds the 100 000 entries of the last import.
        double nodeSort = 0, bareSort = 0;
        const double node = PhonebookNode(&nodeSort);
        const double bare = BarePane(QUADREL_TEST_SNAPIN, kRows, &bareSort);
        const double select = PlainSelect();
        if (node < 0 || bare < 0) {
            std::printf("  node: the console host could not show the lists\n");
        } else {
            Report("node opened (read, shown)", node, bare + select, 3);
            Report("node sorted by name", nodeSort, bareSort, 3);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-plain"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RunBackend(StoreFixture::SQLite);
    if (StoreFixture::PostgresUrl().isEmpty())
        std::printf("PostgreSQL: QUADREL_TEST_PG_URL is not set; source scripts/test-services.d/postgres.sh first.\n");
    else
        RunBackend(StoreFixture::PostgreSQL);
    return 0;
}
