/*
 * Drives entry dialogs from a field table that the derived class fills in its constructor.
 * DoDataExchange moves text between the controls and the members the table points to, and OnOK
 * then checks digits field by field and the range last, stopping at the first refusal. The
 * pointed-to members must live as long as the dialog.
 */
#include "trunks/numberentrydialog.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"

#include <algorithm>

CNumberEntryDialog::CNumberEntryDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

bool CNumberEntryDialog::TrimDigits(CString& text)
{
    text = CString(text.q().trimmed());
    // Both iterators must come from one string, hence the local copy. Only 0 to 9 pass, so a plus
    // sign or a digit of another script is refused.
    const QString t = text.q();
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

UINT CNumberEntryDialog::RangeMessage(const CString& start, const CString& end, UINT lengthMessage, UINT orderMessage)
{
    // "100" to "99" gives the length message, "200" to "100" the order message, and an empty end
    // is accepted with any start.
    const QString s = start.q().trimmed();
    const QString e = end.q().trimmed();
    if (s.size() != e.size())
        return e.isEmpty() ? 0 : lengthMessage;
    // Texts of one length compare as their numbers do.
    return s.isEmpty() || s.compare(e) <= 0 ? 0 : orderMessage;
}

void CNumberEntryDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (const Field& f : m_fields)
        DDX_Text(pDX, f.id, *f.member);
}

BOOL CNumberEntryDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateOk();
    // A limit of 0 leaves the control's own limit in force.
    for (const Field& f : m_fields)
        if (CWnd* edit = GetDlgItem(f.id); edit && f.limit > 0)
            edit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(f.limit));
    return TRUE;
}

const CNumberEntryDialog::Field* CNumberEntryDialog::FieldOf(int id) const
{
    for (const Field& f : m_fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

void CNumberEntryDialog::UpdateOk()
{
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok || m_okFields.empty())
        return;
    bool any = false;
    // Reads the controls, not the members, which are not updated while the user types.
    for (int id : m_okFields) {
        CString text;
        GetDlgItemText(id, text);
        any = any || !text.q().trimmed().isEmpty();
    }
    ok->EnableWindow(any ? TRUE : FALSE);
}

BOOL CNumberEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE && std::find(m_okFields.begin(), m_okFields.end(), static_cast<int>(LOWORD(wParam))) != m_okFields.end())
        UpdateOk();
    return CDialog::OnCommand(wParam, lParam);
}

void CNumberEntryDialog::Refuse(int id, UINT textId)
{
    CMsgBox(GetSafeHwnd()).ShowError(IDS_TRUNK_INPUT_CAPTION, textId);
    if (CWnd* edit = GetDlgItem(id)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CNumberEntryDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    for (const Field& f : m_fields)
        if (f.digits && !TrimDigits(*f.member)) {
            Refuse(f.id, IDS_DIGITS_ONLY);
            return;
        }
    // Both IDs must belong to entries of m_fields, as the pointers found are used directly.
    if (m_startId && m_endId) {
        const Field* start = FieldOf(m_startId);
        const Field* end = FieldOf(m_endId);
        if (const UINT message = RangeMessage(*start->member, *end->member, m_lengthMessage, m_orderMessage)) {
            Refuse(m_startId, message);
            return;
        }
    }
    // Not the base OnOK: it would read the untrimmed texts again.
    EndDialog(IDOK);
}
