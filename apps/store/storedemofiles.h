#pragma once
// The demo's server file store (every category and scope: a system file, a hidden file, a user's
// private file, and a fax attachment the console never shows), its reporting clients and reports,
// more calls in progress, and a change-log history over fourteen months. Runs inside the demo's
// transaction, after the users.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoFiles {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
