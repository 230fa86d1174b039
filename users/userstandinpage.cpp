/*
 * Turns a bare template id into a placeholder page: the constructor finds the title by the id's
 * place in a table, and the form built later reads it back from m_psp.
 */
#include "users/userstandinpage.h"

#include "users/userids.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Template ids in the order of their title strings.
constexpr UINT kStandInTemplates[] = {
    IDD_USER_ADMIN, IDD_USER_AUTHENTICATION, IDD_USER_SIP, IDD_USER_FILES, IDD_USER_PHONE, IDD_USER_H323,
    IDD_USER_CALL_INTRUSION, IDD_USER_MAILBOX, IDD_FAX_CLIENT_GENERAL, IDD_FAX_CLIENT_SENDER,
    IDD_FAX_CLIENT_SEND_OPTIONS, IDD_FAX_CLIENT_REPORTING, IDD_FAX_CLIENT_TEXT, IDD_FAX_CLIENT_MISC, IDD_USER_NUMBERS,
    IDD_USER_FAX_NUMBERS, IDD_NAME_KEYS, IDD_LINE_KEYS, IDD_PHONE_SETTINGS, IDD_URL_KEYS, IDD_CALLER_LIST, IDD_KEYBOARD,
    IDD_CLIENT_GENERAL_ADMIN, IDD_RECORD_CALLS, IDD_SKIN, IDD_RINGING, IDD_LOGIN_DEVICE, IDD_USER_MGR_SECRETARY,
    IDD_USER_RIGHTS, IDD_USER_RELATIONS};
} // namespace

CString CUserStandInPage::TitleOf(UINT templateId)
{
    // The table position is the offset from the first title string: IDD_USER_SIP stands third, so
    // it gets IDS_PAGE_TITLE_FIRST + 2. Reordering either side alone mismatches titles.
    UINT id = IDS_PAGE_TITLE_FIRST;
    for (UINT t : kStandInTemplates) {
        if (t == templateId) return LoadText(id);
        ++id;
    }
    return CString();
}

CUserStandInPage::CUserStandInPage(UINT templateId) : CBasePropertyPage(templateId)
{
    m_psp.strTitle = TitleOf(templateId);
    // In Win32 property sheets, the title field is ignored without this flag.
    m_psp.dwFlags |= PSP_USETITLE;
}

QWidget* CUserStandInPage::LoadPageForm(QWidget* parent, QString*)
{
    auto* form = new QWidget(parent);
    auto* layout = new QVBoxLayout(form);
    auto* note = new QLabel(LoadText(IDS_PAGE_NOT_YET).q(), form);
    note->setWordWrap(true);
    layout->addWidget(note);
    // Takes the spare height, keeping the note at the top.
    layout->addStretch();
    form->setWindowTitle(m_psp.strTitle.q());
    return form;
}
