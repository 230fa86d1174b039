#pragma once
// The demo's telephony client settings: the first demo user's keys, hot key, ringing rows and skin,
// the server's standard ringing sounds (short tones) and two skins with previews, and the server's
// default skin. Runs inside the demo's transaction, after the files.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoClient {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
