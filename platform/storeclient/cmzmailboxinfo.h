#pragma once
// What the mailbox look-up found: the mailbox's display name and its ID.
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore::ZAdmin {

class CMZMailBoxInfo {
public:
    CMZMailBoxInfo() = default;
    wchar_t* get_DisplayNamePTR() const { return CMObject::AllocString(m_displayName); }
    wchar_t* get_MailBoxIDPTR() const { return CMObject::AllocString(m_mailboxId); }

    // Library side.
    void Set(const QString& displayName, const QString& mailboxId)
    {
        m_displayName = displayName;
        m_mailboxId = mailboxId;
    }

private:
    QString m_displayName;
    QString m_mailboxId;
};

} // namespace ZConfigStore::ZAdmin
