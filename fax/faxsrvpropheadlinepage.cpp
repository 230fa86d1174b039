/*
 * Lets the user edit the fax header template, insert placeholders into it and pick its font. The
 * template text passes between its control and the held record through the binding table, while
 * the font values have no control of their own and reach the record through the font picker. An
 * insertion reads the control into the record, splices the text there and writes it back.
 */
#include "fax/faxsrvpropheadlinepage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

#include <algorithm>

namespace {
const wchar_t* const kPlaceholders[] = {L"<CurDate>",   L"<CurTime>",         L"<To.Name>",  L"<To.Fax>", L"<From.Name>",
                                        L"<From.Fax>",  L"<From.StationId>",  L"<CurPage>",  L"<Pages>",  L"<Tab>"};
} // namespace

CFaxSrvPropHeadlinePage::CFaxSrvPropHeadlinePage() : CFaxSettingsPage(IDD_FAX_HEADLINE)
{
    using R = FaxServerSettingsRecord;
    m_table.Text(IDC_FAX_HEADER_TEMPLATE, &R::FaxHeader, "FaxHeader")
        .Carried(&R::FaxHeaderFontFace, "FaxHeaderFontFace")
        .Carried(&R::FaxHeaderFontSize, "FaxHeaderFontSize")
        .Carried(&R::FaxHeaderFontWeight, "FaxHeaderFontWeight")
        .Carried(&R::FaxHeaderFontItalic, "FaxHeaderFontItalic")
        .Carried(&R::FaxHeaderFontUnderline, "FaxHeaderFontUnderline");
    DeclareDialogButtons({IDC_FAX_HEADER_FONT});
}

CString CFaxSrvPropHeadlinePage::Placeholder(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kPlaceholders)) ? CString(kPlaceholders[index]) : CString();
}

BOOL CFaxSrvPropHeadlinePage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    // FALSE means record to control: index 0 is shown so that a placeholder is already chosen when
    // the page opens.
    CDataExchange dx(this, FALSE);
    int first = 0;
    DDX_CBIndex(&dx, IDC_FAX_PLACEHOLDERS, first);
    Enable(IDC_FAX_PLACEHOLDERS, true);
    Enable(IDC_FAX_INSERT, true);
    Enable(IDC_FAX_HEADER_FONT, true);
    return result;
}

void CFaxSrvPropHeadlinePage::InsertPlaceholder()
{
    // The typed text must reach the record first, because the splice works on the record and the
    // refill overwrites the control. If validation fails, nothing is inserted.
    if (!UpdateData(TRUE))
        return;
    int index = 0;
    CDataExchange dx(this, TRUE);
    DDX_CBIndex(&dx, IDC_FAX_PLACEHOLDERS, index);
    int start = 0, end = 0;
    m_template.GetSel(start, end);
    // With no item chosen the index is negative, and the first placeholder, <CurDate>, is used.
    const CString placeholder = Placeholder(index < 0 ? 0 : index);
    const QString text = m_values.FaxHeader.q();
    // Both ends are kept inside the text. With 10 characters and a selection of 4 to 20, from is 4
    // and to is 10, so the tail is empty.
    const int from = std::clamp(start, 0, static_cast<int>(text.size()));
    const int to = std::clamp(end, from, static_cast<int>(text.size()));
    m_values.FaxHeader = CString(text.left(from) + placeholder.q() + text.mid(to));
    UpdateData(FALSE);
    SetModified(TRUE);
    m_template.SetFocus();
    // Comes after the refill, since setting an edit control's text drops its selection.
    m_template.SetSel(from, from + placeholder.GetLength());
}

BOOL CFaxSrvPropHeadlinePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CFaxSettingsPage::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && CanWrite()) {
        if (LOWORD(wParam) == IDC_FAX_INSERT)
            InsertPlaceholder();
        else if (LOWORD(wParam) == IDC_FAX_HEADER_FONT)
            PickFont(m_values.FaxHeaderFontFace, m_values.FaxHeaderFontSize, m_values.FaxHeaderFontWeight,
                     m_values.FaxHeaderFontItalic, m_values.FaxHeaderFontUnderline);
    }
    return result;
}

void CFaxSrvPropHeadlinePage::DoDataExchange(CDataExchange* pDX)
{
    SetDlgItemText(IDC_FAX_HEADER_FONT_TEXT, FontText(m_values.FaxHeaderFontFace, m_values.FaxHeaderFontSize));
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_HEADER_TEMPLATE, m_template);
}
