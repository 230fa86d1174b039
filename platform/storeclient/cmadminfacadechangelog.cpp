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
#include <vector>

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
    // One read of the span. A key in an entry may name a row the store no longer has: the removals
    // of the listing say what such rows were called, so every row is read (and every removal
    // learned) before the first entry is named.
    struct Row {
        qint64 at = 0;
        bool hasDate = false, hasShown = false;
        int kind = 0;
        QString user, item, original, modified, shown;
    };
    std::vector<Row> rows;
    {
        QSqlQuery q = s->Exec(QStringLiteral("SELECT \"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\", \"ItemShown\" "
                                             "FROM \"change_log\" WHERE \"ChangedAt\" >= ? AND \"ChangedAt\" < ? ORDER BY \"ChangedAt\", \"ID\""),
                              span);
        while (q.next()) {
            Row& r = rows.emplace_back();
            const QVariant at = q.value(0);
            r.hasDate = !at.isNull();
            r.at = r.hasDate ? at.toLongLong() : 0;
            r.user = q.value(1).toString();
            r.kind = q.value(2).toInt();
            r.item = q.value(3).toString();
            const QVariant original = q.value(4), modified = q.value(5), shown = q.value(6);
            r.original = original.toString();
            r.modified = modified.toString();
            r.hasShown = !shown.isNull();
            r.shown = shown.toString();
            if (modified.isNull() && !original.isNull())
                items.Learn(r.item, r.shown, r.original);
        }
    }
    // The local offset is looked up once per hour of entries, not once per entry.
    qint64 offsetHour = -1;
    qint64 offsetMs = 0;
    for (Row& r : rows) {
        if (!r.hasDate) {
            e.m_date = CMZDateTime();
        } else {
            const qint64 hour = r.at / 3600000;
            if (hour != offsetHour) {
                offsetHour = hour;
                offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(hour * 3600000).offsetFromUtc()) * 1000;
            }
            // Fields of local time, kept as the store's date type keeps them.
            e.m_date = CMZDateTime(QDateTime::fromMSecsSinceEpoch(r.at + offsetMs, Qt::UTC));
        }
        e.m_user = std::move(r.user);
        e.m_kind = r.kind;
        e.m_original = std::move(r.original);
        e.m_modified = std::move(r.modified);
        // The name the item had when written; an entry written before names were kept is named now.
        e.m_itemName = r.hasShown ? std::move(r.shown)
                                  : items.Named(CMChangeLogItemNames::KeyedWhenBlank(r.item, e.m_original.isEmpty() ? e.m_modified : e.m_original));
        each(e);
    }
}

CMChangeLogEntry CMAdminFacade::NewChangeLogEntry() const
{
    return CMChangeLogEntry(KindNames(*SessionOrThrow()));
}

} // namespace ZConfigStore::ZAdmin
