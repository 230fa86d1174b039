#pragma once
// IAccountDirectory: the accounts of a computer, as the account picker lists them and as account
// names and SID strings are converted. The local implementation reads the system's accounts; a
// server's store can answer for the accounts where the server lives.
#include "platform/mfc/cstring.h"

#include <vector>

struct AccountEntry {
    CString name;    // the account name as the system knows it
    CString domain;  // its domain, or the computer's name for a local account
    BOOL local = TRUE;
    BOOL group = FALSE;
};

class IAccountDirectory {
public:
    virtual ~IAccountDirectory() = default;
    // The computer whose accounts these are.
    virtual CString ComputerName() = 0;
    // The users (and groups when asked), at most maxCount of them.
    virtual std::vector<AccountEntry> ListAccounts(BOOL withGroups, std::size_t maxCount) = 0;
    // The account a name stands for: "name", "domain\name" or "name@domain". FALSE when none.
    virtual BOOL FindAccount(const CString& accountName, AccountEntry* entry, CString* sid) = 0;
    // The account of a SID string. FALSE when the text is no SID or no account has it.
    virtual BOOL FindSid(const CString& sid, AccountEntry* entry) = 0;
};
