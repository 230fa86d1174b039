#pragma once
// UserListTexts: new texts for a users-list row after a change; a null member keeps the row's
// text. UpdateUserListRecord writes them into a row the store handed out.
#include "platform/mfc/cstring.h"

struct UserListRecord;

struct UserListTexts {
    const CString* name = nullptr;
    const CString* comment = nullptr;
    const CString* internalNumbers = nullptr;
    const CString* publicNumbers = nullptr;
    const CString* defaultFwd = nullptr;
    const CString* h323Alias = nullptr;
    const CString* busyFwd = nullptr;
    const CString* noAnswerFwd = nullptr;
    const CString* location = nullptr;
    const CString* sipUserId = nullptr;
    const CString* ntAccounts = nullptr;
    const CString* rightsProfile = nullptr;
    const CString* featureProfile = nullptr;
    const CString* substitutedNumbers = nullptr;
    const CString* internalFaxNumbers = nullptr;
    const CString* publicFaxNumbers = nullptr;
    const CString* faxForwarding = nullptr;
};

// Replaces the given texts of the row with heap copies; a fax type 0, 1 or 2 is taken, any other
// keeps the row's. Nothing happens to a row that is not a store row (its self field).
void UpdateUserListRecord(UserListRecord* row, const UserListTexts& texts, int faxType = -1);
