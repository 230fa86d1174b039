#pragma once
// CPBXServerLoginDevice: the page of the server sheet with the kinds of device users may log on
// from, one tick per kind, kept as a bit mask.
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "clientcfg/pages/logindevices.h"
#include "server/serversettingspage.h"

class CPBXServerLoginDevice : public CServerSettingsPage {
public:
    CPBXServerLoginDevice();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kItems = LoginDevices::kKinds;
    // The bit each item of the list stands for, in list order.
    static constexpr const BYTE (&kItemBits)[kItems] = LoginDevices::kBits;
    CString m_strDescription;

protected:
    void OnSelectItem();
    void OnCheckItem();
    DECLARE_MESSAGE_MAP()

private:
    CQuadrelCheckListBox m_ctlList;
    CQuadrelBuddyCheckBox m_ctlBuddy;
};
