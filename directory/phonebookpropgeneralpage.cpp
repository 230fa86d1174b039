/*
 * Ties the entry's fields to the page's controls and checks them on saving. The table built in the
 * constructor serves the base class's exchange, which DoDataExchange runs first; the values are
 * then trimmed, checked and the number normalized. A failed check goes through Refuse and ends the
 * exchange there.
 */
#include "directory/phonebookpropgeneralpage.h"

#include "console/controls/newphonebookentrydialog.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"

CPhonebookPropGeneralPage::CPhonebookPropGeneralPage(BOOL canWrite)
    : CRecordPage<PhonebookEntryValues>(IDD_PHONEBOOK_GENERAL), m_canWrite(canWrite)
{
    m_table.Text(IDC_PHONEBOOK_ENTRY_NAME, &PhonebookEntryValues::Name, "Name", NameLimit)
        .Text(IDC_PHONEBOOK_ENTRY_NUMBER, &PhonebookEntryValues::Number, "Number", NumberLimit)
        .Text(IDC_PHONEBOOK_ENTRY_DESCRIPTION, &PhonebookEntryValues::Description, "Description", DescriptionLimit)
        .Check(IDC_PHONEBOOK_ENTRY_VISIBLE, &PhonebookEntryValues::Visible, "Visible");
}

BOOL CPhonebookPropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<PhonebookEntryValues>::OnInitDialog();
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    return result;
}

CString CPhonebookPropGeneralPage::NormalizedNumber(const CString& number)
{
    QString n = number.q();
    // Only the three letters are replaced and the colon stays: "SIP:Bob" becomes "sip:Bob", while
    // "SIP" without a colon is left as it is.
    if (n.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        n.replace(0, 3, QLatin1String("sip"));
    return CString(n);
}

void CPhonebookPropGeneralPage::Refuse(CDataExchange* pDX, int controlId, UINT textId)
{
    CString title;
    GetWindowText(title);
    MessageBox(LoadText(textId).GetString(), title.GetString(), MB_OK | MB_ICONINFORMATION);
    pDX->PrepareEditCtrl(controlId);
    if (CWnd* control = GetDlgItem(controlId)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
    // In MFC, Fail throws, so it has to come last here, and the caller's later checks do not run.
    pDX->Fail();
}

void CPhonebookPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<PhonebookEntryValues>::DoDataExchange(pDX);
    // Filling the controls ends here; the checks are for saving only.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Trimmed before the checks, so a name or number of blanks counts as empty.
    m_values.Description.Trim();
    m_values.Name.Trim();
    m_values.Number.Trim();
    // The checks in the order the administrator meets them.
    if (m_values.Name.IsEmpty())
        Refuse(pDX, IDC_PHONEBOOK_ENTRY_NAME, IDS_PHONEBOOK_NAME_EMPTY);
    if (!CNewPhonebookEntryDialog::IsAcceptableName(m_values.Name))
        Refuse(pDX, IDC_PHONEBOOK_ENTRY_NAME, IDS_PHONEBOOK_NAME_INVALID);
    if (m_values.Number.IsEmpty())
        Refuse(pDX, IDC_PHONEBOOK_ENTRY_NUMBER, IDS_PHONEBOOK_NUMBER_EMPTY);
    m_values.Number = NormalizedNumber(m_values.Number);
}
