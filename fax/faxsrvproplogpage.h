#pragma once
// CFaxSrvPropLogPage: the fax service's activity log: none, a file (folder, name, size limit in
// KB) or the database.
#include "fax/faxsettingspage.h"

class CFaxSrvPropLogPage : public CFaxSettingsPage {
public:
    CFaxSrvPropLogPage();
    // host: the fax server's host, empty when unknown; browsing is offered only on that host.
    void LoadFromSettings(const FaxServerSettingsRecord& settings, const CString& host, CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    static constexpr int LogToFile = 1;
    static constexpr int SizeMinKB = 100;
    static constexpr int SizeMaxKB = 32000;
    // One click of the size's arrows.
    static constexpr int SizeStepKB = 1000;
    static constexpr int SizeOffKB = 5000;
    // A folder without the characters a path cannot hold (a leading drive letter and colon aside).
    static bool IsValidLogPath(const CString& path);
    // Whether the folder, or the nearest folder above it, can be opened from this computer.
    static bool IsPathReachable(const CString& path);
    // Chooses a log folder; one that cannot be reached is refused with a message.
    void SetLogFolder(CString folder);

protected:
    void OnLoaded() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ApplyEnabling();

    CString m_host;
    bool m_localServer = false;
    int m_limit = FALSE;
    int m_sizeKB = SizeOffKB;
};
