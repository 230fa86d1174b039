#include "directory/rightsprofilepropertiesgeneral.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"

CRightsProfilePropertiesGeneral::CRightsProfilePropertiesGeneral(BOOL canWrite)
    : CRecordPage<RightsProfileGeneralValues>(IDD_RIGHTS_PROFILE_GENERAL), m_canWrite(canWrite)
{
    m_table.Text(IDC_RIGHTS_PROFILE_NAME, &RightsProfileGeneralValues::Name, "Name", RightsProfileNameChars)
        .Text(IDC_RIGHTS_PROFILE_DESCRIPTION, &RightsProfileGeneralValues::Description, "Description", DescriptionChars)
        .Check(IDC_PROFILE_DEFAULT, &RightsProfileGeneralValues::IsDefault, "IsDefault");
}

BOOL CRightsProfilePropertiesGeneral::OnInitDialog()
{
    const BOOL result = CRecordPage<RightsProfileGeneralValues>::OnInitDialog();
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    if (CWnd* box = GetDlgItem(IDC_PROFILE_DEFAULT))
        box->EnableWindow(!m_values.WasDefault);
    return result;
}

void CRightsProfilePropertiesGeneral::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<RightsProfileGeneralValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    m_values.Name.Trim();
    // The wizard does not take a profile without a name; neither does the page.
    if (m_values.Name.IsEmpty()) {
        MessageBox(LoadText(IDS_PROFILE_NAME_EMPTY).GetString(), LoadText(IDS_INPUT_ERROR).GetString(), MB_OK | MB_ICONERROR);
        pDX->PrepareEditCtrl(IDC_RIGHTS_PROFILE_NAME);
        pDX->Fail();
    }
}
