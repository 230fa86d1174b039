// Operations of the server-access interface by store area. A failure answers its failure result
// with last error 15 and a text, never a made-up success. A check that could not run answers
// "not usable".
#include "store/accesscds.h"

using namespace ZConfigStore;

namespace {
const wchar_t* const kSetupSection = L"Setup";
const wchar_t* const kSetupSubsection = L"Update";
const wchar_t* const kFaxConfigItem = L"FaxConfig";
} // namespace

// ---- checks ----

BOOL CAccessCDS::IsFaxSetupDone()
{
    if (m_faxSetupState == 0 || m_faxSetupState == 1)
        return m_faxSetupState == 1;
    CaptureStandard([&] {
        EnsureGlobalConfigItems();
        const LONGLONG value =
            m_globalConfigItems.ReadGlobalConfigLongItem(kSetupSection, kSetupSubsection, kFaxConfigItem, -1);
        m_faxSetupState = value > 0 ? 1 : 0;
    });
    return m_faxSetupState == 1;
}

// ---- readers the library serves ----

int CAccessCDS::GetCurrentUserID()
{
    int id = -1;
    CaptureStandard([&] {
        EnsureAdminFacade();
        id = m_adminFacade.GetCurrentUserID();
    });
    return id;
}

BOOL CAccessCDS::GetLooseConnectedSiteIDs(std::vector<int>* out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const CMZIntList ids = m_adminFacade.GetLooseConnectedSiteIDs();
        out->clear();
        for (int i = 0; i < ids.get_Count(); ++i)
            out->push_back(ids.get_Item(i));
        result = TRUE;
    });
    return result;
}
