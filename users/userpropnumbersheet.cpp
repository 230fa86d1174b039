/*
 * Shows a user's numbers and fax numbers on two pages and writes them back in that order. It also
 * traces the number list after closing and answers help requests for the active page.
 */
#include "users/userpropnumbersheet.h"

#include "console/basepropertypage.h"
#include "store/accesscds.h"
#include "users/usereditpage.h"
#include "users/userids.h"
#include "users/userpropfaxnumberspage.h"
#include "users/userpropnumberspage.h"

CUserPropNumberSheet::CUserPropNumberSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access)
    : CUserPropSheet(captionId, parent, user, access, nullptr)
{
}

std::vector<SheetPageDef> CUserPropNumberSheet::Pages()
{
    return {UserEditPage<CUserPropNumbersPage>(IDD_USER_NUMBERS), UserEditPage<CUserPropFaxNumbersPage>(IDD_USER_FAX_NUMBERS)};
}

std::vector<UINT> CUserPropNumberSheet::WriteBackOrder()
{
    return {IDD_USER_NUMBERS, IDD_USER_FAX_NUMBERS};
}

INT_PTR CUserPropNumberSheet::DoModal()
{
    const INT_PTR result = CUserPropSheet::DoModal();
    // Runs whatever the result, so a cancelled sheet is traced too.
    if (m_pAccess && m_pUser) m_pAccess->TraceInternalNumberList(m_pUser);
    return result;
}

LRESULT CUserPropNumberSheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        // The topic is looked up by the active page's template ID; without a page or a lookup
        // function there is none.
        const CPropertyPage* page = GetActivePage();
        LPOLESTR topic = page && CBasePropertyPage::s_getHelpTopicPath
                             ? CBasePropertyPage::s_getHelpTopicPath(page->m_nIDTemplate)
                             : nullptr;
        if (topic) {
            // E_UNEXPECTED stands for a missing help handler as well as one that returns it; only
            // then does the console show the topic.
            const HRESULT hr = CBasePropertyPage::s_propertyHelp ? CBasePropertyPage::s_propertyHelp(topic) : E_UNEXPECTED;
            if (hr == E_UNEXPECTED) ShowHelpTopicInConsole(topic);
        }
    }
    return CUserPropSheet::DefWindowProc(message, wParam, lParam);
}
