/*
 * Keeps the stored and the wanted state of four relations as bit masks and works out, bit by bit,
 * what a save has to do. SetStoredRelation sets a bit in both masks, SetWantedRelations changes
 * only the wanted one, and GetChange compares the two.
 */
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

void CRelationMember::SetStoredRelation(int bit, const SignalRelationRecord& read)
{
    const int slot = SlotOf(bit);
    if (slot < 0)
        return;
    StoredBits |= bit;
    WantedBits |= bit;
    Relations[static_cast<size_t>(slot)] = read;
}

void CRelationMember::SetWantedRelations(BOOL bit1, BOOL bit2, BOOL bit4, BOOL bit8)
{
    const int asked = (bit1 ? 1 : 0) | (bit2 ? 2 : 0) | (bit4 ? 4 : 0) | (bit8 ? 8 : 0);
    // With LockedBits 2, WantedBits 3 and only bit 8 asked for, 3 & 2 keeps 2 and 8 & ~2 gives 8,
    // so the result is 10.
    WantedBits = (WantedBits & LockedBits) | (asked & ~LockedBits);
}

BOOL CRelationMember::GetChange(int bit, BOOL* add, const SignalRelationRecord** read) const
{
    const int slot = SlotOf(bit);
    if (slot < 0 || (WantedBits & bit) == (StoredBits & bit))
        return FALSE;
    const BOOL wanted = (WantedBits & bit) != 0;
    if (add)
        *add = wanted;
    // A deletion gets a pointer into this member, valid only while the member stays in place.
    if (read)
        *read = wanted ? nullptr : &Relations[static_cast<size_t>(slot)];
    return TRUE;
}
