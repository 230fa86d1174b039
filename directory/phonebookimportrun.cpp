/*
 * Takes an import from the known names to the store write. Run does it in one go; a caller working
 * in steps uses ReadNames, PlanRow and Write in that order. m_namesRead links the stages: without
 * a successful ReadNames, Write leaves the store alone and reports a failure. The final status
 * lines are set by Write, so a cancelled Run has none.
 */
#include "directory/phonebookimportrun.h"

#include "directory/directoryids.h"
#include "store/accesscds.h"

CPhonebookImportRun::CPhonebookImportRun(CAccessCDS* access, CPhonebookImportPlan::Options options,
                                         std::optional<std::vector<PhonebookImportRow>> shown)
    : m_access(access), m_shown(std::move(shown)), m_plan(std::move(options))
{
}

BOOL CPhonebookImportRun::Run(const std::vector<const ExportListItem*>& rows, const std::vector<int>& lines,
                              const Progress& progress)
{
    // Write is called here for its failure lines only; m_namesRead is still FALSE, so it does not
    // reach the store.
    if (!ReadNames(rows.size()))
        return Write();
    const int total = static_cast<int>(rows.size());
    for (int i = 0; i < total; ++i) {
        PlanRow(*rows[static_cast<size_t>(i)], i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : 0);
        // With 2500 rows the callback hears of 1000, 2000 and 2500; a cancel at the last call
        // still prevents the write.
        if (progress && ((i + 1) % ProgressEvery == 0 || i + 1 == total) && !progress(i + 1, total)) {
            m_cancelled = TRUE;
            return FALSE;
        }
    }
    return Write();
}

BOOL CPhonebookImportRun::ReadNames(size_t rows)
{
    m_status.clear();
    m_succeeded = FALSE;
    m_cancelled = FALSE;
    m_namesRead = FALSE;
    if (!m_access)
        return FALSE;
    // The names as the administrator was shown them, else as they are; a failed read stops the run
    // before anything is planned.
    std::vector<PhonebookImportRow> entries;
    if (m_shown)
        entries = *m_shown;
    else if (!m_access->ReadPhonebook(&entries))
        return FALSE;
    std::vector<CPhonebookImportPlan::ExistingEntry> existing;
    existing.reserve(entries.size());
    for (const PhonebookImportRow& e : entries)
        existing.push_back({e.EntryID, e.Name, e});
    m_plan.SetExisting(existing);
    m_plan.Reserve(rows);
    m_namesRead = TRUE;
    return TRUE;
}

BOOL CPhonebookImportRun::Write()
{
    std::vector<int> leftAlone;
    m_succeeded = m_access && m_namesRead && m_access->ImportPhonebookEntries(m_plan.Changes(), nullptr, &leftAlone);
    if (m_succeeded) {
        // Comes before the lines are copied, so that they and the count in the title leave out the
        // updates the store did not make.
        m_plan.LeftAlone(leftAlone);
        m_status = m_plan.StatusLines();
        return TRUE;
    }
    // Nothing reached the store: what was refused still is, every other line would be untrue.
    m_status.clear();
    for (const PhonebookImportStatus& s : m_plan.StatusLines())
        if (s.Icon == PhonebookImportStatus::Error)
            m_status.push_back(s);
    CString text;
    text.FormatMessage(IDS_PHONEBOOK_NOTHING_IMPORTED, m_access ? m_access->GetLastErrorText().GetString() : L"");
    m_status.push_back({text, PhonebookImportStatus::Error});
    return FALSE;
}

// A cancelled run gets the failure title too, as m_succeeded is then FALSE.
CString CPhonebookImportRun::Title() const
{
    CString title;
    if (m_succeeded)
        title.FormatMessage(IDS_PHONEBOOK_IMPORT_DONE, m_plan.Added(), m_plan.Updated());
    else
        title.LoadString(IDS_PHONEBOOK_IMPORT_FAILED);
    return title;
}
