#pragma once
// A codec the server can record calls with: its id (a decimal text) and its name.
#include "platform/storeclient/cmzlist.h"

namespace ZConfigStore::ZAdmin {

class CMRecordingCodec {
public:
    CMRecordingCodec() = default;
    CMRecordingCodec(const QString& id, const QString& name) : m_id(id), m_name(name) {}
    wchar_t* get_idPTR() const { return CMObject::AllocString(m_id); }
    wchar_t* get_codecnamePTR() const { return CMObject::AllocString(m_name); }

private:
    QString m_id;
    QString m_name;
};

class CMRecordingCodecList : public CMZList<CMRecordingCodec> {};

// Which kind of server a standby pair consists of.
enum CMStandbyServerType { CMStandbyServerNone = 0, CMStandbyServerMaster = 1, CMStandbyServerStandby = 2 };

} // namespace ZConfigStore::ZAdmin
