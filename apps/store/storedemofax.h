#pragma once
// The demo data of the fax server: set up, with its settings, what the fax service publishes
// (its state, printers, channel states, the job queue and archive), and users with fax numbers
// and forwardings.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoFax {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
