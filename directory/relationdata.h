#pragma once
// CRelationData: the signal relations of one owner (a user or a group) with every other party,
// and with itself. The pages change the wanted bits; Save adds or deletes exactly the relations
// whose wanted state differs from the store's.
#include "console/controls/selectionlistelement.h"
#include "directory/relationmember.h"
#include "platform/mfc/carray.h"

#include <vector>

class CAccessServer;
class CAccessCDS;

class CRelationData {
public:
    CRelationData(CAccessServer* access, BOOL ownerIsUser);

    // Reads the owner's relations; 0 (also without an access object), or kReadFailed when the
    // store could not be read (its text is the access object's last error).
    static constexpr int kReadFailed = 1;
    int Load(int ownerId);
    // Forgets every party and reads the owner's relations again (after a save).
    int Reload();
    // 0, or the code of the first operation that failed (the store's text is the access object's
    // last error). The bits are not updated: load again after a save.
    int Save();
    // A user member gets the wanted bits of each listed group of this server it belongs to as
    // locked bits.
    void ApplyGroupRelations();
    int FindOrAppendMember(CRelationMember member);
    // A party the administrator adds starts with both owner -> party relations wanted.
    int AddMember(const CString& name, int partyId, int partySiteId, BOOL isUser);
    void RemoveMember(int index);
    void SetMemberRelations(int index, BOOL bit1, BOOL bit2, BOOL bit4, BOOL bit8);
    // Relations another operation stored (an ID of -1: that bit was not).
    void AddStoredRelation(int ownerId, int partyId, int ownerSiteId, int partySiteId, const SignalRelationRecord* added[4]);
    void OnRelationDeleted(int ownerId, int partyId, int ignored, int partySiteId);
    // The parties that may be added: this server's groups and users, and with includeConnected
    // those of the connected sites; the owner and listed parties are left out.
    void GetCandidates(CArray<SelectionListElement>& out, BOOL includeConnected);

    // Whether a site is this server's (0 or the local site's ID).
    bool IsLocalSite(int siteId) const { return siteId == 0 || siteId == OwnerSiteID; }

    BOOL Self1Wanted = FALSE;
    BOOL Self2Wanted = FALSE;
    BOOL Self1Stored = FALSE;
    BOOL Self2Stored = FALSE;
    std::vector<CRelationMember> Members;
    CAccessCDS* Access = nullptr;
    int OwnerID = 0;
    int OwnerSiteID = 0;
    int OwnerKind = 1; // 1 user, 2 group
    // The relations of the owner to itself as read (SigRelID 0: none).
    SignalRelationRecord Self1;
    SignalRelationRecord Self2;
    BOOL Modified = FALSE;

private:
    int FindMember(int partyId, int partySiteId, BOOL isUser) const;
    CString PartyName(int id, int siteId, int kind) const;
};
