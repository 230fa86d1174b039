/*
 * Stores a summary beside the message; without one, the message's first line serves, so
 * "Refused\nDetails" gives "Refused".
 */
#include "platform/storeclient/cmzbaseexception.h"

namespace ZConfigStore {

CMZBaseException::CMZBaseException(const QString& message, const QString& summary, const QString& typeName)
    : CMException(typeName, message), m_summary(summary.isEmpty() ? message.section(u'\n', 0, 0) : summary)
{
}

wchar_t* CMZBaseException::get_MessageSummaryPTR() const
{
    return AllocString(m_summary);
}

} // namespace ZConfigStore
