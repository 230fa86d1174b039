#include "platform/storeclient/cmlocationadminview1entry.h"

namespace ZConfigStore::ZLocations {

const CMZTableDef& CMLocationAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMLocationAdminView1Entry",
        "location_admin_view1",
        {
            {"LocationID", T::Int, false},
            {"Name", T::Text},
            {"Description", T::Text},
            {"DefaultPublicAccessPrefix", T::Text},
            {"CountryCode", T::Text},
            {"AreaCode", T::Text},
            {"InternationalCallPrefix", T::Text},
            {"LongDistCallPrefix", T::Text},
            {"InternalNumberIDForUndeliverableCalls", T::Int},
            {"SystemTimeZoneID", T::Text},
            {"MaxInterlocationCalls", T::Int},
            {"PublicAccessPrefixes", T::Text},
        },
        {LocationID},
        Name,
        -1,
        {},
        -1,
        nullptr,
        &CMLocationEntry::Definition,
        {Name, Description, DefaultPublicAccessPrefix, CountryCode, AreaCode, InternationalCallPrefix, LongDistCallPrefix,
         InternalNumberIDForUndeliverableCalls, SystemTimeZoneID, MaxInterlocationCalls},
        {PublicAccessPrefixes},
    };
    return def;
}

std::shared_ptr<const CMZEntryData> CMLocationAdminView1Entry::AsListed(const CMLocationEntry& location)
{
    CMLocationAdminView1Entry row;
    // The view's fields before the prefixes are the location's columns, in its order.
    for (int f = LocationID; f < PublicAccessPrefixes; ++f)
        row.SetValue(f, location.GetValue(f));
    const CMPublicAccessPrefixEntryCollection prefixes = location.get_PublicAccessPrefixEntryCollection();
    QStringList held;
    for (int i = 0; i < prefixes.get_Count(); ++i)
        held << prefixes.get_Item(i).GetValue(CMPublicAccessPrefixEntry::Prefix).toString();
    row.SetValue(PublicAccessPrefixes, held.isEmpty() ? QVariant() : QVariant(held.join(QChar(PrefixSeparator))));
    return row.Data();
}

QStringList CMLocationAdminView1Entry::Prefixes(const CMZEntryData& listed)
{
    const QVariant joined = listed.Value(PublicAccessPrefixes);
    return joined.isNull() ? QStringList() : joined.toString().split(QChar(PrefixSeparator));
}

} // namespace ZConfigStore::ZLocations
