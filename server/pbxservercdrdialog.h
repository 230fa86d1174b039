#pragma once
// CPBXServerCDRDialog: the page of the server sheet where the server writes its call detail
// records (nowhere, a text file with a size limit, or a database) and how many digits of the
// numbers in them are hidden.
#include "server/serversettingspage.h"

class CPBXServerCDRDialog : public CServerSettingsPage {
public:
    CPBXServerCDRDialog();

    BOOL OnInitDialog() override;
    void OnSheetSaved() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Asks the server whether it can write the file in `folder`; on failure says so, focuses
    // the folder edit and clears the folder-valid flag.
    BOOL CheckCDRFolder(const CString& folder);

    enum Mode { ModeNone = 0, ModeFile = 1, ModeDatabase = 2 };
    enum Hidden { HideNone = 0, HideCount = 1, HideThird = 2 };
    static constexpr int kHiddenThirdMarker = 128;
    static constexpr int kMinKB = 100;
    static constexpr int kMaxKB = 32000;
    // One click of the size's arrows.
    static constexpr int kStepKB = 1000;

    CString m_strFolder;
    CString m_strFileName;
    // Set when the folder was loaded or passed its check; only then is the path written.
    BOOL m_bFolderValid = FALSE;
    // The folder and file name as the page first showed them (a default where none is stored):
    // while both still read so, the stored path stays as it is.
    CString m_strShownFolder;
    CString m_strShownFileName;
    BOOL m_bSizeLimit = FALSE;
    int m_nMaxKB = 5000;
    int m_nHidden = HideNone;
    UINT m_nHiddenCount = 0;
    // Only what was typed: the stored connection text is never shown.
    CString m_strConnection;
    bool m_connectionStored = false;
    // The last path that could not be checked and was taken as it is.
    CString m_strUncheckedSaid;

protected:
    void LoadMembers() override;
    void StoreMembers() override;
    void UpdateControlStates();
    void OnModeClicked();
    void OnTest();
    DECLARE_MESSAGE_MAP()
};
