// Long operations on a worker: the window keeps painting, cancel stops between steps, and the
// store sees whole steps (or, for an all-or-nothing run, everything or nothing).
#include "console/progressrunner.h"

#include "fakeconsole.h"
#include "platform/mmc/consolehost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Counts the paint events a window receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

bool WaitFor(const std::function<bool()>& condition, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// What the test sees of a run; it outlives the operation, which the runner deletes.
struct Probe {
    QSemaphore go; // one permit per step the test lets run
    std::atomic<int> started{0};
    int refuseStep = -1; // refused after its first write
    bool interruptLetsGo = false; // an interrupt lets the waiting step go, as a peer's wait breaks off
    std::atomic<Qt::HANDLE> openedOn{nullptr}, stepsOn{nullptr};
};

// Each step writes one entry in two tables; a step can be refused between the two writes.
class TwoTableImport : public CLongOperation {
public:
    TwoTableImport(Probe& probe, QString path, int steps, Commit commit)
        : m_probe(probe), m_path(std::move(path)), m_steps(steps), m_commit(commit)
    {
    }

    QString Title() const override { return QStringLiteral("Import"); }
    int StepCount() const override { return m_steps; }
    QString StepName(int index) const override { return QStringLiteral("entry %1").arg(index); }
    Commit CommitMode() const override { return m_commit; }

    bool Open(QString* error) override
    {
        m_probe.openedOn = QThread::currentThreadId();
        m_name = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_path);
        if (db.open()) return true;
        *error = db.lastError().text();
        return false;
    }
    void Interrupt() override
    {
        if (m_probe.interruptLetsGo) m_probe.go.release();
    }
    void Close() override
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool Begin(QString* error) override { return Check(Db().transaction(), error); }
    bool CommitWork(QString* error) override { return Check(Db().commit(), error); }
    void Rollback() override { Db().rollback(); }
    StepResult RunStep(int index) override
    {
        m_probe.stepsOn = QThread::currentThreadId();
        ++m_probe.started;
        // A run on the window's thread would never see the test let it go: fail, do not hang.
        if (!m_probe.go.tryAcquire(1, 10000)) return StepResult::Refused(QStringLiteral("not let go"));
        QSqlQuery q(Db());
        q.prepare(QStringLiteral("INSERT INTO entries(id) VALUES (?)"));
        q.addBindValue(index);
        if (!q.exec()) return StepResult::Refused(q.lastError().text());
        if (index == m_probe.refuseStep) return StepResult::Refused(QStringLiteral("number already taken"));
        q.prepare(QStringLiteral("INSERT INTO numbers(entry) VALUES (?)"));
        q.addBindValue(index);
        return q.exec() ? StepResult::Done() : StepResult::Refused(q.lastError().text());
    }

private:
    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }
    bool Check(bool ok, QString* error) const
    {
        if (!ok && error) *error = Db().lastError().text();
        return ok;
    }
    Probe& m_probe;
    QString m_path, m_name;
    int m_steps;
    Commit m_commit;
};

class ProgressRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        InstallTestStrings();
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("store.db"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE entries(id INTEGER PRIMARY KEY)"));
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE numbers(entry INTEGER PRIMARY KEY)"));
    }
    void TearDown() override
    {
        QSqlDatabase::database(QStringLiteral("check"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    int Rows(const char* table)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("check")));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Starts an import; the report lands in m_report.
    CProgressRunner* Start(int steps, CLongOperation::Commit commit, QWidget* parent = nullptr, QString path = {})
    {
        m_report.reset();
        auto op = std::make_unique<TwoTableImport>(m_probe, path.isEmpty() ? m_path : path, steps, commit);
        return CProgressRunner::Start(std::move(op), parent, [this](const CLongOperationReport& r) { m_report = r; });
    }
    Probe m_probe;
    QTemporaryDir m_dir;
    QString m_path;
    std::optional<CLongOperationReport> m_report;
};

TEST_F(ProgressRunnerTest, TheConsoleWindowKeepsPaintingWhileTheWorkerRuns)
{
    CConsoleHost window;
    window.resize(600, 400);
    window.show();
    PaintCounter counter;
    window.installEventFilter(&counter);
    Probe* raw = &m_probe;
    CProgressRunner* runner = Start(20, CLongOperation::Commit::PerStep, &window);
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->Window(), nullptr);
    // Let one step in at a time, asking the window to repaint in between: it must answer while
    // each step waits for the test, not after (the paint is awaited, not a time).
    for (int step = 0; step < 20; ++step) {
        ASSERT_TRUE(WaitFor([&] { return raw->started.load() == step + 1; }));
        const int before = counter.paints;
        window.update();
        ASSERT_TRUE(WaitFor([&] { return counter.paints > before; })) << "no paint while step " << step << " runs";
        raw->go.release();
    }
    ASSERT_TRUE(WaitFor([&] { return m_report.has_value(); }));
    EXPECT_TRUE(m_report->Complete());
    EXPECT_EQ(Rows("entries"), 20);
    EXPECT_EQ(Rows("numbers"), 20);
}

TEST_F(ProgressRunnerTest, CancelStopsBetweenStepsAndEachStepIsWholeOrAbsent)
{
    Probe* raw = &m_probe;
    raw->refuseStep = 1;
    CProgressRunner* runner = Start(10, CLongOperation::Commit::PerStep);
    raw->go.release(3);
    ASSERT_TRUE(WaitFor([&] { return raw->started.load() == 4; }));
    // Step 3 is under way: it ends whole, then nothing more runs.
    runner->Cancel();
    EXPECT_TRUE(runner->IsCancelling());
    raw->go.release(10);
    ASSERT_TRUE(WaitFor([&] { return m_report.has_value(); }));
    EXPECT_TRUE(m_report->cancelled);
    EXPECT_EQ(m_report->Count(CLongOperationReport::Outcome::Done), 3);
    ASSERT_EQ(m_report->Count(CLongOperationReport::Outcome::Refused), 1);
    EXPECT_EQ(m_report->entries[1].name, QStringLiteral("entry 1"));
    EXPECT_EQ(m_report->entries[1].text, QStringLiteral("number already taken"));
    // The refused step's first write was taken back with it.
    EXPECT_EQ(Rows("entries"), 3);
    EXPECT_EQ(Rows("numbers"), 3);
    EXPECT_FALSE(m_report->Complete());
}

TEST_F(ProgressRunnerTest, AWindowThatClosesUnderARunEndsItAfterTheCurrentStep)
{
    auto window = std::make_unique<QWidget>();
    Probe* raw = &m_probe;
    raw->interruptLetsGo = true;
    Start(10, CLongOperation::Commit::PerStep, window.get());
    raw->go.release(2);
    ASSERT_TRUE(WaitFor([&] { return raw->started.load() == 3; }));
    // Step 2 is waiting: the window goes and takes the runner with it, whose interrupt lets the
    // step end whole. Releasing it before the close would let the worker start step 3 first.
    window.reset();
    EXPECT_FALSE(m_report.has_value());
    EXPECT_EQ(raw->started.load(), 3);
    EXPECT_EQ(Rows("entries"), 3);
    EXPECT_EQ(Rows("numbers"), 3);
}

TEST_F(ProgressRunnerTest, AnAllOrNothingRunWritesNothingUnlessEveryStepIsDone)
{
    struct Case {
        int refuseStep;
        bool cancel;
        int rows;
    } cases[] = {{-1, false, 6}, {4, false, 0}, {-1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseStep * 10 + c.cancel);
        QSqlQuery(QSqlDatabase::database(QStringLiteral("check"))).exec(QStringLiteral("DELETE FROM entries"));
        QSqlQuery(QSqlDatabase::database(QStringLiteral("check"))).exec(QStringLiteral("DELETE FROM numbers"));
        Probe probe;
        Probe* raw = &probe;
        raw->refuseStep = c.refuseStep;
        m_report.reset();
        auto op = std::make_unique<TwoTableImport>(probe, m_path, 6, CLongOperation::Commit::AllOrNothing);
        CProgressRunner* runner =
            CProgressRunner::Start(std::move(op), nullptr, [this](const CLongOperationReport& r) { m_report = r; });
        if (c.cancel) {
            raw->go.release(2);
            ASSERT_TRUE(WaitFor([&] { return raw->started.load() == 3; }));
            runner->Cancel();
        }
        raw->go.release(6);
        ASSERT_TRUE(WaitFor([&] { return m_report.has_value(); }));
        EXPECT_EQ(Rows("entries"), c.rows);
        EXPECT_EQ(Rows("numbers"), c.rows);
        EXPECT_EQ(m_report->Complete(), c.rows == 6);
        if (c.rows == 0) {
            EXPECT_EQ(m_report->Count(CLongOperationReport::Outcome::Done), 0);
            EXPECT_GT(m_report->Count(CLongOperationReport::Outcome::RolledBack), 0);
        }
    }
}

TEST_F(ProgressRunnerTest, StoreWorkRunsOnTheWorkerAndTheReportCanBeKept)
{
    Probe* raw = &m_probe;
    raw->refuseStep = 2;
    raw->go.release(3);
    Start(3, CLongOperation::Commit::PerStep);
    ASSERT_TRUE(WaitFor([&] { return m_report.has_value(); }));
    EXPECT_NE(raw->openedOn.load(), QThread::currentThreadId());
    EXPECT_EQ(raw->openedOn.load(), raw->stepsOn.load());
    const QString file = m_dir.filePath(QStringLiteral("report.txt"));
    QString error;
    ASSERT_TRUE(m_report->Save(file, &error)) << error.toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("entry 2\tS20106\tnumber already taken")));
    EXPECT_FALSE(m_report->Save(m_dir.filePath(QStringLiteral("missing/report.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ProgressRunnerTest, AStoreThatCannotBeOpenedRunsNoStep)
{
    Probe* raw = &m_probe;
    Start(3, CLongOperation::Commit::PerStep, nullptr, m_dir.filePath(QStringLiteral("no/such/folder/store.db")));
    ASSERT_TRUE(WaitFor([&] { return m_report.has_value(); }));
    EXPECT_EQ(raw->started.load(), 0);
    EXPECT_FALSE(m_report->openError.isEmpty());
    EXPECT_TRUE(m_report->entries.empty());
}

} // namespace
