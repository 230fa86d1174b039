/*
 * Edits a location's name, description, default mark and call limit through a binding table over
 * LocationValues. The base class moves the values between controls and record; the page adds the
 * locked default box, the limit field that follows its check box, and the check for a name, which
 * runs on each save.
 */
#include "directory/locationpropgeneralpage.h"

#include "console/consoleids.h"
#include "console/msgbox.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"

#include <climits>

CLocationPropGeneralPage::CLocationPropGeneralPage(BOOL canWrite)
    : CRecordPage<LocationValues>(IDD_LOCATION_GENERAL), m_canWrite(canWrite)
{
    m_table.Text(IDC_LOCATION_NAME, &LocationValues::Name, "Name", NameLimit)
        .Text(IDC_LOCATION_DESCRIPTION, &LocationValues::Description, "Description", DescriptionLimit)
        .Check(IDC_LOCATION_DEFAULT, &LocationValues::IsDefault, "IsDefault")
        .Check(IDC_LOCATION_LIMIT_ON, &LocationValues::LimitOn, "LimitOn")
        .Number(IDC_LOCATION_LIMIT, &LocationValues::Limit, "Limit", 0, INT_MAX);
}

BOOL CLocationPropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<LocationValues>::OnInitDialog();
    // OK sits on the sheet, the page's parent window, so it is looked up there.
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    // Depends on what the location was, so a location that was not the default can be ticked and
    // unticked freely.
    if (CWnd* check = GetDlgItem(IDC_LOCATION_DEFAULT))
        check->EnableWindow(!m_values.WasDefault);
    // Comes after the base class has filled the check box it reads.
    EnableLimit();
    return result;
}

void CLocationPropGeneralPage::EnableLimit()
{
    const BOOL on = IsDlgButtonChecked(IDC_LOCATION_LIMIT_ON) == BST_CHECKED;
    for (int id : {IDC_LOCATION_LIMIT_LABEL, IDC_LOCATION_LIMIT})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

BOOL CLocationPropGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_LOCATION_LIMIT_ON && HIWORD(wParam) == BN_CLICKED)
        EnableLimit();
    return CRecordPage<LocationValues>::OnCommand(wParam, lParam);
}

void CLocationPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<LocationValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // A name of three blanks becomes empty here and is refused as well.
    m_values.Name.Trim();
    // A location needs a name, on its page as in its wizard.
    if (m_values.Name.IsEmpty()) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_INPUT_ERROR, IDS_LOCATION_NAME_EMPTY);
        // Must come before Fail, which leaves the method by an exception and puts the focus on the
        // prepared control.
        pDX->PrepareEditCtrl(IDC_LOCATION_NAME);
        pDX->Fail();
    }
}
