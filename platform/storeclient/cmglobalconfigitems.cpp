/*
 * Keeps named settings as text in global_config_items and converts them to numbers, a GUID or
 * strings on the way out. Reads go through Read and writes through Write, which checks the role,
 * then stores and logs the change in one transaction scope. WriteItemAsRead puts a comparison with
 * the stored value in front of Write, so that a setting changed elsewhere in the meantime is not
 * overwritten unnoticed. The named getters and setters mainly fix the key, the default and the
 * role.
 */
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <climits>

namespace ZConfigStore::ZAdmin {
namespace {

// Where the named settings live among the items.
const wchar_t* const Server = L"Server";
const wchar_t* const Defaults = L"Defaults";
const wchar_t* const Config = L"Config";

// Answers nullopt both for a missing row and for a row whose value is NULL, so callers cannot tell
// the two apart. No role is asked for here, only in Write.
std::optional<QString> Read(const std::shared_ptr<CMSession>& s, const wchar_t* section, const wchar_t* subsection, const wchar_t* name)
{
    QSqlQuery q = s->Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ? AND \"Name\" = ?"),
                          {CMObject::FromWide(section), CMObject::FromWide(subsection), CMObject::FromWide(name)});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toString();
}

// Keeps absent (a null variant) apart from stored text, which the comparison in WriteItemAsRead
// needs.
QVariant Text(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// role: the right that changes the item (the server's settings unless said otherwise).
void Write(const std::shared_ptr<CMSession>& s, const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
           const QVariant& value, int role = CMRoleServerProperties)
{
    // Both refusals come before the scope, so a refused write neither stores nor logs anything.
    s->RequireRole(role);
    if (CMObject::FromWide(section) == CMSession::StoreItemSection)
        throw CMZSecurityException(QStringLiteral("The store's own items (its key's check value) are not changed by an administrator."));
    CMTransactionScope scope(s);
    const auto before = Read(s, section, subsection, name);
    // One statement covers a new and an existing item, and rests on the three key columns being
    // unique together. A null value does not delete the row: it stores NULL, which Read reports as
    // absent. Numbers are stored as text, 5 as "5".
    s->Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (\"Section\", \"Subsection\", \"Name\") DO UPDATE SET \"Value\" = excluded.\"Value\""),
            {CMObject::FromWide(section), CMObject::FromWide(subsection), CMObject::FromWide(name),
             value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toString())});
    CMZChangeLog::AppendItem(*s, CMObject::FromWide(section), CMObject::FromWide(subsection), CMObject::FromWide(name),
                             before ? QVariant(*before) : QVariant(), value);
    scope.Complete();
}

} // namespace

// Spaces around the number are allowed; an absent item, empty text or other text gives the
// default. So does a number beyond int: " 25 " reads as 25, but "3000000000" gives defaultValue,
// while ReadGlobalConfigLongItem returns it.
int CMGlobalConfigItems::ReadGlobalConfigIntItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
                                                 int defaultValue) const
{
    const auto v = Read(SessionOrThrow(), section, subsection, name);
    bool ok = false;
    const int n = v ? v->trimmed().toInt(&ok) : 0;
    return ok ? n : defaultValue;
}

LONGLONG CMGlobalConfigItems::ReadGlobalConfigLongItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
                                                       LONGLONG defaultValue) const
{
    const auto v = Read(SessionOrThrow(), section, subsection, name);
    bool ok = false;
    const qlonglong n = v ? v->trimmed().toLongLong(&ok) : 0;
    return ok ? n : defaultValue;
}

// A string handed out is allocated for the caller, who releases it with ReleaseString as
// get_HQXClientID does.
wchar_t* CMGlobalConfigItems::ReadGlobalConfigStringItemPTR(const wchar_t* section, const wchar_t* subsection,
                                                            const wchar_t* name) const
{
    const auto v = Read(SessionOrThrow(), section, subsection, name);
    return v ? AllocString(*v) : nullptr;
}

void CMGlobalConfigItems::WriteGlobalConfigItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name, int value)
{
    Write(SessionOrThrow(), section, subsection, name, value);
}

void CMGlobalConfigItems::WriteGlobalConfigItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
                                                LONGLONG value)
{
    Write(SessionOrThrow(), section, subsection, name, static_cast<qlonglong>(value));
}

void CMGlobalConfigItems::WriteGlobalConfigItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
                                                const wchar_t* value)
{
    Write(SessionOrThrow(), section, subsection, name, value ? QVariant(FromWide(value)) : QVariant());
}

QVariant CMGlobalConfigItems::ReadItem(const wchar_t* section, const wchar_t* subsection, const wchar_t* name) const
{
    return Text(Read(SessionOrThrow(), section, subsection, name));
}

void CMGlobalConfigItems::WriteItemAsRead(const wchar_t* section, const wchar_t* subsection, const wchar_t* name,
                                          const QVariant& value, const QVariant& asRead, int role)
{
    // Null matches only null; otherwise the texts are compared, so the number 5 equals a stored
    // "5".
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
    };
    // A writer who changed nothing writes nothing, and so leaves a change made by another
    // connection in place.
    if (same(value, asRead))
        return;
    auto s = SessionOrThrow();
    // Opened before the read, so comparison and write share one scope. With "3" read and 5 to
    // write, a stored "3" or "5" lets the write through and a stored "7" is refused.
    CMTransactionScope scope(s);
    const QVariant stored = Text(Read(s, section, subsection, name));
    // Unchanged since read, or changed to what this write puts there: nothing is undone.
    if (!same(stored, asRead) && !same(stored, value))
        throw CMZSqlMapper::ChangedSinceRead(s, CMZChangeLog::KindOfItem(FromWide(section)),
                                             CMZChangeLog::ItemOfSetting(FromWide(section), FromWide(subsection), FromWide(name)),
                                             FromWide(name));
    Write(s, section, subsection, name, value, role);
    scope.Complete();
}

int CMGlobalConfigItems::get_DefautLocationID() const { return ReadGlobalConfigIntItem(Server, Defaults, L"LocationID", 0); }
// The default location belongs to the locations, which have a change right of their own.
void CMGlobalConfigItems::set_DefautLocationID(int id)
{
    // Write is called directly, because WriteGlobalConfigItem would ask for CMRoleServerProperties
    // instead.
    Write(SessionOrThrow(), Server, Defaults, L"LocationID", id, CMRoleLocationsChange);
}
int CMGlobalConfigItems::get_DefaultFeatureProfileID() const { return ReadGlobalConfigIntItem(Server, Defaults, L"FeatureProfileID", 0); }
// The default profiles are chosen by whoever may change those profiles.
void CMGlobalConfigItems::set_DefaultFeatureProfileID(int id)
{
    Write(SessionOrThrow(), Server, Defaults, L"FeatureProfileID", id, CMRoleFeatureProfilesChange);
}
int CMGlobalConfigItems::get_DefaultCallAccessProfileID() const
{
    return ReadGlobalConfigIntItem(Server, Defaults, L"CallAccessProfileID", 0);
}
void CMGlobalConfigItems::set_DefaultCallAccessProfileID(int id)
{
    Write(SessionOrThrow(), Server, Defaults, L"CallAccessProfileID", id, CMRoleRightsProfilesChange);
}
// Unlike the int getter, which gives 0 for both, this keeps an absent item apart from a stored
// "0".
QVariant CMGlobalConfigItems::DefaultFeatureProfileAsRead() const { return ReadItem(Server, Defaults, L"FeatureProfileID"); }
void CMGlobalConfigItems::set_DefaultFeatureProfileID(int id, const QVariant& asRead)
{
    // An id is never null as a value: choosing 0 over an absent item (asRead null) counts as a
    // change and stores "0".
    WriteItemAsRead(Server, Defaults, L"FeatureProfileID", id, asRead, CMRoleFeatureProfilesChange);
}
QVariant CMGlobalConfigItems::DefaultCallAccessProfileAsRead() const { return ReadItem(Server, Defaults, L"CallAccessProfileID"); }
void CMGlobalConfigItems::set_DefaultCallAccessProfileID(int id, const QVariant& asRead)
{
    WriteItemAsRead(Server, Defaults, L"CallAccessProfileID", id, asRead, CMRoleRightsProfilesChange);
}
int CMGlobalConfigItems::get_DefaultAdminProfileID() const { return ReadGlobalConfigIntItem(Server, Defaults, L"AdminProfileID", 0); }
// Takes the general path, and with it the server properties right.
void CMGlobalConfigItems::set_DefaultAdminProfileID(int id) { WriteGlobalConfigItem(Server, Defaults, L"AdminProfileID", id); }
int CMGlobalConfigItems::get_ServerType() const { return ReadGlobalConfigIntItem(Server, Config, L"ServerType", 1); }
void CMGlobalConfigItems::set_ServerType(int type) { WriteGlobalConfigItem(Server, Config, L"ServerType", type); }

GUID CMGlobalConfigItems::get_HQXClientID() const
{
    GUID id;
    wchar_t* text = ReadGlobalConfigStringItemPTR(Server, Config, L"HQXClientID");
    if (text)
        GuidFromString(text, &id);
    // The text was allocated by the reader and has to be released once it is parsed.
    ReleaseString(text);
    return id;
}

void CMGlobalConfigItems::set_HQXClientID(const GUID& id)
{
    // The temporary string lives until the call returns, so the pointer stays valid throughout.
    WriteGlobalConfigItem(Server, Config, L"HQXClientID", GuidToString(id).c_str());
}

int CMGlobalConfigItems::get_MaximumNumbersOfConferenceRooms() const
{
    // Nothing stored means no practical limit; a stored 0 is returned as 0.
    return ReadGlobalConfigIntItem(Server, Config, L"MaximumNumbersOfConferenceRooms", INT_MAX);
}

void CMGlobalConfigItems::set_MaximumNumbersOfConferenceRooms(int count)
{
    WriteGlobalConfigItem(Server, Config, L"MaximumNumbersOfConferenceRooms", count);
}

wchar_t* CMGlobalConfigItems::get_PublicServerIPAddressStringPTR() const
{
    wchar_t* text = ReadGlobalConfigStringItemPTR(Server, Config, L"PublicServerIPAddress");
    // Callers get an allocated string to release in either case, empty when the item is absent.
    return text ? text : AllocString(QString());
}

void CMGlobalConfigItems::set_PublicServerIPAddressString(const wchar_t* address)
{
    WriteGlobalConfigItem(Server, Config, L"PublicServerIPAddress", address ? address : L"");
}

} // namespace ZConfigStore::ZAdmin
