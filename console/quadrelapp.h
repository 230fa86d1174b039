#pragma once
// CQuadrelApp: the module's application object. Its start-up runs once when the module is first
// asked for anything: install directory, resource library check, help file and topic map,
// per-user registry options, trace settings and version texts. A failed start-up makes the
// module refuse every request.
#include "console/moduleactctx.h"
#include "platform/mfc/cstring.h"
#include "platform/res/resourcelibrary.h"

#include <memory>

class CQuadrelApp {
public:
    static CQuadrelApp& Get();

    BOOL InitInstance();
    int ExitInstance();
    // Runs the start-up the first time; TRUE when the module may serve requests.
    BOOL EnsureStarted();

    // The per-user options under HKEY_CURRENT_USER, read into the process-wide values.
    void ReadRegistryOptions();
    // The help topic map; FALSE when it can't be opened.
    static BOOL ReadHelpTopicMap(const CString& path);

    const CString& InstallDirectory() const { return m_installDirectory; }
    const CString& ApplicationName() const { return m_applicationName; }
    CModuleActCtx* ActivationContext() const { return m_activationContext.get(); }
    BOOL m_refreshAlways = FALSE;

    // Tests start the module from another folder.
    void SetInstallDirectory(const CString& directory) { m_installDirectory = directory; }

    // "Software\<company>\<product>\CurrentVersion\": the application's key of the per-user options.
    CString RegistryBase() const;

private:

    CString m_installDirectory;
    CString m_applicationName;
    std::unique_ptr<CModuleActCtx> m_activationContext;
    std::unique_ptr<CResourceLibrary> m_resources;
    int m_started = 0; // 0 not yet, 1 running, -1 refused
};
