#pragma once
// CPBXServerPropFilesPage: the server file store page of the server sheet: the store's total size
// (read again on every activation) and the button that opens the file store dialog.
#include "console/basepropertypage.h"

class CAccessCDS;

class CPBXServerPropFilesPage : public CBasePropertyPage {
public:
    CPBXServerPropFilesPage();

    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CString& TotalText() const { return m_strTotal; }

    CAccessCDS* m_pAccess = nullptr;

protected:
    void OnOpenFileStore();
    DECLARE_MESSAGE_MAP()

private:
    void SizeStep(BOOL fill);

    CString m_strTotal;
    bool m_activated = false;
};
