/*
 * Carries a feature profile's editable values between its record and a dialog page, and refuses
 * input that does not fit. Of builds the values to show, and To puts name, description and limit
 * back; the default flags stay in the values, where IsNewDefault reads them. On saving,
 * DoDataExchange checks the name, then the limit's text, then the limit against the users the
 * profile already has. The limit's controls follow their check box, both at start and on each
 * click.
 */
#include "directory/featuresprofilepropgeneralpage.h"

#include "directory/directoryids.h"
#include "directory/pagerefusal.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"

FeatureProfileGeneralValues FeatureProfileGeneralValues::Of(const FeatureProfileRecord& record, int defaultProfileId)
{
    FeatureProfileGeneralValues v;
    v.ProfileID = record.FeatureProfileID;
    v.DisplayName = record.DisplayName;
    v.Description = record.Description;
    v.LimitEnabled = record.HasLimit() ? TRUE : FALSE;
    if (record.HasLimit())
        v.MaxUsersText.Format(L"%d", record.MaxUsers);
    // The test for a positive key keeps an unsaved profile with key 0 from matching a default id
    // of 0, which would otherwise show it as the default.
    v.IsDefault = v.WasDefault = record.FeatureProfileID > 0 && record.FeatureProfileID == defaultProfileId;
    return v;
}

void FeatureProfileGeneralValues::To(FeatureProfileRecord* record) const
{
    record->DisplayName = DisplayName;
    record->Description = Description;
    CString text = MaxUsersText;
    text.Trim();
    // With the limit enabled, " 25 " is stored as 25; a blank text, or a cleared box with 25 still
    // typed, stores NoLimit.
    record->MaxUsers = LimitEnabled && !text.IsEmpty() ? text.q().toInt() : FeatureProfileRecord::NoLimit;
}

BEGIN_MESSAGE_MAP(CFeaturesProfilePropGeneralPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_MAX_USERS_ENABLED, &CFeaturesProfilePropGeneralPage::OnMaxUsersEnabled)
END_MESSAGE_MAP()

CFeaturesProfilePropGeneralPage::CFeaturesProfilePropGeneralPage(CAccessCDS* access, BOOL canWrite)
    : CRecordPage<FeatureProfileGeneralValues>(IDD_FEATURE_PROFILE_GENERAL), m_access(access), m_canWrite(canWrite)
{
    m_table.Text(IDC_PROFILE_NAME, &FeatureProfileGeneralValues::DisplayName, "DisplayName")
        .Text(IDC_PROFILE_DESCRIPTION, &FeatureProfileGeneralValues::Description, "Description")
        .Check(IDC_PROFILE_DEFAULT, &FeatureProfileGeneralValues::IsDefault, "IsDefault")
        .Check(IDC_MAX_USERS_ENABLED, &FeatureProfileGeneralValues::LimitEnabled, "LimitEnabled")
        .Text(IDC_MAX_USERS, &FeatureProfileGeneralValues::MaxUsersText, "MaxUsersText", MaxUsersChars);
}

BOOL CFeaturesProfilePropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<FeatureProfileGeneralValues>::OnInitDialog();
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    // The default profile stays the default until another one takes its place.
    if (CWnd* box = GetDlgItem(IDC_PROFILE_DEFAULT))
        box->EnableWindow(!m_values.WasDefault);
    // Reads the check box in the window, so it has to come after the base initialisation.
    UpdateMaxUsersState();
    return result;
}

void CFeaturesProfilePropGeneralPage::OnMaxUsersEnabled()
{
    SetModified(TRUE);
    UpdateMaxUsersState();
}

void CFeaturesProfilePropGeneralPage::UpdateMaxUsersState()
{
    const CWnd* box = GetDlgItem(IDC_MAX_USERS_ENABLED);
    // A missing check box counts as unchecked, which leaves the label and the edit disabled.
    const BOOL enabled = box && IsDlgButtonChecked(IDC_MAX_USERS_ENABLED) == BST_CHECKED;
    for (int id : {IDC_MAX_USERS_LABEL, IDC_MAX_USERS})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enabled);
}

UINT CFeaturesProfilePropGeneralPage::MaxUsersRefusal(const CString& text)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return IDS_MAX_USERS_EMPTY;
    // Each character must be an ASCII digit, so "12" passes while "-5", "+5" and "1 0" are
    // refused. Zero passes this test.
    for (QChar c : t.q())
        if (c < u'0' || c > u'9')
            return IDS_MAX_USERS_NOT_A_NUMBER;
    return 0;
}

void CFeaturesProfilePropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<FeatureProfileGeneralValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    m_values.DisplayName.Trim();
    // The wizard does not take a profile without a name; neither does the page.
    if (m_values.DisplayName.IsEmpty())
        RefusePageInput(this, pDX, IDC_PROFILE_NAME, IDS_INPUT_ERROR, IDS_PROFILE_NAME_EMPTY);
    // With the limit off, leftover text in the disabled edit is neither checked nor able to block
    // the save.
    if (!m_values.LimitEnabled)
        return;
    if (const UINT refusal = MaxUsersRefusal(m_values.MaxUsersText))
        RefusePageInput(this, pDX, IDC_MAX_USERS, IDS_INPUT_ERROR, refusal);
    // Without store access or a stored profile there is no user count to compare with, so the text
    // checks alone decide.
    if (!m_access || m_values.ProfileID <= 0)
        return;
    const std::vector<int> ids{m_values.ProfileID};
    std::vector<int> counts;
    CString limit = m_values.MaxUsersText;
    limit.Trim();
    // With 10 users a limit of 9 is refused and 10 is accepted. If the count cannot be read, the
    // limit passes unchecked rather than blocking the page.
    if (m_access->GetFeatureProfileUserCounts(&ids, &counts) && counts.size() == 1 && limit.q().toInt() < counts[0])
        RefusePageInput(this, pDX, IDC_MAX_USERS, IDS_APP_TITLE, IDS_MAX_USERS_BELOW_COUNT);
}

int CFeaturesProfilePropGeneralPage::ControlOfList(const QString& field) const
{
    // Ties the server's default setting to the check box that shows it; 0 means that no control
    // here belongs to the field.
    return field == QLatin1String("FeatureProfileID") ? IDC_PROFILE_DEFAULT : 0;
}
