/*
 * Drives a long operation on a worker thread while the window's thread shows how far it is. The
 * constructor starts the thread in Run, which opens the operation, runs the steps within one
 * transaction or one per step, and closes it. Progress comes back as queued calls, and the
 * thread's end as a queued OnWorkerFinished, which completes the report and hands it to the
 * callback. No lock guards the report: the worker alone writes it until the thread has ended. The
 * atomic cancel flag is what both threads share while steps run.
 */
#include "console/progressrunner.h"

#include "console/coreids.h"
#include "platform/mfc/cstring.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

namespace {
// The worker tells the window at most this often; a run of 100 000 steps must not flood it.
constexpr qint64 kProgressIntervalMs = 50;
} // namespace

CProgressRunner* CProgressRunner::Start(std::unique_ptr<CLongOperation> operation, QWidget* parent, Finished finished)
{
    // With nothing to run, the callback is called from within Start, before it returns, so the
    // caller must be ready for the report by then.
    if (!operation || operation->StepCount() <= 0) {
        CLongOperationReport report;
        if (operation) report.title = operation->Title();
        if (finished) finished(report);
        return nullptr;
    }
    return new CProgressRunner(std::move(operation), parent, std::move(finished));
}

// The initialisers run in the order of the members' declaration: m_operation comes first, so the
// step count and commit mode can be read through it after the move.
CProgressRunner::CProgressRunner(std::unique_ptr<CLongOperation> operation, QWidget* parent, Finished finished)
    : QObject(parent), m_operation(std::move(operation)), m_stepCount(m_operation->StepCount()), m_commit(m_operation->CommitMode()),
      m_finished(std::move(finished))
{
    m_report.title = m_operation->Title();
    m_report.stepCount = m_stepCount;

    m_window = new QProgressDialog(parent);
    m_window->setWindowTitle(m_report.title);
    m_window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Without these two the dialog would reset and hide itself as soon as the value reaches the
    // maximum; OnWorkerFinished does the hiding.
    m_window->setAutoClose(false);
    m_window->setAutoReset(false);
    m_window->setMinimumDuration(0);
    m_window->setRange(0, m_stepCount);
    m_window->setCancelButtonText(LoadText(IDS_PROGRESS_CANCEL).q());
    ShowProgress(0);
    connect(m_window, &QProgressDialog::canceled, this, &CProgressRunner::Cancel);
    m_window->show();

    m_thread = QThread::create([this] { Run(); });
    // Queued, so the handler runs on the window's thread and after the ShowProgress calls that the
    // worker posted before it ended.
    connect(m_thread, &QThread::finished, this, &CProgressRunner::OnWorkerFinished, Qt::QueuedConnection);
    m_thread->start();
}

CProgressRunner::~CProgressRunner()
{
    // A thread still set means that OnWorkerFinished hasn't run. The worker uses this object and
    // the operation, so both must outlive it; the wait blocks the window's thread until then. The
    // finished callback isn't called on this path.
    if (m_thread) {
        m_cancel = true;
        m_operation->Interrupt();
        m_thread->wait();
        delete m_thread;
    }
    // The parent may have deleted the window already; the QPointer is then null and the delete
    // does nothing.
    delete m_window.data();
}

void CProgressRunner::Cancel()
{
    // The flag is set before Interrupt: a step that breaks off then finds it at the next check and
    // no further step starts. A second call returns here.
    if (m_cancel.exchange(true)) return;
    m_operation->Interrupt();
    if (m_window) m_window->setLabelText(LoadText(IDS_PROGRESS_CANCELLING).q());
}

void CProgressRunner::ShowProgress(int index)
{
    if (!m_window) return;
    m_window->setValue(index);
    // Once cancelled, the label keeps the cancelling text. An index equal to the step count has no
    // step to name.
    if (m_cancel || index >= m_stepCount) return;
    // The index counts from 0, the label from 1: index 0 of 5 steps shows 1 and 5. StepName is
    // called here while the worker may be inside RunStep, so an operation must allow both at once.
    CString label;
    label.FormatMessage(LoadText(IDS_PROGRESS_STEP).GetString(), index + 1, m_stepCount,
                        CString(m_operation->StepName(index)));
    m_window->setLabelText(label.q());
}

void CProgressRunner::Record(int index, CLongOperationReport::Outcome outcome, const QString& text)
{
    // The name stays empty here; OnWorkerFinished fills it in from the index.
    m_report.entries.push_back({index, QString(), outcome, text});
}

// ---- worker thread ----

void CProgressRunner::Run()
{
    QString error;
    if (!m_operation->Open(&error)) {
        m_report.openError = error;
        // Close is called even after a failed Open, so an operation must cope with that.
        m_operation->Close();
        return;
    }
    if (m_commit == CLongOperation::Commit::AllOrNothing && !m_operation->Begin(&error)) {
        m_report.openError = error;
        m_operation->Close();
        return;
    }
    const bool finished = RunSteps();
    if (m_commit == CLongOperation::Commit::AllOrNothing) {
        // Only a run that did every step is written; anything else takes back what it did.
        QString why;
        // With five steps and the third refused, entries 0 and 1 turn from Done to RolledBack,
        // entry 2 stays Refused, and steps 3 and 4 have no entry. If the steps all ran but the
        // commit failed, the reason goes to openError.
        if (!finished || !m_operation->CommitWork(&why)) {
            if (finished) m_report.openError = why;
            m_operation->Rollback();
            for (auto& e : m_report.entries)
                if (e.outcome == CLongOperationReport::Outcome::Done) e.outcome = CLongOperationReport::Outcome::RolledBack;
        }
    }
    m_operation->Close();
}

bool CProgressRunner::RunSteps()
{
    using Outcome = CLongOperationReport::Outcome;
    const bool perStep = m_commit == CLongOperation::Commit::PerStep;
    QElapsedTimer sinceShown;
    sinceShown.start();
    for (int i = 0; i < m_stepCount; ++i) {
        // The flag is read before a step, never after the last one: a cancel during the last step
        // doesn't mark the report as cancelled.
        if (m_cancel) {
            m_report.cancelled = true;
            return false;
        }
        // With steps of 10 ms, about every fifth one is shown. A run shorter than the interval
        // posts nothing.
        if (sinceShown.elapsed() >= kProgressIntervalMs) {
            QMetaObject::invokeMethod(this, [this, i] { ShowProgress(i); }, Qt::QueuedConnection);
            sinceShown.restart();
        }
        QString why;
        if (perStep && !m_operation->Begin(&why)) {
            Record(i, Outcome::Refused, why);
            // Nothing was begun, so there is nothing to roll back, and the next step gets its own
            // try.
            continue;
        }
        CLongOperation::StepResult result = m_operation->RunStep(i);
        if (perStep) {
            // A step counts as done only when its commit succeeded; a failed commit turns it into
            // a refusal with the commit's reason, and the next line rolls it back.
            if (result.done && !m_operation->CommitWork(&why)) result = CLongOperation::StepResult::Refused(why);
            if (!result.done) m_operation->Rollback();
        }
        Record(i, result.done ? Outcome::Done : Outcome::Refused, result.text);
        // One refusal undoes an all-or-nothing run: the steps after it need not run.
        if (!result.done && !perStep) return false;
    }
    return true;
}

// ---- back on the window's thread ----

void CProgressRunner::OnWorkerFinished()
{
    // The finished signal is sent just before the thread has ended, and deleting a running QThread
    // aborts the program. The null afterwards tells the destructor that no worker is left.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    for (auto& e : m_report.entries) e.name = m_operation->StepName(e.index);
    if (m_window) {
        m_window->setValue(m_stepCount);
        m_window->hide();
    }
    // The report is a member and goes with the runner, so a callback that wants to keep it must
    // copy it. deleteLater waits for the event loop, so the runner outlives this call.
    if (m_finished) m_finished(m_report);
    deleteLater();
}
