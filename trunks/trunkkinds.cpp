/*
 * Decides which property pages a trunk group or a trunk gets from its kind. The kind is first
 * turned into a row number, which then selects a row in one of two tables of template ids. Callers
 * can step an index upwards from 0 until they get 0 back, and an unknown kind gives 0 at once.
 */
#include "trunks/trunkkinds.h"

#include "store/trunkrecords.h"
#include "trunks/trunkids.h"

int TrunkKindToRow(int kind)
{
    switch (kind) {
    case TRUNK_KIND_ISDN: return 0;
    case TRUNK_KIND_ANALOG: return 1;
    case TRUNK_KIND_LINK: return 2;
    case TRUNK_KIND_SIP_PROVIDER: return 3;
    case TRUNK_KIND_ENUM: return 4;
    case TRUNK_KIND_SIP_GATEWAY: return 5;
    default: return -1;
    }
}

// Rows must stay in the order TrunkKindToRow returns. The last three rows fill all six columns and
// have no closing 0, so readers must also stop at the column count.
const UINT TrunkGroupPageTable[kTrunkKindRows][kTrunkGroupPageColumns] = {
    {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_ROUTING, IDD_TG_RIGHTS, IDD_TG_LOCATION, 0},
    {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_ROUTING, IDD_TG_RIGHTS, IDD_TG_LOCATION, 0},
    {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_ROUTING, IDD_TG_RIGHTS, IDD_TG_LOCATION, 0},
    {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_SIP, IDD_TG_ROUTING, IDD_TG_RIGHTS, IDD_TG_LOCATION},
    {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_ENUM, IDD_TG_ROUTING, IDD_TG_RIGHTS, IDD_TG_LOCATION},
    {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_SIP_GATEWAY, IDD_TG_ROUTING, IDD_TG_RIGHTS, IDD_TG_LOCATION},
};

const UINT TrunkPageTable[kTrunkKindRows][kTrunkPageColumns] = {
    {IDD_TRUNK_GENERAL, IDD_TRUNK_NUMBERS, IDD_TRUNK_CODECS, IDD_TRUNK_CONTROLLER, 0, 0, 0, 0},
    {IDD_TRUNK_GENERAL, IDD_TRUNK_NUMBERS, IDD_TRUNK_CODECS, IDD_TRUNK_LINES, 0, 0, 0, 0},
    {IDD_TRUNK_GENERAL, IDD_TRUNK_LINK, IDD_TRUNK_NUMBERS, IDD_TRUNK_URIS, IDD_TRUNK_CODECS, 0, 0, 0},
    {IDD_TRUNK_GENERAL, IDD_TRUNK_SIP_REGISTRATION, IDD_TRUNK_NUMBERS, IDD_TRUNK_URIS, IDD_TRUNK_CODECS, 0, 0, 0},
    {IDD_TRUNK_GENERAL, IDD_TRUNK_NUMBERS, IDD_TRUNK_URIS, IDD_TRUNK_CODECS, 0, 0, 0, 0},
    {IDD_TRUNK_GENERAL, IDD_TRUNK_SIP_ACCOUNT, IDD_TRUNK_NUMBERS, IDD_TRUNK_CODECS, 0, 0, 0, 0},
};

UINT TrunkGroupPageAt(int kind, int index)
{
    const int row = TrunkKindToRow(kind);
    return row < 0 || index < 0 || index >= kTrunkGroupPageColumns ? 0 : TrunkGroupPageTable[row][index];
}

UINT TrunkPageAt(int kind, int index)
{
    const int row = TrunkKindToRow(kind);
    return row < 0 || index < 0 || index >= kTrunkPageColumns ? 0 : TrunkPageTable[row][index];
}

int TrunkGroupPageCount(int kind)
{
    int count = 0;
    // An ISDN group stops at the 0 in column 5 and counts 5; a SIP provider group runs to the
    // column limit and counts 6; an unknown kind counts 0.
    while (count < kTrunkGroupPageColumns && TrunkGroupPageAt(kind, count) != 0)
        ++count;
    return count;
}
