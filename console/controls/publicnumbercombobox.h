#pragma once
// CPublicNumberComboBox: a combo box for public numbers; with digits only, its edit part takes
// number characters and keeps the number in the international form with a leading '+'.
#include "console/controls/publicnumbercomboedit.h"

#include "platform/mfc/ui/combobox.h"

class CPublicNumberComboBox : public CComboBox {
public:
    void SetDigitsOnly(BOOL digitsOnly) { m_edit.SetDigitsOnly(digitsOnly); }
    BOOL IsDigitsOnly() const { return m_edit.IsDigitsOnly(); }
    // Keeps the leading run of number characters and puts one '+' in front of a number without.
    void CleanUpEditText();

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CPublicNumberComboEdit m_edit;
};
