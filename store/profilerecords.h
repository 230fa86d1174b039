#pragma once
// Plain records of the profiles: access (rights) profiles with their rules, feature profiles with
// their features, and the administration profiles as a list.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include <QStringList>
#include <QVariantList>

#include <climits>
#include <list>
#include <optional>
#include <vector>

// One rule of an access profile. CalledParty is in its entered form ("0*", "*", "sip:..."); the
// trunk group is stored only when PortBundleName is set and PortBundleID is 0 or more.
struct AccessProfileItemRecord {
    int ProfileItemID = 0;
    int ProfileID = 0;
    CString CalledParty;
    bool Deny = false;
    int PortBundleID = -1;
    CString PublicAccessPrefix;
    CString PortBundleName;
};

struct AccessProfileRecord {
    int ProfileID = -1;
    CString Name;
    CString Description;
    std::list<AccessProfileItemRecord> Items;
    QVariantList AsRead;                      // the profile's row as its sheet read it (CMZEntry::Values)
    qint64 Version = 0;                       // the record's version read with AsRead; its removal states it
    std::optional<QStringList> ItemsAsRead;   // its rules as read, in the sheet's terms; unset when not read
    std::optional<QVariant> DefaultAsRead;    // the server's default rights profile as read (null: none); unset when not read
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// A client feature: in the server's list with its texts, or in a profile with its entry's key.
struct FeatureRecord {
    GUID FeatureID{};
    int EntryID = 0;
    CString Name;
    CString Description;
};
using FeatureEntryRecord = FeatureRecord;

// MaxUsers: a negative value or INT_MAX means no limit. AssignedUsers: -1 until counted.
struct FeatureProfileRecord {
    static constexpr int NoLimit = INT_MAX;
    int FeatureProfileID = 0;
    CString Name;
    CString DisplayName;
    CString Description;
    std::vector<FeatureRecord> Features;
    int AssignedUsers = -1;
    int MaxUsers = NoLimit;
    QVariantList AsRead;   // the profile's row as its sheet read it (CMZEntry::Values), handed back at the save
    qint64 Version = 0;    // the record's version read with AsRead; its removal states it
    std::optional<std::vector<GUID>> FeaturesAsRead;   // its features as read; unset when not read
    std::optional<QVariant> DefaultAsRead;             // the server's default feature profile as read (null: none); unset when not read
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
    bool HasLimit() const { return MaxUsers >= 0 && MaxUsers != NoLimit; }
};

struct AdminProfileListItem {
    int AdminProfileID = 0;
    CString Name;
    CString DisplayName;
    CString Description;
};

// One entry of an administration profile's member changes. State: 0 unchanged, 1 to add,
// 2 to remove. Kind: 0 user, 1 administrator account. Stored: the member came from the store.
struct AdminProfileMemberChange {
    enum State : BYTE { Unchanged = 0, Add = 1, Remove = 2 };
    enum Kind { User = 0, Account = 1 };
    BYTE State = Unchanged;
    int Stored = 0;
    int ID = 0;
    CString Name;
    int MemberKind = User;
    QVariantList AsRead = {};   // a stored account's row as read; its removal compares with it
};
