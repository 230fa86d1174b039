// The change log through the admin facade: its periods, the entries of a span of days (their items
// named where the store keeps a number, items and fields in the console's words) and the names of
// the kinds of change.
#include "store/accesscds.h"
#include "store/changelogwords.h"
#include "store/filecategories.h"
#include "console/util/timezonelist.h"

#include "platform/storeclient/cmadminprofileroleentry.h"
#include "platform/storeclient/cmchangelogitemnames.h"
#include "platform/storeclient/cmaccessprofileitementry.h"
#include "platform/storeclient/cmfeatureentry.h"
#include "platform/storeclient/cmroutednumberentry.h"
#include "platform/storeclient/cmtimesliceentry.h"
#include "platform/storeclient/cmtrunkadminview1entry.h"
#include "store/trunkrecords.h"
#include "console/util/siphelpers.h"
#include "platform/storeclient/cmzchangelog.h"

#include <QHash>
#include <QUuid>

#include <limits>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

constexpr int ChangeLogKinds = 13;

// The parts of a logged item that the store keeps as a number or an id and names nowhere: the right
// of an administration profile ("Admin Profile Role: Helpdesk, 0") and the feature of a feature
// profile ("Feature: Standard, {...}"). Both lists are small: read once per listing.
class ConsoleItemNames {
public:
    explicit ConsoleItemNames(const std::vector<FeatureRecord>& features)
        : m_rolePrefix(CMZChangeLog::AreaName(CMAdminProfileRoleEntry::Definition()) + QStringLiteral(": ")),
          m_featurePrefix(CMZChangeLog::AreaName(ZUsers::CMFeatureEntry::Definition()) + QStringLiteral(": "))
    {
        for (const FeatureRecord& f : features)
            m_features.insert(QUuid(QString::fromStdWString(GuidToString(f.FeatureID))), f.Name.q());
    }
    // `lines`: the entry's lines (a rule's own filter among them).
    QString Named(const QString& item, const QString& lines = {}) const
    {
        // Only a rule's item is looked for its filter line.
        QString calledParty;
        if (item.startsWith(m_rulePrefix))
            for (const QStringView line : QStringView(lines).split(u'\n'))
                if (line.startsWith(QLatin1String("CalledParty: ")))
                    calledParty = line.mid(13).toString();
        if (const QString filtered = WithShownFilter(item, calledParty); !filtered.isNull())
            return filtered;
        const bool role = item.startsWith(m_rolePrefix);
        if (!role && !item.startsWith(m_featurePrefix))
            return item;
        // The right or the feature is the item's last part.
        const qsizetype cut = item.lastIndexOf(QStringLiteral(", "));
        if (cut < 0)
            return item;
        const QString last = item.mid(cut + 2);
        QString name;
        if (role) {
            bool number = false;
            const int right = last.toInt(&number);
            name = number ? CChangeLogWords::RightName(right) : QString();
        } else {
            name = m_features.value(QUuid(last));
        }
        return name.isEmpty() ? item : item.left(cut + 2) + name;
    }

    // The name of a row a field holds the key of: a routing record as the routing table titles it.
    QString RowNamed(const CMZTableDef& table, const QString& name) const
    {
        if (name.isEmpty() || qstrcmp(table.table, ZPortBundle::CMRoutedNumberEntry::Definition().table) != 0)
            return name;
        const QString filtered = WithShownFilter(m_routingPrefix + name);
        return filtered.isNull() ? name : filtered.mid(m_routingPrefix.size());
    }

private:
    // A routing record, its time slice or a rights rule named by its number filter as the lists
    // and sheets title it ("0190*" of the stored "0190"); null for any other item, or one still
    // named by its key.
    QString WithShownFilter(const QString& item, const QString& calledParty = {}) const
    {
        // Where the filter stands: after the routing record's trunk group ("Link Hamburg: 4940"),
        // before a time slice's day ("Link Hamburg: 4940, 1"), after the rule's profile ("Standard, 0190").
        qsizetype start = -1, end = item.size();
        if (item.startsWith(m_routingPrefix)) {
            start = item.lastIndexOf(QLatin1String(": "));
            start = start >= m_routingPrefix.size() ? start + 2 : -1;
        } else if (item.startsWith(m_slicePrefix)) {
            end = item.lastIndexOf(QLatin1String(", "));
            start = end > m_slicePrefix.size() ? item.lastIndexOf(QLatin1String(": "), end) : -1;
            start = start >= m_slicePrefix.size() ? start + 2 : -1;
        } else if (item.startsWith(m_rulePrefix)) {
            // The rule's filter follows its profile's name, before its trunk group and prefix: the
            // part the entry's filter line names, else the one after the profile's name.
            start = -1;
            if (!calledParty.isEmpty())
                for (qsizetype at = item.indexOf(QStringLiteral(", ") + calledParty, m_rulePrefix.size()); at >= 0 && start < 0;
                     at = item.indexOf(QStringLiteral(", ") + calledParty, at + 2))
                    if (const qsizetype after = at + 2 + calledParty.size(); after == item.size() || item.mid(after).startsWith(QLatin1String(", ")))
                        start = at + 2;
            if (start < 0) {
                start = item.indexOf(QLatin1String(", "), m_rulePrefix.size());
                start = start >= 0 ? start + 2 : -1;
            }
            if (start >= 0) {
                const qsizetype next = item.indexOf(QLatin1String(", "), start);
                end = next >= 0 ? next : item.size();
            }
        }
        if (start < 0 || start > end)
            return QString();
        CString shown;
        NumberFilterFromStore(&shown, CString(item.mid(start, end - start)));
        return item.left(start) + shown.q() + item.mid(end);
    }

    QString m_routingPrefix = CMZChangeLog::AreaName(ZPortBundle::CMRoutedNumberEntry::Definition()) + QStringLiteral(": ");
    QString m_slicePrefix = CMZChangeLog::AreaName(ZPortBundle::CMTimeSliceEntry::Definition()) + QStringLiteral(": ");
    QString m_rulePrefix = CMZChangeLog::AreaName(ZUsers::CMAccessProfileItemEntry::Definition()) + QStringLiteral(": ");
    QString m_rolePrefix;
    QString m_featurePrefix;
    QHash<QUuid, QString> m_features;
};

constexpr qint64 kMsPerDay = 86400000;

// The day of the entries being read: neighbouring entries mostly share it.
struct EntryDay {
    qint64 number = std::numeric_limits<qint64>::min();  // days since 1970
    QDate date;
    COleDateTime midnight;
    // The time `seconds` after its midnight, as COleDateTime(year, ..., second) gives it.
    COleDateTime At(int seconds) const
    {
        if (midnight.GetStatus() != COleDateTime::valid || midnight.m_dt < 0)
            return COleDateTime(date.year(), date.month(), date.day(), seconds / 3600, seconds / 60 % 60, seconds % 60);
        COleDateTime at = midnight;
        at.m_dt += seconds / double(86400);
        return at;
    }
};

COleDateTime ChangeLogDay(const CMZDateTime& d)
{
    return COleDateTime(d.get_Year(), d.get_Month(), d.get_Day(), 0, 0, 0);
}

} // namespace

BOOL CAccessCDS::GetChangeLogPeriods(std::vector<ChangeLogPeriodRecord>* out, int maxCount)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const CMChangeLogPeriodList periods = m_adminFacade.GetChangeLogPeriods();
        const int n = periods.get_Count();
        for (int i = std::max(0, n - std::max(maxCount, 0)); i < n; ++i) {
            const CMChangeLogPeriod p = periods.get_Item(i);
            out->push_back({ChangeLogDay(p.get_PeriodBegin()), ChangeLogDay(p.get_PeriodEnd())});
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetChangeLog(COleDateTime from, COleDateTime to, std::list<ChangeLogRecord>* out)
{
    if (!out)
        return FALSE;
    return ReadChangeLog(from, to, [out](ChangeLogRecord&& r) { out->push_back(std::move(r)); });
}

BOOL CAccessCDS::ReadChangeLog(COleDateTime from, COleDateTime to, const std::function<void(ChangeLogRecord&&)>& each)
{
    if (from.GetStatus() == COleDateTime::invalid || to.GetStatus() == COleDateTime::invalid)
        return FALSE;
    // Read before the log's own query: a shared store's connection runs one query at a time.
    std::vector<FeatureRecord> features;
    GetFeatureList(&features);
    const ConsoleItemNames names(features);
    CChangeLogWords words;
    // A feature and a trunk group's provider profile are kept by their ids: named as their lists name them.
    QHash<QString, QString> featureNames, providerNames;
    for (const FeatureRecord& f : features) {
        const QString id = QString::fromStdWString(GuidToString(f.FeatureID));
        featureNames.insert(id, f.Name.q());
        featureNames.insert(QUuid(id).toString(QUuid::WithBraces).toUpper(), f.Name.q());
    }
    if (m_cache.ProviderProfiles.empty())
        ReadProviderProfiles();
    for (const auto& [type, profiles] : m_cache.ProviderProfiles)
        for (const ProviderProfileRecord& p : profiles)
            providerNames.insert(p.ProviderID.q(), p.ProviderName.q());
    // A number conversion by its format's name, as the provider pages offer it.
    QHash<QString, QString> formatNames;
    for (const NumberFormatProfileRecord& n : m_cache.NumberProfiles)
        formatNames.insert(n.ProfileID.q(), n.ProfileName.q());
    for (const char* field : {"InBoundCalledNumberConversion", "InBoundCallingNumberConversion", "OutBoundCalledNumberConversion",
                              "OutBoundCallingNumberConversion", "Inbound_Called_NumberFormat", "Inbound_Calling_NumberFormat",
                              "Outbound_Called_NumberFormat", "Outbound_Calling_NumberFormat"})
        words.NameValues(QLatin1String(field), formatNames);
    // A file's category as the file lists name it.
    QHash<QString, QString> categoryNames;
    for (const CFileCategories::Item& c : CFileCategories::Items())
        categoryNames.insert(QString::fromWCharArray(c.key), CFileCategories::DisplayName(CString(c.key)).q());
    words.NameValues(QStringLiteral("Category"), std::move(categoryNames));
    // A location's time zone by the name its page lists it by: the zones are read only for a
    // listing that holds one.
    words.NameValues(QStringLiteral("SystemTimeZoneID"), std::function<QHash<QString, QString>()>([] {
                         QHash<QString, QString> zoneNames;
                         const CTimeZoneList& zones = CTimeZoneList::Global();
                         for (int i = 0; i < zones.GetCount(); ++i)
                             zoneNames.insert(zones[i].KeyName.q(), zones[i].DisplayName.q());
                         return zoneNames;
                     }));
    words.NameValues(QStringLiteral("FeatureID"), std::move(featureNames));
    words.NameValues(QStringLiteral("ProviderID"), std::move(providerNames));
    // A recording codec by its name in the server's list, as the user's and the server's pages
    // offer it; the user's 0 is the server's codec.
    QHash<QString, QString> codecNames;
    for (const RecordingCodecItem& c : GetRecordingCodecs())
        codecNames.insert(QString::number(c.CodecID), c.CodecName.q());
    words.NameValues(QStringLiteral("RecCodec"), codecNames);
    words.NameValues(QStringLiteral("VoiceMailRecCodec"), codecNames);
    codecNames.insert(QStringLiteral("0"), LoadText(IDS_CODEC_SERVER_DEFAULT).q());
    words.NameValues(QStringLiteral("RecordingCodec"), std::move(codecNames));
    // An analogue trunk keeps its lines where an ISDN trunk keeps its controller: by name, the
    // trunks of that kind alone (a name another kind's trunk has too says nothing).
    QSet<QString> analogue, others;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const ZPortBundle::CMTrunkAdminView1PrimaryCollection trunks = m_adminFacade.GetTrunkAdminView1();
        for (int i = 0; i < trunks.get_Count(); ++i) {
            const ZPortBundle::CMTrunkAdminView1Entry t = trunks.get_Item(i);
            const bool lines = !t.get_IsPortBundleTypeNull() && t.get_PortBundleType() == TRUNK_KIND_ANALOG;
            (lines ? analogue : others).insert(StoreText(t.get_NamePTR()).q());
        }
    });
    words.LinesKeptAsController(analogue - others);
    // A public access prefix changed in place is titled by the location that holds it now.
    std::vector<CString> prefixes, owners;
    QHash<QString, QString> prefixOwners;
    if (GetAllPublicAccessPrefixes(&prefixes, &owners, nullptr))
        for (size_t i = 0; i < prefixes.size() && i < owners.size(); ++i)
            prefixOwners.insert(prefixes[i].q(), owners[i].q());
    words.OwnersByName(std::move(prefixOwners));
    // The keys of other rows in the entry being read, by the names the store's reading knows.
    const CMChangeLogItemNames* rowNames = nullptr;
    const CChangeLogWords::RowName rowName = [&rowNames, &names](const CMZTableDef& table, qint64 key) {
        return names.RowNamed(table, rowNames ? rowNames->RowName(table, key) : QString());
    };
    return CaptureStandard([&] {
        EnsureAdminFacade();
        // The kinds' names, each converted once: entries of many kinds follow one another.
        QHash<int, CString> kindNames;
        EntryDay day;
        m_adminFacade.ReadChangeLog(
            CMZDateTime(from.GetYear(), from.GetMonth(), from.GetDay()), CMZDateTime(to.GetYear(), to.GetMonth(), to.GetDay()),
            [&](const CMChangeLogEntry& e) {
                ChangeLogRecord r;
                if (e.get_IsDateNull()) {
                    r.Date.SetStatus(COleDateTime::invalid);
                } else {
                    // The date's fields of local time: its day taken apart once per day.
                    const qint64 ms = e.m_date.Value().toMSecsSinceEpoch();
                    const qint64 dayNumber = ms >= 0 ? ms / kMsPerDay : (ms + 1) / kMsPerDay - 1;
                    if (dayNumber != day.number) {
                        day.number = dayNumber;
                        day.date = e.m_date.Value().date();
                        day.midnight = COleDateTime(day.date.year(), day.date.month(), day.date.day(), 0, 0, 0);
                    }
                    const int seconds = static_cast<int>((ms - dayNumber * kMsPerDay) / 1000);
                    r.Date = day.At(seconds);
                    if (r.Date.GetStatus() == COleDateTime::valid) {
                        r.Day = day.date;
                        r.Time = QTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
                    }
                }
                // The entry's own texts are shared, not copied through the library's wide strings.
                r.User = CString(e.m_user);
                rowNames = e.m_rowNames;
                r.ItemName = CString(words.Item(names.Named(e.m_itemName, e.m_modified.isEmpty() ? e.m_original : e.m_modified),
                                                e.m_modified, e.m_original, rowName));
                auto kind = kindNames.find(e.get_Kind());
                if (kind == kindNames.end()) {
                    kind = kindNames.insert(e.get_Kind(), CString());
                    ConvertStoreString(&kind.value(), e.get_KindLocalizedPTR());
                }
                r.KindLocalized = kind.value();
                r.OriginalValue = CString(words.SideLines(e.m_original, e.m_modified, false, e.m_itemName, rowName));
                r.ModifiedValue = CString(words.SideLines(e.m_original, e.m_modified, true, e.m_itemName, rowName));
                each(std::move(r));
            });
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetChangeLogKindNames(std::vector<CString>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        CMChangeLogEntry entry = m_adminFacade.NewChangeLogEntry();
        for (int kind = 1; kind <= ChangeLogKinds; ++kind) {
            entry.set_Kind(kind);
            out->push_back(StoreText(entry.get_KindLocalizedPTR()));
        }
    }) ? TRUE : FALSE;
}
