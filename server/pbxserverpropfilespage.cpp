/*
 * Asks the store for its total file size and shows the formatted text, on activation and again
 * after the file dialog closes.
 */
#include "server/pbxserverpropfilespage.h"

#include "console/util/stringhelpers.h"
#include "server/filesselectiondlg.h"
#include "server/serverids.h"
#include "store/accesscds.h"

BEGIN_MESSAGE_MAP(CPBXServerPropFilesPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_SERVER_FILES_OPEN, &CPBXServerPropFilesPage::OnOpenFileStore)
END_MESSAGE_MAP()

CPBXServerPropFilesPage::CPBXServerPropFilesPage() : CBasePropertyPage(IDD_SERVER_FILES) {}

void CPBXServerPropFilesPage::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SERVER_FILES_TOTAL, m_strTotal);
}

void CPBXServerPropFilesPage::SizeStep(BOOL fill)
{
    LONGLONG total = 0;
    // A failed query may have touched the variable, so it goes back to 0.
    if (m_pAccess && !m_pAccess->GetTotalFileSize(&total))
        total = 0;
    // The clamp comes before the cast, since -1 as an unsigned number would show as a huge size.
    FormatSizeKB(&m_strTotal, static_cast<unsigned long long>(std::max<LONGLONG>(total, 0)));
    if (fill)
        UpdateData(FALSE);
}

BOOL CPBXServerPropFilesPage::OnSetActive()
{
    // Read again on every activation: another administrator may have changed the store.
    SizeStep(!m_activated);
    m_activated = true;
    return CBasePropertyPage::OnSetActive();
}

void CPBXServerPropFilesPage::OnOpenFileStore()
{
    CFilesSelectionDlg dialog(this);
    dialog.SetAccess(m_pAccess);
    dialog.SetUserID(0);
    dialog.DoModal();
    // The page stayed active behind the modal dialog, so the new total has to be pushed into the
    // control here.
    SizeStep(TRUE);
}
