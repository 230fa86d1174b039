/*
 * Edits the fax client's refresh time with a slider that counts in steps of StepMs. SetData
 * divides the stored milliseconds into steps, WriteFields multiplies them back, and a scroll
 * updates both the member and the label.
 */
#include "users/userpropertiesfaxclientgeneral.h"

#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesFaxClientGeneral, CUserFaxClientPage)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CUserPropertiesFaxClientGeneral::CUserPropertiesFaxClientGeneral() : CUserFaxClientPage(IDD_FAX_CLIENT_GENERAL) {}

BOOL CUserPropertiesFaxClientGeneral::SetData(CUserData* user, CAccessServer* access)
{
    CUserFaxClientPage::SetData(user, access);
    // Integer division keeps whole steps only: 90000 gives 3, and so does 100000, which would be
    // written back as 90000.
    if (m_bHasSettings)
        m_nRefresh = m_settings.RefreshTime / StepMs;
    return TRUE;
}

void CUserPropertiesFaxClientGeneral::WriteFields(FaxClientSettingsRecord& settings) const
{
    settings.RefreshTime = m_nRefresh * StepMs;
}

void CUserPropertiesFaxClientGeneral::DoDataExchange(CDataExchange* pDX)
{
    CUserFaxClientPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAXCLIENT_REFRESH, m_ctlRefresh);
    DDX_Slider(pDX, IDC_FAXCLIENT_REFRESH, m_nRefresh);
}

BOOL CUserPropertiesFaxClientGeneral::OnInitDialog()
{
    CUserFaxClientPage::OnInitDialog();
    m_ctlRefresh.SetRange(1, 20);
    // Transfers the value again now that the range is 1 to 20, so the label below is read from the
    // right position.
    UpdateData(FALSE);
    ShowLabel();
    m_shown = true;
    return TRUE;
}

void CUserPropertiesFaxClientGeneral::ShowLabel()
{
    CString text;
    text.Format(L"%d", m_ctlRefresh.GetPos() * 30);
    SetDlgItemText(IDC_FAXCLIENT_REFRESH_LABEL, text.GetString());
}

void CUserPropertiesFaxClientGeneral::OnHScroll(UINT, UINT, CWnd*)
{
    UpdateData(TRUE);
    ShowLabel();
    if (m_shown)
        SetModified(TRUE);
}

std::vector<FaxFieldControl> CUserPropertiesFaxClientGeneral::FieldControls() const
{
    return {{"RefreshTime", IDC_FAXCLIENT_REFRESH}};
}
