/*
 * Collects a phonebook entry on a wizard page and turns it into a record. Each edit of the name or
 * number decides anew whether Finish is available; OnWizardFinish then tidies, validates and
 * checks the fields, and keeps the page open when one fails. Once the wizard has finished,
 * AllocPhonebookEntryBuffers copies the members into the caller's record. The members carry the
 * data between these steps, with UpdateData moving it to and from the controls.
 */
#include "console/controls/newphonebookentrydialog.h"

#include "console/controls/controlsids.h"
#include "console/util/stringhelpers.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/propertysheet.h"

#include <cwchar>

namespace {
constexpr int kNameChars = 50;
constexpr int kNumberChars = 50;
constexpr int kDescriptionChars = 256;

// A zeroed heap array of size characters.
wchar_t* zeroedBuffer(std::size_t size)
{
    auto* buffer = new wchar_t[size];
    std::wmemset(buffer, 0, size);
    return buffer;
}

// Frees what the pointer holds first, so it must be null or come from new[]; the new array has to
// be freed with delete[] as well.
void giveBuffer(wchar_t** target, std::size_t size)
{
    delete[] *target;
    *target = zeroedBuffer(size);
}

// Copies text into *target, replacing the heap array (new[]) when it is too short, as the store
// layer's records expect.
wchar_t* assignText(wchar_t** target, const wchar_t* text)
{
    if (!target || !text)
        return target ? *target : nullptr;
    const std::size_t length = std::wcslen(text);
    // No capacity is stored, so the present text's length stands for it: a zeroed buffer counts as
    // 0 and is replaced by one of 5 characters for "Anna", while a later "Bob" fits in place.
    if (!*target || std::wcslen(*target) < length) {
        delete[] *target;
        *target = zeroedBuffer(length + 1);
    }
    std::wmemcpy(*target, text, length + 1);
    return *target;
}
} // namespace

BEGIN_MESSAGE_MAP(CNewPhonebookEntryDialog, CPropertyPage)
ON_EN_CHANGE(IDC_PHONEBOOK_NAME, &CNewPhonebookEntryDialog::OnChangeNameOrNumber)
ON_EN_CHANGE(IDC_PHONEBOOK_NUMBER, &CNewPhonebookEntryDialog::OnChangeNameOrNumber)
END_MESSAGE_MAP()

CNewPhonebookEntryDialog::CNewPhonebookEntryDialog()
    : CPropertyPage(IDD_NEW_PHONEBOOK_ENTRY, 0, IDS_PHONEBOOK_HEADER_TITLE, IDS_PHONEBOOK_HEADER_SUBTITLE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CNewPhonebookEntryDialog::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PHONEBOOK_NUMBER, m_editNumber);
    DDX_Control(pDX, IDC_PHONEBOOK_NAME, m_editName);
    DDX_Control(pDX, IDC_PHONEBOOK_DESCRIPTION, m_editDescription);
    DDX_Text(pDX, IDC_PHONEBOOK_NAME, m_strName);
    DDX_Text(pDX, IDC_PHONEBOOK_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_PHONEBOOK_DESCRIPTION, m_strDescription);
    DDX_Check(pDX, IDC_PHONEBOOK_VISIBLE, m_bVisible);
}

void CNewPhonebookEntryDialog::SetButtons(DWORD flags)
{
    // Posted rather than sent, so the sheet handles it after the current handler has returned.
    if (CPropertySheet* sheet = GetSheet())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

BOOL CNewPhonebookEntryDialog::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the edits; the limits and hints
    // below need that.
    CPropertyPage::OnInitDialog();
    m_editName.SetLimit(kNameChars, FALSE);
    m_editName.SetHintText(IDS_PHONEBOOK_NAME_HINT, TRUE);
    m_editNumber.SetLimit(kNumberChars, FALSE);
    m_editNumber.SetHintText(IDS_PHONEBOOK_NUMBER_HINT, TRUE);
    m_editDescription.SetLimitText(kDescriptionChars);
    if (CPropertySheet* sheet = GetSheet()) {
        CString finish;
        finish.LoadString(IDS_PHONEBOOK_FINISH);
        // Sent, not posted: the text is a local string that must live until the sheet has read it.
        sheet->SendMessage(PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(finish.GetString()));
    }
    return TRUE;
}

BOOL CNewPhonebookEntryDialog::OnSetActive()
{
    SetButtons(PSWIZB_DISABLEDFINISH);
    UpdateData(FALSE);
    return CPropertyPage::OnSetActive();
}

BOOL CNewPhonebookEntryDialog::OnKillActive()
{
    UpdateData(TRUE);
    return CPropertyPage::OnKillActive();
}

void CNewPhonebookEntryDialog::OnChangeNameOrNumber()
{
    UpdateData(TRUE);
    CString name;
    CString number;
    m_editName.GetText(&name);
    m_editNumber.GetText(&number);
    SetButtons(!name.IsEmpty() && !number.IsEmpty() ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
}

// Checks the form only, so an empty name passes; "#5" passes too, while "##5", "+5" and "5th" do
// not.
BOOL CNewPhonebookEntryDialog::IsAcceptableName(const CString& name)
{
    if (name.IsEmpty())
        return TRUE;
    const wchar_t first = name[0];
    if (first == L'+' || (first >= L'0' && first <= L'9'))
        return FALSE;
    // The length test comes first so that index 1 is not read in a one-character name.
    if (name.GetLength() >= 2 && first == L'#' && name[1] == L'#')
        return FALSE;
    return name.Find(L'"') < 0 ? TRUE : FALSE;
}

BOOL CNewPhonebookEntryDialog::OnWizardFinish()
{
    UpdateData(TRUE);
    NormalizeSpacesAndComma(m_strName);
    NormalizeSpacesAndComma(m_strNumber);
    // The tidied text goes back to the controls so that Validate judges the same text the members
    // hold.
    UpdateData(FALSE);
    // The fields' limits hold on Finish as well, not only when a field is left.
    if (!m_editName.Validate(TRUE)) {
        m_editName.SetFocus();
        return FALSE;
    }
    if (!m_editNumber.Validate(TRUE)) {
        m_editNumber.SetFocus();
        return FALSE;
    }
    if (!IsAcceptableName(m_strName)) {
        CString caption;
        GetWindowText(caption);
        CString text;
        text.LoadString(IDS_PHONEBOOK_NAME_REFUSED);
        MessageBoxW(GetSafeHwnd(), text.GetString(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
        m_editName.SetFocus();
        m_editName.SetSel(0, -1);
        return FALSE;
    }
    return CPropertyPage::OnWizardFinish();
}

void CNewPhonebookEntryDialog::AllocPhonebookEntryBuffers(PhonebookRecord* record) const
{
    if (!record)
        return;
    giveBuffer(&record->Name, kNameChars + 1);
    giveBuffer(&record->Number, kNumberChars + 1);
    giveBuffer(&record->Description, kDescriptionChars + 1);
    CString number = m_strNumber;
    // Only the scheme is put in lower case: "SIP:Bob" becomes "sip" plus ":Bob".
    if (number.q().startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        number = L"sip" + number.Mid(3);
    assignText(&record->Name, m_strName.GetString());
    assignText(&record->Number, number.GetString());
    assignText(&record->Description, m_strDescription.GetString());
    // The record stores the opposite of the check box.
    record->Hide = m_bVisible ? FALSE : TRUE;
}
