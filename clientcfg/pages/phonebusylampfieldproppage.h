#pragma once
// CPhoneBusyLampFieldPropPage: a busy lamp field: columns of keys of which the page shows one; the
// column chosen is also the one the phone shows.
#include "clientcfg/pages/phonekeysproppage.h"

class CPhoneBusyLampFieldPropPage : public CPhoneKeysPropPage {
public:
    CPhoneBusyLampFieldPropPage(const CString& title, UINT firstModuleKey, int columns, int keysPerColumn);
    BOOL OnInitDialog() override;
    void UpdateKeyLabels() override;
    // Shows the column's keys on the buttons and stores the choice in the phone.
    void SelectColumn(int column);
    int Column() const { return m_nColumn; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT ColumnOffset() const { return static_cast<UINT>(m_nKeysPerColumn * m_nColumn); }

    int m_nColumn = 0;
    int m_nColumns = 0;
    int m_nKeysPerColumn = 0;
};
