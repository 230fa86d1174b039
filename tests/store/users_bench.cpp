// users_bench: listing 100 000 users through the access layer's users list against a plain
// QSqlQuery over the same view columns (those the list shows), and the statements one user's
// opening and saving sends.
// Runs on SQLite, and on PostgreSQL when QUADREL_TEST_PG_URL names a server.
#include "benchstore.h"

#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"
#include "store/accesscds.h"
#include "users/userdata.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// Measures what the access layer costs when it reads a large users list, with a bare query on the
// same connection as the yardstick, and counts the statements behind loading and saving one user.
// main registers the three benchmarks for each backend. Each body gets its store from
// BenchStoreFor, with MakeStore as the builder, and returns at once when it gets null. The bodies
// do not own the store; main releases the stores after the run, while the application object still
// exists.
constexpr int kUsers = 100000;
const QString kBenchServer = QStringLiteral("pbx-bench");

// Derives from the access layer to reach its session, so that the statement count and the raw
// query belong to the very connection being measured.
class BenchAccess : public CAccessCDS {
public:
    quint64 Statements() { return m_libManager.Session()->StatementCount(); }
    QSqlDatabase Db() { return m_libManager.Session()->Db(); }
};

// Members are destroyed in reverse order, so the access object and its connection go before the
// store they use.
struct BenchStore {
    StoreFixture store;
    BenchAccess access;
    int richUser = 0;
    bool ready = false;
};

// Returns null if the store cannot be created. All rows are written before the access layer
// connects, so filling the tables is not part of its statement count.
std::unique_ptr<BenchStore> MakeStore(StoreFixture::Backend backend)
{
    auto b = std::make_unique<BenchStore>();
    if (!b->store.CreateAdministered(backend, kBenchServer))
        return nullptr;
    const bool pg = backend == StoreFixture::PostgreSQL;
    // Test data in bulk, straight into the tables.
    const QString series = pg ? QStringLiteral("SELECT generate_series(1, %1) AS i").arg(kUsers)
                              : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n").arg(kUsers);
    // The doubled percent signs are turned into single ones after arg has put in the series,
    // giving i % 2: user 1 forwards on busy, user 2 does not. RETURNING 1 makes the insert yield a
    // value for Scalar to read.
    b->store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "Comment", "FwdOnBusy", "FwdOnBusyNumber")
        SELECT 'User ' || CAST(i AS TEXT), 'Generated', i %% 2, 'voicemail' FROM (%1) s RETURNING 1)").arg(series).replace(QStringLiteral("%%"), QStringLiteral("%")));
    // Takes all users present at this point, and the number follows from the ID: user 5 gets
    // 1000005.
    b->store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") SELECT CAST(1000000 + "UserID" AS TEXT), "UserID" FROM "users" RETURNING 1)"));
    // Only internal numbers whose ID divides by 3 get a public one; 1000003 would become
    // +49301000003.
    b->store.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID")
        SELECT '+4930' || "Number", "InternalNumberID" FROM "internal_numbers" WHERE "InternalNumberID" %% 3 = 0 RETURNING 1)").replace(QStringLiteral("%%"), QStringLiteral("%")));
    b->store.Scalar(QStringLiteral(R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "DeviceType", "Version", "LoginTime")
        SELECT 'dev' || CAST("UserID" AS TEXT), "UserID", 3, 'x#KD20#v2.1', 1700000000000 FROM "users" WHERE "UserID" %% 10 = 0 RETURNING 1)").replace(QStringLiteral("%%"), QStringLiteral("%")));
    // One user with 10 numbers, 3 accounts and 4 fax forwardings.
    b->richUser = b->store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Rich') RETURNING "UserID")")).toInt();
    for (int i = 0; i < 10; ++i)
        b->store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING 1)"),
                        {QStringLiteral("9%1").arg(i), b->richUser});
    for (int i = 0; i < 3; ++i)
        b->store.Scalar(QStringLiteral(R"(INSERT INTO "user_nt_accounts" ("UserID", "NTAccount") VALUES (?, ?) RETURNING 1)"),
                        {b->richUser, QStringLiteral("S-1-22-1-%1").arg(2000 + i)});
    for (int i = 0; i < 4; ++i)
        b->store.Scalar(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Type", "Address", "Position") VALUES (?, 1, ?, ?) RETURNING 1)"),
                        {b->richUser, QStringLiteral("fax%1@example.com").arg(i), i});
    CString user;
    // A failed connection does not make the result null; it is recorded in ready, which then stays
    // false.
    b->ready = b->access.Connect(CString(kBenchServer), user) == 0;
    return b;
}

void ListThroughAccessLayer(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, MakeStore);
    if (!b)
        return;
    for (auto _ : state) {
        int rows = 0;
        UserListRecord* row = nullptr;
        // Each record handed out is given back with FreeUserRecord before the next one is asked
        // for, so the time includes making and freeing the records.
        for (BOOL more = b->access.GetFirstUser(&row, 0, -1); more; more = b->access.GetNextUser(&row)) {
            ++rows;
            b->access.FreeUserRecord(row);
        }
        benchmark::DoNotOptimize(rows);
        state.counters["rows"] = rows;
    }
}

void ListThroughRawQuery(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, MakeStore);
    if (!b)
        return;
    // The access layer's own statement: the columns the list shows, in the view's order, each value
    // read into its Qt type (texts as texts, numbers as numbers).
    const auto& def = ZConfigStore::ZUsers::CMUserAdminView1Entry::Definition();
    QStringList columns;
    std::vector<bool> text;
    // Takes the column indexes from the list itself, so the raw query reads the same columns if
    // the list changes. The text flags run parallel to the columns by position.
    for (int f : CAccessCDS::UserListColumns()) {
        columns << QStringLiteral("\"%1\"").arg(QLatin1String(def.fields[static_cast<size_t>(f)].name));
        text.push_back(ZConfigStore::CMZValue::IsText(def.fields[static_cast<size_t>(f)].type));
    }
    const QString sql = QStringLiteral(R"(SELECT %1 FROM "user_admin_view1")").arg(columns.join(QStringLiteral(", ")));
    for (auto _ : state) {
        QSqlQuery q(b->access.Db());
        // Forward-only spares Qt from keeping rows for stepping back, which would add to the time
        // of the yardstick.
        q.setForwardOnly(true);
        q.exec(sql);
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = q.value(i);
                // The conversion is done for each value and its result kept from being optimised
                // away, since the access layer has to convert its values too.
                if (text[static_cast<size_t>(i)])
                    benchmark::DoNotOptimize(v.toString());
                else
                    benchmark::DoNotOptimize(v.toLongLong());
            }
            ++rows;
        }
        state.counters["rows"] = rows;
    }
}

void OpenAndSaveOneUser(benchmark::State& state, StoreFixture::Backend backend)
{
    BenchStore* b = BenchStoreFor(state, backend, MakeStore);
    if (!b)
        return;
    // Lives outside the loop so that the comment alternates between odd and even; each save then
    // carries a value different from the one before.
    int flip = 0;
    for (auto _ : state) {
        const quint64 start = b->access.Statements();
        CUserData data;
        // Load needs both the access object and the user ID, so they are set first. The object is
        // new in each pass and starts without data from the last one.
        data.AccessServer = &b->access;
        data.UserID = b->richUser;
        data.Load();
        const quint64 opened = b->access.Statements();
        data.Comment = (++flip % 2) ? L"odd" : L"even";
        data.Save();
        // Differences of a running counter: readings of 100, 112 and 115 would give 12 for opening
        // and 3 for saving. Each pass overwrites the counters, so the last pass is reported.
        state.counters["statements_open"] = static_cast<double>(opened - start);
        state.counters["statements_save"] = static_cast<double>(b->access.Statements() - opened);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's database drivers are plugins and need an application object, so it comes before any
    // store.
    QCoreApplication app(argc, argv);
    for (const auto backend : BenchBackends()) {
        const std::string name = StoreFixture::BackendName(backend);
        // The backend is passed on as the second argument of the function. The number of passes is
        // fixed, so the library does not choose one itself.
        benchmark::RegisterBenchmark(("ListUsers/AccessLayer/" + name).c_str(), ListThroughAccessLayer, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("ListUsers/RawQuery/" + name).c_str(), ListThroughRawQuery, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("OpenAndSaveUser/" + name).c_str(), OpenAndSaveOneUser, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseBenchStores();
    return 0;
}
