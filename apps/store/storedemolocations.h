#pragma once
// The demo data of the locations: dialling data, prefixes, zones and an undeliverable-calls
// number, two more locations in other time zones with users on them, and a block of mapped
// numbers. Runs inside the demo's transaction, after the users and their numbers exist.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoLocations {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
