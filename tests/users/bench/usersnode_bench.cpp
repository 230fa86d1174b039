// Speed of the users node with 100 000 users, measured in one run against what the host and the
// store do on their own (not a test; run build/bin/usersnode_bench). On SQLite always, on
// PostgreSQL when QUADREL_TEST_PG_URL names a server (source scripts/test-services.d/postgres.sh):
//  - the users node opened in the console host (rows read and shown), against the host's bare
//    100 000-row result pane of the test snap-in plus the store's users list read alone;
//  - the node refreshed, against the store's users list read alone;
//  - the node sorted by name and by size, against the bare pane sorted;
//  - one user deleted through the node (one row less, nothing read again), against the refresh;
//  - the store's users list beside a plain SELECT of the users table;
//  - the directory picker's list (every user and group with each number, the phonebook) beside
//    plain SELECTs of the same rows and columns.
#include "hostbench.h"
#include "platform/components/directorypicker/directorylist.h"
#include "platform/storeclient/quadrelstore.h"
#include "console/coreids.h"
#include "platform/mfc/ui/modalhook.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "tests/store/storefixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <algorithm>
#include <cstdio>

using namespace HostBench;

namespace {

constexpr int kUsers = 100000;
constexpr int kRounds = 3;
constexpr int kPickerRounds = 9;
const QString kServer = QStringLiteral("pbx-users-bench");

// The users straight into the tables: one internal number each, every third with a public number,
// every tenth logged on, every other forwarded on busy to the voicemail, every seventh
// unconditionally to a colleague's number.
void Fill(StoreFixture& store, bool pg)
{
    const QString series = pg ? QStringLiteral("SELECT generate_series(1, %1) AS i").arg(kUsers)
                              : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n").arg(kUsers);
    store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "Comment", "FwdOnBusy", "FwdOnBusyNumber", "DefaultFwd", "DefaultFwdNum")
        SELECT 'User ' || CAST(i AS TEXT), 'Generated', i %% 2, 'voicemail', CASE WHEN i %% 7 = 0 THEN 1 ELSE 0 END,
               CAST(1000000 + i + 1 AS TEXT) FROM (%1) s RETURNING 1)").arg(series).replace(QStringLiteral("%%"), QStringLiteral("%")));
    store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") SELECT CAST(1000000 + "UserID" AS TEXT), "UserID" FROM "users" RETURNING 1)"));
    store.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID")
        SELECT '+4930' || "Number", "InternalNumberID" FROM "internal_numbers" WHERE "InternalNumberID" %% 3 = 0 RETURNING 1)").replace(QStringLiteral("%%"), QStringLiteral("%")));
    store.Scalar(QStringLiteral(R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "DeviceType", "Version", "LoginTime")
        SELECT 'dev' || CAST("UserID" AS TEXT), "UserID", 3, 'x#KD20#v2.1', 1700000000000 FROM "users" WHERE "UserID" %% 10 = 0 RETURNING 1)").replace(QStringLiteral("%%"), QStringLiteral("%")));
    // A store in use has planner statistics from the database server's own upkeep; rows written a
    // moment ago have none until it runs, so the bench gathers them as that upkeep would. On SQLite
    // a store in use has its write-ahead log folded into the file by earlier writes; the bulk rows
    // would otherwise be folded in by the first write measured.
    if (pg)
        store.Scalar(QStringLiteral("ANALYZE"));
    else if (store.Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toInt() != 0)
        std::printf("  the write-ahead log could not be folded in\n");
}

// The store's users list alone, through the access layer, every row read and freed.
double StoreList(CAccessCDS& access, int* rows)
{
    QElapsedTimer t;
    t.start();
    *rows = 0;
    UserListRecord* row = nullptr;
    for (BOOL more = access.GetFirstUser(&row, 0, -1); more; more = access.GetNextUser(&row)) {
        ++*rows;
        access.FreeUserRecord(row);
    }
    return Ms(t);
}

double PlainSelect()
{
    return HostBench::PlainSelect(QStringLiteral("SELECT \"UserID\", \"Name\", \"Comment\" FROM \"users\""), kUsers);
}

double Timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    QApplication::processEvents();
    return Ms(t);
}

struct NodeTimes {
    double open = -1, refresh = -1, sortName = -1, sortSize = -1, deleteOne = -1;
    int rowsAfterDelete = -1;
};

// The users node of the real module over the store: opened, refreshed, sorted by name and by size.
NodeTimes UsersNode(int& expected, int deleteUser)
{
    NodeTimes times;
    QString error;
    if (CConsoleHost::RegisterModule(QStringLiteral(QUADREL_MODULE), &error) != S_OK)
        return times;
    CConsoleHost host;
    host.resize(1000, 640);
    host.show();
    const QByteArray stream = ServerStream(kServer);
    host.AddSnapin(CLSID_PBXRootCompData, &stream);
    host.ExpandScope(host.RootItem());
    const HSCOPEITEM server = host.ChildItems(host.RootItem()).value(0);
    host.ExpandScope(server);
    const HSCOPEITEM users = Child(host, server, QStringLiteral("Users"));
    times.open = Timed([&] { host.SelectScopeItem(users); });
    if (host.ResultRowCount() != expected) {
        std::printf("  the node lists %d of %d users\n", host.ResultRowCount(), expected);
        times.open = -1;
        return times;
    }
    times.refresh = Timed([&] { host.RunVerb(MMC_VERB_REFRESH); });
    // Before any sort: one user not logged on deleted, the question answered Yes. A different user
    // each round, so that a single commit held up by the disk does not stand for the figure.
    const QString deleteName = QStringLiteral("User %1").arg(deleteUser);
    int deleteRow = -1;
    for (int row = 0; deleteUser > 0 && row < host.ResultRowCount() && deleteRow < 0; ++row)
        if (host.ResultText(row, 0) == deleteName)
            deleteRow = row;
    if (deleteRow >= 0) {
        qmfc::SetModalDriver([](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                    return;
                }
            qobject_cast<QDialog*>(w)->accept();
        });
        host.SelectResultRows({deleteRow});
        times.deleteOne = Timed([&] { host.RunVerb(MMC_VERB_DELETE); });
        qmfc::SetModalDriver(nullptr);
        times.rowsAfterDelete = host.ResultRowCount();
        expected = times.rowsAfterDelete;
    }
    times.sortName = Timed([&] { host.ClickColumn(0); });
    times.sortSize = Timed([&] { host.ClickColumn(16); });
    return times;
}

// The directory picker's list read through a pooled connection of its own, as the component reads it.
double DirectoryList(int* entries)
{
    ZConfigStore::CMLibManager manager(true);
    manager.set_WSBaseUrl(kServer.toStdWString().c_str());
    manager.set_PoolingEnabled(TRUE);
    manager.set_AuthenticationMode(ZConfigStore::CMLibManager::IntegratedAccount);
    manager.Session();
    QElapsedTimer t;
    t.start();
    // Timed like the baseline's read: up to the list in hand, its freeing after.
    const std::vector<CDirectoryList::Entry> list = CDirectoryList::Read(manager, 0, false);
    const double ms = Ms(t);
    *entries = static_cast<int>(list.size());
    return ms;
}

// The rows and columns the list reads: users' and groups' names by key, the numbers that are no fax
// numbers with their owners, the phonebook's names and numbers.
double DirectorySelect()
{
    return HostBench::PlainSelect(QStringLiteral("SELECT \"UserID\", \"Name\" FROM \"users\""), kUsers) +
           HostBench::PlainSelect(QStringLiteral("SELECT \"GroupID\", \"Name\" FROM \"groups\""), 0) +
           HostBench::PlainSelect(QStringLiteral("SELECT \"UserID\", \"Number\", \"GroupID\" FROM \"internal_numbers\" "
                                                 "WHERE \"IsFaxNumber\" = 0"), kUsers) +
           HostBench::PlainSelect(QStringLiteral("SELECT \"Hide\", \"Name\", \"Number\" FROM \"phonebook_entries\""), 0);
}

void RunBackend(StoreFixture::Backend backend)
{
    const char* name = backend == StoreFixture::SQLite ? "SQLite" : "PostgreSQL";
    StoreFixture store;
    if (!store.CreateAdministered(backend, kServer)) {
        std::printf("%s: no store (%s)\n", name, qPrintable(store.error()));
        return;
    }
    Fill(store, backend == StoreFixture::PostgreSQL);
    CAccessCDS access;
    CString user;
    if (access.Connect(CString(kServer), user) != 0) {
        std::printf("%s: cannot connect\n", name);
        return;
    }
    OpenPlain(backend, StoreDatabase(store, backend));
    std::printf("%s, %d users:\n", name, kUsers);
    double list = 1e12, select = 1e12;
    int rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        list = std::min(list, StoreList(access, &rows));
        select = std::min(select, PlainSelect());
    }
    Report("store users list (access layer)", list, select, 100);
    double directory = 1e12, directorySelect = 1e12;
    int entries = 0;
    // A short read on a machine others share: more rounds, the best of each side, in turns.
    for (int round = 0; round < kPickerRounds; ++round) {
        directory = std::min(directory, DirectoryList(&entries));
        directorySelect = std::min(directorySelect, DirectorySelect());
    }
    std::printf("  directory list: %d entries\n", entries);
    Report("directory picker list", directory, directorySelect, 1.5);
    NodeTimes best;
    for (int round = 0; round < kRounds; ++round) {
        // Users 1 to 9 are not logged on.
        const NodeTimes t = UsersNode(rows, round + 1);
        if (t.open < 0)
            break;
        best.open = best.open < 0 ? t.open : std::min(best.open, t.open);
        best.refresh = best.refresh < 0 ? t.refresh : std::min(best.refresh, t.refresh);
        best.sortName = best.sortName < 0 ? t.sortName : std::min(best.sortName, t.sortName);
        best.sortSize = best.sortSize < 0 ? t.sortSize : std::min(best.sortSize, t.sortSize);
        if (t.deleteOne >= 0)
            best.deleteOne = best.deleteOne < 0 ? t.deleteOne : std::min(best.deleteOne, t.deleteOne);
        if (round == 0)
            std::printf("  one user deleted: %d rows left\n", t.rowsAfterDelete);
    }
    double bareSort = 0;
    const double bare = BarePane(QUADREL_TEST_SNAPIN, kUsers, &bareSort);
    if (best.open < 0 || bare < 0) {
        std::printf("  node: the console host could not show the lists\n");
    } else {
        Report("node opened (read, shown)", best.open, bare + list, 1.5);
        Report("node refreshed", best.refresh, list + bare, 1.5);
        Report("node sorted by name", best.sortName, bareSort, 3);
        Report("node sorted by size", best.sortSize, bareSort, 3);
        Report("one user deleted", best.deleteOne, best.refresh, 0.1);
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
