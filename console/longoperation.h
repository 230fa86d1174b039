#pragma once
// CLongOperation: work that takes long (a bulk import, uploads, downloads, a large delete), cut
// into steps. CProgressRunner runs it on a worker thread while the window stays live: Open, the
// steps and Close run on that worker, which is why the operation opens its own store connection
// in Open (a QtSql connection belongs to the thread that opened it). The runner wraps the steps
// in the operation's transactions as it declares: one per step, or one for the whole run.
#include <QString>

class CLongOperation {
public:
    enum class Commit {
        PerStep,      // each step is written on its own; a cancel keeps the steps done so far
        AllOrNothing, // one transaction: a refusal or a cancel writes nothing
    };
    struct StepResult {
        bool done = true;
        QString text; // why a step was refused, or a note on what it did
        static StepResult Done(const QString& note = {}) { return {true, note}; }
        static StepResult Refused(const QString& why) { return {false, why}; }
    };

    virtual ~CLongOperation() = default;

    // Asked on the window's thread before the run.
    virtual QString Title() const = 0;
    virtual int StepCount() const = 0;
    virtual Commit CommitMode() const { return Commit::PerStep; }
    // Asked on the window's thread, also while the steps run: it reads only what the steps leave
    // alone (the input of the run, not what a step produces).
    virtual QString StepName(int index) const = 0;

    // Asked on the worker thread. Open makes what the steps need (its own store connection);
    // false with a reason runs no step. Close runs after the last step, also after a failed Open.
    virtual bool Open(QString* error) { (void)error; return true; }
    virtual void Close() {}
    // The store transaction around a step (or the whole run); false from Begin or Commit refuses
    // what it covers, with the reason in *error.
    virtual bool Begin(QString* error) { (void)error; return true; }
    virtual bool CommitWork(QString* error) { (void)error; return true; }
    virtual void Rollback() {}
    virtual StepResult RunStep(int index) = 0;

    // Asked on the window's thread when the run is cancelled (also when its window goes), while a
    // step may be running: a step that waits on a peer breaks its wait off. It may only set what
    // the worker reads thread-safely (an atomic flag).
    virtual void Interrupt() {}
};
