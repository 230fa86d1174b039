/*
 * Takes the name, fax type and comment of the new user and lets Next through only when the name is
 * usable and free. A binding table ties the three controls to the wizard's shared values. Typing
 * in the name field only switches Next on or off; the real tests run in CheckNext, on the values,
 * with the server's uniqueness test last.
 */
#include "users/newuserwizardbase.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

#include <QComboBox>
#include <QRegularExpression>

namespace {
constexpr int kNameChars = 80;
constexpr int kCommentChars = 256;
constexpr int kWizardImageSize = 16;
constexpr int kFaxTypeCount = 3;
} // namespace

CNewUserWizardBase::CNewUserWizardBase(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_BASE, IDS_NU_BASE_TITLE, IDS_NU_BASE_SUBTITLE)
{
    m_table.Text(IDC_NU_NAME, &NewUserWizardValues::Name, "Name", kNameChars)
        .ComboIndex(IDC_NU_FAX_TYPE, &NewUserWizardValues::FaxType, "FaxType")
        .Text(IDC_NU_COMMENT, &NewUserWizardValues::Comment, "Comment", kCommentChars);
}

BOOL CNewUserWizardBase::OnInitDialog()
{
    m_name.SubclassDlgItem(IDC_NU_NAME, this);
    m_name.SetLimit(kNameChars, TRUE);
    m_name.SetHintText(IDS_NU_NAME_HINT, FALSE);
    m_faxType.SubclassDlgItem(IDC_NU_FAX_TYPE, this);
    CImageList images;
    images.Create(IDB_FAX_TYPES, kWizardImageSize, kFaxTypeCount, RGB(0, 255, 0));
    // Text, item data and picture all go by the type number, so the ids of the fax texts must
    // follow one another: type 2 takes IDS_NU_FAX_NONE + 2 and image 2. A type without an image
    // gets no icon.
    for (int type = 0; type < kFaxTypeCount; ++type) {
        const int item = m_faxType.AddString(LoadText(IDS_NU_FAX_NONE + type).GetString());
        m_faxType.SetItemData(item, static_cast<DWORD_PTR>(type));
        if (type < images.GetImageCount())
            m_faxType.Combo()->setItemIcon(item, images.ExtractIcon(type));
    }
    // Runs last so that the fax type's bound index finds the list already filled.
    return CNewUserWizardPage::OnInitDialog();
}

int CNewUserWizardBase::CurrentButtons()
{
    // Trimmed as in CheckNext, so a name of blanks does not offer Next.
    CString name = ControlText(IDC_NU_NAME);
    name.Trim();
    return name.IsEmpty() ? ButtonsNone : ButtonsNext;
}

BOOL CNewUserWizardBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CNewUserWizardPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_NU_NAME && HIWORD(wParam) == EN_CHANGE)
        UpdateButtons();
    return handled;
}

CString CNewUserWizardBase::SanitizeName(const CString& name)
{
    // Removal comes before the dot count, so dots uncovered by it go too: ":.x" becomes ".x", then
    // "x".
    QString text = name.q();
    text.remove(QRegularExpression(QStringLiteral("[\"*/:<>?\\\\|]")));
    int dots = 0;
    while (dots < text.size() && text[dots] == u'.')
        ++dots;
    return CString(text.mid(dots));
}

BOOL CNewUserWizardBase::CheckNext()
{
    NewUserWizardValues& v = Values();
    v.Name.Trim();
    const CMsgBox box(GetSafeHwnd());
    // The cleaned text is only tested, not stored: "..." or "?*" leaves nothing and counts as an
    // empty name.
    if (SanitizeName(v.Name).IsEmpty()) {
        box.ShowInfoFormat(IDS_NU_MISSING_CAPTION, IDS_NU_NAME_EMPTY, v.Name.GetString());
        FocusControl(IDC_NU_NAME);
        return FALSE;
    }
    if (!HasNoReservedNameChars(v.Name)) {
        box.ShowInfo(IDS_NU_INPUT_ERROR, IDS_NU_NAME_RESERVED);
        FocusControl(IDC_NU_NAME);
        return FALSE;
    }
    if (CAccessCDS* access = m_wizard->Access()) {
        CWaitCursor wait;
        if (!access->IsUserNameUnique(v.Name.GetString(), 0, 0, nullptr)) {
            CString text;
            text.FormatMessage(IDS_NU_NAME_TAKEN, v.Name.GetString());
            box.ShowInfoStr(LoadText(IDS_NU_BASE_TITLE), text);
            FocusControl(IDC_NU_NAME);
            return FALSE;
        }
    }
    return TRUE;
}
