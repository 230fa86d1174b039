/*
 * Records requests to the telephone server as rows of server_requests. RecordServerRequest inserts
 * the row with the session's administrator and the current time, then reads it back for the change
 * log and returns its id.
 */
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzchangelog.h"
#include <QDateTime>
#include <QSqlQuery>

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMServerRequestEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMServerRequestEntry",
        "server_requests",
        {
            {"RequestID", T::Int, false, {}, true},
            {"Kind", T::Int, false},
            {"TargetID", T::Int},
            {"Argument", T::Int},
            {"RequestedAt", T::DateTime, false},
            {"RequestedBy", T::Int},
            {"Text", T::Text},
        },
        {RequestID},
        -1,
        -1,
        {},
    };
    return def;
}

int RecordServerRequest(const std::shared_ptr<CMSession>& s, CMServerRequestKind kind, const QVariant& target, const QVariant& argument,
                        const QVariant& text)
{
    // RETURNING yields the new id from the insert itself, so no second query has to look for it;
    // without a row the id is 0.
    QSqlQuery q = s->Exec(QStringLiteral("INSERT INTO \"server_requests\" (\"Kind\", \"TargetID\", \"Argument\", \"RequestedAt\", \"RequestedBy\", \"Text\") "
                                         "VALUES (?, ?, ?, ?, ?, ?) RETURNING \"RequestID\""),
                          {static_cast<int>(kind), target, argument, QDateTime::currentMSecsSinceEpoch(), s->AdminUserID(), text});
    const int id = q.next() ? q.value(0).toInt() : 0;
    // Ends the statement before the next query runs on the store.
    q.finish();
    // Read back so that the log shows the row as stored.
    CMZChangeLog::AppendAdded(*s, CMServerRequestEntry::Definition(),
                              CMZChangeLog::ReadRows(s, CMServerRequestEntry::Definition(), QStringLiteral("\"RequestID\" = ?"), {id}));
    return id;
}

} // namespace ZConfigStore::ZAdmin
