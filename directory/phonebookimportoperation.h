#pragma once
// CPhonebookImportOperation: the import as long work for the progress facility. It opens the
// window's log-on as a connection of its own on the worker (any kind of administrator, a store
// account's password included, without a second prompt), reads the names, checks the rows in steps
// of a few thousand and writes everything in the last step, in one store transaction: a cancel
// before the write writes nothing. What the completion page shows goes into the outcome.
#include "console/longoperation.h"
#include "directory/phonebookimportrun.h"
#include "store/accesscds.h"

#include <memory>

struct PhonebookImportOutcome {
    bool ran = false;
    BOOL succeeded = FALSE;
    CString title;
    std::vector<PhonebookImportStatus> status;
};

class CPhonebookImportOperation : public CLongOperation {
public:
    static constexpr int RowsPerStep = 5000;

    // Constructed on the window's thread: takes the worker's ticket from access.
    // rows: the chosen rows in the order of the run (copied), lines: their lines in the file;
    // shown: the phonebook as the wizard's summary page read it, which the run compares with.
    CPhonebookImportOperation(CAccessCDS& access, CPhonebookImportPlan::Options options,
                              std::vector<ExportListItem> rows, std::vector<int> lines,
                              std::vector<PhonebookImportRow> shown, std::shared_ptr<PhonebookImportOutcome> outcome);
    ~CPhonebookImportOperation() override;

    QString Title() const override;
    int StepCount() const override;
    QString StepName(int index) const override;
    bool Open(QString* error) override;
    void Close() override;
    StepResult RunStep(int index) override;

private:
    int CheckSteps() const;

    CAccessCDS::WorkerTicket m_ticket;  // the window's log-on, until Open
    CPhonebookImportPlan::Options m_options;
    std::vector<ExportListItem> m_rows;
    std::vector<int> m_lines;
    std::vector<PhonebookImportRow> m_shown;  // handed to the run in Open
    std::shared_ptr<PhonebookImportOutcome> m_outcome;
    std::unique_ptr<CAccessCDS> m_access;  // the worker's own
    std::unique_ptr<CPhonebookImportRun> m_run;
};
