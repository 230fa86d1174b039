/*
 * Writes and reads the server description directly in the database, with a role check, a
 * transaction scope and a change log entry on the write.
 */
#include "platform/storeclient/cmglobalconfigenum.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmtransactionscope.h"

namespace ZConfigStore::ZAdmin {

void CMGlobalConfigEnum::SetServerDescription(const wchar_t* text)
{
    Require();
    auto session = Data()->session.lock();
    // The right is checked before the scope opens, so a refused caller changes nothing.
    session->RequireRole(CMRoleServerProperties);
    CMTransactionScope scope(session);
    const auto& def = CMGlobalConfigEntry::Definition();
    const QString where = QStringLiteral("\"GlobalConfigID\" = 1");
    // The log entry comes from comparing the row before and after the update, so this read has to
    // precede it.
    const auto before = CMZChangeLog::ReadRows(session, def, where, {});
    session->Exec(QStringLiteral("UPDATE \"global_config\" SET \"ServerDescription\" = ? WHERE \"GlobalConfigID\" = 1"),
                  {text ? QVariant(FromWide(text)) : QVariant(QMetaType::fromType<QString>())});
    CMZChangeLog::AppendChanged(*session, def, before, CMZChangeLog::ReadRows(session, def, where, {}));
    // Reached only when update and log entry both succeeded; an exception on the way leaves the
    // scope uncompleted and the loaded entry as it was.
    scope.Complete();
    // The entry this enumerator hands out shows the new text too.
    if (Count() > 0)
        get_PrimaryCollection().get_Item(0).Data()->Put(CMGlobalConfigEntry::ServerDescription,
                                                        text ? QVariant(FromWide(text)) : QVariant());
}

wchar_t* CMGlobalConfigEnum::GetServerDescriptionPTR() const
{
    Require();
    auto session = Data()->session.lock();
    QSqlQuery q = session->Exec(QStringLiteral("SELECT \"ServerDescription\" FROM \"global_config\" WHERE \"GlobalConfigID\" = 1"));
    // A missing row and a NULL both give null, while an empty description gives an allocated empty
    // string.
    return q.next() && !q.value(0).isNull() ? AllocString(q.value(0).toString()) : nullptr;
}

} // namespace ZConfigStore::ZAdmin
