#pragma once
// CLocalAccountDirectory: this computer's accounts through the name service switch, so that local,
// LDAP and SSSD users alike are found. A user's SID string is S-1-22-1-uid, a group's S-1-22-2-gid.
#include "platform/picker/iaccountdirectory.h"

class CLocalAccountDirectory : public IAccountDirectory {
public:
    CString ComputerName() override;
    std::vector<AccountEntry> ListAccounts(BOOL withGroups, std::size_t maxCount) override;
    BOOL FindAccount(const CString& accountName, AccountEntry* entry, CString* sid) override;
    BOOL FindSid(const CString& sid, AccountEntry* entry) override;

    // The process-wide instance.
    static CLocalAccountDirectory* Instance();
    // The SID strings of a uid or gid, and back; FALSE for any other text.
    static CString UserSid(unsigned int uid);
    static CString GroupSid(unsigned int gid);
    static BOOL ParseSid(const CString& sid, BOOL* group, unsigned int* id);

private:
    AccountEntry EntryFor(const QString& systemName, BOOL group);
};
