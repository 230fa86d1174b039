#pragma once
// Plain records of the editable phonebook as the access layer hands them out and takes them in.
#include <vector>
#include <QVariant>
#include <QVariantList>
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

// One phonebook entry. The readers allocate it zero-filled with Self set to its own address and
// heap texts (array form); the caller releases it with CAccessCDS::FreePhonebookRecord, which
// refuses a record whose Self differs. Records a caller fills for an add or a change may hold
// its own text pointers; EntryID and Self are not read there.
struct PhonebookRecord {
    int EntryID = 0;
    wchar_t* Name = nullptr;
    wchar_t* Description = nullptr;
    wchar_t* Number = nullptr;
    BOOL Hide = FALSE;
    PhonebookRecord* Self = nullptr;
    // The list read no description (NULL, which an empty text is not); with the texts, what the
    // list read of the entry, which deleting it compares with.
    BOOL DescriptionNull = FALSE;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// What an import does to the phonebook in one store transaction: every entry deleted first (when
// asked), then the updates (by EntryID), then the additions.
struct PhonebookImportRow {
    int EntryID = 0;
    CString Name;
    CString Number;
    CString Description;
    BOOL Hide = FALSE;
    // An entry read from the store: its row's columns as read, in field order (empty otherwise).
    QVariantList AsRead = {};
};

struct PhonebookImportChanges {
    BOOL DeleteAll = FALSE;
    std::vector<PhonebookImportRow> Updates;
    // Each update's entry as the import read it (its AsRead), in the same order (empty: not read).
    std::vector<QVariantList> UpdatesRead;
    std::vector<PhonebookImportRow> Additions;
};
