#pragma once
// CUserPropFaxClientSheet: the user's fax client settings. Before it opens, the settings are read
// from the store; a user who has none gets the defaults written first, but only by an
// administrator with right 1. A read the store refuses opens no sheet.
#include "users/userpropsheet.h"

class CUserPropFaxClientSheet : public CUserPropSheet {
public:
    CUserPropFaxClientSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access);
    // Reads (or creates) the settings; false with the store's text when they cannot be had.
    bool PrepareSettings(CString* error);
    INT_PTR DoModal() override;

protected:
    std::vector<SheetPageDef> Pages() override;
};
