#pragma once
// The demo data the server sheet's pages show: the settings of every page, hold music and
// announcements that are real sounds (one made as an upload would make it), the FTP firmware
// settings with their phone types, a second phone-controller range and the reporting server.
// Runs inside the demo's transaction, after the files and the server's own data.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoServerPages {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
