/*
 * Asks for the kind of the new trunk group and then for a provider profile of that kind. The
 * wizard holds the kind, so a change is stored there first and the provider list is rebuilt from
 * it. Next is offered only while a provider is selected. The profile list is borrowed from the
 * access object, and the id and name of the chosen profile are copied out when the page is left.
 */
#include "trunks/trunkgroupwizardtypepage.h"

#include "platform/mfc/ui/combobox.h"
#include "store/accesscds.h"
#include "store/trunkrecords.h"
#include "trunks/trunkgroupwizard.h"
#include "trunks/trunkids.h"

namespace {
// These kinds are added in this order. The analogue kind is not offered, and a wizard kind missing
// here leaves entry 0 selected.
constexpr int kOfferedKinds[] = {TRUNK_KIND_ISDN, TRUNK_KIND_SIP_PROVIDER, TRUNK_KIND_ENUM, TRUNK_KIND_LINK,
                                 TRUNK_KIND_SIP_GATEWAY};
}

CTrunkGroupWizardTypePage::CTrunkGroupWizardTypePage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardPage(wizard, IDD_TGW_TYPE, IDS_TGW_TYPE_TITLE, IDS_TGW_TYPE_SUB, NextBySequence)
{
    m_customText.LoadString(IDS_CUSTOM_PROVIDER_ENTRY);
}

BOOL CTrunkGroupWizardTypePage::OnInitDialog()
{
    const BOOL result = CTrunkGroupWizardPage::OnInitDialog();
    CComboBox kinds;
    if (m_wizard->Access() && kinds.Attach(GetDlgItemWidget(IDC_TGW_KIND))) {
        int chosen = 0;
        for (int kind : kOfferedKinds) {
            const int index = kinds.AddString(GetTrunkGroupTypeName(kind).GetString());
            kinds.SetItemData(index, static_cast<DWORD_PTR>(kind));
            if (kind == m_wizard->Kind())
                chosen = index;
        }
        kinds.SetCurSel(chosen);
        kinds.Detach();
    }
    FillProviders();
    return result;
}

void CTrunkGroupWizardTypePage::FillProviders()
{
    CComboBox providers;
    if (!providers.Attach(GetDlgItemWidget(IDC_TGW_PROVIDER)))
        return;
    providers.ResetContent();
    const int kind = m_wizard->Kind();
    // SIP providers start on the custom entry, because it is added first and entry 0 is selected
    // at the end.
    m_custom = kind == TRUNK_KIND_SIP_PROVIDER ? TRUE : FALSE;
    if (m_custom)
        providers.AddString(m_customText.GetString());
    m_profiles = nullptr;
    if (CAccessCDS* access = m_wizard->Access()) {
        // Profiles are read only when none are held for this kind. The second lookup may still
        // give null, and then no profile is listed.
        if (!access->GetProviderProfiles(kind))
            access->ReadProviderProfiles();
        m_profiles = access->GetProviderProfiles(kind);
    }
    if (m_profiles)
        for (const ProviderProfileRecord& p : *m_profiles)
            if (kind != TRUNK_KIND_SIP_PROVIDER || p.ProviderID.CompareNoCase(kCustomDefaultsProvider) != 0)
                providers.AddString(p.ProviderName.GetString());
    // An empty list has no entry 0 to select, so Buttons() then offers Back alone.
    providers.SetCurSel(0);
    providers.Detach();
}

CString CTrunkGroupWizardTypePage::SelectedProvider() const
{
    CString text;
    CComboBox providers;
    if (providers.Attach(GetDlgItemWidget(IDC_TGW_PROVIDER))) {
        if (const int sel = providers.GetCurSel(); sel >= 0)
            providers.GetLBText(sel, text);
        providers.Detach();
    }
    return text;
}

DWORD CTrunkGroupWizardTypePage::Buttons()
{
    CComboBox providers;
    bool chosen = false;
    if (providers.Attach(GetDlgItemWidget(IDC_TGW_PROVIDER))) {
        chosen = providers.GetCurSel() >= 0;
        providers.Detach();
    }
    return chosen ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

BOOL CTrunkGroupWizardTypePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return result;
    if (LOWORD(wParam) == IDC_TGW_KIND) {
        CComboBox kinds;
        int kind = TRUNK_KIND_ISDN;
        if (kinds.Attach(GetDlgItemWidget(IDC_TGW_KIND))) {
            if (const int sel = kinds.GetCurSel(); sel >= 0)
                kind = static_cast<int>(kinds.GetItemData(sel));
            kinds.Detach();
        }
        // The order matters: FillProviders reads the kind from the wizard, and UpdateButtons
        // depends on the selection FillProviders makes.
        m_wizard->SetKind(kind);
        FillProviders();
        UpdateButtons();
    } else if (LOWORD(wParam) == IDC_TGW_PROVIDER) {
        m_custom = SelectedProvider().CompareNoCase(m_customText) == 0 ? TRUE : FALSE;
    }
    return result;
}

BOOL CTrunkGroupWizardTypePage::OnKillActive()
{
    if (m_profiles) {
        const CString selected = SelectedProvider();
        // The combo box holds names only, so the profile is found again by its exact name; the
        // first one wins when two share it.
        for (const ProviderProfileRecord& p : *m_profiles)
            if (p.ProviderName == selected) {
                m_providerId = p.ProviderID;
                m_providerSettingsName = p.ProviderName;
                break;
            }
    }
    return CTrunkGroupWizardPage::OnKillActive();
}
