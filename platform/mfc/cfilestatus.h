#pragma once
// CFileStatus: what CFile::GetStatus reports about a file.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ctime.h"

struct CFileStatus {
    enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20 };
    CTime m_ctime;        // status change (or creation, where the file system keeps it)
    CTime m_mtime;        // last write
    CTime m_atime;        // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = normal;
    CString m_szFullName; // absolute path
};
