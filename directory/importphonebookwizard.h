#pragma once
// CImportPhonebookWizard: imports a CSV file into the server's phonebook. The administrator picks
// the file (read at once), the rows, whether every entry is deleted first, an affix for the names
// and what happens to a name that exists; the run then checks every row and writes everything in
// one store transaction through the progress facility, and the last page lists what happened.
#include "directory/phonebookcsvreader.h"
#include "directory/phonebookimportoperation.h"

#include <memory>
#include <optional>
#include <vector>

class CAccessCDS;
class QWidget;

// What the pages choose; the deletion, affix and mode pages bind their controls to it.
struct PhonebookImportChoices {
    int DeleteAll = FALSE;
    int UseAffix = TRUE;
    CString Affix;
    int Mode = CPhonebookImportPlan::UpdateExisting;
};

class CImportPhonebookWizard {
public:
    explicit CImportPhonebookWizard(CAccessCDS* access);
    virtual ~CImportPhonebookWizard();

    // TRUE when the import ran (the completion page was reached), also after a failure.
    BOOL Run();

    // ---- what the pages share ----
    // Reads the file; the reader's result (0 to 4) and its message.
    int ReadFile(const CString& path, CString* message);
    const CPhonebookCsvReader& Reader() const { return m_reader; }
    CString m_path;
    BOOL m_fileAccepted = FALSE;
    BOOL m_listChanged = FALSE;
    PhonebookImportChoices m_choices;
    // The rows checked in the list, in the list's order, with their lines in the file.
    std::vector<int> m_chosen;
    // The phonebook as the summary page shows the import over it (read when that page is shown):
    // the run plans with it and compares its updates with it. FALSE when the store failed.
    BOOL ReadShownPhonebook();
    // Runs the import through the progress facility and waits for it (the window keeps painting).
    void RunImport(QWidget* parent);
    std::shared_ptr<PhonebookImportOutcome> m_outcome;
    BOOL m_result = FALSE;

private:
    CAccessCDS* m_access;
    CPhonebookCsvReader m_reader;
    std::optional<std::vector<PhonebookImportRow>> m_shown;
};
