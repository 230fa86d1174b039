#pragma once
// CUserPropertiesLoginDevice: the kinds of device the user may log on with, or the server's setting.
#include "clientcfg/pages/logindevices.h"
#include "platform/mfc/ui/checklistbox.h"
#include "users/userpropertypage.h"

class CUserPropertiesLoginDevice : public CUserPropertyPage {
public:
    // Bits of the mask, in the order of the list's entries after the first.
    static constexpr BYTE MaskUseServer = LoginDevices::kUseServer;
    static constexpr const BYTE (&KindBits)[LoginDevices::kKinds] = LoginDevices::kBits;

    CUserPropertiesLoginDevice();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user, CAccessServer* access);
    BOOL SaveUserData(CUserData* user);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    BYTE LoadedMask = 1;
    BYTE Mask = 1;
    BYTE ServerMask = 30;
    BOOL Changed = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnUseServerClicked();
    void OnKindSelected();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsConferenceUser() const;
    BYTE ListBits() const;
    void UpdateControls();
    CCheckListBox m_ctlKinds;
};
