/*
 * Lets the administrator pick a provider profile and four number conversions, and keeps track of
 * whether the provider still matches its profile. The boxes hold names and positions, so the
 * page's own code translates between them and the IDs in m_values. OnProviderChanged copies a
 * profile into the page and the linked SIP page; MakeCustom goes the other way and detaches the
 * settings from the profile. Both share m_customIndex, the box position of the custom entry or -1,
 * and m_applying, which keeps one from setting off the other. MakeCustom also works before the
 * window exists, and OnInitDialog then shows its result.
 */
#include "trunks/trunkgrouppropproviderselectpage.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"
#include "trunks/configurenumberreplacementsdlg.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkgroupprovidersettingspage.h"
#include "trunks/trunkids.h"

namespace {

// The conversion lists in their order, with the member each sets.
struct ConversionList {
    // The two members are counterparts: one is the trunk group's own choice, the other what a
    // provider profile prescribes for the same box.
    int comboId;
    CString TrunkGroupRecord::*member;
    CString ProviderProfileRecord::*profileMember;
};
// Loading, taking over a profile and saving loop over this table, but OnCommand names the four
// controls itself. A further list needs an entry in both places.
const ConversionList kConversions[] = {
    {IDC_TG_IN_CALLED, &TrunkGroupRecord::InBoundCalledNumberConversion, &ProviderProfileRecord::InboundCalledNumberFormat},
    {IDC_TG_IN_CALLING, &TrunkGroupRecord::InBoundCallingNumberConversion, &ProviderProfileRecord::InboundCallingNumberFormat},
    {IDC_TG_OUT_CALLED, &TrunkGroupRecord::OutBoundCalledNumberConversion, &ProviderProfileRecord::OutboundCalledNumberFormat},
    {IDC_TG_OUT_CALLING, &TrunkGroupRecord::OutBoundCallingNumberConversion, &ProviderProfileRecord::OutboundCallingNumberFormat},
};

// Without a selection the text is empty, and GetLBText is not asked for position -1.
CString SelectedText(CComboBox& combo)
{
    CString text;
    if (const int sel = combo.GetCurSel(); sel >= 0)
        combo.GetLBText(sel, text);
    return text;
}

} // namespace

CTrunkGroupPropProviderSelectPage::CTrunkGroupPropProviderSelectPage() : CRecordPage<TrunkGroupRecord>(IDD_TG_PROVIDER)
{
    using R = TrunkGroupRecord;
    // Of these fields the prefix alone is exchanged as text with a control. The carried ones are
    // set in m_values by the page's own code.
    m_table.Text(IDC_TG_MASTER_PREFIX, &R::MasterPBXPublicAccessPrefix, "MasterPBXPublicAccessPrefix", kMasterPrefixMax)
        .Carried(&R::CustomProviderSettingsEnabled, "CustomProviderSettingsEnabled")
        .Carried(&R::ProviderID, "ProviderID")
        .Carried(&R::ProviderSettingsName, "ProviderSettingsName")
        .Carried(&R::InBoundCalledNumberConversion, "InBoundCalledNumberConversion")
        .Carried(&R::InBoundCallingNumberConversion, "InBoundCallingNumberConversion")
        .Carried(&R::OutBoundCalledNumberConversion, "OutBoundCalledNumberConversion")
        .Carried(&R::OutBoundCallingNumberConversion, "OutBoundCallingNumberConversion")
        .Carried(IDC_TG_REPLACEMENTS, &R::LineOutNumberReplacements, "LineOutNumberReplacements");
    DeclareDialogButtons({IDC_TG_REPLACEMENTS});
    m_customSuffix.LoadString(IDS_CUSTOM_SUFFIX);
}

void CTrunkGroupPropProviderSelectPage::LoadFromRecord(const TrunkGroupRecord& record, CAccessCDS* access)
{
    m_access = access;
    Load(record);
}

BOOL CTrunkGroupPropProviderSelectPage::OnInitDialog()
{
    // The choice of profiles depends on PortBundleType, so the record has to be loaded by now.
    // m_profiles is a pointer to the store's list and not a copy: that list must stay alive as
    // long as the page uses it.
    if (m_access) {
        m_profiles = m_access->GetProviderProfiles(m_values.PortBundleType);
        m_numberProfiles = m_access->NumberProfiles();
    }
    CComboBox providers;
    if (providers.Attach(GetDlgItemWidget(IDC_TG_PROVIDER))) {
        // The box position of the record's profile. It is taken from AddString and not counted in
        // the loop, so the profile skipped below shifts nothing.
        int remembered = -1;
        if (m_profiles)
            for (const ProviderProfileRecord& p : *m_profiles) {
                if (m_values.PortBundleType == TRUNK_KIND_SIP_PROVIDER && p.ProviderID.CompareNoCase(kCustomDefaultsProvider) == 0)
                    continue;
                const int index = providers.AddString(p.ProviderName.GetString());
                if (p.ProviderID == m_values.ProviderID)
                    remembered = index;
            }
        m_customIndex = -1;
        if (m_values.CustomProviderSettingsEnabled) {
            // With profiles A, B and C and the record's ProviderID at B (position 1), the custom
            // entry goes to 2. Without a match it goes to the end.
            m_customIndex = remembered >= 0 ? remembered + 1 : providers.GetCount();
            providers.InsertString(m_customIndex, m_values.ProviderSettingsName.GetString());
            providers.SetCurSel(m_customIndex);
        } else {
            // An unknown ProviderID falls back to the first entry. An empty box gets no selection,
            // which saving refuses.
            providers.SetCurSel(remembered >= 0 ? remembered : (providers.GetCount() > 0 ? 0 : -1));
        }
        providers.Detach();
    }
    for (const ConversionList& list : kConversions) {
        CComboBox combo;
        if (!combo.Attach(GetDlgItemWidget(list.comboId)))
            continue;
        // The boxes list the profiles in the order of m_numberProfiles. SelectNumberProfile and
        // DoDataExchange use a box position as an index into that vector, so sorting or leaving
        // out entries here would store the wrong IDs.
        for (const NumberFormatProfileRecord& n : m_numberProfiles)
            combo.AddString(n.ProfileName.GetString());
        combo.Detach();
        SelectNumberProfile(list.comboId, m_values.*list.member);
    }
    return CRecordPage<TrunkGroupRecord>::OnInitDialog();
}

void CTrunkGroupPropProviderSelectPage::SelectNumberProfile(int comboId, const CString& profileId)
{
    CComboBox combo;
    if (!combo.Attach(GetDlgItemWidget(comboId)))
        return;
    int index = -1;
    for (size_t i = 0; i < m_numberProfiles.size(); ++i)
        if (m_numberProfiles[i].ProfileID == profileId)
            index = static_cast<int>(i);
    // An unknown profile ID shows the first entry, and saving then stores that entry's ID.
    combo.SetCurSel(index >= 0 ? index : (combo.GetCount() > 0 ? 0 : -1));
    combo.Detach();
}

const ProviderProfileRecord* CTrunkGroupPropProviderSelectPage::ProfileNamed(const CString& name) const
{
    // Names are compared exactly and the first match wins. The result points into the store's list
    // and is null when no profile has the name.
    if (m_profiles)
        for (const ProviderProfileRecord& p : *m_profiles)
            if (p.ProviderName == name)
                return &p;
    return nullptr;
}

void CTrunkGroupPropProviderSelectPage::SelectConversions(const ProviderProfileRecord& profile)
{
    for (const ConversionList& list : kConversions)
        SelectNumberProfile(list.comboId, profile.*list.profileMember);
}

void CTrunkGroupPropProviderSelectPage::OnProviderChanged()
{
    CComboBox providers;
    if (!providers.Attach(GetDlgItemWidget(IDC_TG_PROVIDER)))
        return;
    const CString chosen = SelectedText(providers);
    const ProviderProfileRecord* profile = ProfileNamed(chosen);
    // Picking the custom entry changes nothing, even if its name equals that of a profile.
    if (!profile || providers.GetCurSel() == m_customIndex) {
        providers.Detach();
        return;
    }
    m_values.ProviderID = profile->ProviderID;
    m_values.ProviderSettingsName = profile->ProviderName;
    SelectConversions(*profile);
    if (m_sip) {
        // While this is set MakeCustom returns at once. Otherwise a change reported by the SIP
        // page during the push would turn the profile just chosen into a custom one.
        m_applying = true;
        m_sip->ApplyProviderProfile(profile, m_values.ProviderSettingsName);
        m_applying = false;
    }
    // The custom entry goes; the chosen profile stays selected.
    if (m_values.CustomProviderSettingsEnabled && m_customIndex >= 0) {
        // With the flag cleared, the next change by hand can make a custom provider again.
        m_values.CustomProviderSettingsEnabled = FALSE;
        providers.DeleteString(static_cast<UINT>(m_customIndex));
        m_customIndex = -1;
        // Deleting moves the later entries up: with the custom entry at 2 and C chosen at 3, C is
        // now at 2. It is therefore looked up by name.
        providers.SetCurSel(providers.FindStringExact(-1, profile->ProviderName.GetString()));
    }
    providers.Detach();
}

void CTrunkGroupPropProviderSelectPage::EditReplacements()
{
    CConfigureNumberReplacementsDlg dialog(this);
    dialog.SetReplacements(m_values.LineOutNumberReplacements);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog's result goes straight into m_values and through no control of this page, so the
    // page has to be marked as modified here. The provider does not become custom by this.
    m_values.LineOutNumberReplacements = dialog.GetReplacements();
    SetModified(TRUE);
}

void CTrunkGroupPropProviderSelectPage::ReplaceReplacements(const std::vector<LineOutNumberReplacementRecord>& stored)
{
    // Both copies take the stored list; replacing one alone would leave them different.
    m_values.LineOutNumberReplacements = stored;
    m_loaded.LineOutNumberReplacements = stored;
}

void CTrunkGroupPropProviderSelectPage::MakeCustom()
{
    // A provider that is custom already stays as it is, so the suffix is not added twice.
    if (m_values.CustomProviderSettingsEnabled || m_applying)
        return;
    m_values.CustomProviderSettingsEnabled = TRUE;
    CString base = m_values.ProviderSettingsName;
    bool inserted = false;
    CComboBox providers;
    // With a window the name is built from the selected entry, without one from the name in the
    // record.
    if (GetSafeHwnd()) {
        if (!providers.Attach(GetDlgItemWidget(IDC_TG_PROVIDER)))
            return;
        const int sel = providers.GetCurSel();
        if (sel < 0) {
            providers.Detach();
            return;
        }
        providers.GetLBText(sel, base);
    }
    const CString name = base + L" " + m_customSuffix;
    m_values.ProviderSettingsName = name;
    if (GetSafeHwnd()) {
        // The entry goes right behind its origin: B selected at 1 puts the custom one at 2.
        // ProviderID is left alone, which lets OnInitDialog find the origin again when the record
        // is next shown.
        m_customIndex = providers.GetCurSel() + 1;
        providers.InsertString(m_customIndex, name.GetString());
        providers.SetCurSel(m_customIndex);
        providers.Detach();
        inserted = true;
    } else {
        // There is no box yet. OnInitDialog sees the flag in m_values, inserts the entry and sets
        // the index.
        m_customIndex = -1;
    }
    if ((inserted || !GetSafeHwnd()) && m_sip) {
        m_applying = true;
        // The null profile hands over just the new name; no profile settings are pushed.
        m_sip->ApplyProviderProfile(nullptr, name);
        m_applying = false;
    }
}

BOOL CTrunkGroupPropProviderSelectPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkGroupRecord>::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_TG_REPLACEMENTS)
        EditReplacements();
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return handled;
    const int id = LOWORD(wParam);
    if (id == IDC_TG_PROVIDER)
        OnProviderChanged();
    else if (id == IDC_TG_IN_CALLED || id == IDC_TG_IN_CALLING || id == IDC_TG_OUT_CALLED || id == IDC_TG_OUT_CALLING)
        MakeCustom();
    return handled;
}

void CTrunkGroupPropProviderSelectPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<TrunkGroupRecord>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!IsDialPrefix(m_values.MasterPBXPublicAccessPrefix, false))
        RefuseInput(pDX, IDC_TG_MASTER_PREFIX, IDS_MASTER_PREFIX_INVALID);
    CComboBox providers;
    if (!providers.Attach(GetDlgItemWidget(IDC_TG_PROVIDER)))
        return;
    // Text and selection are read while the box is attached, and it is detached before RefuseInput
    // can throw.
    const CString chosen = SelectedText(providers);
    const bool none = providers.GetCurSel() < 0;
    providers.Detach();
    if (none)
        RefuseInput(pDX, IDC_TG_PROVIDER, IDS_PROVIDER_MISSING);
    for (const ConversionList& list : kConversions) {
        CComboBox combo;
        if (!combo.Attach(GetDlgItemWidget(list.comboId)))
            continue;
        const int sel = combo.GetCurSel();
        combo.Detach();
        // The position becomes an index into m_numberProfiles, so it is checked against both ends
        // first; no selection is -1.
        if (sel < 0 || sel >= static_cast<int>(m_numberProfiles.size()))
            RefuseInput(pDX, list.comboId, IDS_NUMBER_FORMAT_MISSING);
        m_values.*list.member = m_numberProfiles[static_cast<size_t>(sel)].ProfileID;
    }
    const ProviderProfileRecord* profile = ProfileNamed(chosen);
    // A custom provider saves the name shown and keeps its ProviderID, the link to the profile it
    // came from.
    if (m_values.CustomProviderSettingsEnabled || !profile) {
        m_values.ProviderSettingsName = chosen;
    } else {
        m_values.ProviderID = profile->ProviderID;
        m_values.ProviderSettingsName = profile->ProviderName;
    }
}
