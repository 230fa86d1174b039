#pragma once
// CNewPhonebookEntryDialog: the page of the wizard that adds an entry to the server's editable
// phonebook: name, number, description and visibility; the name is checked on Finish.
#include "console/controls/edittext.h"
#include "console/controls/phonebookrecord.h"

#include "platform/mfc/ui/propertypage.h"

class CNewPhonebookEntryDialog : public CPropertyPage {
public:
    CNewPhonebookEntryDialog();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Fills the caller's record after a finished wizard; nothing for null.
    void AllocPhonebookEntryBuffers(PhonebookRecord* record) const;
    // A name the phonebook takes: not beginning with '+', a digit or "##", without '"'.
    static BOOL IsAcceptableName(const CString& name);

    CString m_strName;
    CString m_strNumber;
    CString m_strDescription;
    int m_bVisible = TRUE;

protected:
    void OnChangeNameOrNumber();
    DECLARE_MESSAGE_MAP()

private:
    void SetButtons(DWORD flags);
    CEditText m_editNumber;
    CEditText m_editName;
    CEdit m_editDescription;
};
