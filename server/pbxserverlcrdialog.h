#pragma once
// CPBXServerLCRDialog: a page of the server sheet (least-cost routing).
#include "server/serversettingspage.h"
#include <vector>

class CPBXServerLCRDialog : public CServerSettingsPage {
public:
    CPBXServerLCRDialog();
    ~CPBXServerLCRDialog() override;
    // The page's values and the text about the age of the rate data.
    void LoadConfig(const ServerSettingsRecord* record, const CString& lcrDataText);
    void AddEntry(const LCRRateRecord* rate);
    // A new array of the ids of the enabled rates, freed by the caller with delete[].
    void GetEnabledEntryIds(unsigned* count, int** ids) const;

private:
    struct Rate {
        int id;
        bool enabled;
    };
    CString m_dataText;
    std::vector<Rate> m_rates;
};
