/*
 * Shows and collects a rights profile's name, description and default mark through a table that
 * ties each control to a field of the values. On the way back from the dialog the name is trimmed,
 * and an empty one is refused.
 */
#include "directory/rightsprofilepropertiesgeneral.h"

#include "directory/directoryids.h"
#include "directory/pagerefusal.h"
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
    // OK belongs to the sheet, the page's parent, so it is reached from here and not through the
    // page's own controls.
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    // The default can be given here but not taken away: a profile that already is the default
    // keeps its mark, and IsNewDefault stays false.
    if (CWnd* box = GetDlgItem(IDC_PROFILE_DEFAULT))
        box->EnableWindow(!m_values.WasDefault);
    return result;
}

void CRightsProfilePropertiesGeneral::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<RightsProfileGeneralValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Trimmed before the test, so that a name of blanks alone counts as empty.
    m_values.Name.Trim();
    // The wizard does not take a profile without a name; neither does the page.
    if (m_values.Name.IsEmpty())
        RefusePageInput(this, pDX, IDC_RIGHTS_PROFILE_NAME, IDS_INPUT_ERROR, IDS_PROFILE_NAME_EMPTY);
}

int CRightsProfilePropertiesGeneral::ControlOfList(const QString& field) const
{
    return field == QLatin1String("CallAccessProfileID") ? IDC_PROFILE_DEFAULT : 0;
}
