/*
 * Times a node's list in the console host and supplies two baselines for it: the same rows read by
 * plain SQL, and a test snap-in's rows shown in an otherwise bare host. StoreDatabase gives the
 * name that OpenPlain needs, and OpenPlain must run before PlainSelect, which finds the connection
 * by its name. ShowAndSort does the timing for real nodes and for BarePane alike, so the two
 * figures compare. Times are in milliseconds, and -1 stands for a run that does not count.
 */
#include "hostbench.h"
#include "servernodehostfixture.h"
#include "tests/platform/mmc/testsnapin/testsnapin.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>

namespace HostBench {

// Where the baseline's reads land, so that none is left out.
volatile qint64 g_valuesRead = 0;

// Reading does not restart the timer, so callers call start() before each new span; 1,500,000 ns
// gives 1.5.
double Ms(QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The query needs at least two columns: the second is skipped in the inner loop and read once, as
// text, below it.
double PlainSelect(const QString& sql, int expectedRows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench-plain")));
    q.setForwardOnly(true);
    q.exec(sql);
    QStringList names;
    names.reserve(expectedRows);
    const int columns = q.record().count();
    qint64 read = 0;
    while (q.next()) {
        // Every column is read, as the code measured beside it reads them.
        for (int i = 0; i < columns; ++i)
            if (i != 1)
                read += q.value(i).isNull() ? 0 : 1;
        names << q.value(1).toString();
    }
    g_valuesRead = read;
    return Ms(t);
}

void Report(const char* what, double ours, double baseline, double goal)
{
    // The goal is only printed, not enforced: 30 ms against 20 ms shows a ratio of 1.50.
    std::printf("  %-36s %9.1f ms   baseline %9.1f ms   ratio %5.2f (goal <= %.1f)\n", what, ours, baseline, ours / baseline, goal);
}

// Qt keeps the connection registered under its name after the local handle goes out of scope.
void OpenPlain(StoreFixture::Backend backend, const QString& database)
{
    if (backend == StoreFixture::SQLite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-plain"));
        db.setDatabaseName(database);
        db.open();
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-plain"));
    const QUrl url(StoreFixture::PostgresUrl());
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setUserName(url.userName());
    db.setDatabaseName(database);
    // The password comes from the environment, not from the URL.
    db.setPassword(qEnvironmentVariable("PGPASSWORD"));
    db.open();
}

QString StoreDatabase(StoreFixture& store, StoreFixture::Backend backend)
{
    return store.Scalar(backend == StoreFixture::SQLite ? QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")
                                                        : QStringLiteral("SELECT current_database()"))
        .toString();
}

// Looks at direct children only and does not expand the parent.
HSCOPEITEM Child(CConsoleHost& host, HSCOPEITEM parent, const QString& text)
{
    for (HSCOPEITEM c : host.ChildItems(parent))
        if (host.ScopeText(c) == text) return c;
    return 0;
}

namespace {
// The using declaration makes the fixture's member public, so ServerStream can call it without a
// test instance.
struct ConsoleStream : ServerNodeHostFixture {
    using ServerNodeHostFixture::SavedStream;
};
} // namespace

QByteArray ServerStream(const QString& server)
{
    return ConsoleStream::SavedStream(server);
}

double ShowAndSort(CConsoleHost& host, HSCOPEITEM node, int rows, double* sort)
{
    QElapsedTimer t;
    t.start();
    host.SelectScopeItem(node);
    // Runs the queued events inside the timed span, so work the selection posts is counted too.
    QApplication::processEvents();
    const double shown = Ms(t);
    *sort = -1;
    // The -1 set above marks "no time yet": runs of 12, 9 and 11 ms leave 9.
    for (int i = 0; i < 3; ++i) {
        t.start();
        host.ClickColumn(0);
        QApplication::processEvents();
        *sort = *sort < 0 ? Ms(t) : std::min(*sort, Ms(t));
    }
    return host.ResultRowCount() == rows ? shown : -1;
}

double BarePane(const char* testSnapin, int rows, double* sort)
{
    // Loaded once per process and never unloaded, so the probe stays valid; later calls reuse the
    // first result, even a null one.
    static TestSnapinProbe* probe = [testSnapin] {
        void* module = dlopen(testSnapin, RTLD_NOW | RTLD_LOCAL);
        auto fn = module ? reinterpret_cast<TestSnapinProbeFn>(dlsym(module, "TestSnapinProbeGet")) : nullptr;
        return fn ? fn() : nullptr;
    }();
    if (!probe)
        return -1;
    // Set before the host exists, so that the count is in place when the snap-in fills its
    // folders.
    probe->rowsPerFolder = rows;
    CConsoleHost::RegisterModule(QString::fromLocal8Bit(testSnapin));
    CConsoleHost host;
    host.resize(1000, 640);
    host.show();
    host.AddSnapin(CLSID_TestSnapin);
    return ShowAndSort(host, Child(host, host.RootItem(), QStringLiteral("Users")), rows, sort);
}

} // namespace HostBench
