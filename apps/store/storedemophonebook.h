#pragma once
// The demo data of the editable phonebook: a few dozen believable entries, some hidden, and on
// request any number of generated ones for trying a large phonebook by hand.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoPhonebook {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
    // Adds count generated entries in one transaction.
    static void FillGenerated(ZConfigStore::CMLibManager& manager, int count);
};
