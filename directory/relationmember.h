#pragma once
// CRelationMember: one party of an owner's signal relations with its four relation bits: 1 and 2
// owner -> party of relation types 1 and 2, 4 and 8 party -> owner of types 1 and 2.
#include "platform/mfc/cstring.h"
#include "store/grouprecords.h"

#include <array>

class CRelationMember {
public:
    CRelationMember() = default;
    CRelationMember(const CString& name, int partyId, int partySiteId, BOOL isUser)
        : Name(name), PartyID(partyId), PartySiteID(partySiteId), IsUser(isUser)
    {
    }

    // The slot of a bit (1, 2, 4, 8) in Relations; -1 for any other value.
    static int SlotOf(int bit);
    // The bit is in the store as that relation was read (and so wanted).
    void SetStoredRelation(int bit, const SignalRelationRecord& read);
    // Each wanted bit as given, except a locked bit, which keeps its wanted state.
    void SetWantedRelations(BOOL bit1, BOOL bit2, BOOL bit4, BOOL bit8);
    // FALSE when the bit is wanted as stored; else TRUE with add (create) or the stored relation as
    // read (delete).
    BOOL GetChange(int bit, BOOL* add, const SignalRelationRecord** read) const;

    CString Name;
    int PartyID = 0;
    int PartySiteID = 0;
    BOOL IsUser = TRUE;
    BOOL Removed = FALSE;
    // Set whenever the administrator or an outside operation changed the member.
    BOOL Changed = FALSE;
    int StoredBits = 0;
    int WantedBits = 0;
    int LockedBits = 0;
    std::array<SignalRelationRecord, 4> Relations{};
};
