#pragma once
// The standby pair as the telephone server publishes it: whether this server belongs to a
// master/standby set, whether it reaches its partner, whether it is the active one, and the
// partner's name.
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore::ZAdmin {

class CMStandbyStates {
public:
    CMStandbyStates() = default;
    CMStandbyStates(bool isMss, bool connectedToPeer, bool active, const QString& remoteServer)
        : m_isMss(isMss), m_connectedToPeer(connectedToPeer), m_active(active), m_remoteServer(remoteServer) {}
    bool get_IsMss() const { return m_isMss; }
    bool get_ConnectedToPeerServer() const { return m_connectedToPeer; }
    bool get_Active() const { return m_active; }
    wchar_t* get_m_sRemoteServerPTR() const { return CMObject::AllocString(m_remoteServer); }

private:
    bool m_isMss = false;
    bool m_connectedToPeer = false;
    bool m_active = false;
    QString m_remoteServer;
};

} // namespace ZConfigStore::ZAdmin
