#pragma once
// PhonebookRecord: one entry of the server's editable phonebook as the store access layer hands it
// out and takes it in; texts are heap arrays (new[]), freed by the store layer's free operation.
#include "platform/win/wintypes.h"

struct PhonebookRecord {
    int EntryID = 0;
    wchar_t* Name = nullptr;
    wchar_t* Description = nullptr;
    wchar_t* Number = nullptr;
    BOOL Hide = FALSE;
    PhonebookRecord* Self = nullptr;
};
