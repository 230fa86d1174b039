#pragma once
// IServerAccounts: what the account picker needs of a server's access object: the server's name
// and the directory that answers for the accounts where the server lives.
#include "platform/picker/iaccountdirectory.h"

class IServerAccounts {
public:
    virtual ~IServerAccounts() = default;
    // FALSE when out is null; else the server's name (valid while the object lives).
    virtual BOOL GetServerName(const wchar_t** out) = 0;
    // The server's accounts; null for this computer's.
    virtual IAccountDirectory* GetAccountDirectory() = 0;
};
