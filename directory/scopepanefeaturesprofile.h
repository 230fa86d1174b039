#pragma once
// CScopePaneFeaturesProfile: one feature profile: the users list of the users who have it, the
// profile's two pages (run by a sheet controller: every Apply saves) and users pasted onto it.
#include "console/sheetcontroller.h"
#include "store/profilerecords.h"
#include "users/userfolder.h"

#include <memory>

class CScopePaneFeaturesProfile : public CUserFolder {
public:
    static const GUID& NodeType();
    CScopePaneFeaturesProfile(SnapinRootState* root, CPBXServer* server, const FeatureProfileRecord& record);
    ~CScopePaneFeaturesProfile() override;

    const FeatureProfileRecord& Record() const { return m_record; }
    // The store's record of the profile (a refresh); the name shown follows.
    void SetRecord(const FeatureProfileRecord& record);
    bool IsDefault() const;
    CAccessCDS* Access() const;
    bool CanWrite() const;
    bool SheetOpen() const { return m_sheet && m_sheet->IsOpen(); }
    void ActivateSheet() override;

    const GUID& GetNodeType() override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    int GetScopeRowImage() override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    UINT GetHelpId(LPARAM item) override;
    BOOL HasScopePages() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override { return SheetOpen() ? TRUE : FALSE; }
    UINT OnPropertyChange(LPARAM param) override;

    // The sheet's save: the profile and, when asked, the server's default, in one transaction.
    SheetSaveResult Save(const FeatureProfileRecord& record, bool makeDefault);

private:
    FeatureProfileRecord m_record;
    std::unique_ptr<CSheetController> m_sheet;
    CString m_rowText;
};
