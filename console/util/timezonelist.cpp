/*
 * Builds a table of time zones under their Windows names and finds entries in it by key name or by
 * a zone's settings. The zone names come from Qt and from the alias file of the tz database, which
 * is read once per process. Loading reduces them to distinct Windows names, works out each zone's
 * rules for the current year and sorts the entries by bias. The search for the computer's zone
 * builds an entry in the same way and compares it with the table, so both sides must go through
 * the same fill step.
 */
#include "console/util/timezonelist.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kDefaultTzDir[] = "/usr/share/zoneinfo";
constexpr char kTzDataFile[] = "tzdata.zi";

// The zone names of the system's tz database with the aliases it links to them. Qt's Windows
// mapping knows some zones only by an older alias ("Asia/Calcutta" for "Asia/Kolkata").
class TzDatabaseNames {
public:
    static const TzDatabaseNames& Get()
    {
        static const TzDatabaseNames names;
        return names;
    }

    const QList<QByteArray>& All() const { return m_all; }

    // A name that is no alias, or any name when the alias file could not be read, comes back
    // unchanged.
    QByteArray Canonical(const QByteArray& name) const { return m_canonical.value(name, name); }

    // The Windows name of a zone, found through any name of its alias group.
    QByteArray WindowsId(const QByteArray& name) const
    {
        QByteArray id = QTimeZone::ianaIdToWindowsId(name);
        if (!id.isEmpty())
            return id;
        // Qt may know neither the given name nor the one it links to, so the other aliases of the
        // group are tried last. Entries of one key lie next to each other in the multi-hash, so
        // the loop ends at the first other key or the first hit.
        const QByteArray canonical = Canonical(name);
        id = QTimeZone::ianaIdToWindowsId(canonical);
        for (auto it = m_aliases.constFind(canonical); id.isEmpty() && it != m_aliases.cend() && it.key() == canonical; ++it)
            id = QTimeZone::ianaIdToWindowsId(it.value());
        return id;
    }

private:
    TzDatabaseNames()
    {
        // Qt's list is the base and stays usable when the file cannot be opened. Names that the
        // file repeats do no harm, because Load keeps each Windows name once.
        m_all = QTimeZone::availableTimeZoneIds();
        const QByteArray dir = qEnvironmentVariableIsEmpty("TZDIR") ? QByteArray(kDefaultTzDir) : qgetenv("TZDIR");
        QFile file(QString::fromLocal8Bit(dir + '/' + kTzDataFile));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        // "Z NAME ..." declares a zone, "L TARGET NAME" an alias.
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() >= 2 && fields[0] == "Z") {
                m_all.push_back(fields[1]);
            } else if (fields.size() >= 3 && fields[0] == "L") {
                m_all.push_back(fields[2]);
                m_canonical.insert(fields[2], fields[1]);
                m_aliases.insert(fields[1], fields[2]);
            }
        }
    }

    QList<QByteArray> m_all;
    QHash<QByteArray, QByteArray> m_canonical;
    QMultiHash<QByteArray, QByteArray> m_aliases;
};

constexpr int kSecondsPerMinute = 60;
constexpr WORD kLastOccurrence = 5;
constexpr int kDaysPerWeek = 7;

// The wall-clock time just before a transition, as a recurring "occurrence of weekday" date.
TimeZoneTransitionDate TransitionDate(const QTimeZone& zone, const QTimeZone::OffsetData& transition)
{
    // The offset one second before the change is the one the clocks still show. Berlin's change at
    // 01:00 UTC on 31 March 2024 has +3600 before it, so the local time is 02:00; the October
    // change at 01:00 UTC has +7200 and gives 03:00.
    const int offsetBefore = zone.offsetFromUtc(transition.atUtc.addSecs(-1));
    const QDateTime local = transition.atUtc.addSecs(offsetBefore);
    const QDate date = local.date();
    const QTime time = local.time();
    TimeZoneTransitionDate d;
    d.wMonth = static_cast<WORD>(date.month());
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days alone.
    d.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % kDaysPerWeek);
    // A day with no same weekday left in its month counts as the last one: 31 + 7 is past 31, so
    // 5. For 10 March, 17 is within the month and (10 - 1) / 7 + 1 gives the 2nd occurrence.
    d.wDay = date.day() + kDaysPerWeek > date.daysInMonth() ? kLastOccurrence
                                                              : static_cast<WORD>((date.day() - 1) / kDaysPerWeek + 1);
    d.wHour = static_cast<WORD>(time.hour());
    d.wMinute = static_cast<WORD>(time.minute());
    d.wSecond = static_cast<WORD>(time.second());
    return d;
}

// The zone's rules in the given year: daylight saving only when the year has a change into
// and a change out of it.
TimeZoneTzi RulesForYear(const QTimeZone& zone, int year)
{
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    const QTimeZone::OffsetDataList transitions = zone.transitions(from, to);
    // The two searches are independent, so the order of the changes within the year does not
    // matter: in the southern hemisphere the change to standard time comes first.
    const auto intoDaylight = std::find_if(transitions.cbegin(), transitions.cend(),
                                           [](const QTimeZone::OffsetData& t) { return t.daylightTimeOffset != 0; });
    const auto intoStandard = std::find_if(transitions.cbegin(), transitions.cend(),
                                           [](const QTimeZone::OffsetData& t) { return t.daylightTimeOffset == 0; });
    TimeZoneTzi tzi;
    if (intoDaylight != transitions.cend() && intoStandard != transitions.cend()) {
        // Qt gives seconds east of UTC, the block wants minutes with the opposite sign: Berlin's
        // 3600 becomes a Bias of -60, and its daylight offset of 3600 a DaylightBias of -60.
        tzi.Bias = -intoDaylight->standardTimeOffset / kSecondsPerMinute;
        tzi.DaylightBias = -intoDaylight->daylightTimeOffset / kSecondsPerMinute;
        tzi.DaylightDate = TransitionDate(zone, *intoDaylight);
        tzi.StandardDate = TransitionDate(zone, *intoStandard);
    } else {
        // Without both changes the offset in force at the last second of the year becomes the
        // bias; the daylight bias and both dates stay zero.
        tzi.Bias = -zone.offsetFromUtc(to.addSecs(-1)) / kSecondsPerMinute;
    }
    return tzi;
}

// "(UTC+01:00) Berlin": the standard offset and the zone's main city; zones that stand for
// no place ("Etc/GMT+12") show their Windows name instead.
CString DisplayName(const QByteArray& ianaId, const QByteArray& windowsId, LONG bias)
{
    const int offset = -bias;
    // The sign is written apart from the digits, since -30 / 60 is 0 and would lose it. A bias of
    // 210 is an offset of -210 and shows as UTC-03:30.
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const QString utc = QStringLiteral("(UTC%1%2:%3)")
                            .arg(sign)
                            .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                            .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The canonical name makes an older alias show the current city: "Asia/Calcutta" gives
    // Kolkata. The part after the last slash is taken, so "America/Argentina/Buenos_Aires" gives
    // Buenos Aires.
    const QByteArray name = TzDatabaseNames::Get().Canonical(ianaId);
    QString place = QString::fromLatin1(windowsId);
    if (!name.startsWith("Etc/") && name.contains('/'))
        place = QString::fromLatin1(name.mid(name.lastIndexOf('/') + 1)).replace(QLatin1Char('_'), QLatin1Char(' '));
    return CString(utc + QLatin1Char(' ') + place);
}

BOOL FillEntry(const QTimeZone& zone, const QByteArray& windowsId, int year, TimeZoneEntry* out)
{
    // On failure out is left untouched.
    if (!zone.isValid() || windowsId.isEmpty())
        return FALSE;
    out->KeyName = QString::fromLatin1(windowsId);
    out->StandardName = out->KeyName;
    QString daylight = QString::fromLatin1(windowsId);
    // A Windows name without "Standard Time" in it, such as "UTC", keeps the same text for its
    // daylight name.
    daylight.replace(QLatin1String("Standard Time"), QLatin1String("Daylight Time"));
    out->DaylightName = daylight;
    out->Tzi = RulesForYear(zone, year);
    // The rules must be filled in before this, because the display name shows their bias.
    out->DisplayName = DisplayName(zone.id(), windowsId, out->Tzi.Bias);
    return TRUE;
}

int CurrentYear() { return QDateTime::currentDateTimeUtc().date().year(); }

} // namespace

CTimeZoneList::CTimeZoneList() { Load(); }

CTimeZoneList& CTimeZoneList::Global()
{
    static CTimeZoneList list;
    return list;
}

BOOL CTimeZoneList::Load()
{
    m_entries.clear();
    QSet<QByteArray> seen;
    std::vector<QByteArray> windowsIds;
    const TzDatabaseNames& names = TzDatabaseNames::Get();
    for (const QByteArray& iana : names.All()) {
        // Aliases are in the list under their own names, so a direct lookup is enough here: if Qt
        // knows a zone by one of its names, that name comes up too.
        const QByteArray windowsId = QTimeZone::ianaIdToWindowsId(iana);
        if (!windowsId.isEmpty() && !seen.contains(windowsId)) {
            seen.insert(windowsId);
            windowsIds.push_back(windowsId);
        }
    }
    // Zones of equal bias stay in key name order.
    std::sort(windowsIds.begin(), windowsIds.end());
    // One year is taken for the whole table, so that entries cannot follow different years when
    // the year turns during the load.
    const int year = CurrentYear();
    for (const QByteArray& windowsId : windowsIds) {
        TimeZoneEntry entry;
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(windowsId);
        QTimeZone zone(iana);
        // Qt's default name can be an older alias that the system's database lacks; the zone is
        // then opened under the name it links to.
        if (!zone.isValid())
            zone = QTimeZone(names.Canonical(iana));
        if (FillEntry(zone, windowsId, year, &entry))
            m_entries.push_back(std::move(entry));
    }
    // A larger bias lies further west: UTC-05:00 has 300, UTC+01:00 has -60, so descending bias
    // runs from west to east. The sort must be stable to keep the name order made above.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const TimeZoneEntry& a, const TimeZoneEntry& b) { return a.Tzi.Bias > b.Tzi.Bias; });
    return TRUE;
}

BOOL CTimeZoneList::GetAt(int index, TimeZoneEntry* out) const
{
    if (!out || index < 0 || index >= GetCount())
        return FALSE;
    *out = m_entries[static_cast<std::size_t>(index)];
    return TRUE;
}

BOOL CTimeZoneList::FindByName(const CString& name, int* index) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].KeyName == name) {
            if (index)
                *index = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTimeZoneList::FindCurrent(int* index) const { return FindCurrent(QTimeZone::systemTimeZone(), index); }

BOOL CTimeZoneList::FindCurrent(const QTimeZone& current, int* index) const
{
    TimeZoneEntry system;
    if (!MakeEntry(current, CurrentYear(), &system))
        return FALSE;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const TimeZoneEntry& e = m_entries[i];
        // The transition dates are not compared. A system zone without daylight saving has a
        // daylight bias of 0, which also matches the entry's standard bias; the second test
        // accepts such a zone even when the entry has daylight saving.
        if (e.Tzi.Bias == system.Tzi.Bias && e.Tzi.StandardBias == system.Tzi.StandardBias &&
            e.StandardName == system.StandardName &&
            (system.Tzi.DaylightBias == e.Tzi.DaylightBias || system.Tzi.DaylightBias == e.Tzi.StandardBias) &&
            (system.DaylightName == e.DaylightName || system.DaylightName == e.StandardName)) {
            if (index)
                *index = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTimeZoneList::MakeEntry(const QTimeZone& zone, int year, TimeZoneEntry* out)
{
    if (!out || !zone.isValid())
        return FALSE;
    // The lookup goes through the alias group, so a computer set to an alias that Qt's mapping
    // does not know can still be matched.
    return FillEntry(zone, TzDatabaseNames::Get().WindowsId(zone.id()), year, out);
}
