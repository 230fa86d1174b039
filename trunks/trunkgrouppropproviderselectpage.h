#pragma once
// CTrunkGroupPropProviderSelectPage: the provider profile of a trunk group, its four number
// conversions and the master PBX's public access prefix. Choosing a profile takes its conversions
// (and, for a SIP provider, pushes its settings into the SIP page); changing a conversion or a SIP
// setting by hand turns the provider into a custom one, listed once after the profile it came from.
#include "console/recordpage.h"
#include "store/serveradminrecords.h"
#include "store/trunkrecords.h"

#include <list>
#include <vector>

class CAccessCDS;
class CTrunkGroupProviderSettingsPage;

class CTrunkGroupPropProviderSelectPage : public CRecordPage<TrunkGroupRecord> {
public:
    CTrunkGroupPropProviderSelectPage();
    void LoadFromRecord(const TrunkGroupRecord& record, CAccessCDS* access);
    bool SaveToRecord(TrunkGroupRecord& record) { return Save(record); }
    void LinkSipPage(CTrunkGroupProviderSettingsPage* sip) { m_sip = sip; }
    // The current selection becomes a custom provider (once).
    void MakeCustom();
    // The line-out number replacements in their dialog; taken back on OK.
    void EditReplacements();
    // The replacements as stored after a save (their keys, no deleted ones): nothing counts as changed.
    void ReplaceReplacements(const std::vector<LineOutNumberReplacementRecord>& stored);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnProviderChanged();
    const ProviderProfileRecord* ProfileNamed(const CString& name) const;
    void SelectConversions(const ProviderProfileRecord& profile);
    void SelectNumberProfile(int comboId, const CString& profileId);

    CAccessCDS* m_access = nullptr;
    CTrunkGroupProviderSettingsPage* m_sip = nullptr;
    const std::list<ProviderProfileRecord>* m_profiles = nullptr;
    std::vector<NumberFormatProfileRecord> m_numberProfiles;
    int m_customIndex = -1;
    CString m_customSuffix;
    // A chosen profile is being pushed into the SIP page: its changes are the profile's.
    bool m_applying = false;
};
