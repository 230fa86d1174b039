#pragma once
// Slows down password guessing: after repeated failed log-ons of one account each further try
// waits longer (1 s after the third failure, doubling up to 30 s); a success forgets the failures.
// Clock and sleep can be replaced, so that tests run at full speed.
#include <functional>
#include <QString>

namespace ZConfigStore {

class CMLogOnThrottle {
public:
    using Clock = std::function<qint64()>;          // milliseconds
    using Sleeper = std::function<void(qint64 ms)>;

    static constexpr int FreeFailures = 3;
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr qint64 MaxDelayMs = 30000;

    static void SetClock(Clock clock);     // null: the steady clock
    static void SetSleeper(Sleeper sleep); // null: QThread::msleep
    static void Reset();

    // Waits for what the account's earlier failures demand.
    static void BeforeAttempt(const QString& account);
    static void Failed(const QString& account);
    static void Succeeded(const QString& account);
    // The wait the next attempt would have (for tests).
    static qint64 PendingDelay(const QString& account);
};

} // namespace ZConfigStore
