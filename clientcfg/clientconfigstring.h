#pragma once
// One text of the client configuration record: UTF-16 code units, serialised with one zero unit.
#include "platform/mfc/cstring.h"

class CClientConfigString {
public:
    CClientConfigString() = default;
    CClientConfigString(const CClientConfigString&) = default;
    CClientConfigString& operator=(const CClientConfigString&) = default;

    // Stores a copy (null stores the empty text); a text stops at its first zero unit, as it is
    // stored. Returns the serialised byte length 2n + 2.
    int Set(const wchar_t* text);
    int Set(const CString& text);
    const wchar_t* GetString() const { return m_text.GetString(); }
    const CString& Get() const { return m_text; }
    BOOL IsEmpty() const { return m_text.IsEmpty(); }
    int ByteLength() const { return 2 * m_text.GetLength() + 2; }

    friend bool operator==(const CClientConfigString& a, const CClientConfigString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CClientConfigString& a, const CClientConfigString& b) { return !(a == b); }

private:
    CString m_text;
};
