#pragma once
// Plain records of the groups area as the access layer hands them out and takes them in.
#include "platform/win/wintypes.h"
#include "store/listedrow.h"
#include "platform/storeclient/cmzrowread.h"

#include <QVariantList>

#include <string>

class CFolder;

// One groups-list row; freed through CAccessServer::FreeGroupListRecord (Self must match).
struct GroupListRecord {
    GroupListRecord* Self;
    int GroupID;
    wchar_t* Name;
    wchar_t* Comment;
    wchar_t* GroupNumbers;
    wchar_t* InternalName;
    int CallingType;
    int IsEveryoneGroup;
    ListedRow Listed;   // the view's row the list read
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// An internal number of a group, or a public number of the internal number before it.
struct GroupNumberItem {
    int ID;
    wchar_t Number[40];
    int IsInternal;
    int Hide;
};

struct GroupSubstitutedItem {
    int SubstitutedNumberID;
    int InternalNumberID;
    wchar_t InternalNumber[40];
    wchar_t PublicNumbers[255];
    wchar_t OwnerName[81];
};

// One group in full; freed through CAccessServer::FreeGroupRecord.
struct GroupRecord {
    int GroupID;
    wchar_t* Name;
    wchar_t* Comment;
    wchar_t* InternalName;
    int CallingType;
    int NumberCount;
    GroupNumberItem* Numbers;
    int SubstitutedCount;
    GroupSubstitutedItem* Substituted;
    int IsEveryoneGroup;
    int CallingTimeout;
    int AllowMemCalls;
    ZConfigStore::CMZRowRead AsRead;   // the group's row as read, with its version (CMZEntry::RowRead)
    ListedRow Listed;      // the group's row of the groups' view, read with it: its lists as read
};

// The store's relation Type 2 is relation kind 1 (the relations list's "Relation type 1") and back.
inline int RelationKindOfType(int type) { return type == 2 ? 1 : 2; }
inline int RelationTypeOfKind(int kind) { return kind == 1 ? 2 : 1; }

// One signal relation between an owning party and the party it signals to.
struct SignalRelationRecord {
    int SigRelID = 0;
    int PartyID = 0;
    int PartySiteID = 0;
    int PartyKind = 0;
    int TargetID = 0;
    int TargetSiteID = 0;
    int TargetKind = 0;
    int RelationKind = 0;
    QVariantList AsRead = {};   // the relation's row as read (CMZEntry::Values); its removal compares with it
    qint64 Version = 0;    // the record's version read with AsRead; its removal states it
};

// One row of the relations node: a pair of parties and the relation types between them.
struct ZCRelation {
    CFolder* Owner = nullptr;
    ZCRelation* Self = nullptr;
    std::wstring PartyName;
    std::wstring TargetName;
    bool Flag1 = false; // relation type 1 (bit value 2 of the aggregated type)
    bool Flag2 = false; // relation type 2 (bit value 1)
    bool Flag3 = false; // bit value 64
    bool Flag4 = false; // bit value 128
};
