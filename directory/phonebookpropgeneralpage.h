#pragma once
// CPhonebookPropGeneralPage: the page of a phonebook entry: name, number, description and whether
// the telephones show it. The name follows the phonebook's rules; a "SIP:" scheme is stored in
// lower case.
#include "console/recordpage.h"

#include <QVariantList>

struct PhonebookEntryValues {
    int EntryID = 0;
    CString Name;
    CString Number;
    CString Description;
    int Visible = TRUE;
    QVariantList AsRead;   // the entry's row as the sheet read it (CMZEntry::Values), handed back at the save
};

class CPhonebookPropGeneralPage : public CRecordPage<PhonebookEntryValues> {
public:
    static constexpr int NameLimit = 50;
    static constexpr int NumberLimit = 50;
    static constexpr int DescriptionLimit = 256;

    // canWrite: without the right to change the phonebook the sheet's OK is disabled.
    explicit CPhonebookPropGeneralPage(BOOL canWrite);
    BOOL OnInitDialog() override;

    // The number as it is stored: a "sip:" scheme in any case becomes lower case, the rest stays.
    static CString NormalizedNumber(const CString& number);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Shows the text with the page's title and puts the focus on the control, its text selected.
    void Refuse(CDataExchange* pDX, int controlId, UINT textId);
    BOOL m_canWrite;
};
