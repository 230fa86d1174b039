#include "server/pbxserverlcrdialog.h"

#include "server/serverids.h"
#include <algorithm>
CPBXServerLCRDialog::CPBXServerLCRDialog() : CServerSettingsPage(IDD_SERVER_LCR)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::LCREnabled, "LCREnabled")
        .Carried(&ServerSettingsRecord::LCROwnProviderRateId, "LCROwnProviderRateId");
}
CPBXServerLCRDialog::~CPBXServerLCRDialog() = default;

void CPBXServerLCRDialog::LoadConfig(const ServerSettingsRecord* record, const CString& lcrDataText)
{
    m_dataText = lcrDataText;
    CServerSettingsPage::LoadConfig(record, nullptr);
}

void CPBXServerLCRDialog::AddEntry(const LCRRateRecord* rate)
{
    if (rate) m_rates.push_back({static_cast<int>(rate->ID), rate->Enabled != FALSE});
}

void CPBXServerLCRDialog::GetEnabledEntryIds(unsigned* count, int** ids) const
{
    if (!count || !ids) return;
    std::vector<int> enabled;
    for (const Rate& r : m_rates)
        if (r.enabled) enabled.push_back(r.id);
    *count = static_cast<unsigned>(enabled.size());
    *ids = new int[enabled.size() + 1];
    std::copy(enabled.begin(), enabled.end(), *ids);
}
