// Who holds a SIP user ID: a look-up over every user of the server, in the store.
#include "store/accesscds.h"

using namespace ZConfigStore;

int CAccessCDS::FindSipUserIdOwner(const CString& id, int exceptUserId, CString* owner)
{
    int result = -1;
    CaptureStandard([&] {
        EnsureUserEnum();
        m_userEnum.ExecuteSipUserIdFilter(id.GetString());
        result = 0;
        for (BOOL more = m_userEnum.MoveFirst(); more; more = m_userEnum.MoveNext()) {
            const ZUsers::CMUserEntry entry = m_userEnum.GetCurrentObject();
            if (entry.get_UserID() == exceptUserId)
                continue;
            if (owner)
                *owner = StoreText(entry.get_NamePTR());
            result = 1;
            return;
        }
    });
    return result;
}
