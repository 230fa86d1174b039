#pragma once
// The demo's trunk groups (ISDN, a SIP provider, the link to the Hamburg branch) with a dozen
// routing records: the whole week, office hours, a blocked range, a SIP filter, records for one
// user, group and location, and a disabled one.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoRouting {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
