/*
 * Finds the rule editor library, resolves its entry points at run time and keeps it loaded just as
 * long as the chosen window runs; a launch that fails reports why and returns false.
 */
#include "users/ruledesklauncher.h"

#include "platform/rules/ruledesk.h"
#include "platform/win/module.h"
#include "users/userids.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char kLibraryName[] = "libquadrelrules.so";

CString& LibraryFolder()
{
    static CString folder;
    return folder;
}
} // namespace

void CRuleDeskLauncher::SetLibraryFolder(const CString& folder)
{
    LibraryFolder() = folder;
}

CString CRuleDeskLauncher::LibraryPath()
{
    QString folder = LibraryFolder().q();
    // Without a set folder, the address of Run tells which module holds this code, and that
    // module's folder is used.
    if (folder.isEmpty())
        folder = QFileInfo(QString::fromStdWString(ModulePathOf(reinterpret_cast<const void*>(&CRuleDeskLauncher::Run))))
                     .absolutePath();
    return CString(QDir(folder).filePath(QString::fromLatin1(kLibraryName)));
}

bool CRuleDeskLauncher::Run(Window window, const CString& server, const CString& loginUser, int userId,
                            const Report& report)
{
    const CString path = LibraryPath();
    HMODULE library = LoadLibraryW(path.GetString());
    if (!library) {
        if (report) report(IDS_RULE_EDITOR_MISSING, path);
        return false;
    }
    // Both entry points are resolved before either is called, so an incomplete library is not
    // handed the log-on.
    auto setAuth = reinterpret_cast<SetAuthDataFn>(GetProcAddress(library, "SetAuthData"));
    FARPROC entry = GetProcAddress(library, window == Window::Rules ? "StartRuleDesk" : "ShowRedirectionProp");
    if (!setAuth || !entry) {
        if (report) report(IDS_RULE_EDITOR_INCOMPLETE, path);
        FreeLibrary(library);
        return false;
    }
    setAuth(server.GetString(), loginUser.GetString(), userId);
    if (window == Window::Rules)
        reinterpret_cast<StartRuleDeskFn>(entry)(2, nullptr, 0, 0);
    else
        reinterpret_cast<ShowRedirectionPropFn>(entry)(nullptr, 0, 0, 0);
    FreeLibrary(library);
    return true;
}
