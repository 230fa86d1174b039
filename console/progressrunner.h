#pragma once
// CProgressRunner: runs a CLongOperation on a worker thread and shows its progress in a window
// over the console, which keeps painting and answering meanwhile. Cancel stops the run between
// two steps, and the operation's Interrupt breaks off a step that waits on a peer. When the run
// ends, the window closes, the finished callback receives the report on the window's thread and
// the runner deletes itself.
//
//     CProgressRunner::Start(std::make_unique<CPhonebookImport>(server, rows), window,
//                            [](const CLongOperationReport& report) { ... show or keep it ... });
#include "console/longoperation.h"
#include "console/longoperationreport.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QWidget;

class CProgressRunner : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(const CLongOperationReport& report)>;

    // Returns at once; null for an operation without steps (the callback then runs with an empty report).
    static CProgressRunner* Start(std::unique_ptr<CLongOperation> operation, QWidget* parent, Finished finished);
    // The runner belongs to the parent window: when that goes before the worker ended (the console
    // closes), the runner cancels and waits for the step that runs, so nothing is left half-written.
    ~CProgressRunner() override;

    void Cancel();
    bool IsCancelling() const { return m_cancel.load(); }
    QProgressDialog* Window() const { return m_window.data(); }

private:
    CProgressRunner(std::unique_ptr<CLongOperation> operation, QWidget* parent, Finished finished);
    void Run();
    bool RunSteps();
    void Record(int index, CLongOperationReport::Outcome outcome, const QString& text);
    void ShowProgress(int index);
    void OnWorkerFinished();

    std::unique_ptr<CLongOperation> m_operation;
    const int m_stepCount;
    const CLongOperation::Commit m_commit;
    CLongOperationReport m_report; // the worker's until it ends
    Finished m_finished;
    std::atomic<bool> m_cancel{false};
    QThread* m_thread = nullptr;
    QPointer<QProgressDialog> m_window;
};
