#pragma once
// The demo data of what the telephone server itself would write and of the parties the value
// lists name: locations, profiles, users, groups, other sites' parties, firmware, the phone
// controller, least-cost-routing rates, active calls and the standby state. Runs inside the
// demo's transaction.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoServer {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
