#pragma once
// Base of the facades: a proxy bound to one connection.
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore {

class CMZFacadeData : public CMObjectImpl {
public:
    CMZFacadeData(const char* typeName, std::weak_ptr<CMSession> s) : type(typeName), session(std::move(s)) {}
    bool Valid() const override;
    QString TypeName() const override { return QString::fromLatin1(type); }
    const char* type;
    std::weak_ptr<CMSession> session;
};

class CMZFacade : public CMObject {
public:
    CMZFacade() = default;
    explicit CMZFacade(std::shared_ptr<CMZFacadeData> data) : CMObject(std::move(data)) {}

protected:
    // The connection behind the proxy; throws when the proxy is empty or stale.
    std::shared_ptr<CMSession> SessionOrThrow() const;
};

} // namespace ZConfigStore
