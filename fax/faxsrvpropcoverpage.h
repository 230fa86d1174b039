#pragma once
// CFaxSrvPropCoverPage: the default cover page, the header and footer graphics of cover pages,
// the margins and the font of the cover page's texts.
#include "fax/faxsettingspage.h"
#include "platform/mfc/ui/combobox.h"

class CFaxSrvPropCoverPage : public CFaxSettingsPage {
public:
    CFaxSrvPropCoverPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    static constexpr double MarginMax = 1000.0;
    // A margin as typed: blanks, an optional sign, digits with "." or "," between them; the value
    // from 0 to 1000. False for anything else.
    static bool ParseMargin(const CString& text, double* value);
    // The stored form of a margin: hundredths, truncated.
    static int StoredMargin(double value);

protected:
    void OnLoaded() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    struct Margin {
        int controlId;
        int FaxServerSettingsRecord::*member;
        CString text;
    };
    // The three file lists: the no-file entry first, then the files; the selection is the name.
    void FillFileList(CComboBox& list, UINT noFileText, const CString& selected);
    static CString SelectedFile(CComboBox& list);

    Margin m_margins[4];
    CComboBox m_coverFiles;
    CComboBox m_headerFiles;
    CComboBox m_footerFiles;
};
