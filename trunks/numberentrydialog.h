#pragma once
// CNumberEntryDialog: what the dialogs that add a number to a trunk share. Each field is a text
// of digits (blanks around them are trimmed away, and the member keeps the trimmed text); a range
// of a start and an end field is refused when the end has other digits' count or lies below the
// start. A refused field gets the message, the focus and its whole text selected; the dialog stays.
#include "platform/mfc/ui/dialog.h"

#include <vector>

class CNumberEntryDialog : public CDialog {
public:
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The digit test: the text trimmed in place passes when it holds digits only (empty passes).
    static bool TrimDigits(CString& text);
    // 0 accepted, else the message of the range of start to end (trimmed texts): an end of another
    // length than the start (and not empty), or one below the start.
    static UINT RangeMessage(const CString& start, const CString& end, UINT lengthMessage, UINT orderMessage);

protected:
    struct Field {
        int id;
        CString* member;
        int limit;
        bool digits; // checked by the digit test
    };
    CNumberEntryDialog(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // OK is enabled while one of these fields is not blank; none: always.
    void UpdateOk();

    std::vector<Field> m_fields; // in the order of the checks
    std::vector<int> m_okFields;
    int m_startId = 0;
    int m_endId = 0;
    UINT m_lengthMessage = 0;
    UINT m_orderMessage = 0;

private:
    const Field* FieldOf(int id) const;
    void Refuse(int id, UINT textId);
};
