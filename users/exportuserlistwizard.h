#pragma once
// CExportUserListWizard: writes the numbers of the server's users and groups into a CSV file:
// welcome, the numbers with check marks and the narrowing options, the file, the summary that
// writes it, and the result, from which Back leads to another file.
#include "users/expusercompletionpage.h"
#include "users/expuserfileselectionpage.h"
#include "users/expuserselectpage.h"
#include "users/expusersummarypage.h"
#include "users/expuserwelcomepage.h"
#include "users/userlistexport.h"

class CAccessServer;

class CExportUserListWizard {
public:
    explicit CExportUserListWizard(CAccessServer* access);
    virtual ~CExportUserListWizard();
    CExportUserListWizard(const CExportUserListWizard&) = delete;
    CExportUserListWizard& operator=(const CExportUserListWizard&) = delete;

    // TRUE when the sheet ended with Finish.
    BOOL Run();

    // ---- what the pages share ----
    CAccessServer* Access() const { return m_access; }
    CUserListExport& Export() { return m_export; }
    // Writes the checked rows; progress(done) after each line. Sets the success flag and message.
    void Write(const std::function<void(int done)>& progress);
    BOOL Succeeded() const { return m_success; }
    const CString& Message() const { return m_export.Message(); }

private:
    CUserListExport m_export;
    CAccessServer* m_access;
    CExpUserWelcomePage m_welcome;
    CExpUserSelectPage m_select;
    CExpUserFileSelectionPage m_file;
    CExpUserSummaryPage m_summary;
    CExpUserCompletionPage m_completion;
    BOOL m_success = FALSE;
};
