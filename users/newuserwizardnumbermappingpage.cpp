/*
 * Offers public numbers that fit the internal number and checks the one left in the combo. The
 * range numbers are read when the dialog opens; each activation filters them again through Choices
 * with the current internal number. List entries, typed text and the selection dialog's result all
 * end up as the combo's text, which CheckNext reads, stores and has the server check.
 */
#include "users/newuserwizardnumbermappingpage.h"

#include "console/controls/publicnumberselectiondlg.h"
#include "console/msgbox.h"
#include "console/util/siphelpers.h"
#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

CNewUserWizardNumberMappingPage::CNewUserWizardNumberMappingPage(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_MAPPING, IDS_NU_MAPPING_TITLE, IDS_NU_MAPPING_SUBTITLE)
{
}

BOOL CNewUserWizardNumberMappingPage::OnInitDialog()
{
    const BOOL result = CNewUserWizardPage::OnInitDialog();
    m_combo.SubclassDlgItem(IDC_NU_PUBLIC, this);
    m_noneText = LoadText(IDS_NU_NO_PUBLIC);
    if (CAccessCDS* access = m_wizard->Access())
        access->ExpandNumberRanges(&m_rangeNumbers);
    return result;
}

std::vector<CString> CNewUserWizardNumberMappingPage::Choices(const std::vector<CString>& rangeNumbers, const CString& internalNumber,
                                                               const CString& noneText, int* selected)
{
    std::vector<CString> out{noneText};
    // 0 is the place of the "none" text and so also means that no match was found yet. For
    // internal number 123, a SIP address followed by numbers ending in 5123 and 5124 gives none,
    // the address and the first number, with 2 selected.
    int first = 0;
    const QString tail = internalNumber.q();
    for (const CString& number : rangeNumbers) {
        if (IsSipUri(number)) {
            out.push_back(number);
            continue;
        }
        CString normalised;
        NormalizePhoneNumber(&normalised, number);
        // An empty internal number matches every number, so all of them are listed and the first
        // is selected.
        if (normalised.q().size() >= tail.size() && normalised.q().right(tail.size()).compare(tail, Qt::CaseInsensitive) == 0) {
            out.push_back(normalised);
            if (!first)
                first = static_cast<int>(out.size()) - 1;
        }
    }
    if (selected)
        *selected = first;
    return out;
}

BOOL CNewUserWizardNumberMappingPage::OnSetActive()
{
    // The user may have gone back and changed the number, so list and preselection are made anew.
    const CString internal = m_wizard->GetInternalNumber();
    SetDlgItemText(IDC_NU_MAPPED_INTERNAL, internal.GetString());
    int selected = 0;
    m_combo.ResetContent();
    for (const CString& text : Choices(m_rangeNumbers, internal, m_noneText, &selected))
        m_combo.AddString(text.GetString());
    m_combo.SetCurSel(selected);
    return CNewUserWizardPage::OnSetActive();
}

BOOL CNewUserWizardNumberMappingPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NU_PUBLIC_SELECT && HIWORD(wParam) == BN_CLICKED) {
        CPublicNumberSelectionDlg dialog(this);
        dialog.m_pAccess = m_wizard->Access();
        if (dialog.DoModal() == IDOK)
            m_combo.SetWindowText(dialog.GetResult().GetString());
        return TRUE;
    }
    return CNewUserWizardPage::OnCommand(wParam, lParam);
}

BOOL CNewUserWizardNumberMappingPage::CheckNext()
{
    CString number;
    // The text is read, not the index, as a number from the dialog need not be in the list.
    m_combo.GetWindowText(number);
    if (number == m_noneText)
        number.Empty();
    else
        NormalizePhoneNumber(&number, number);
    Values().PublicNumber = number;
    CAccessCDS* access = m_wizard->Access();
    if (number.IsEmpty() || !access)
        return TRUE;
    // A public number reaches one owner only: one that already has an owner is refused here,
    // before the user is created with it.
    UINT refusal = 0;
    // The trunk comes first; the owner is asked for only when the number is on one.
    if (!access->IsPublicNumberConfiguredOnTrunk(number))
        refusal = IDS_NU_NOT_ON_TRUNK;
    else if (access->PublicNumberHasOwner(number))
        refusal = IDS_NU_PUBLIC_OWNED;
    if (refusal) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_NU_INPUT_ERROR, refusal);
        m_combo.SetFocus();
        m_combo.SetEditSel(0, -1);
        return FALSE;
    }
    return TRUE;
}
