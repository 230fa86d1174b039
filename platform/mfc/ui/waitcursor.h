#pragma once
// CWaitCursor: the wait cursor for the life of the object; BeginWaitCursor/EndWaitCursor pair up.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    bool m_on = true;
};

void BeginWaitCursor();
void EndWaitCursor();
