#pragma once
// CRuleDeskLauncher: loads the rule editor library from the module's folder by its one file name,
// hands it the log-on and the user, and runs its forwardings window or its rules window, which
// return when closed. A missing library or entry point is reported with the library's full path.
#include "platform/mfc/cstring.h"

#include <functional>

class CRuleDeskLauncher {
public:
    enum class Window { Redirection, Rules };
    // Shows a message of the launch (text id, the library's path).
    using Report = std::function<void(UINT textId, const CString& path)>;

    // True when the window ran (and has been closed).
    static bool Run(Window window, const CString& server, const CString& loginUser, int userId, const Report& report);
    // The full path the library is loaded from.
    static CString LibraryPath();
    // Tests load the library from their own build.
    static void SetLibraryFolder(const CString& folder);
};
