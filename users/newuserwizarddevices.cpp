/*
 * Lets the new user's devices be ticked and keeps those ticks apart from the "none" box. Fax type
 * 2 in the shared values overrides the choice: opening the dialog presets the values, and each
 * activation adjusts the boxes again. A click recomputes the buttons, so Next needs at least one
 * tick.
 */
#include "users/newuserwizarddevices.h"

#include "users/newuserwizard.h"
#include "users/userids.h"

#include <algorithm>

namespace {
constexpr int kDeviceBoxes[] = {IDC_NU_DEV_WINDOWS, IDC_NU_DEV_DESK, IDC_NU_DEV_SIP, IDC_NU_DEV_H323};
constexpr int kFaxTypeT38 = 2;
} // namespace

CNewUserWizardDevices::CNewUserWizardDevices(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_DEVICES, IDS_NU_DEVICES_TITLE, IDS_NU_DEVICES_SUBTITLE)
{
    m_table.Check(IDC_NU_DEV_WINDOWS, &NewUserWizardValues::WindowsBox, "WindowsBox")
        .Check(IDC_NU_DEV_DESK, &NewUserWizardValues::DeskPhoneBox, "DeskPhoneBox")
        .Check(IDC_NU_DEV_SIP, &NewUserWizardValues::SipBox, "SipBox")
        .Check(IDC_NU_DEV_H323, &NewUserWizardValues::H323Box, "H323Box")
        .Check(IDC_NU_DEV_NONE, &NewUserWizardValues::NoneBox, "NoneBox");
}

BOOL CNewUserWizardDevices::OnInitDialog()
{
    // Set in the values before the base class runs, which shows them in the boxes. Later changes
    // of the fax type are handled in OnSetActive.
    if (Values().FaxType == kFaxTypeT38) {
        NewUserWizardValues& v = Values();
        v.WindowsBox = v.DeskPhoneBox = v.NoneBox = FALSE;
        v.SipBox = v.H323Box = TRUE;
    }
    return CNewUserWizardPage::OnInitDialog();
}

BOOL CNewUserWizardDevices::OnSetActive()
{
    const bool t38 = Values().FaxType == kFaxTypeT38;
    if (t38) {
        CheckDlgButton(IDC_NU_DEV_WINDOWS, BST_UNCHECKED);
        CheckDlgButton(IDC_NU_DEV_DESK, BST_UNCHECKED);
    }
    // Set both ways, so the boxes can be used again after the user goes back and picks another fax
    // type.
    for (int id : {IDC_NU_DEV_WINDOWS, IDC_NU_DEV_DESK})
        if (CWnd* box = GetDlgItem(id))
            box->EnableWindow(!t38);
    // Last, because it derives the buttons from the boxes.
    return CNewUserWizardPage::OnSetActive();
}

int CNewUserWizardDevices::CurrentButtons()
{
    for (int id : kDeviceBoxes)
        if (IsDlgButtonChecked(id))
            return ButtonsBackNext;
    return IsDlgButtonChecked(IDC_NU_DEV_NONE) ? ButtonsBackNext : ButtonsBack;
}

BOOL CNewUserWizardDevices::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        // A device clears "none", and "none" clears the devices.
        if (id == IDC_NU_DEV_NONE && IsDlgButtonChecked(id)) {
            for (int box : kDeviceBoxes)
                CheckDlgButton(box, BST_UNCHECKED);
        } else if (std::find(std::begin(kDeviceBoxes), std::end(kDeviceBoxes), id) != std::end(kDeviceBoxes) && IsDlgButtonChecked(id)) {
            CheckDlgButton(IDC_NU_DEV_NONE, BST_UNCHECKED);
        }
        // Unticking the last box leaves nothing chosen, so Next goes off here.
        UpdateButtons();
    }
    return CNewUserWizardPage::OnCommand(wParam, lParam);
}
