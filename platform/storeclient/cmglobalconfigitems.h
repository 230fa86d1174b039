#pragma once
// Named global items (section, subsection, name -> value) and the settings kept among them.
// Reads answer the given default when the item is absent; writes are stored at once.
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmzfacade.h"

namespace ZConfigStore::ZAdmin {

class CMGlobalConfigItems : public CMZFacade {
public:
    using CMZFacade::CMZFacade;

    int ReadGlobalConfigIntItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name, int defaultValue) const;
    LONGLONG ReadGlobalConfigLongItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
                                      LONGLONG defaultValue) const;
    // Null when absent.
    wchar_t* ReadGlobalConfigStringItemPTR(const wchar_t* section, const wchar_t* subsection, const wchar_t* name) const;
    void WriteGlobalConfigItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name, int value);
    void WriteGlobalConfigItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name, LONGLONG value);
    void WriteGlobalConfigItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name, const wchar_t* value);

    // An item as stored; null when absent.
    QVariant ReadItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name) const;
    // Writes the item unless `value` is what the writer read (`asRead`, null: absent). Refused,
    // naming the item, when another connection changed it since to something else. `role`: the
    // right that changes the item.
    void WriteItemAsRead(const wchar_t* section, const wchar_t* subsection, const wchar_t* name, const QVariant& value,
                         const QVariant& asRead, int role = CMRoleServerProperties);

    int get_DefautLocationID() const;
    void set_DefautLocationID(int id);
    int get_DefaultFeatureProfileID() const;
    void set_DefaultFeatureProfileID(int id);
    int get_DefaultCallAccessProfileID() const;
    void set_DefaultCallAccessProfileID(int id);
    // The default profiles as stored (null: none), and written as WriteItemAsRead writes: refused
    // when another connection chose another default since `asRead`.
    QVariant DefaultFeatureProfileAsRead() const;
    void set_DefaultFeatureProfileID(int id, const QVariant& asRead);
    QVariant DefaultCallAccessProfileAsRead() const;
    void set_DefaultCallAccessProfileID(int id, const QVariant& asRead);
    int get_DefaultAdminProfileID() const;
    void set_DefaultAdminProfileID(int id);
    int get_ServerType() const;
    void set_ServerType(int type);
    GUID get_HQXClientID() const;
    void set_HQXClientID(const GUID& id);
    int get_MaximumNumbersOfConferenceRooms() const;
    void set_MaximumNumbersOfConferenceRooms(int count);
    wchar_t* get_PublicServerIPAddressStringPTR() const;
    void set_PublicServerIPAddressString(const wchar_t* address);
};

} // namespace ZConfigStore::ZAdmin
