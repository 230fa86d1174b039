/*
 * Shows the login device mask as a tick list with a description of the selected item. OnInitDialog
 * fills the rows, OnSetActive sets their ticks from m_values, and a save exchange builds the mask
 * again from them. Row number, position in kItemBits and offset into both runs of string ids are
 * the same number, so their orders must agree.
 */
#include "server/pbxserverlogindevice.h"

#include "server/serverids.h"

BEGIN_MESSAGE_MAP(CPBXServerLoginDevice, CServerSettingsPage)
ON_LBN_SELCHANGE(IDC_LOGIN_DEVICE_LIST, &CPBXServerLoginDevice::OnSelectItem)
ON_CLBN_CHKCHANGE(IDC_LOGIN_DEVICE_LIST, &CPBXServerLoginDevice::OnCheckItem)
END_MESSAGE_MAP()

CPBXServerLoginDevice::CPBXServerLoginDevice() : CServerSettingsPage(IDD_SERVER_LOGIN_DEVICE)
{
    m_table.Carried(&ServerSettingsRecord::LoginDeviceType, "LoginDeviceType");
}

BOOL CPBXServerLoginDevice::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    m_ctlList.SetBuddyCheckBox(IDC_LOGIN_DEVICE_BUDDY);
    m_ctlBuddy.SetBuddyList(&m_ctlList);
    for (int i = 0; i < kItems; ++i)
        m_ctlList.AddString((L"  " + LoadText(IDS_LOGIN_DEVICE_FIRST + i)).GetString());
    m_ctlList.SetCurSel(0);
    m_strDescription = LoadText(IDS_LOGIN_DEVICE_DESCRIPTION_FIRST);
    SetDlgItemText(IDC_LOGIN_DEVICE_DESCRIPTION, m_strDescription.GetString());
    return result;
}

BOOL CPBXServerLoginDevice::OnSetActive()
{
    // Each activation sets the ticks anew from m_values, so a tick lasts only once a save exchange
    // has put it there.
    for (int i = 0; i < kItems && i < m_ctlList.GetCount(); ++i)
        m_ctlList.SetCheck(i, (m_values.LoginDeviceType & kItemBits[i]) ? BST_CHECKED : BST_UNCHECKED);
    return CServerSettingsPage::OnSetActive();
}

void CPBXServerLoginDevice::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOGIN_DEVICE_LIST, m_ctlList);
    DDX_Control(pDX, IDC_LOGIN_DEVICE_BUDDY, m_ctlBuddy);
    DDX_Text(pDX, IDC_LOGIN_DEVICE_DESCRIPTION, m_strDescription);
    // The page was visited: the mask is made anew from the ticks, other bits go.
    if (!pDX->m_bSaveAndValidate || m_ctlList.GetCount() < kItems) return;
    // Ticked items with bits 1 and 4 would give 5.
    BYTE mask = 0;
    for (int i = 0; i < kItems; ++i)
        if (m_ctlList.GetCheck(i) == BST_CHECKED) mask |= kItemBits[i];
    m_values.LoginDeviceType = mask;
}

void CPBXServerLoginDevice::OnSelectItem()
{
    const int at = m_ctlList.GetCurSel();
    // LB_ERR for no selection is negative; a value outside the list would load an unrelated
    // string.
    if (at < 0 || at >= kItems) return;
    m_strDescription = LoadText(IDS_LOGIN_DEVICE_DESCRIPTION_FIRST + at);
    SetDlgItemText(IDC_LOGIN_DEVICE_DESCRIPTION, m_strDescription.GetString());
}

void CPBXServerLoginDevice::OnCheckItem()
{
    SetModified(TRUE);
}
