/*
 * Runs the phonebook import wizard and keeps the state its pages share. ReadFile fills the reader,
 * ReadShownPhonebook takes a snapshot of the current phonebook, and RunImport passes the chosen
 * rows, the options and that snapshot to an operation run with progress. The result goes into
 * m_outcome, which is replaced at the start of each import. A successful ReadShownPhonebook has to
 * come before RunImport, which otherwise reports that nothing was imported.
 */
#include "directory/importphonebookwizard.h"

#include "console/actctxguard.h"
#include "console/progressrunner.h"
#include "directory/phonebookwizardsheet.h"
#include "directory/directoryids.h"
#include "directory/impphonebookaddaffixpage.h"
#include "directory/impphonebookcompletionpage.h"
#include "directory/impphonebookdeletionpage.h"
#include "directory/impphonebookfileselectionpage.h"
#include "directory/impphonebooklistselectionpage.h"
#include "directory/impphonebooksummarypage.h"
#include "directory/impphonebookupdatemodepage.h"
#include "directory/phonebookwizardwelcomepage.h"

#include <QEventLoop>

CImportPhonebookWizard::CImportPhonebookWizard(CAccessCDS* access)
    : m_access(access), m_reader(LoadText(IDS_PHONEBOOK_HIDDEN))
{
    m_choices.Affix.LoadString(IDS_PHONEBOOK_DEFAULT_AFFIX);
}

CImportPhonebookWizard::~CImportPhonebookWizard() = default;

int CImportPhonebookWizard::ReadFile(const CString& path, CString* message)
{
    return m_reader.ReadFile(path, message);
}

BOOL CImportPhonebookWizard::ReadShownPhonebook()
{
    std::vector<PhonebookImportRow> entries;
    if (!m_access || !m_access->ReadPhonebook(&entries)) {
        // Dropping the earlier snapshot is what makes RunImport refuse. A phonebook that was read
        // and found empty is different: m_shown then holds an empty list and the import may go on.
        m_shown.reset();
        return FALSE;
    }
    m_shown = std::move(entries);
    return TRUE;
}

void CImportPhonebookWizard::RunImport(QWidget* parent)
{
    m_outcome = std::make_shared<PhonebookImportOutcome>();
    if (!m_access)
        return;
    // Never over a phonebook the administrator was not shown: the summary's read failed.
    if (!m_shown) {
        m_outcome->title.LoadString(IDS_PHONEBOOK_IMPORT_FAILED);
        CString text;
        text.FormatMessage(IDS_PHONEBOOK_NOTHING_IMPORTED, m_access->GetLastErrorText().GetString());
        m_outcome->status.push_back({text, PhonebookImportStatus::Error});
        return;
    }
    CPhonebookImportPlan::Options options;
    options.DeleteAll = m_choices.DeleteAll;
    options.UseAffix = m_choices.UseAffix;
    options.Affix = m_choices.Affix;
    options.Mode = m_choices.Mode;
    std::vector<ExportListItem> rows;
    std::vector<int> lines;
    rows.reserve(m_chosen.size());
    lines.reserve(m_chosen.size());
    // The chosen values are indices into the reader's rows, and both vectors are filled in step:
    // with 2 and 5 chosen, position 1 holds row 5 in one and that row's line in the other.
    for (int index : m_chosen) {
        rows.push_back(m_reader.Rows()[static_cast<size_t>(index)]);
        lines.push_back(m_reader.RowLines()[static_cast<size_t>(index)]);
    }
    QEventLoop loop;
    // The report may come before the loop is entered. Quitting a loop that is not running has no
    // effect, so without this flag exec would then wait for ever.
    bool finished = false;
    CString refusal;
    // The callback refers to this function's locals, so the function must not return before the
    // report has come.
    CProgressRunner::Start(std::make_unique<CPhonebookImportOperation>(*m_access, options, std::move(rows),
                                                                       std::move(lines), *m_shown, m_outcome),
                           parent, [&](const CLongOperationReport& report) {
                               // This text is used below only if the run never got under way;
                               // otherwise the outcome stays as the operation filled it.
                               if (!report.Complete())
                                   refusal = CString(report.ToText());
                               finished = true;
                               loop.quit();
                           });
    // The window keeps painting while the worker runs.
    if (!finished)
        loop.exec();
    if (!m_outcome->ran) {
        // The run could not even start (no connection of its own): say why.
        m_outcome->title.LoadString(IDS_PHONEBOOK_IMPORT_FAILED);
        CString text;
        text.FormatMessage(IDS_PHONEBOOK_NOTHING_IMPORTED, refusal.GetString());
        m_outcome->status.push_back({text, PhonebookImportStatus::Error});
    }
}

BOOL CImportPhonebookWizard::Run()
{
    CPhonebookWizardSheet sheet(IDS_PHONEBOOK_IMPORT_CAPTION);
    CPhonebookWizardWelcomePage welcome(IDD_IMPORT_PHONEBOOK_WELCOME);
    CImpPhonebookFileSelectionPage file(this);
    CImpPhonebookListSelectionPage list(this);
    CImpPhonebookDeletionPage deletion(this);
    CImpPhonebookAddAffixPage affix(this);
    CImpPhonebookUpdateModePage mode(this);
    CImpPhonebookSummaryPage summary(this);
    CImpPhonebookCompletionPage completion(this);
    // The sheet gets pointers to pages that live in this function, so they must stay in scope
    // until DoModal returns.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&welcome, &file, &list, &deletion, &affix, &mode,
                                                                     &summary, &completion})
        sheet.AddPage(page);
    CActCtxGuard guard(nullptr);
    sheet.DoModal();
    return m_result;
}
