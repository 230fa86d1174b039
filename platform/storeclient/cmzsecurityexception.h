#pragma once
// The log-on was refused, or the administrator lacks the right for a write.
#include "platform/storeclient/cmzbaseexception.h"

namespace ZConfigStore {

class CMZSecurityException : public CMZBaseException {
public:
    explicit CMZSecurityException(const QString& message)
        : CMZBaseException(message, message, QStringLiteral("ZSecurityException")) {}
};

} // namespace ZConfigStore
