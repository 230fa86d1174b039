/*
 * Fills the controls once, when the dialog opens, with what the derived page's Texts returns.
 */
#include "fax/faxdocproppage.h"

BOOL CFaxDocPropPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    for (const auto& [id, text] : Texts())
        SetDlgItemText(id, text);
    return result;
}

CString CFaxDocPropPage::NumberText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString CFaxDocPropPage::TimeText(const COleDateTime& time)
{
    // A null or invalid time leaves its control blank.
    return time.GetStatus() == COleDateTime::valid ? time.Format() : CString();
}
