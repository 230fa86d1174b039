#pragma once
// CLogPeriodPropFilterPage: the filter of a change-log period: user, item, kind, original and
// modified value (each compared whole, without regard to case; empty: any).
#include "console/basepropertypage.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/edit.h"

#include <vector>

class CLogPeriodPropFilterPage : public CBasePropertyPage {
public:
    CLogPeriodPropFilterPage();
    void SetFilter(const CString& user, const CString& item, const CString& kind, const CString& original, const CString& modified,
                   const std::vector<CString>& kindNames);
    void GetFilter(CString* user, CString* item, CString* kind, CString* original, CString* modified) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnReset();
    void OnChanged();
    DECLARE_MESSAGE_MAP()

private:
    void SelectKind();

    CString m_user, m_item, m_kind, m_original, m_modified;
    std::vector<CString> m_kindNames;
    CComboBox m_ctlKind;
};
