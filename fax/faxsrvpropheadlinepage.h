#pragma once
// CFaxSrvPropHeadlinePage: the header line printed on every sent page, with its placeholders and
// font. The template is passed through as typed.
#include "fax/faxsettingspage.h"
#include "platform/mfc/ui/edit.h"

class CFaxSrvPropHeadlinePage : public CFaxSettingsPage {
public:
    CFaxSrvPropHeadlinePage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The placeholder of a list index; empty past the list.
    static CString Placeholder(int index);
    // Replaces the template's selection [start, end) with the placeholder of the index and
    // selects it.
    void InsertPlaceholder();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEdit m_template;
};
