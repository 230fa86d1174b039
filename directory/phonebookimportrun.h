#pragma once
// CPhonebookImportRun: the import without windows. It reads the phonebook's names, plans every
// chosen row (checks, names, update modes) and writes the result in one store transaction: all or
// nothing. Progress goes to a callback that may also cancel before the write.
#include <functional>
#include <optional>
#include <vector>
#include "directory/phonebookimportplan.h"

class CAccessCDS;

class CPhonebookImportRun {
public:
    // done of total rows checked; false cancels the run (nothing is written).
    using Progress = std::function<bool(int done, int total)>;
    // How often the callback hears of the checks.
    static constexpr int ProgressEvery = 1000;

    // shown: the phonebook as the administrator was shown it before the run (the wizard's summary
    // page read it), which the run plans and compares its updates with; without it the run reads
    // the phonebook itself.
    CPhonebookImportRun(CAccessCDS* access, CPhonebookImportPlan::Options options,
                        std::optional<std::vector<PhonebookImportRow>> shown = std::nullopt);

    // rows and lines: the chosen rows in the order of the run and their lines in the file.
    // TRUE when the store took the changes; FALSE when it failed or the run was cancelled.
    BOOL Run(const std::vector<const ExportListItem*>& rows, const std::vector<int>& lines, const Progress& progress = {});

    // The same in stages, for a run cut into steps: the names as they are (FALSE when the store
    // failed; rows: how many will be planned, so the plan makes room once), each row, then the
    // one write.
    BOOL ReadNames(size_t rows = 0);
    void PlanRow(const ExportListItem& row, int line) { m_plan.AddRow(row, line); }
    BOOL Write();

    BOOL Succeeded() const { return m_succeeded; }
    BOOL Cancelled() const { return m_cancelled; }
    int Added() const { return m_succeeded ? m_plan.Added() : 0; }
    int Updated() const { return m_succeeded ? m_plan.Updated() : 0; }
    // The completion page's lines: the plan's on success; on failure the refused rows and one line
    // that says nothing was imported, with the store's text.
    const std::vector<PhonebookImportStatus>& StatusLines() const { return m_status; }
    // The completion page's title.
    CString Title() const;

private:
    CAccessCDS* m_access;
    std::optional<std::vector<PhonebookImportRow>> m_shown;
    CPhonebookImportPlan m_plan;
    std::vector<PhonebookImportStatus> m_status;
    BOOL m_succeeded = FALSE;
    BOOL m_cancelled = FALSE;
    BOOL m_namesRead = FALSE;
};
