#pragma once
// CUserPropAdminSheet: the user's administration settings (account, log-on, SIP, files, desk phone,
// H.323, call intrusion, mailbox). After the write-back the fax codec rule sets the codecs a fax user
// needs.
#include "users/userpropsheet.h"

class CUserPropAdminSheet : public CUserPropSheet {
public:
    CUserPropAdminSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access, CUserFolder* folder);
    // The codecs a fax user needs: fax type 1 G.711 only, fax type 2 neither.
    static void ApplyFaxCodecRule(CUserData& user);

protected:
    std::vector<SheetPageDef> Pages() override;
    std::vector<UINT> WriteBackOrder() override;
    void AfterWriteBack(UserSheetData& data) override;
};
