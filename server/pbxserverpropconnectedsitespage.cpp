#include "server/pbxserverpropconnectedsitespage.h"

#include "console/msgbox.h"
#include "server/serverids.h"
#include "store/accesscds.h"

#include <algorithm>

namespace {
constexpr int kAllSites = 0x7FFFFFFF;
constexpr int kServerColumnWidth = 180;
} // namespace

BEGIN_MESSAGE_MAP(CPBXServerPropConnectedSitesPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_SITES_REMOVE, &CPBXServerPropConnectedSitesPage::OnRemove)
ON_BN_CLICKED(IDC_SITES_REFRESH, &CPBXServerPropConnectedSitesPage::OnRefresh)
ON_BN_CLICKED(IDC_SITES_FULL_SYNC, &CPBXServerPropConnectedSitesPage::OnFullSync)
END_MESSAGE_MAP()

CPBXServerPropConnectedSitesPage::CPBXServerPropConnectedSitesPage() : CBasePropertyPage(IDD_SERVER_CONNECTED_SITES) {}

void CPBXServerPropConnectedSitesPage::LoadSites(CAccessCDS* access)
{
    m_access = access;
    if (m_access) m_access->GetConnectedSites(&m_sites, kAllSites);
}

void CPBXServerPropConnectedSitesPage::TakeMarkedSites(const ServerSettingsRecord*, std::vector<ConnectedSiteRecord>* sites)
{
    if (!sites || !m_access) return;
    // Each as the page last read it; one no longer read is gone already.
    for (const ConnectedSiteRecord& site : m_sites)
        if (m_marked.count(site.SiteID))
            sites->push_back(site);
    m_marked.clear();
}

void CPBXServerPropConnectedSitesPage::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SITES_LIST, m_ctlList);
}

BOOL CPBXServerPropConnectedSitesPage::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_ctlList.InsertColumn(0, LoadText(IDS_SITES_COLUMN_SERVER).GetString(), LVCFMT_LEFT);
    m_ctlList.InsertColumn(1, LoadText(IDS_SITES_COLUMN_CONFIRMED).GetString(), LVCFMT_LEFT);
    FillList();
    return TRUE;
}

void CPBXServerPropConnectedSitesPage::FillList()
{
    m_ctlList.DeleteAllItems();
    // Each site goes on top, so the list shows the store's order reversed.
    for (const ConnectedSiteRecord& site : m_sites) {
        if (m_marked.count(site.SiteID)) continue;
        // A site without a server of its own is named by the site's name: no row stays blank.
        const int row = m_ctlList.InsertItem(0, (site.MasterServer.IsEmpty() ? site.Name : site.MasterServer).GetString());
        // A site that never confirmed has no date to show.
        const CString confirmed =
            site.LastConfirmation.GetStatus() == COleDateTime::valid ? site.LastConfirmation.Format() : CString();
        m_ctlList.SetItemText(row, 1, confirmed.GetString());
        m_ctlList.SetItemData(row, static_cast<DWORD_PTR>(site.SiteID));
    }
    // The servers as wide as their names ask, the confirmations taking the rest of the list.
    m_ctlList.SetColumnWidth(0, LVSCW_AUTOSIZE);
    m_ctlList.SetColumnWidth(0, std::max(m_ctlList.GetColumnWidth(0), kServerColumnWidth));
    m_ctlList.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
}

void CPBXServerPropConnectedSitesPage::OnRemove()
{
    if (!m_access) return;
    m_ctlList.SetRedraw(FALSE);
    for (int row; (row = m_ctlList.GetNextItem(-1, LVNI_SELECTED)) >= 0;) {
        m_marked.insert(static_cast<int>(m_ctlList.GetItemData(row)));
        m_ctlList.DeleteItem(row);
    }
    m_ctlList.SetRedraw(TRUE);
    SetModified(TRUE);
}

void CPBXServerPropConnectedSitesPage::OnRefresh()
{
    if (!m_access) return;
    m_access->GetConnectedSites(&m_sites, kAllSites);
    FillList();
}

void CPBXServerPropConnectedSitesPage::OnFullSync()
{
    if (!m_access) return;
    const CMsgBox box(GetSafeHwnd());
    // Said started only when the store took the request.
    if (m_access->StartFullSync(TRUE)) box.ShowInfo(IDS_SITES_SYNC_CAPTION, IDS_SITES_SYNC_STARTED);
    else box.ShowErrorIdText(IDS_SITES_SYNC_CAPTION, m_access->GetLastErrorText());
}
