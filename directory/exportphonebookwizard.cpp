/*
 * Runs the phonebook export wizard and does the reading and writing for its pages. The pages share
 * this object: the list page calls ReadEntries, the list and file pages fill m_choices, the
 * summary page calls Write, and the completion page shows m_success and m_message. ReadEntries has
 * to come before Write, because the rows refer to m_entries by index.
 */
#include "directory/exportphonebookwizard.h"

#include "console/actctxguard.h"
#include "directory/phonebookwizardsheet.h"
#include "console/util/stringhelpers.h"
#include "directory/directoryids.h"
#include "directory/expphonebookcompletionpage.h"
#include "directory/expphonebookfileselectionpage.h"
#include "directory/expphonebooklistselectionpage.h"
#include "directory/expphonebooksummarypage.h"
#include "directory/phonebookcsvwriter.h"
#include "directory/phonebookwizardwelcomepage.h"
#include "platform/mfc/ui/listctrl.h"
#include "store/accesscds.h"


CExportPhonebookWizard::CExportPhonebookWizard(CAccessCDS* access) : m_access(access)
{
    m_shownText.LoadString(IDS_PHONEBOOK_SHOWN);
    m_hiddenText.LoadString(IDS_PHONEBOOK_HIDDEN);
}

CExportPhonebookWizard::~CExportPhonebookWizard() = default;

BOOL CExportPhonebookWizard::ReadEntries()
{
    m_entries.clear();
    // Without a store connection this counts as a successful read of no entries.
    m_readFailed = m_access && !m_access->ReadPhonebook(&m_entries);
    if (m_readFailed)
        m_readFailure = m_access->GetLastErrorText();
    return !m_readFailed;
}

void CExportPhonebookWizard::Write(CListCtrl& list, const std::function<void(int done)>& progress)
{
    // The result is reset first because the user can go back and write again.
    m_success = FALSE;
    m_message.Empty();
    // A list that could not be read completely is no phonebook to write.
    if (m_readFailed) {
        m_message.FormatMessage(IDS_PHONEBOOK_NOTHING_EXPORTED, m_readFailure.GetString());
        return;
    }
    CPhonebookCsvWriter writer;
    int error = writer.Open(m_choices.Path, !m_choices.NewFile);
    // From here on the first error skips the remaining writing, and Finish receives it.
    if (!error && m_choices.Header)
        error = writer.WriteLine(CPhonebookCsvWriter::HeaderLine());
    int done = 0;
    const int count = list.GetItemCount();
    for (int i = 0; i < count && !error; ++i) {
        if (!list.GetCheck(i))
            continue;
        // The item data is the index into m_entries, not the row number: with three entries the
        // top row carries 2.
        const PhonebookImportRow& e = m_entries[static_cast<size_t>(list.GetItemData(i))];
        error = writer.WriteLine(CPhonebookCsvWriter::FormatLine(e.Name, e.Number, m_choices.Descriptions ? &e.Description : nullptr,
                                                                 e.Hide ? m_hiddenText : m_shownText));
        if (!error && progress)
            progress(++done);
    }
    // The writer answers the system's error number, not a code of the Win32 table.
    if (writer.Finish(error, &m_message))
        return;
    m_success = TRUE;
    m_message.FormatMessage(IDS_PHONEBOOK_EXPORT_WRITTEN, m_choices.Path.GetString());
}

BOOL CExportPhonebookWizard::Run()
{
    // The pages live on the stack and stay valid until DoModal returns; their order in the list
    // below is the order of the wizard.
    CPhonebookWizardSheet sheet(IDS_PHONEBOOK_EXPORT_CAPTION);
    CPhonebookWizardWelcomePage welcome(IDD_EXPORT_PHONEBOOK_WELCOME);
    CExpPhonebookListSelectionPage list(this);
    CExpPhonebookFileSelectionPage file(this);
    CExpPhonebookSummaryPage summary(this, &list);
    CExpPhonebookCompletionPage completion(this);
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&welcome, &list, &file, &summary, &completion})
        sheet.AddPage(page);
    CActCtxGuard guard(nullptr);
    return sheet.DoModal() == ID_WIZFINISH;
}
