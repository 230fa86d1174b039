#pragma once
// CPBXServerCommonDialog: the common page of the server sheet: SIP authentication, the default
// SIP realm and skin, the STUN server and the default conversation recording path.
#include "server/serversettingspage.h"

class CPBXServerCommonDialog : public CServerSettingsPage {
public:
    CPBXServerCommonDialog();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Lists the server's skins in the combo; TRUE when at least one was listed.
    BOOL FillSkinList();

    // The skin shown: the stored one, or the standard skin when none is stored.
    CString m_strSkinName;
    BOOL m_bSkinsListed = FALSE;

protected:
    void LoadMembers() override;
    void StoreMembers() override;
};
