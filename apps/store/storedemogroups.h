#pragma once
// The demo data of the groups: an everyone group, a hunt group with ordered members and a
// timeout, and signal relations between users, from a user to a group, and with a party of a
// connected site. Runs inside the demo's transaction, after the users, groups and numbers exist.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoGroups {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
