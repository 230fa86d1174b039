#pragma once
// CRuleDeskLock: one rule editor at a time, across every console process of the account: an
// exclusive lock on a file in the runtime folder, taken at once or not at all, and given back
// when the object goes (or the process ends).
#include <QString>

class CRuleDeskLock {
public:
    CRuleDeskLock() = default;
    ~CRuleDeskLock();
    CRuleDeskLock(const CRuleDeskLock&) = delete;
    CRuleDeskLock& operator=(const CRuleDeskLock&) = delete;

    // False when another holder has the lock (or the lock file cannot be opened).
    bool Acquire();
    static QString LockFilePath();

private:
    int m_fd = -1;
};
