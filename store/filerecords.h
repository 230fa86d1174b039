#pragma once
// The plain record through which pages and dialogs see one file of the server's file store.
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <QVariant>
#include <QVariantList>

// One server file. Plain value owned by the caller; InitFileRecord prepares one for an upload.
struct FileRecord {
    GUID FileID{};
    CString Name;
    CString Description;
    int Scope = 0;                 // the store's file scope; uploads use 64 and 128
    CString Category;              // category key, for example "Skins"
    int Reserved = 0;
    CString Culture;
    int UserID = 0;                // owning user; 0 for a server file
    CString UserName;
    BOOL Private = FALSE;
    BOOL SystemFile = FALSE;
    BOOL Hidden = FALSE;
    int FileSize = 0;
    COleDateTime LastModificationLocal;
    COleDateTime LastModificationUTC;
    CString LocalPath;             // a file on this computer: upload source or download copy
    // The file's row as the list read it (CMZEntry::Values): its attributes are written against it.
    QVariantList AsRead;
    qint64 Version = 0;   // the record's version read with AsRead; its removal states it
};

// The question put to CAccessCDS::GetFileList.
struct FileListFilter {
    CString NamePattern;           // "%" matches everything; empty: every name
    CString Category;              // category key; empty: every category
    int UserID = 0;                // 0: server files, else that user's own files
};
