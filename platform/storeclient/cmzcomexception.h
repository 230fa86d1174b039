#pragma once
// A failure of a local component the store would use (none exists on this platform).
#include "platform/storeclient/cmzbaseexception.h"

namespace ZConfigStore {

class CMZCOMException : public CMZBaseException {
public:
    explicit CMZCOMException(const QString& message, HRESULT hr = E_FAIL)
        : CMZBaseException(message, message, QStringLiteral("ZCOMException")), m_hr(hr) {}
    HRESULT get_ErrorCode() const { return m_hr; }
    bool IsRefusal() const override { return false; }

private:
    HRESULT m_hr;
};

} // namespace ZConfigStore
