/*
 * Extends the numbers page with the user's fax forwardings. SetData copies them from the record,
 * the dialog replaces the copy on OK, and SaveToUserData writes it back together with the numbers.
 * Adding numbers and opening the dialog both require that the fax setup is done.
 */
#include "users/userpropfaxnumberspage.h"

#include "store/accesscds.h"
#include "users/configurefaxfwddlg.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUserPropFaxNumbersPage, CUserPropNumbersPage)
ON_BN_CLICKED(IDC_FAXNUMBERS_FORWARDINGS, &CUserPropFaxNumbersPage::OnConfigureForwardings)
END_MESSAGE_MAP()

CUserPropFaxNumbersPage::CUserPropFaxNumbersPage() : CUserPropNumbersPage(IDD_USER_FAX_NUMBERS, TRUE)
{
    DeclareDialogButtons({IDC_FAXNUMBERS_FORWARDINGS});
}

BOOL CUserPropFaxNumbersPage::SetData(CUserData* user, CAccessServer* access)
{
    if (!CUserPropNumbersPage::SetData(user, access))
        return FALSE;
    m_forwardings = user->FaxForwardings;
    return TRUE;
}

BOOL CUserPropFaxNumbersPage::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    CUserPropNumbersPage::SaveToUserData(user);
    const bool anyNumber = std::any_of(Numbers().begin(), Numbers().end(),
                                       [](const _InternalNumberDef& n) { return n.IsFaxNumber != 0; });
    // One fax number and an empty list save one default forwarding, which also stays in the page's
    // copy; without a fax number an empty list stays empty.
    if (anyNumber && m_forwardings.empty())
        m_forwardings.push_back(CConfigureFaxFwdDlg::DefaultForwarding());
    user->FaxForwardings = m_forwardings;
    return TRUE;
}

BOOL CUserPropFaxNumbersPage::FaxSetUp() const
{
    // A missing access object counts as not set up, which blocks adding and disables the
    // forwardings button.
    return m_pAccess && m_pAccess->IsFaxSetupDone();
}

BOOL CUserPropFaxNumbersPage::OnInitDialog()
{
    CUserPropNumbersPage::OnInitDialog();
    EnableButtons();
    return TRUE;
}

int CUserPropFaxNumbersPage::ControlOfList(const QString& field) const
{
    return field == QLatin1String("FaxForwardings") ? IDC_FAXNUMBERS_FORWARDINGS : CUserPropNumbersPage::ControlOfList(field);
}

BOOL CUserPropFaxNumbersPage::MayAdd() const
{
    return CUserPropNumbersPage::MayAdd() && FaxSetUp();
}

void CUserPropFaxNumbersPage::EnableButtons()
{
    // The base class sets its own buttons first; the forwardings button additionally needs at
    // least one number in the list.
    CUserPropNumbersPage::EnableButtons();
    EnableControl(IDC_FAXNUMBERS_FORWARDINGS, InternalList().GetItemCount() > 0 && FaxSetUp());
}

void CUserPropFaxNumbersPage::OnConfigureForwardings()
{
    CConfigureFaxFwdDlg dialog(this);
    dialog.SetForwardings(m_forwardings, Cds());
    if (dialog.DoModal() != IDOK)
        return;
    // Reached only on OK, so cancelling the dialog leaves the page's list as it was.
    m_forwardings.clear();
    dialog.GetForwardings(&m_forwardings);
    SetModified();
}
