#pragma once
// CPBXServerLCRDialog: the least-cost routing page of the server sheet: the master switch, the
// server's rates with a tick each, the selected rate's details and the administrator's own
// provider. The ticks are taken over when the page is left.
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "platform/mfc/ui/combobox.h"
#include "server/serversettingspage.h"

#include <vector>

class CPBXServerLCRDialog : public CServerSettingsPage {
public:
    CPBXServerLCRDialog();
    ~CPBXServerLCRDialog() override;
    // The page's values and the text about the age of the rate data.
    void LoadConfig(const ServerSettingsRecord* record, const CString& lcrDataText);
    void AddEntry(const LCRRateRecord* rate);
    // A new array of the ids of the enabled rates in list order, freed by the caller with delete[].
    void GetEnabledEntryIds(unsigned* count, int** ids) const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kNameChars = 199;
    static constexpr int kDialCodeChars = 29;
    struct Entry {
        int id = 0;
        CString name;
        bool enabled = false;
        bool registrationRequired = false;
        CString dialCode;
        bool mobile = false;
        bool fax = false;
        bool foreignCountries = false;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }

    CString m_strDataText;
    CString m_strDialCode;
    CString m_strRegistration;

protected:
    void OnMasterClicked();
    void OnSelectRate();
    void OnCheckRate();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyMaster();
    void ShowDetails();
    int OwnProviderId() const;

    std::vector<Entry> m_entries;
    CQuadrelCheckListBox m_ctlRates;
    CQuadrelBuddyCheckBox m_ctlBuddy;
    CComboBox m_ctlOwnProvider;
};
