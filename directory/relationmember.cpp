#include "directory/relationmember.h"

int CRelationMember::SlotOf(int bit)
{
    switch (bit) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

void CRelationMember::SetStoredRelation(int bit, int relationId)
{
    const int slot = SlotOf(bit);
    if (slot < 0)
        return;
    StoredBits |= bit;
    WantedBits |= bit;
    RelationIDs[static_cast<size_t>(slot)] = relationId;
}

void CRelationMember::SetWantedRelations(BOOL bit1, BOOL bit2, BOOL bit4, BOOL bit8)
{
    const int asked = (bit1 ? 1 : 0) | (bit2 ? 2 : 0) | (bit4 ? 4 : 0) | (bit8 ? 8 : 0);
    WantedBits = (WantedBits & LockedBits) | (asked & ~LockedBits);
}

BOOL CRelationMember::GetChange(int bit, BOOL* add, int* relationId) const
{
    const int slot = SlotOf(bit);
    if (slot < 0 || (WantedBits & bit) == (StoredBits & bit))
        return FALSE;
    const BOOL wanted = (WantedBits & bit) != 0;
    if (add)
        *add = wanted;
    if (relationId)
        *relationId = wanted ? 0 : RelationIDs[static_cast<size_t>(slot)];
    return TRUE;
}
