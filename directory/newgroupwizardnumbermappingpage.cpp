/*
 * Offers the public numbers that fit the internal number from the page before and keeps the chosen
 * one for the wizard's Finish. Activation fills the combo from Choices, OnPick can add a number
 * from a selection dialog, and leaving the page turns the combo's text into m_public. An empty
 * m_public means that no public number is mapped.
 */
#include "directory/newgroupwizardnumbermappingpage.h"

#include "console/actctxguard.h"
#include "console/controls/publicnumberselectiondlg.h"
#include "console/util/siphelpers.h"
#include "directory/directoryids.h"
#include "directory/newgroupwizard.h"
#include "directory/newgroupwizardnumberpage.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"

BEGIN_MESSAGE_MAP(CNewGroupWizardNumberMappingPage, CPropertyPage)
ON_BN_CLICKED(IDC_NEW_GROUP_PICK_PUBLIC, &CNewGroupWizardNumberMappingPage::OnPick)
END_MESSAGE_MAP()

CNewGroupWizardNumberMappingPage::CNewGroupWizardNumberMappingPage(CNewGroupWizard* wizard)
    : CPropertyPage(IDD_NEW_GROUP_MAPPING, 0, IDS_NEW_GROUP_MAPPING_TITLE, IDS_NEW_GROUP_MAPPING_SUBTITLE), m_wizard(wizard)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CNewGroupWizardNumberMappingPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_combo.SubclassDlgItem(IDC_NEW_GROUP_PUBLIC, this);
    return TRUE;
}

std::vector<CString> CNewGroupWizardNumberMappingPage::Choices(const CString& internal, const std::vector<CString>& numbers, int* selected)
{
    std::vector<CString> out;
    if (selected)
        *selected = -1;
    // With internal "20" and the list SIP address, "5510", "5520", the result is the SIP address
    // and "5520" normalised, and *selected is 1. An empty internal number matches each entry,
    // because an empty ending fits any text.
    for (const CString& n : numbers) {
        if (IsSipUri(n)) {
            out.push_back(n);
        } else if (n.GetLength() >= internal.GetLength() && n.Right(internal.GetLength()).CompareNoCase(internal) == 0) {
            CString normal;
            NormalizePhoneNumber(&normal, n);
            out.push_back(normal);
            if (selected && *selected < 0)
                *selected = static_cast<int>(out.size()) - 1;
        }
    }
    return out;
}

BOOL CNewGroupWizardNumberMappingPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Read again on each activation, since the user may have gone back and changed the number. The
    // rebuild below drops an earlier selection and the items added by OnPick.
    m_shown = m_wizard->Number().m_number;
    SetDlgItemText(IDC_NEW_GROUP_SHOWN_NUMBER, m_shown.GetString());
    m_combo.ResetContent();
    m_combo.AddString(LoadText(IDS_NO_PUBLIC_NUMBER).GetString());
    int selected = -1;
    for (const CString& c : Choices(m_shown, m_wizard->RangeNumbers(), &selected))
        m_combo.AddString(c.GetString());
    // Item 0 is the "none" entry, so choice 1 is item 2. This needs a combo that keeps the order
    // of insertion.
    m_combo.SetCurSel(selected < 0 ? 0 : selected + 1);
    return result;
}

BOOL CNewGroupWizardNumberMappingPage::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    CString chosen;
    m_combo.GetWindowText(chosen);
    chosen.Trim();
    // The text decides, not the index, so a picked number is handled like a listed one; the "none"
    // entry must be compared with the same resource that filled it.
    if (!chosen.IsEmpty() && chosen != LoadText(IDS_NO_PUBLIC_NUMBER))
        NormalizePhoneNumber(&m_public, chosen);
    else
        m_public.Empty();
    return TRUE;
}

void CNewGroupWizardNumberMappingPage::OnPick()
{
    CPublicNumberSelectionDlg dialog(this);
    dialog.m_pAccess = m_wizard->Access();
    CActCtxGuard context(nullptr);
    if (dialog.DoModal() == IDOK) {
        const int index = m_combo.AddString(dialog.GetResult().GetString());
        // Selecting the item is enough: m_public is set from the combo's text when the page is
        // left.
        m_combo.SetCurSel(index);
    }
}
