#include "platform/storeclient/cmlocationenum.h"

namespace ZConfigStore::ZLocations {

void CMLocationEnum::ExecuteFilterDefaultLocation()
{
    // The items keep the key as text; only a location whose key reads the same counts.
    ExecuteWhere(QStringLiteral(R"(CAST("LocationID" AS TEXT) = (SELECT TRIM("Value") FROM "global_config_items"
                                    WHERE "Section" = 'Server' AND "Subsection" = 'Defaults' AND "Name" = 'LocationID'))"),
                 {}, CMOrderByList());
}

} // namespace ZConfigStore::ZLocations
