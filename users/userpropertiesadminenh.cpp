#include "users/userpropertiesadminenh.h"

#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesAdminEnh, CUserPropertyPage)
ON_EN_CHANGE(IDC_MAILBOX_ACCOUNT, &CUserPropertiesAdminEnh::OnChangeAccount)
ON_BN_CLICKED(IDC_MAILBOX_VERIFY, &CUserPropertiesAdminEnh::OnVerify)
END_MESSAGE_MAP()

CUserPropertiesAdminEnh::CUserPropertiesAdminEnh() : CUserPropertyPage(IDD_USER_MAILBOX)
{
    DeclareDialogButtons({IDC_MAILBOX_VERIFY});
}

BOOL CUserPropertiesAdminEnh::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_strAccount = user->ExchangeMailbox;
    m_strMailboxId = user->ExchangeMailboxID;
    m_strVerifiedName = m_strMailboxId.IsEmpty() ? CString() : m_strAccount;
    m_nRecordingCodec = user->RecordingCodec;
    return TRUE;
}

BOOL CUserPropertiesAdminEnh::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    user->ExchangeMailbox = m_strAccount;
    user->ExchangeMailboxID = m_strMailboxId;
    user->RecordingCodec = m_nRecordingCodec;
    return TRUE;
}

void CUserPropertiesAdminEnh::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAILBOX_CODEC, m_ctlCodecs);
    DDX_Text(pDX, IDC_MAILBOX_ACCOUNT, m_strAccount);
    DDV_MaxChars(pDX, m_strAccount, AccountLimit);
}

BOOL CUserPropertiesAdminEnh::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    EnableControl(IDC_MAILBOX_VERIFY, m_strAccount.IsEmpty() || !m_strMailboxId.IsEmpty() ? FALSE : TRUE);
    m_ctlCodecs.SetItemData(m_ctlCodecs.AddString(LoadText(IDS_CODEC_SERVER_DEFAULT).GetString()), 0);
    m_ctlCodecs.SetCurSel(0);
    bool found = m_nRecordingCodec == 0;
    if (CAccessCDS* cds = Cds()) {
        for (const RecordingCodecItem& codec : cds->GetRecordingCodecs()) {
            const int at = m_ctlCodecs.AddString(codec.CodecName.GetString());
            m_ctlCodecs.SetItemData(at, static_cast<DWORD_PTR>(codec.CodecID));
            if (codec.CodecID == m_nRecordingCodec) {
                m_ctlCodecs.SetCurSel(at);
                found = true;
            }
        }
    }
    if (!found)
        SheetBox().ShowWarning(IDS_CODEC_UNKNOWN_CAPTION, IDS_CODEC_UNKNOWN);
    return TRUE;
}

void CUserPropertiesAdminEnh::OnChangeAccount()
{
    UpdateData(TRUE);
    EnableControl(IDC_MAILBOX_VERIFY, m_strAccount.CompareNoCase(m_strVerifiedName) != 0 ? TRUE : FALSE);
}

void CUserPropertiesAdminEnh::OnVerify()
{
    UpdateData(TRUE);
    CAccessCDS* cds = Cds();
    if (!cds || m_strAccount.IsEmpty())
        return;
    CString displayName;
    CString mailboxId;
    if (cds->HasMailbox(&m_strAccount, &displayName, &mailboxId)) {
        CMsgBox box(GetSafeHwnd());
        if (displayName.CompareNoCase(m_strAccount) != 0)
            box.ShowInfoFormat(IDS_MAILBOX_CAPTION, IDS_MAILBOX_FOUND_AS, displayName.GetString());
        else
            box.ShowInfo(IDS_MAILBOX_CAPTION, IDS_MAILBOX_FOUND);
        m_strAccount = m_strVerifiedName = displayName;
        m_strMailboxId = mailboxId;
        UpdateData(FALSE);
        EnableControl(IDC_MAILBOX_VERIFY, FALSE);
        SetModified(TRUE);
    } else {
        CMsgBox(GetSafeHwnd()).ShowInfo(IDS_MAILBOX_CAPTION, IDS_MAILBOX_NOT_FOUND);
        FocusControl(IDC_MAILBOX_ACCOUNT);
    }
}

BOOL CUserPropertiesAdminEnh::OnKillActive()
{
    if (!CUserPropertyPage::OnKillActive())
        return FALSE;
    const int at = m_ctlCodecs.GetCurSel();
    if (at != CB_ERR)
        m_nRecordingCodec = static_cast<int>(m_ctlCodecs.GetItemData(at));
    return TRUE;
}
