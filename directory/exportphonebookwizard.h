#pragma once
// CExportPhonebookWizard: writes chosen phonebook entries to a CSV file: the entries (with check
// marks), whether descriptions go with them, the file (new or appended, with or without a header
// line), then the write and a completion page with the result or the failure.
#include "store/phonebookrecords.h"

#include <functional>
#include <vector>

class CAccessCDS;
class CListCtrl;

// What the pages choose; the list and file pages bind their controls to it.
struct PhonebookExportChoices {
    int Descriptions = TRUE;
    CString Path;
    int NewFile = TRUE;
    int Header = TRUE;
};

class CExportPhonebookWizard {
public:
    explicit CExportPhonebookWizard(CAccessCDS* access);
    virtual ~CExportPhonebookWizard();

    // TRUE when the sheet ended with Finish.
    BOOL Run();

    // ---- what the pages share ----
    // Reads every entry; FALSE (the store's text kept) when the store failed.
    BOOL ReadEntries();
    const std::vector<PhonebookImportRow>& Entries() const { return m_entries; }
    // Writes the checked rows of the list, from the top; progress(done) after each line. The
    // result and its message go into m_success and m_message.
    void Write(CListCtrl& list, const std::function<void(int done)>& progress);
    PhonebookExportChoices m_choices;
    // The path the administrator chose in the save dialog, which asked about overwriting it.
    CString m_confirmedPath;
    BOOL m_readFailed = FALSE;
    CString m_readFailure;
    BOOL m_success = FALSE;
    CString m_message;
    CString m_shownText;
    CString m_hiddenText;

private:
    CAccessCDS* m_access;
    std::vector<PhonebookImportRow> m_entries;
};
