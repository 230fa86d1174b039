#pragma once
// CClientPageProfile: the console's per-administrator options of the client pages (column
// widths, last folders) under "CurrentVersion\Options\<section>" of the application's key.
#include "platform/mfc/cstring.h"

class CClientPageProfile {
public:
    explicit CClientPageProfile(const wchar_t* section) : m_section(section) {}
    int GetInt(const wchar_t* entry, int fallback) const;
    void WriteInt(const wchar_t* entry, int value) const;
    CString GetString(const wchar_t* entry) const;
    void WriteString(const wchar_t* entry, const CString& value) const;

private:
    CString KeyPath() const;
    CString m_section;
};
