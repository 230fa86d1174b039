#pragma once
// CPublicNumberSelectionDlg: lists the server's public number ranges with their trunks and builds
// one public number from the chosen range and, for a range, a typed extension.
#include "console/controls/inumberrangesource.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/edit.h"
#include "platform/mfc/ui/listctrl.h"

class CPublicNumberSelectionDlg : public CDialog {
public:
    explicit CPublicNumberSelectionDlg(CWnd* parent = nullptr);

    // Whether SIP address ranges are listed too (TRUE after construction); before DoModal.
    void SetListOption(BOOL withSip) { m_bWithSip = withSip; }
    const CString& GetResult() const { return m_strResult; }
    // The text a range shows in the list.
    static CString RangeText(const NumberRangeRecord& range);
    // An extension that completes the range: digits of the tail's width within its start and end
    // (blanks ignored).
    static BOOL IsExtensionInRange(const NumberRangeRecord& range, const CString& extension);

    INumberRangeSource* m_pAccess = nullptr;
    CString m_strResult;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnClickRanges(NMHDR* header, LRESULT* result);
    void OnKeyDownRanges(NMHDR* header, LRESULT* result);
    void OnChangeExtension();
    DECLARE_MESSAGE_MAP()

private:
    void ChooseRange();
    const NumberRangeRecord* SelectedRange() const;
    void UpdateOk();

    CListCtrl m_ctlRanges;
    CEdit m_ctlExtension;
    CString m_strHead;
    CString m_strExtension;
    int m_nKeyStep = 0;
    BOOL m_bWithSip = TRUE;
    std::vector<NumberRangeRecord> m_ranges;
};
