// The store library's core under load: 100 000 users walked through the user enumerator beside
// the enumerator's own SELECT run raw on the SQLite file, and collections filled with and searched for
// 10 000 and 100 000 entries (time per entry stays flat when both grow linearly), and the public
// numbers a trunk's ranges cover among 100 000.
// Memory counters are the heap the walk holds per row at its peak (glibc's in-use bytes); the raw
// SELECT's is the heap its values take when kept.
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstoresetup.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace ZConfigStore;

namespace {
constexpr int kUsers = 100000;

size_t HeapInUse()
{
    // Large blocks (a collection's index, a kept vector) are mapped apart and counted apart.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Setup {
    Setup()
    {
        static int argc = 1;
        static char arg0[] = "storeclient_bench";
        static char* argv[] = {arg0, nullptr};
        app = new QCoreApplication(argc, argv);
        qputenv("QUADREL_REGISTRY_DIR", (dir.path() + QStringLiteral("/registry")).toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        path = dir.path() + QStringLiteral("/pbx.db");
        const auto location = CMStoreLocation::ForSQLite(path);
        CMStoreSetup::Create(QStringLiteral("bench"), location);
        auto raw = CMSession::Open(location, QString(), QStringLiteral("raw"), CMSession::Check::None);
        // Users as the demo data has them: a name, a comment, a short name and a phone; no profiles.
        raw->Exec(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                      "INSERT INTO \"users\" (\"Name\", \"Comment\", \"ShortName\", \"AutoLoginPhone\") "
                      "SELECT 'User ' || i, 'Sales, floor ' || (i % 7), 'u' || i, 'phone-' || i FROM n")
                      .arg(kUsers))
            .finish();
        manager = std::make_unique<CMLibManager>(true);
        manager->set_WSBaseUrl(L"bench");
        manager->set_BaseProtocol(1);
        manager->set_AuthenticationMode(2);
    }
    QCoreApplication* app = nullptr;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<CMLibManager> manager;
};

Setup& Env()
{
    static Setup s;
    return s;
}

// Reads a text the way the access layer does: takes it over and gives the library's copy back.
size_t TakeText(wchar_t* text)
{
    const size_t n = text ? wcslen(text) : 0;
    CMObject::ReleaseString(text);
    return n;
}

// Runs one walk over every user per iteration; the walk calls held() where it holds the most.
template <typename Walk> void MeasureWalk(benchmark::State& state, Walk walk)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        if (walk([&] { bytes = HeapInUse() - before; }) != kUsers)
            state.SkipWithError("the walk did not yield every user");
    }
    state.SetItemsProcessed(state.iterations() * kUsers);
    state.counters["heap_bytes_per_row"] = static_cast<double>(bytes) / kUsers;
}

// Every field of every user, through the enumerator's cursor and the entries' values as the
// getters hand them out (texts taken over and given back, numbers read).
void BM_UserEnumWalk(benchmark::State& state)
{
    Setup& env = Env();
    const CMZTableDef& def = ZUsers::CMUserEntry::Definition();
    MeasureWalk(state, [&](const auto& held) {
        ZUsers::CMUserEnum users = env.manager->GetUserEnum();
        users.ExecuteAllFilter();
        size_t chars = 0;
        long long numbers = 0;
        int rows = 0;
        for (BOOL more = users.MoveFirst(); more; more = users.MoveNext()) {
            const ZUsers::CMUserEntry u = users.GetCurrentObject();
            const CMZValueSlots& values = u.Data()->values;
            for (size_t f = 0; f < def.fields.size(); ++f) {
                if (CMZValue::IsText(def.fields[f].type))
                    chars += TakeText(values[f].SharedText());
                else
                    numbers += values[f].Int();
            }
            ++rows;
        }
        held();
        users.Clear();
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(numbers);
        return rows;
    });
}
BENCHMARK(BM_UserEnumWalk)->Unit(benchmark::kMillisecond);

// The enumerator's own query (every column of the users, in the key's order) run raw, every value
// read into its Qt type. Its heap counter is what keeping the query's own values takes: every value
// of every row as QSqlQuery hands it over, kept.
void BM_RawSelect(benchmark::State& state)
{
    Setup& env = Env();
    const QString connection = QStringLiteral("raw-bench");
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(env.path);
    db.open();
    const CMZTableDef& def = ZUsers::CMUserEntry::Definition();
    QStringList columns;
    std::vector<bool> text;
    for (const CMZFieldDef& f : def.fields) {
        columns << QStringLiteral("\"%1\"").arg(QLatin1String(f.name));
        text.push_back(CMZValue::IsText(f.type));
    }
    const QString sql = QStringLiteral("SELECT %1 FROM \"users\" ORDER BY \"UserID\"").arg(columns.join(QStringLiteral(", ")));
    const int width = static_cast<int>(columns.size());
    const auto walk = [&](std::vector<QVariant>* keep) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(sql);
        size_t chars = 0;
        long long numbers = 0;
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < width; ++i) {
                const QVariant v = q.value(i);
                if (text[static_cast<size_t>(i)])
                    chars += v.toString().size();
                else
                    numbers += v.toLongLong();
                if (keep)
                    keep->push_back(v);
            }
            ++rows;
        }
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(numbers);
        return rows;
    };
    for (auto _ : state)
        if (walk(nullptr) != kUsers)
            state.SkipWithError("the walk did not yield every user");
    state.SetItemsProcessed(state.iterations() * kUsers);
    std::vector<QVariant> kept;
    const size_t before = HeapInUse();
    kept.reserve(static_cast<size_t>(kUsers) * static_cast<size_t>(width));
    walk(&kept);
    state.counters["heap_bytes_per_row"] = static_cast<double>(HeapInUse() - before) / kUsers;
}
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

// Adds users 1 to n to the collection; with lookUpEach, each is looked up right after its add.
// Answers how many were found.
int AddUsers(ZUsers::CMUserPrimaryCollection& coll, int n, bool lookUpEach)
{
    int found = 0;
    for (int i = 1; i <= n; ++i) {
        ZUsers::CMUserEntry u;
        u.set_UserID(i);
        coll.Add(u);
        if (lookUpEach)
            found += coll.ContainsObjectByPrimaryKey(i);
    }
    return found;
}

int LookUpUsers(const ZUsers::CMUserPrimaryCollection& coll, int n)
{
    int found = 0;
    for (int i = 1; i <= n; ++i)
        found += coll.ContainsObjectByPrimaryKey(i);
    return found;
}

void ReportPerEntry(benchmark::State& state, int n, int found, int expected)
{
    if (found != expected)
        state.SkipWithError("an added user was not found by its key");
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

// n new users added to an empty primary collection, then each found again by its key.
void BM_CollectionAddAndLookUp(benchmark::State& state)
{
    Setup& env = Env();
    const int n = static_cast<int>(state.range(0));
    int found = 0;
    for (auto _ : state) {
        ZUsers::CMUserPrimaryCollection coll = env.manager->GetUserEnum().get_PrimaryCollection();
        AddUsers(coll, n, false);
        found = LookUpUsers(coll, n);
    }
    ReportPerEntry(state, n, found, n);
}
BENCHMARK(BM_CollectionAddAndLookUp)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Each add followed by a look-up: an add keeps the key index instead of making the next look-up
// build it again.
void BM_CollectionAddEachThenLookItUp(benchmark::State& state)
{
    Setup& env = Env();
    const int n = static_cast<int>(state.range(0));
    int found = 0;
    for (auto _ : state) {
        ZUsers::CMUserPrimaryCollection coll = env.manager->GetUserEnum().get_PrimaryCollection();
        found = AddUsers(coll, n, true);
    }
    ReportPerEntry(state, n, found, n);
}
BENCHMARK(BM_CollectionAddEachThenLookItUp)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Look-ups in one collection while an entry of another one gets a new key before each look-up:
// the other collection's changes must not cost this one a rebuilt index.
void BM_LookUpWhileAnotherCollectionChanges(benchmark::State& state)
{
    Setup& env = Env();
    const int n = static_cast<int>(state.range(0));
    ZUsers::CMUserEnum users = env.manager->GetUserEnum();
    ZUsers::CMUserPrimaryCollection coll = users.get_PrimaryCollection();
    AddUsers(coll, n, false);
    ZUsers::CMUserEnum others = env.manager->GetUserEnum();
    ZUsers::CMUserEntry changing;
    others.get_PrimaryCollection().Add(changing);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 1; i <= n; ++i) {
            changing.set_UserID(i);
            found += coll.ContainsObjectByPrimaryKey(i);
        }
    }
    ReportPerEntry(state, n, found, n);
}
BENCHMARK(BM_LookUpWhileAnotherCollectionChanges)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

// The public numbers a trunk's ranges cover, among 100 000 public numbers (one per user), and those
// a change of the server's ranges would abandon: each number and each range is read once.
void BM_PublicNumbersOfATrunk(benchmark::State& state)
{
    Setup& env = Env();
    static int port = 0;
    if (!port) {
        auto raw = CMSession::Open(CMStoreLocation::ForSQLite(env.path), QString(), QStringLiteral("raw"), CMSession::Check::None);
        raw->Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO \"public_numbers\" (\"Number\") SELECT '+4930' || (1000000 + i) FROM n")
                      .arg(kUsers))
            .finish();
        raw->Exec(QStringLiteral("INSERT INTO \"port_bundles\" (\"PortBundleID\", \"Name\") VALUES (1, 'ISDN')")).finish();
        for (int p = 1; p <= 20; ++p) {
            raw->Exec(QStringLiteral("INSERT INTO \"ports\" (\"PortID\", \"PortBundleID\", \"Name\") VALUES (%1, 1, 'T%1')").arg(p)).finish();
            raw->Exec(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                     "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\") VALUES (%1, 0, '49', '30', '10%2', '000', '999')")
                          .arg(p)
                          .arg(p, 2, 10, QLatin1Char('0')))
                .finish();
        }
        port = 1;
    }
    ZAdmin::CMAdminFacade admin = env.manager->GetAdminFacade();
    int found = 0;
    for (auto _ : state) {
        found = admin.GetDependantPublicNumbersByPort(port).get_Count();
        auto view = admin.GetNumberRangeAdminView1();
        view.RemoveAt(0);
        found += admin.GetAbandonedPublicNumbersByNumberRangeList(view).get_Count();
    }
    if (found != 2000)
        state.SkipWithError("the trunk's ranges cover another count");
    state.SetItemsProcessed(state.iterations() * kUsers);
}
BENCHMARK(BM_PublicNumbersOfATrunk)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
