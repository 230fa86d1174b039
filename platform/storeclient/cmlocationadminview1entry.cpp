#include "platform/storeclient/cmlocationadminview1entry.h"
#include "platform/storeclient/cmzlistfield.h"

namespace ZConfigStore::ZLocations {

const CMZTableDef& CMLocationAdminView1Entry::Definition()
{
    // The location's columns as they stand, then its prefixes.
    static const CMZTableDef def = [] {
        std::vector<CMZFieldDef> fields;
        for (const CMZFieldDef& f : CMLocationEntry::Definition().fields)
            fields.push_back({f.name, f.type, f.nullable});
        fields.push_back({"PublicAccessPrefixes", CMZFieldType::Text});
        std::vector<int> base;
        for (int f = Name; f < PublicAccessPrefixes; ++f)
            base.push_back(f);
        return CMZTableDef{"CMLocationAdminView1Entry", "location_admin_view1", std::move(fields), {LocationID}, Name, -1, {}, -1,
                           nullptr, &CMLocationEntry::Definition, std::move(base), {PublicAccessPrefixes}};
    }();
    return def;
}

std::shared_ptr<const CMZEntryData> CMLocationAdminView1Entry::AsListed(const CMLocationEntry& location)
{
    CMLocationAdminView1Entry row;
    // As read, whatever another writer stored: a text past its bound or holding a NUL is put as it
    // stands, never set (which would refuse it), so the row compares with the store exactly.
    CMZEntryData& listed = *row.Data();
    // The view's fields before the prefixes are the location's columns, in its order.
    for (int f = LocationID; f < PublicAccessPrefixes; ++f)
        listed.Put(f, location.GetValue(f));
    const CMPublicAccessPrefixEntryCollection prefixes = location.get_PublicAccessPrefixEntryCollection();
    QStringList held;
    for (int i = 0; i < prefixes.get_Count(); ++i)
        held << prefixes.get_Item(i).GetValue(CMPublicAccessPrefixEntry::Prefix).toString();
    listed.Put(PublicAccessPrefixes, held.isEmpty() ? QVariant() : QVariant(Joined(held)));
    // With the location's version, which a later write states.
    listed.version = location.Data()->version;
    return row.Data();
}

QString CMLocationAdminView1Entry::Joined(const QStringList& prefixes)
{
    return CMZListField::Join(prefixes, QChar(PrefixSeparator));
}

QStringList CMLocationAdminView1Entry::Prefixes(const CMZEntryData& listed)
{
    return CMZListField::Split(listed.Value(PublicAccessPrefixes).toString(), QChar(PrefixSeparator));
}

} // namespace ZConfigStore::ZLocations
