#include "store/changelogwords.h"

#include "platform/mfc/cstring.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmztablecatalog.h"

#include <cstring>
#include <utility>

using namespace ZConfigStore;

namespace {

// The console's word for a row of each table, by its entry class.
constexpr UINT IDS_CHANGELOG_AREA_FIRST = 49800;
constexpr const char* kAreas[] = {
    "CMUserEntry", "CMUserConfigEntry", "CMGroupEntry", "CMMembershipEntry", "CMSignalRelationEntry",
    "CMInternalNumberEntry", "CMPublicNumberEntry", "CMSubstitutedNumberEntry", "CMUserIntrusionNumberEntry",
    "CMUserNTAccountEntry", "CMCurrentUserDeviceEntry", "CMFaxForwardingEntry", "CMMailboxEntry",
    "CMPortBundleEntry", "CMPortEntry", "CMPortNumberRangeEntry", "CMPortBundleLineOutNumReplEntry",
    "CMRoutedNumberEntry", "CMTimeSliceEntry", "CMPublishedItemEntry", "CMProviderProfileEntry",
    "CMNumberProfileEntry", "CMLocationEntry", "CMPublicAccessPrefixEntry", "CMAccessProfileEntry",
    "CMAccessProfileItemEntry", "CMFeatureProfileEntry", "CMFeatureEntry", "CMAdminProfileEntry",
    "CMAdminProfileRoleEntry", "CMAdminUserEntry", "CMGlobalConfigEntry", "CMConnectedSiteEntry",
    "CMFirmwareEntry", "CMPhoneControllerEntry", "CMPhoneControllerAddressRangeEntry", "CMServerRequestEntry",
    "CMActiveCallEntry", "CMEditablePhonebookEntry", "CMUserPhonebookEntry", "CMFileListEntry",
    "CMFaxServerConfigEntry", "CMFaxChannelEntry", "CMFaxJobEntry", "CMFaxPrinterEntry",
    "CMFaxClientLocalConfigEntry", "CMFaxServiceStateEntry",
};
// Words of tables described after the block above was full.
constexpr std::pair<const char*, UINT> kMoreAreas[] = {{"CMExternalPartyEntry", 50200}};

// The string of an entry class's word; 0: none.
UINT AreaWordId(const char* typeName)
{
    for (size_t i = 0; i < std::size(kAreas); ++i)
        if (std::strcmp(typeName, kAreas[i]) == 0)
            return IDS_CHANGELOG_AREA_FIRST + static_cast<UINT>(i);
    for (const auto& [name, id] : kMoreAreas)
        if (std::strcmp(typeName, name) == 0)
            return id;
    return 0;
}

// Fields whose words alone are not what the console's pages call them.
constexpr UINT IDS_CHANGELOG_FIELD_FIRST = 49850;
constexpr const char* kFields[] = {
    "UserId", "GroupId", "SiteId", "SignalToUserId", "SignalToGroupId", "SignalToSiteId",
    "LocalUserId", "LocalGroupId", "LocalSignalToUserId", "LocalSignalToGroupId",
    "PortBundleID", "RoutedNumbersEntryID", "NumberFilter", "UserRestriction", "GroupRestriction",
    "LocationRestriction", "SourceNumberRestriction", "NoFurtherRetries", "GrantAccess", "PINHash",
    "LanPhonePin", "QuadrelPassword", "FeatureProfileID",
};

} // namespace

CChangeLogWords::CChangeLogWords()
{
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        // Only words that differ: an item whose area reads right is handed on untouched.
        if (const UINT id = AreaWordId(def->typeName); id != 0)
            if (const QString word = LoadText(id).q(); !word.isEmpty() && word != CMZChangeLog::AreaName(*def))
                Insert(m_areas, CMZChangeLog::AreaName(*def), word);
        for (const CMZFieldDef& f : def->fields) {
            const QString name = QLatin1String(f.name);
            if (m_fields.count(name))
                continue;
            QString label;
            for (size_t i = 0; i < std::size(kFields) && label.isEmpty(); ++i)
                if (std::strcmp(f.name, kFields[i]) == 0)
                    label = LoadText(IDS_CHANGELOG_FIELD_FIRST + static_cast<UINT>(i)).q();
            if (label.isEmpty())
                label = SplitName(name);
            if (label != name)
                Insert(m_fields, name, label);
        }
    }
}

QString CChangeLogWords::RowWord(const QString& table)
{
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        if (table != QLatin1String(def->table))
            continue;
        for (size_t i = 0; i < std::size(kAreas); ++i)
            if (std::strcmp(def->typeName, kAreas[i]) == 0) {
                QString word = LoadText(IDS_CHANGELOG_AREA_FIRST + static_cast<UINT>(i)).q();
                // "Phone PIN" stays so; "Trunk group" reads "trunk group" within a sentence.
                if (word.size() > 1 && word[1].isLower())
                    word[0] = word[0].toLower();
                return word;
            }
    }
    return QString();
}

void CChangeLogWords::Insert(Words& words, const QString& name, const QString& word)
{
    if (words.count(name))
        return;
    m_names.push_back(name);
    words.emplace(QStringView(m_names.back()), word);
}

QString CChangeLogWords::SplitName(const QString& name)
{
    QString words;
    words.reserve(name.size() + 4);
    qsizetype start = 0;
    const auto word = [&](qsizetype end) {
        QString w = name.mid(start, end - start);
        // An acronym ("SIP", "ID", "PIN") keeps its capitals; any other word after the first is lower case.
        const bool acronym = w.size() > 1 && w == w.toUpper();
        if (!words.isEmpty()) {
            words += u' ';
            if (!acronym)
                w = w.toLower();
        }
        words += w;
        start = end;
    };
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name[i], before = name[i - 1];
        const bool lowerToUpper = c.isUpper() && (before.isLower() || before.isDigit());
        const bool acronymEnd = c.isUpper() && before.isUpper() && i + 1 < name.size() && name[i + 1].isLower();
        if (lowerToUpper || acronymEnd)
            word(i);
    }
    word(name.size());
    return words;
}

QString CChangeLogWords::Item(const QString& item) const
{
    // An area's name holds no colon: the first one ends it.
    qsizetype cut = item.indexOf(u':');
    if (cut >= 0 && (cut + 1 >= item.size() || item[cut + 1] != u' '))
        cut = -1;
    const auto found = m_areas.find(cut < 0 ? QStringView(item) : QStringView(item).left(cut));
    if (found == m_areas.end())
        return item;
    return cut < 0 ? found->second : found->second + item.mid(cut);
}

QString CChangeLogWords::Lines(const QString& lines) const
{
    QString out;
    qsizetype copied = 0;  // lines up to here are in out already
    for (qsizetype start = 0; start < lines.size();) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0)
            end = lines.size();
        const qsizetype colon = lines.indexOf(u':', start);
        if (colon > start && colon < end && colon + 1 < lines.size() && lines[colon + 1] == u' ') {
            const auto found = m_fields.find(QStringView(lines).mid(start, colon - start));
            if (found != m_fields.end()) {
                out += QStringView(lines).mid(copied, start - copied);
                out += found->second;
                copied = colon;
            }
        }
        start = end + 1;
    }
    if (copied == 0)
        return lines;
    out += QStringView(lines).mid(copied);
    return out;
}
