#pragma once
// The demo data of the users: more users beside those of the server's demo, logged-on devices,
// forwardings, Windows accounts, a locked, a conference and a fax user, client configuration
// records, fax client settings and the fax service's printers; and generated users in bulk.
// Runs inside the demo's transaction, after the demo users and their numbers exist.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoUsers {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
    // Adds count generated users (one internal number each, every third with a public number) in
    // one transaction; their names continue after those already generated.
    static void Generate(ZConfigStore::CMLibManager& manager, int count);
};
