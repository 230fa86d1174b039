/*
 * Reads and changes the reporting settings, the reports and the reporting clients over one
 * session. The settings are three named configuration items, written only against the values the
 * caller read before. Reports and clients are read by direct queries into records with local
 * times. Sending or creating a report is not done here: a request row is recorded for it. The
 * changing methods on reports and clients check the reporting role, open a transaction, write, add
 * to the change log and complete; an exception on the way skips Complete.
 */
#include "platform/storeclient/cmreportingfacade.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmserverrequestentry.h"
#include "platform/storeclient/cmuserdbexception.h"
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace ZConfigStore::ZReporting {
namespace {

const wchar_t* const Reporting = L"Reporting";
const wchar_t* const Reseller = L"Reseller";
const wchar_t* const Report = L"Report";

// The reporting settings are named items; the role check is reporting's, not the server's.
ZAdmin::CMGlobalConfigItems Items(const std::shared_ptr<CMSession>& s)
{
    return ZAdmin::CMGlobalConfigItems(std::make_shared<CMZFacadeData>("CMGlobalConfigItems", s));
}

// Shared by GetDayOfReport and DayOf, so a day that is not set is shown and compared as the same
// value.
constexpr int kDefaultDay = 1;

// The settings' items, in the order of SettingsAsRead.
struct SettingItem {
    const wchar_t* subsection;
    const wchar_t* name;
};
// The values index both kSettings and the list SettingsAsRead returns. ItemCount must stay last:
// it is the size expected of both.
enum { ItemResellerId, ItemEMail, ItemDay, ItemCount };
const SettingItem kSettings[ItemCount] = {{Reseller, L"ID"}, {Reseller, L"EMail"}, {Report, L"Day"}};

// Text such as " 15 " gives 15; null, empty or non-numeric text leaves ok false and gives the
// default, 1.
int DayOf(const QVariant& stored)
{
    bool ok = false;
    const int day = stored.isNull() ? 0 : stored.toString().trimmed().toInt(&ok);
    return ok ? day : kDefaultDay;
}

} // namespace

// Returns one reseller or an empty list. Each item comes back as a null pointer when it is not
// stored, and one of the two is enough for an entry.
CMResellerList CMReportingFacade::GetCompleteResellerList() const
{
    const auto items = Items(SessionOrThrow());
    CMResellerList list;
    // An address stored without the reseller's id still belongs to this server's one reseller.
    wchar_t* id = items.ReadGlobalConfigStringItemPTR(Reporting, Reseller, L"ID");
    wchar_t* email = items.ReadGlobalConfigStringItemPTR(Reporting, Reseller, L"EMail");
    if (id || email) {
        CMResellerEntry entry;
        if (id)
            GuidFromString(id, &entry.id);
        entry.email = FromWide(email);
        list.Add(entry);
    }
    // The strings belong to this method once read, so they are released on the way out, after the
    // entry has taken its values.
    ReleaseString(email);
    ReleaseString(id);
    return list;
}

int CMReportingFacade::GetDayOfReport() const
{
    return Items(SessionOrThrow()).ReadGlobalConfigIntItem(Reporting, Report, L"Day", kDefaultDay);
}

// Returns the raw values, nulls included, in the order reseller id, address, day. Hand the list
// unchanged to WriteSettingsAsRead, which compares the store with it.
QVariantList CMReportingFacade::SettingsAsRead() const
{
    const auto items = Items(SessionOrThrow());
    QVariantList stored;
    for (const SettingItem& item : kSettings)
        stored << items.ReadItem(Reporting, item.subsection, item.name);
    return stored;
}

// Writes only what differs from the caller's earlier read: with the address unchanged and the day
// going from 15 to 20, only the day is stored. Returns the list brought up to date, ready to be
// passed as asRead to the next call. The reseller's id is carried along but not written.
QVariantList CMReportingFacade::WriteSettingsAsRead(const QString& email, int day, const QVariantList& asRead)
{
    auto s = SessionOrThrow();
    auto items = Items(s);
    // Nothing read is read as absent: what another connection stored meanwhile is not overwritten.
    QVariantList now = asRead.size() == ItemCount ? asRead : QVariantList(ItemCount);
    const auto write = [&](int item, const QVariant& value) {
        items.WriteItemAsRead(Reporting, kSettings[item].subsection, kSettings[item].name, value, now[item], CMRoleReporting);
        // Reached only when the write did not throw, so the returned list does not claim a value
        // that was refused.
        now[item] = value;
    };
    CMTransactionScope scope(s);
    // A null value reads as an empty text, so an empty address against an unset one is no change.
    // Clearing a stored address writes null, not an empty text.
    if (email != now[ItemEMail].toString())
        write(ItemEMail, email.isEmpty() ? QVariant() : QVariant(email));
    // An unset day counts as 1, so passing 1 then writes nothing. The range is checked only for a
    // change; a refused day throws before Complete, so an address written just above is not
    // committed without it.
    if (day != DayOf(now[ItemDay])) {
        if (day < 1 || day > 31)
            throw CMException(QStringLiteral("ArgumentOutOfRangeException"), QStringLiteral("The day of report must lie between 1 and 31."));
        write(ItemDay, QString::number(day));
    }
    scope.Complete();
    return now;
}

} // namespace ZConfigStore::ZReporting

// ---- reports and reporting clients ----
namespace ZConfigStore::ZReporting {
namespace {

// The store keeps milliseconds since the epoch. Null becomes an invalid CMZDateTime, which the
// records' null getters look for.
CMZDateTime LocalOf(const QVariant& ms)
{
    return ms.isNull() || !ms.isValid() ? CMZDateTime() : CMZDateTime(QDateTime::fromMSecsSinceEpoch(ms.toLongLong()).toLocalTime());
}

// Text that is not a GUID counts as null, the same as a NULL column; isNull must point to a bool.
GUID GuidOf(const QVariant& text, bool* isNull)
{
    GUID g{};
    *isNull = text.isNull() || !GuidFromString(text.toString().toStdWString().c_str(), &g);
    return g;
}

// Ids are stored and compared as text, so a lookup finds a row only when its id is written in
// exactly this form.
QString GuidText(const GUID& g)
{
    return QString::fromStdWString(GuidToString(g));
}

// Adds a request with the present time and the logged-on administrator. It opens no transaction of
// its own: callers run it inside theirs, so that the request and its change-log entry stand or
// fall together. Returns the new RequestID, or 0 if the insert gave none back.
int RecordReportingRequest(CMSession& s, int kind, const QVariant& argument, const GUID& target, const QVariant& from, const QVariant& to)
{
    QSqlQuery q = s.Exec(QStringLiteral("INSERT INTO \"server_requests\" (\"Kind\", \"Argument\", \"TargetGuid\", \"PeriodBegin\", \"PeriodEnd\", "
                                        "\"RequestedAt\", \"RequestedBy\") VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING \"RequestID\""),
                         {kind, argument, GuidText(target), from, to, QDateTime::currentMSecsSinceEpoch(), s.AdminUserID()});
    const int id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return id;
}

// The null is a typed one, so the database is told it is a 64-bit integer even when there is no
// time to send.
QVariant StoreTime(const CMZDateTime& t)
{
    return t.IsValid() ? QVariant(t.ToStoreValue()) : QVariant(QMetaType::fromType<qlonglong>());
}

// The client's deactivation as it stands, for the change log.
QString DeactivationLine(CMSession& s, const GUID& clientId, QString* name)
{
    // Serves as the guard of both deactivation methods too: it throws for an unknown client and
    // for the server's own. Call it before the update, or the line would show the new date. An
    // empty result means that no deactivation was set.
    QSqlQuery q = s.Exec(QStringLiteral("SELECT \"Name\", \"DeactivationDate\", \"IsServer\" FROM \"reporting_clients\" WHERE \"ClientID\" = ?"),
                         {GuidText(clientId)});
    if (!q.next())
        throw CMUserDbException(CMErrNotFound, QStringLiteral("The reporting client is no longer known to the server."));
    *name = q.value(0).toString();
    if (q.value(2).toInt() != 0)
        throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("The server's own reporting client cannot be deactivated."));
    // Copied out before finish(), which discards the query's current row.
    const QVariant d = q.value(1);
    q.finish();
    return d.isNull() ? QString() : CMZChangeLog::Line(QStringLiteral("DeactivationDate"), QDateTime::fromMSecsSinceEpoch(d.toLongLong()).toString(Qt::ISODate));
}

} // namespace

// Runs two queries whatever the number of reports: the first builds the list and an index by
// report id, the second deals the documents out through that index.
CMReportList CMReportingFacade::GetCompleteReportList() const
{
    auto s = SessionOrThrow();
    CMReportList reports;
    QHash<QString, int> index;
    // False sorts before true, so reports without a generation date come first, then the others
    // from oldest to newest; the id settles ties.
    QSqlQuery q = s->Exec(QStringLiteral("SELECT \"ReportID\", \"GenerationDate\", \"PeriodBegin\", \"PeriodEnd\" FROM \"reports\" "
                                         "ORDER BY \"GenerationDate\" IS NOT NULL, \"GenerationDate\", \"ReportID\""));
    QList<CMReportEntry> list;
    while (q.next()) {
        CMReportEntry r;
        r.id = GuidOf(q.value(0), &r.idNull);
        r.generated = LocalOf(q.value(1));
        r.periodBegin = LocalOf(q.value(2));
        r.periodEnd = LocalOf(q.value(3));
        // The size before the append is the position the report is about to take, 0 for the first.
        // Positions stay right while the list grows, which pointers into it might not.
        index.insert(q.value(0).toString(), static_cast<int>(list.size()));
        list.append(r);
    }
    q.finish();
    // Every report's documents in one query.
    QSqlQuery d = s->Exec(QStringLiteral("SELECT \"ReportID\", \"ReportDocID\", \"SendDateFirst\", \"SendDateLast\", \"Recipient\" "
                                         "FROM \"report_documents\" ORDER BY \"ReportID\", \"ReportDocID\""));
    while (d.next()) {
        const auto at = index.constFind(d.value(0).toString());
        // A document whose report was not in the first query is skipped, for instance when the
        // report was stored between the two.
        if (at == index.constEnd())
            continue;
        CMReportDocumentEntry doc;
        doc.id = GuidOf(d.value(1), &doc.idNull);
        doc.sendFirst = LocalOf(d.value(2));
        doc.sendLast = LocalOf(d.value(3));
        doc.recipientNull = d.value(4).isNull();
        doc.recipient = static_cast<short>(d.value(4).toInt());
        list[*at].documents.Add(doc);
    }
    // Handed over only now, with the documents already attached to each report.
    for (const CMReportEntry& r : list)
        reports.Add(r);
    return reports;
}

// Records a request to send the document again. The role is checked before the lookup, so a caller
// without it does not learn whether the document exists.
void CMReportingFacade::ResendReport(const GUID& reportDocId)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleReporting);
    CMTransactionScope scope(s);
    QSqlQuery q = s->Exec(QStringLiteral("SELECT 1 FROM \"report_documents\" WHERE \"ReportDocID\" = ?"), {GuidText(reportDocId)});
    const bool known = q.next();
    q.finish();
    if (!known)
        throw CMUserDbException(CMErrNotFound, QStringLiteral("The report document is no longer known to the server."));
    // Sending again needs only the document's id, passed as the target; argument and period stay
    // null.
    RecordReportingRequest(*s, ZAdmin::CMServerRequestResendReport, QVariant(QMetaType::fromType<int>()), reportDocId, QVariant(), QVariant());
    CMZChangeLog::Append(*s, CMChangeReporting, QStringLiteral("Report document: %1").arg(GuidText(reportDocId)), QString(),
                         CMZChangeLog::Line(QStringLiteral("Request"), QStringLiteral("send again")));
    scope.Complete();
}

// Records a request for a new report: the type travels as the request's argument, the reseller as
// its target. A start or end that is not valid is stored as NULL.
void CMReportingFacade::CreateReport(int reportType, const GUID& resellerId, const CMZDateTime& from, const CMZDateTime& to)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleReporting);
    CMTransactionScope scope(s);
    RecordReportingRequest(*s, ZAdmin::CMServerRequestCreateReport, reportType, resellerId, StoreTime(from), StoreTime(to));
    CMZChangeLog::Append(*s, CMChangeReporting, QStringLiteral("Report: new"), QString(),
                         QStringList{CMZChangeLog::Line(QStringLiteral("ReportType"), reportType),
                                     CMZChangeLog::Line(QStringLiteral("Reseller"), GuidText(resellerId))}
                             .join(u'\n'));
    scope.Complete();
}

// Sorted by name without regard to case; the id keeps clients of the same name in a steady order.
CMHQXClientList CMReportingFacade::GetCompleteHQXClientList() const
{
    CMHQXClientList clients;
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral(
        "SELECT \"ClientID\", \"Name\", \"Status\", \"FirstClientAccess\", \"LastClientAccess\", \"ExpirationDate\", "
        "\"DeactivationDate\", \"DataSource\", \"DataBaseName\", \"IsServer\" FROM \"reporting_clients\" ORDER BY LOWER(\"Name\"), \"ClientID\""));
    while (q.next()) {
        CMHQXClientEntry c;
        c.id = GuidOf(q.value(0), &c.idNull);
        // A NULL must stay a null QString, because get_IsNameNull has no other sign of it; the
        // data source and database name below follow the same rule.
        c.name = q.value(1).isNull() ? QString() : q.value(1).toString();
        c.statusNull = q.value(2).isNull();
        c.status = q.value(2).toInt();
        c.firstAccess = LocalOf(q.value(3));
        c.lastAccess = LocalOf(q.value(4));
        c.expiration = LocalOf(q.value(5));
        c.deactivation = LocalOf(q.value(6));
        c.dataSource = q.value(7).isNull() ? QString() : q.value(7).toString();
        c.dataBaseName = q.value(8).isNull() ? QString() : q.value(8).toString();
        c.isServer = q.value(9).toInt() != 0;
        clients.Add(c);
    }
    return clients;
}

// With `now` set, `time` is ignored and the present moment is stored. Otherwise only its date
// counts: 15:30 on some day is stored as 00:00 of that day.
void CMReportingFacade::SetHQXClientDeactivationTime(const GUID& clientId, const CMZDateTime& time, bool now)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleReporting);
    CMTransactionScope scope(s);
    QString name;
    // Read ahead of the update, for the log's old value and for the checks that come with it.
    const QString before = DeactivationLine(*s, clientId, &name);
    // A day is the start of that day in local time.
    const qint64 at = now ? QDateTime::currentMSecsSinceEpoch()
                          : QDateTime(QDate(time.get_Year(), time.get_Month(), time.get_Day()), QTime(0, 0)).toMSecsSinceEpoch();
    s->Exec(QStringLiteral("UPDATE \"reporting_clients\" SET \"DeactivationDate\" = ? WHERE \"ClientID\" = ?"), {at, GuidText(clientId)}).finish();
    CMZChangeLog::Append(*s, CMChangeReporting, QStringLiteral("Reporting client: %1").arg(name), before,
                         CMZChangeLog::Line(QStringLiteral("DeactivationDate"), QDateTime::fromMSecsSinceEpoch(at).toString(Qt::ISODate)));
    scope.Complete();
}

// Clears the date whether or not one was set, after the same checks as setting it.
void CMReportingFacade::RemoveHQXClientDeactivationTime(const GUID& clientId)
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleReporting);
    CMTransactionScope scope(s);
    QString name;
    const QString before = DeactivationLine(*s, clientId, &name);
    s->Exec(QStringLiteral("UPDATE \"reporting_clients\" SET \"DeactivationDate\" = NULL WHERE \"ClientID\" = ?"), {GuidText(clientId)}).finish();
    // An empty line means the client had no deactivation, so nothing changed and nothing is
    // logged.
    if (!before.isEmpty())
        CMZChangeLog::Append(*s, CMChangeReporting, QStringLiteral("Reporting client: %1").arg(name), before, QString());
    scope.Complete();
}

} // namespace ZConfigStore::ZReporting
