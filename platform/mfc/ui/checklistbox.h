#pragma once
// CCheckListBox: a list box whose rows carry check boxes; rows can be disabled one by one. A check
// changed by the user sends CLBN_CHKCHANGE; SetCheck sends nothing.
#include "platform/mfc/ui/listbox.h"

class CCheckListBox : public CListBox {
public:
    void SetCheckStyle(UINT style) { m_style = style; }
    UINT GetCheckStyle() const { return m_style; }
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enabled = TRUE);
    BOOL IsEnabled(int index) const;

protected:
    void PrepareNewItem(int index) override;

private:
    UINT m_style = 0;
};
