#pragma once
// CPhonebookEntryList: the entry list of the phonebook's import and export wizards: check boxes,
// grid lines, full rows; columns name, number, description and visibility.
#include "platform/mfc/ui/listctrl.h"

class CPhonebookEntryList : public CListCtrl {
public:
    // Once the control is bound to its form control.
    void SetUp();
    // Adds a checked row at the end; data names the entry or file row behind it.
    void AddRow(const CString& name, const CString& number, const CString& description, BOOL hidden, LPARAM data);

private:
    CString m_shownText;
    CString m_hiddenText;
    int m_count = 0;
};
