/*
 * Holds one CUserListExport for a five-page sheet; the pages reach it through the wizard, and
 * Write keeps the outcome for the last page.
 */
#include "users/exportuserlistwizard.h"

#include "console/actctxguard.h"
#include "console/wizardsheet.h"
#include "users/userids.h"

// m_export is declared before the pages because two of their constructors bind to its choices.
CExportUserListWizard::CExportUserListWizard(CAccessServer* access)
    : m_access(access), m_select(this), m_file(this), m_summary(this), m_completion(this)
{
}

CExportUserListWizard::~CExportUserListWizard() = default;

void CExportUserListWizard::Write(const std::function<void(int done)>& progress)
{
    m_success = m_export.Write(progress);
}

BOOL CExportUserListWizard::Run()
{
    CWizardSheet sheet(IDS_EXPUSER_CAPTION);
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_welcome, &m_select, &m_file, &m_summary, &m_completion})
        sheet.AddPage(page);
    CActCtxGuard guard(nullptr);
    // Cancel after Back from the result gives FALSE even if a file was written.
    return sheet.DoModal() == ID_WIZFINISH;
}
