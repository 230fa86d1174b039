#include "platform/storeclient/cmlocationadminview1entry.h"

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
    const std::shared_ptr<CMZEntryData> data = row.Data();
    // The view's fields before the prefixes are the location's columns, in its order: put as the
    // store holds them (a write's bounds are no reader's: another writer may have stored more).
    for (int f = LocationID; f < PublicAccessPrefixes; ++f)
        data->Put(f, location.GetValue(f));
    const CMPublicAccessPrefixEntryCollection prefixes = location.get_PublicAccessPrefixEntryCollection();
    QStringList held;
    for (int i = 0; i < prefixes.get_Count(); ++i)
        held << prefixes.get_Item(i).GetValue(CMPublicAccessPrefixEntry::Prefix).toString();
    data->Put(PublicAccessPrefixes, held.isEmpty() ? QVariant() : QVariant(held.join(QChar(PrefixSeparator))));
    return data;
}

QStringList CMLocationAdminView1Entry::Prefixes(const CMZEntryData& listed)
{
    const QVariant joined = listed.Value(PublicAccessPrefixes);
    return joined.isNull() ? QStringList() : joined.toString().split(QChar(PrefixSeparator));
}

} // namespace ZConfigStore::ZLocations
