/*
 * Keeps the count and time of failed log-ons per account in one process-wide state and turns them
 * into a wait. The caller runs BeforeAttempt ahead of the log-on and reports the outcome with
 * Failed or Succeeded. One mutex guards the failures, the clock and the sleeper.
 */
#include "platform/storeclient/cmlogonthrottle.h"
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QThread>

namespace ZConfigStore {
namespace {

struct Failures {
    int count = 0;
    qint64 last = 0;
};

struct State {
    QMutex lock;
    QHash<QString, Failures> failures;
    CMLogOnThrottle::Clock clock;
    CMLogOnThrottle::Sleeper sleeper;
};

State& S()
{
    static State s;
    return s;
}

// Its callers hold S().lock, so a replaced clock must not call back into this class.
qint64 Now()
{
    if (S().clock)
        return S().clock();
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer.elapsed();
}

qint64 DelayFor(int failures)
{
    if (failures < CMLogOnThrottle::FreeFailures)
        return 0;
    // 3 failures give 0 steps and 1000 ms, 4 give 2000, 8 give 32000, cut to 30000. The cap of 16
    // keeps the shift in range however high the count grows.
    const int steps = std::min(failures - CMLogOnThrottle::FreeFailures, 16);
    return std::min(CMLogOnThrottle::FirstDelayMs << steps, CMLogOnThrottle::MaxDelayMs);
}

} // namespace

void CMLogOnThrottle::SetClock(Clock clock)
{
    QMutexLocker l(&S().lock);
    S().clock = std::move(clock);
}

void CMLogOnThrottle::SetSleeper(Sleeper sleep)
{
    QMutexLocker l(&S().lock);
    S().sleeper = std::move(sleep);
}

void CMLogOnThrottle::Reset()
{
    QMutexLocker l(&S().lock);
    S().failures.clear();
}

qint64 CMLogOnThrottle::PendingDelay(const QString& account)
{
    QMutexLocker l(&S().lock);
    const Failures f = S().failures.value(account);
    const qint64 due = f.last + DelayFor(f.count);
    const qint64 now = Now();
    return f.count > 0 && due > now ? due - now : 0;
}

void CMLogOnThrottle::BeforeAttempt(const QString& account)
{
    const qint64 wait = PendingDelay(account);
    if (wait <= 0)
        return;
    // The sleeper is copied under the lock and run after its release, so one waiting account does
    // not hold up the others.
    Sleeper sleeper;
    {
        QMutexLocker l(&S().lock);
        sleeper = S().sleeper;
    }
    if (sleeper)
        sleeper(wait);
    else
        QThread::msleep(static_cast<unsigned long>(wait));
}

void CMLogOnThrottle::Failed(const QString& account)
{
    QMutexLocker l(&S().lock);
    Failures& f = S().failures[account];
    ++f.count;
    f.last = Now();
}

void CMLogOnThrottle::Succeeded(const QString& account)
{
    QMutexLocker l(&S().lock);
    S().failures.remove(account);
}

} // namespace ZConfigStore
