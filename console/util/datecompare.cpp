/*
 * Orders two dates by settling invalid ones before any value is compared; two invalid dates count
 * as equal.
 */
#include "console/util/datecompare.h"

int CompareOleDateTime(const COleDateTime& a, const COleDateTime& b)
{
    const bool validA = a.GetStatus() == COleDateTime::valid;
    const bool validB = b.GetStatus() == COleDateTime::valid;
    if (!validA || !validB)
        return validA == validB ? 0 : (validA ? 1 : -1);
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}
