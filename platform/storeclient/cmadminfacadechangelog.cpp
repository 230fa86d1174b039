// The admin facade's reading of the change log: its periods, the entries of a span of local
// days, and the kinds' names. Entries are written by every write of the library (CMZChangeLog).
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmchangelogitemnames.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace ZConfigStore::ZAdmin {
namespace {

// The open period's end.
const QDate OpenPeriodEnd(9999, 12, 31);
constexpr int kFirstYear = 100;

qint64 LocalMidnight(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
}

std::shared_ptr<const QMap<int, QString>> KindNames(CMSession& s)
{
    auto names = std::make_shared<QMap<int, QString>>();
    QSqlQuery q = s.Exec(QStringLiteral("SELECT \"Kind\", \"Name\" FROM \"change_log_kinds\""));
    while (q.next())
        names->insert(q.value(0).toInt(), q.value(1).toString());
    return names;
}

} // namespace

CMChangeLogPeriodList CMAdminFacade::GetChangeLogPeriods() const
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleChangeLog);
    CMChangeLogPeriodList periods;
    const QDate today = QDate::currentDate();
    const QDate current(today.year(), today.month(), 1);
    // One look-up along the index per month that holds entries: the next entry's month is the next
    // period, however far apart two entries are (a time another writer stored lies anywhere).
    const qint64 currentStart = LocalMidnight(current);
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        QSqlQuery next = s->Exec(QStringLiteral("SELECT MIN(\"ChangedAt\") FROM \"change_log\" WHERE \"ChangedAt\" >= ? AND \"ChangedAt\" < ?"),
                                 {from, currentStart});
        const QVariant at = next.next() ? next.value(0) : QVariant();
        next.finish();
        if (at.isNull())
            break;
        const QDate day = QDateTime::fromMSecsSinceEpoch(at.toLongLong()).date();
        // A time before the first year the console's dates hold lists in no period.
        if (!day.isValid() || day.year() < kFirstYear) {
            from = std::max(LocalMidnight(QDate(kFirstYear, 1, 1)), at.toLongLong() + 1);
            continue;
        }
        const QDate month(day.year(), day.month(), 1);
        if (month >= current)
            break;
        CMChangeLogPeriod p;
        p.begin = CMZDateTime(month.year(), month.month(), 1);
        const QDate last = month.addMonths(1).addDays(-1);
        p.end = CMZDateTime(last.year(), last.month(), last.day());
        periods.Add(p);
        from = LocalMidnight(month.addMonths(1));
    }
    CMChangeLogPeriod open;
    open.begin = CMZDateTime(current.year(), current.month(), 1);
    open.end = CMZDateTime(OpenPeriodEnd.year(), OpenPeriodEnd.month(), OpenPeriodEnd.day());
    periods.Add(open);
    return periods;
}

CMChangeLogCollection CMAdminFacade::GetChangeLog(const CMZDateTime& from, const CMZDateTime& to) const
{
    CMChangeLogCollection out;
    ReadChangeLog(from, to, [&](const CMChangeLogEntry& e) {
        CMChangeLogEntry kept = e;
        kept.m_rowNames = nullptr;
        out.Add(kept);
    });
    return out;
}

void CMAdminFacade::ReadChangeLog(const CMZDateTime& from, const CMZDateTime& to,
                                  const std::function<void(const CMChangeLogEntry&)>& each) const
{
    auto s = SessionOrThrow();
    s->RequireRole(CMRoleChangeLog);
    const QDate first(from.get_Year(), from.get_Month(), from.get_Day());
    const QDate last(to.get_Year(), to.get_Month(), to.get_Day());
    CMChangeLogEntry e(KindNames(*s));
    CMChangeLogItemNames items(*s);
    items.ReadTargets();
    e.m_rowNames = &items;
    const QVariantList span{LocalMidnight(first), LocalMidnight(last.addDays(1))};
    // A key in an entry may name a row the store no longer has: the removals of the listing say
    // what such rows were called, read first (a shared store's connection runs one query at a time).
    QSqlQuery removed = s->Exec(QStringLiteral("SELECT \"ItemName\", \"ItemShown\", \"OriginalValue\" FROM \"change_log\" WHERE \"ChangedAt\" >= ? "
                                               "AND \"ChangedAt\" < ? AND \"ModifiedValue\" IS NULL AND \"OriginalValue\" IS NOT NULL"),
                                span);
    while (removed.next())
        items.Learn(removed.value(0).toString(), removed.value(1).toString(), removed.value(2).toString());
    removed.finish();
    QSqlQuery q = s->Exec(QStringLiteral("SELECT \"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\", \"ItemShown\" "
                                         "FROM \"change_log\" WHERE \"ChangedAt\" >= ? AND \"ChangedAt\" < ? ORDER BY \"ChangedAt\", \"ID\""),
                          span);
    // The local offset is looked up once per hour of entries, not once per entry.
    qint64 offsetHour = -1;
    qint64 offsetMs = 0;
    const QTimeZone utc = QTimeZone::utc();
    while (q.next()) {
        const QVariant at = q.value(0);
        if (at.isNull()) {
            e.m_date = CMZDateTime();
        } else {
            const qint64 ms = at.toLongLong();
            const qint64 hour = ms / 3600000;
            if (hour != offsetHour) {
                offsetHour = hour;
                offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(hour * 3600000).offsetFromUtc()) * 1000;
            }
            // Fields of local time, kept as the store's date type keeps them.
            e.m_date = CMZDateTime(QDateTime::fromMSecsSinceEpoch(ms + offsetMs, utc));
        }
        e.m_user = q.value(1).toString();
        e.m_kind = q.value(2).toInt();
        // The name the item had when written; an entry written before names were kept is named now.
        const QVariant shown = q.value(6);
        e.m_original = q.value(4).toString();
        e.m_modified = q.value(5).toString();
        e.m_itemName = shown.isNull() ? items.Named(CMChangeLogItemNames::KeyedWhenBlank(
                                            q.value(3).toString(), e.m_original.isEmpty() ? e.m_modified : e.m_original))
                                      : shown.toString();
        each(e);
    }
}

CMChangeLogEntry CMAdminFacade::NewChangeLogEntry() const
{
    return CMChangeLogEntry(KindNames(*SessionOrThrow()));
}

} // namespace ZConfigStore::ZAdmin
