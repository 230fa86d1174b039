#pragma once
// Plain records of the editable phonebook as the access layer hands them out and takes them in.
#include "platform/win/wintypes.h"

// One phonebook entry. The readers allocate it zero-filled with Self set to its own address and
// heap texts (array form); the caller releases it with CAccessCDS::FreePhonebookRecord, which
// refuses a record whose Self differs. Records a caller fills for an add or a change may hold
// its own text pointers; EntryID and Self are not read there.
struct PhonebookRecord {
    int EntryID;
    wchar_t* Name;
    wchar_t* Description;
    wchar_t* Number;
    BOOL Hide;
    PhonebookRecord* Self;
};
