/*
 * Runs a phonebook import on a worker as numbered steps: the first reads the names, the middle
 * ones plan the rows in blocks, and the last one writes. Open has to succeed before any step,
 * since it makes the connection and the run they use. Close copies the result into the shared
 * outcome, which can outlive the operation.
 */
#include "directory/phonebookimportoperation.h"

#include "directory/directoryids.h"

CPhonebookImportOperation::CPhonebookImportOperation(CAccessCDS& access, CPhonebookImportPlan::Options options,
                                                     std::vector<ExportListItem> rows, std::vector<int> lines,
                                                     std::vector<PhonebookImportRow> shown,
                                                     std::shared_ptr<PhonebookImportOutcome> outcome)
    : m_ticket(access.TicketForWorker()), m_options(std::move(options)), m_rows(std::move(rows)),
      m_lines(std::move(lines)), m_shown(std::move(shown)), m_outcome(std::move(outcome))
{
}

CPhonebookImportOperation::~CPhonebookImportOperation() = default;

QString CPhonebookImportOperation::Title() const
{
    return LoadText(IDS_PHONEBOOK_IMPORT_CAPTION).q();
}

int CPhonebookImportOperation::CheckSteps() const
{
    // Rounds up, so a last block that is not full still gets a step; no rows give 0 and leave just
    // the first and last steps.
    return static_cast<int>((m_rows.size() + RowsPerStep - 1) / RowsPerStep);
}

int CPhonebookImportOperation::StepCount() const
{
    // The names first, the checks, then the write.
    return CheckSteps() + 2;
}

QString CPhonebookImportOperation::StepName(int index) const
{
    if (index == 0 || index == StepCount() - 1)
        return Title();
    CString text;
    const int done = std::min(static_cast<int>(m_rows.size()), index * RowsPerStep);
    text.FormatMessage(IDS_PHONEBOOK_IMPORT_PROGRESS, done, static_cast<int>(m_rows.size()));
    return text.q();
}

bool CPhonebookImportOperation::Open(QString* error)
{
    // A connection of the worker's own: the console's belongs to the window's thread.
    m_access = CAccessCDS::OpenForWorker(std::move(m_ticket), error);
    if (!m_access)
        return false;
    // The ticket and the shown rows are moved away in here, so Open is good for one call.
    m_run = std::make_unique<CPhonebookImportRun>(m_access.get(), m_options, std::move(m_shown));
    return true;
}

void CPhonebookImportOperation::Close()
{
    // Without a run the outcome stays untouched; with one, it must be read before the reset below.
    if (m_run && m_outcome) {
        m_outcome->ran = true;
        m_outcome->succeeded = m_run->Succeeded();
        m_outcome->title = m_run->Title();
        m_outcome->status = m_run->StatusLines();
    }
    // The run holds a plain pointer to the connection, so it goes first.
    m_run.reset();
    m_access.reset();
}

CLongOperation::StepResult CPhonebookImportOperation::RunStep(int index)
{
    if (index == 0)
        return m_run->ReadNames(m_rows.size()) ? StepResult::Done() : StepResult::Refused(m_access->GetLastErrorText().q());
    if (index == StepCount() - 1)
        return m_run->Write() ? StepResult::Done() : StepResult::Refused(m_access->GetLastErrorText().q());
    // Step 0 read the names, so step 1 starts at row 0.
    const size_t first = static_cast<size_t>(index - 1) * RowsPerStep;
    const size_t end = std::min(m_rows.size(), first + RowsPerStep);
    // A row without a line number is planned with 0.
    for (size_t i = first; i < end; ++i)
        m_run->PlanRow(m_rows[i], i < m_lines.size() ? m_lines[i] : 0);
    return StepResult::Done();
}
