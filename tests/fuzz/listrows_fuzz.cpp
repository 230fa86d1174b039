// A row another writer stored, as the console's list of its kind reads it (the access layer's list
// read with each row's mapping, AsListed and the list fields' splitter among them): the list reads
// and shows the row. The first byte picks the list; the rest is the row's columns in the table's
// order apart by U+001F ("\x01" stands for NULL, a column past the last is left to its default), and
// after a U+001E each a child row's text (a location's public access prefixes, a user's or a group's
// internal numbers, which its list joins by ";"). The rows go in by
// plain SQL on the store's own connection, as a second program would write them, and out again.
#include "platform/storeclient/cmeditablephonebookentry.h"
#include "platform/storeclient/cmfaxchannelentry.h"
#include "platform/storeclient/cmfeatureprofileentry.h"
#include "platform/storeclient/cmgroupentry.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmlocationentry.h"
#include "platform/storeclient/cmportbundleentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "store/accessmessagebox.h"
#include "store/faxrecords.h"
#include "store/grouprecords.h"
#include "store/locationrecords.h"
#include "store/phonebookrecords.h"
#include "store/profilerecords.h"
#include "store/routingrecords.h"
#include "store/userrecords.h"
#include "tests/fuzz/fuzzcheck.h"
#include "tests/fuzz/resourcesetup.h"
#include "tests/store/storefixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <functional>

using namespace ZConfigStore;

namespace {

constexpr const char* kServer = "fuzz";

StoreFixture* g_store = nullptr;
CAccessCDS* g_access = nullptr;

struct List {
    const CMZTableDef& (*def)();
    const CMZTableDef& (*child)();  // rows under the row's key, one text each; null: none
    // Whether the list read and holds the row with this key.
    std::function<bool(CAccessCDS&, int id)> shows;
};

template <typename R, typename F> bool Has(const std::vector<R>& rows, int id, F key)
{
    for (const R& r : rows)
        if (key(r) == id)
            return true;
    return false;
}

const std::vector<List>& Lists()
{
    static const std::vector<List> lists = {
        {&ZLocations::CMLocationEntry::Definition, &ZLocations::CMPublicAccessPrefixEntry::Definition,
         [](CAccessCDS& a, int id) {
             std::vector<LocationRecord> rows;
             return a.GetLocations(&rows) && Has(rows, id, [](const LocationRecord& r) { return r.LocationID; });
         }},
        {&ZUsers::CMUserEntry::Definition, &ZUsers::CMInternalNumberEntry::Definition,
         [](CAccessCDS& a, int id) {
             bool found = false;
             UserListRecord* r = nullptr;
             for (BOOL more = a.GetFirstUser(&r, 0, 0); more; more = a.GetNextUser(&r)) {
                 found = found || r->UserID == id;
                 a.FreeUserRecord(r);
             }
             return found;
         }},
        {&ZUsers::CMGroupEntry::Definition, &ZUsers::CMInternalNumberEntry::Definition,
         [](CAccessCDS& a, int id) {
             bool found = false;
             GroupListRecord* r = nullptr;
             for (BOOL more = a.GetFirstGroup(&r); more; more = a.GetNextGroup(&r)) {
                 found = found || r->GroupID == id;
                 a.FreeGroupListRecord(r);
             }
             return found;
         }},
        {&ZPortBundle::CMPortBundleEntry::Definition, nullptr,
         [](CAccessCDS& a, int id) {
             std::vector<TrunkGroupListItem> rows;
             return a.GetTrunkGroupList(&rows) && Has(rows, id, [](const TrunkGroupListItem& r) { return r.PortBundleID; });
         }},
        {&ZAdmin::CMEditablePhonebookEntry::Definition, nullptr,
         [](CAccessCDS& a, int id) {
             std::vector<PhonebookRecord*> rows;
             const bool read = a.ReadPhonebookRecords(&rows);
             const bool found = read && Has(rows, id, [](const PhonebookRecord* r) { return r->EntryID; });
             for (PhonebookRecord* r : rows)
                 CAccessCDS::FreePhonebookRecord(r, TRUE);
             return found;
         }},
        {&ZUsers::CMFeatureProfileEntry::Definition, nullptr,
         [](CAccessCDS& a, int id) {
             std::vector<FeatureProfileRecord> rows;
             return a.GetFeatureProfiles(&rows) && Has(rows, id, [](const FeatureProfileRecord& r) { return r.FeatureProfileID; });
         }},
        {&ZFaxServer::CMFaxChannelEntry::Definition, nullptr,
         [](CAccessCDS& a, int id) {
             std::vector<FaxChannelRecord> rows;
             return a.GetFaxChannels(&rows) && Has(rows, id, [](const FaxChannelRecord& r) { return r.ChannelID; });
         }},
    };
    return lists;
}

// A column's value of the input's text, as the column's type holds one; invalid: leave it out.
QVariant Typed(const CMZFieldDef& f, const QString& part)
{
    if (part == u"\x01")
        return QVariant(QMetaType::fromType<QString>());
    bool number = false;
    switch (f.type) {
    case CMZFieldType::Int:
    case CMZFieldType::Int64:
    case CMZFieldType::DateTime: {
        const qint64 v = part.toLongLong(&number);
        return number ? QVariant(v) : QVariant();
    }
    case CMZFieldType::Bool: {
        const int v = part.toInt(&number);
        return number ? QVariant(v) : QVariant();
    }
    case CMZFieldType::Double: {
        const double v = part.toDouble(&number);
        return number ? QVariant(v) : QVariant();
    }
    case CMZFieldType::Bytes:
        return part.toUtf8();
    case CMZFieldType::Text:
    case CMZFieldType::Guid:
        return part;
    case CMZFieldType::Secret:
    case CMZFieldType::Hash:
        return QVariant();
    }
    return QVariant();
}

// Inserts the row; its key, or 0 where the store refused it.
qint64 Insert(const CMZTableDef& def, const QStringList& parts, const QString& keyColumn = {}, qint64 key = 0)
{
    QStringList columns, marks;
    QVariantList binds;
    if (!keyColumn.isEmpty()) {
        columns << u'"' + keyColumn + u'"';
        marks << QStringLiteral("?");
        binds << key;
    }
    int next = 0;
    for (const CMZFieldDef& f : def.fields) {
        if (f.autoKey || QLatin1String(f.name) == keyColumn)
            continue;
        if (next >= parts.size())
            break;
        const QVariant v = Typed(f, parts[next++]);
        if (!v.isValid())
            continue;
        columns << u'"' + QLatin1String(f.name) + u'"';
        marks << QStringLiteral("?");
        binds << v;
    }
    const QString keyName = QLatin1String(def.fields[static_cast<size_t>(def.primaryKey.front())].name);
    QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(QLatin1String(def.table))
                                    : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                          .arg(QLatin1String(def.table), columns.join(u','), marks.join(u','));
    try {
        QSqlQuery q = g_store->RawSession()->Exec(sql + QStringLiteral(" RETURNING \"%1\"").arg(keyName), binds);
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (...) {
        return 0;
    }
}

void Clear(const CMZTableDef& def)
{
    g_store->RawSession()->Exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(def.table)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: the store's connections are closed after it otherwise.
    new QApplication(*argc, *argv);
    UseBuiltResourceLibrary();
    CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
    CAccessMessageBox::SetHandler([](const CString&) {});
    g_store = new StoreFixture;
    if (!g_store->CreateAdministered(StoreFixture::SQLite, QLatin1String(kServer)))
        std::abort();
    g_access = new CAccessCDS;
    CString user;
    if (g_access->Connect(CString(kServer), user) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const List& list = Lists()[data[0] % Lists().size()];
    const QStringList groups =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)).split(u'\x1e');
    const CMZTableDef& def = list.def();
    const qint64 id = Insert(def, groups.front().split(u'\x1f'));
    // A key the console holds is at most 2147483647.
    if (id <= 0 || id > std::numeric_limits<int>::max()) {
        if (id)
            Clear(def);
        return 0;
    }
    if (list.child) {
        const CMZTableDef& child = list.child();
        for (qsizetype i = 1; i < groups.size(); ++i)
            Insert(child, {groups[i]}, QLatin1String(def.fields[static_cast<size_t>(def.primaryKey.front())].name), id);
    }
    const bool shown = list.shows(*g_access, static_cast<int>(id));
    if (list.child)
        Clear(list.child());
    Clear(def);
    FUZZ_CHECK(shown);
    return 0;
}
