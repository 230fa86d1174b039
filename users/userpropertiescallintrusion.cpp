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

CUserPropertiesCallIntrusion::CUserPropertiesCallIntrusion() : CUserPropertyPage(IDD_USER_CALL_INTRUSION)
{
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
    m_strNumbers = CString(numbers.join(QStringLiteral("; ")));
    return TRUE;
}

QStringList CUserPropertiesCallIntrusion::SplitNumbers(const CString& text)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList numbers;
    for (QString part : text.q().split(separators)) {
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
    user->IntrusionNumbers.clear();
    // The numbers as they were checked, without the blanks typed inside them.
    for (const QString& number : SplitNumbers(m_strNumbers)) {
        _IntrusionNumberDef entry;
        entry.UserID = user->UserID;
        entry.InternalNumberID = -1;
        entry.InternalNumber = CString(number);
        user->IntrusionNumbers.push_back(entry);
    }
    return TRUE;
}

void CUserPropertiesCallIntrusion::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INTRUSION_NUMBERS, m_strNumbers);
}

BOOL CUserPropertiesCallIntrusion::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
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
    UpdateData(TRUE);
    CString trimmed = m_strNumbers;
    trimmed.Trim(L" ");
    m_strNumbers = trimmed.IsEmpty() ? number : m_strNumbers + L"; " + number;
    UpdateData(FALSE);
    SetModified(TRUE);
}

BOOL CUserPropertiesCallIntrusion::OnKillActive()
{
    if (!CUserPropertyPage::OnKillActive())
        return FALSE;
    CAccessCDS* cds = Cds();
    if (!cds)
        return TRUE;
    // A number the check could not find (or could not look up) is refused.
    for (const QString& number : SplitNumbers(m_strNumbers)) {
        if (cds->FindInternalNumberID(CString(number)) == 0) {
            SheetBox().ShowErrorFormat(IDS_APP_TITLE, IDS_INTRUSION_NOT_INTERNAL, CString(number).GetString());
            FocusControl(IDC_INTRUSION_NUMBERS);
            return FALSE;
        }
    }
    return TRUE;
}
