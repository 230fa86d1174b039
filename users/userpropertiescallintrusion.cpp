/*
 * Shows a user's intrusion numbers as one editable text and turns that text back into records.
 * SetData joins the stored numbers, OnPick can append one more, OnKillActive looks the numbers up
 * and SaveToUserData rebuilds the user's list. The check and the save both parse with
 * SplitNumbers, so they agree on what counts as a number. A picker has to be set before
 * OnInitDialog runs, or the pick button stays disabled.
 */
#include "users/userpropertiescallintrusion.h"

#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/button.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QGuiApplication>
#include <QRegularExpression>

BEGIN_MESSAGE_MAP(CUserPropertiesCallIntrusion, CUserPropertyPage)
ON_BN_CLICKED(IDC_INTRUSION_PICK, &CUserPropertiesCallIntrusion::OnPick)
END_MESSAGE_MAP()

CUserPropertiesCallIntrusion::CUserPropertiesCallIntrusion() : CRecordPage(IDD_USER_CALL_INTRUSION)
{
    m_table.Text(IDC_INTRUSION_NUMBERS, &UserIntrusionValues::IntrusionNumbers, "IntrusionNumbers");
    DeclareDialogButtons({IDC_INTRUSION_PICK});
}

BOOL CUserPropertiesCallIntrusion::SetData(CUserData* user, CAccessServer* access)
{
    if (!user)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    QStringList numbers;
    for (const _IntrusionNumberDef& n : user->IntrusionNumbers)
        numbers << n.InternalNumber.q();
    // Joined with a separator that SplitNumbers accepts, so stored numbers 11 and 12 show as "11;
    // 12" and split back into the same two.
    Load({CString(numbers.join(QStringLiteral("; ")))});
    return TRUE;
}

QStringList CUserPropertiesCallIntrusion::SplitNumbers(const CString& text)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList numbers;
    for (QString part : text.q().split(separators)) {
        // Blanks inside a number go too: "1 23, ;45" gives "123" and "45".
        part.remove(u' ');
        if (!part.isEmpty())
            numbers << part;
    }
    // A text of separators alone is one number, which no internal number matches.
    if (numbers.isEmpty() && !text.q().trimmed().isEmpty())
        numbers << text.q().trimmed();
    return numbers;
}

BOOL CUserPropertiesCallIntrusion::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    // Comparing the split lists ignores separators and blanks, so "11,12" equals "11; 12". Order
    // counts: "12; 11" is a change and rebuilds the list.
    const UserIntrusionValues& values = m_values;
    // Numbers nobody changed stay as stored.
    if (SplitNumbers(values.IntrusionNumbers) == SplitNumbers(m_loaded.IntrusionNumbers))
        return TRUE;
    user->IntrusionNumbers.clear();
    // The numbers as they were checked, without the blanks typed inside them.
    for (const QString& number : SplitNumbers(values.IntrusionNumbers)) {
        _IntrusionNumberDef entry;
        entry.UserID = user->UserID;
        // The ID is not looked up here; the entry carries -1 and the number's text.
        entry.InternalNumberID = -1;
        entry.InternalNumber = CString(number);
        user->IntrusionNumbers.push_back(entry);
    }
    return TRUE;
}

BOOL CUserPropertiesCallIntrusion::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    if (auto* button = static_cast<CButton*>(GetDlgItem(IDC_INTRUSION_PICK)))
        button->SetIcon(LoadResourceIcon(IDI_PICK_NUMBER));
    EnableControl(IDC_INTRUSION_PICK, m_picker ? TRUE : FALSE);
    return TRUE;
}

void CUserPropertiesCallIntrusion::OnPick()
{
    if (!m_picker || !m_pUser || !m_pUser->AccessServer)
        return;
    const BOOL wide = QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier) ? TRUE : FALSE;
    CString number;
    if (!m_picker(this, m_pUser, wide, &number))
        return;
    // Takes in what was typed before the pick; otherwise the UpdateData(FALSE) below would
    // overwrite it with the older text.
    UpdateData(TRUE);
    CString& numbers = m_values.IntrusionNumbers;
    // The trimmed copy only decides whether the text is blank: picking 12 turns "11" into "11;
    // 12", but replaces a text of blanks.
    CString trimmed = numbers;
    trimmed.Trim(L" ");
    numbers = trimmed.IsEmpty() ? number : numbers + L"; " + number;
    UpdateData(FALSE);
    SetModified(TRUE);
}

BOOL CUserPropertiesCallIntrusion::OnKillActive()
{
    if (!CRecordPage::OnKillActive())
        return FALSE;
    CAccessCDS* cds = Cds();
    // Without a store to ask, the page may be left unchecked.
    if (!cds)
        return TRUE;
    // A number the check could not find (or could not look up) is refused.
    for (const QString& number : SplitNumbers(m_values.IntrusionNumbers)) {
        if (cds->FindInternalNumberID(CString(number)) == 0) {
            SheetBox().ShowErrorFormat(IDS_APP_TITLE, IDS_INTRUSION_NOT_INTERNAL, CString(number).GetString());
            FocusControl(IDC_INTRUSION_NUMBERS);
            return FALSE;
        }
    }
    return TRUE;
}
