#pragma once
// CFeatureCheckList: the check list of the features the server offers, shared by a feature
// profile's features page and the new-profile wizard: one row per feature (" " and its name, in
// the server's order), the selected feature's description beside it. Features the server no
// longer offers are not listed.
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "store/profilerecords.h"

#include <vector>

class CAccessCDS;
class CDataExchange;
class CWnd;

class CFeatureCheckList {
public:
    // Binds the list and its buddy (shown in the visual test mode only).
    void Bind(CDataExchange* pDX);
    // Reads the offered features and checks those of `checked`; the description follows.
    void Fill(CWnd* page, CAccessCDS* access, const std::vector<FeatureRecord>& checked);
    // The checked features in list order.
    std::vector<FeatureRecord> Checked() const;
    void ShowDescription(CWnd* page);
    // The offered features, for a test without a window.
    const std::vector<FeatureRecord>& Offered() const { return m_offered; }

private:
    CQuadrelCheckListBox m_list;
    CQuadrelBuddyCheckBox m_buddy;
    std::vector<FeatureRecord> m_offered;
};
