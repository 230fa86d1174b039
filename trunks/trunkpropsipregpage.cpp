/*
 * Edits the registration account of a trunk and shows its provider's name. The page keeps a
 * pointer to the sheet's record, and reads the provider name and the password state from it again
 * on activation and after a save.
 */
#include "trunks/trunkpropsipregpage.h"

#include "platform/mfc/ui/edit.h"
#include "store/accesscds.h"
#include "trunks/trunkids.h"

CTrunkPropSIPRegPage::CTrunkPropSIPRegPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_SIP_REGISTRATION)
{
    // The store never hands the password back: the member holds only what is typed.
    m_table.Text(IDC_SIPREG_USER_ID, &TrunkRecord::SIPUserID, "SIPUserID")
        .Text(IDC_SIPREG_USER_NAME, &TrunkRecord::SIPUserName, "SIPUserName")
        .Text(IDC_SIPREG_PASSWORD, &TrunkRecord::SIPPassword, "SIPPassword");
}

// The pointer is kept, so the record must outlive the page's use of it. With null nothing is
// loaded, and the other methods skip what needs the record.
void CTrunkPropSIPRegPage::LoadFromRecord(const TrunkRecord* record, CAccessCDS* access)
{
    m_record = record;
    m_access = access;
    if (!record)
        return;
    TrunkRecord shown = *record;
    // Blanked in a copy, because the record itself is const and shared with the sheet.
    shown.SIPPassword.Empty();
    Load(shown);
}

BOOL CTrunkPropSIPRegPage::OnInitDialog()
{
    const BOOL result = CRecordPage<TrunkRecord>::OnInitDialog();
    if (auto* password = static_cast<CEdit*>(GetDlgItem(IDC_SIPREG_PASSWORD)); password && m_access && m_record)
        password->SetCueBanner(m_access->SecretStateText(m_record->SIPPasswordSet).GetString());
    if (m_record)
        SetDlgItemText(IDC_SIPREG_PROVIDER, m_record->ProviderSettingsName.GetString());
    return result;
}

BOOL CTrunkPropSIPRegPage::OnSetActive()
{
    // The trunk's general page may have given the group another provider.
    if (!m_firstActivation && m_record)
        SetDlgItemText(IDC_SIPREG_PROVIDER, m_record->ProviderSettingsName.GetString());
    // OnInitDialog has already written the name for the first activation; later ones write it
    // again.
    m_firstActivation = false;
    return CRecordPage<TrunkRecord>::OnSetActive();
}

void CTrunkPropSIPRegPage::OnSheetSaved()
{
    CRecordPage<TrunkRecord>::OnSheetSaved();
    const bool handed = ForgetHandedSecret(&TrunkRecord::SIPPassword, IDC_SIPREG_PASSWORD);
    // The record's own flag may still date from before the save, so a password just handed over
    // counts as set too.
    if (auto* password = static_cast<CEdit*>(GetDlgItem(IDC_SIPREG_PASSWORD)); password && m_access && m_record)
        password->SetCueBanner(m_access->SecretStateText(handed || m_record->SIPPasswordSet).GetString());
}
