#pragma once
// CTrunkGroupProviderSettingsPage: the SIP settings of a trunk group's provider as one page shows
// them for its kind: all of them for SIP providers, STUN, realm and DTMF for ENUM, DTMF and the
// re-registration interval for SIP gateways. Ports and the interval are typed as text; a number
// that is not valid where no check applies is saved as its default. On a SIP provider's page any
// change made by the administrator turns the provider into a custom one on the select page.
#include "console/recordpage.h"
#include "store/serveradminrecords.h"
#include "store/trunkrecords.h"

class CTrunkGroupPropProviderSelectPage;

struct ProviderSettingsValues {
    CString ProviderSettingsName;
    int SIPSTUNEnable = 0;
    CString SIPSTUNServerName;
    CString SIPSTUNServerPort;
    CString SIPProxyName;
    CString SIPProxyPort;
    CString SIPRealm;
    int DTMFMode = 0;
    int SIPRegistrarEnable = 0;
    CString SIPRegistrarName;
    CString SIPRegistrarPort;
    CString SIPRegistrarInterval;
};

class CTrunkGroupProviderSettingsPage : public CRecordPage<ProviderSettingsValues> {
public:
    void LoadFromRecord(const TrunkGroupRecord& record);
    // False when a check refused the input.
    bool SaveToRecord(TrunkGroupRecord& record);
    // The select page this page reports its changes to (SIP providers).
    void LinkSelectPage(CTrunkGroupPropProviderSelectPage* select) { m_select = select; }
    // A chosen profile's settings (none: only the name) into the page.
    void ApplyProviderProfile(const ProviderProfileRecord* profile, const CString& name);
    BOOL OnInitDialog() override;
    void OnSheetSaved() override;

protected:
    enum Parts { Stun = 1, Realm = 2, ProxyAndRegistrar = 4, Interval = 8 };
    CTrunkGroupProviderSettingsPage(UINT templateId, int parts);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateEnableStates();
    bool Has(int part) const { return (m_parts & part) != 0; }

    int m_parts;
    CTrunkGroupPropProviderSelectPage* m_select = nullptr;
    bool m_initializing = true;
    // A provider profile was chosen since the load or the last stored Apply.
    bool m_profileChosen = false;
};
