#pragma once
// CRightsProfileRuleList: the rules list of a rights profile's page and of the new-profile wizard:
// allow or deny, called party, public access prefix, trunk group; each row carries the index of
// its rule in the profile's list (never a pointer, so the list survives the rules being edited).
#include "platform/mfc/ui/listctrl.h"
#include "store/profilerecords.h"

class CDataExchange;

class CRightsProfileRuleList {
public:
    void Bind(CDataExchange* pDX);
    void SetUpColumns();
    void Fill(const std::list<AccessProfileItemRecord>& rules);
    // The selected row's rule in the list, or null.
    AccessProfileItemRecord* Selected(std::list<AccessProfileItemRecord>& rules) const;
    // The four texts of a rule's row.
    static CString CellText(const AccessProfileItemRecord& rule, int column);

private:
    CListCtrl m_list;
};
