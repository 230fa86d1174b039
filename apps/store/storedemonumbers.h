#pragma once
// The demo data of the numbers: internal numbers of the demo users and groups and the public
// numbers mapped to them. Runs inside the demo's transaction, after the users and groups exist.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoNumbers {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
