#include "server/pbxservercommondialog.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/edit.h"
#include "server/serverids.h"
#include "server/serverportcheck.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

namespace {

constexpr int kStunDefaultPort = 3478;
constexpr int kPortDigits = 5;
constexpr int kSkinNameChars = 128;

// Any non-zero mode is authentication (index 1); choosing it stores 1.
void DDX_AuthIndex(CDataExchange* pDX, int id, int& mode)
{
    const int shown = mode != 0 ? 1 : 0;
    int index = shown;
    DDX_CBIndex(pDX, id, index);
    // A stored mode the combo shows unchanged stays as it is.
    if (pDX->m_bSaveAndValidate && index != shown) mode = index > 0 ? 1 : 0;
}

// Empty is the standard port; more than the largest port is cut to it. Text that is not a port
// is refused rather than stored as the number its leading digits make.
void DDX_StunPort(CDataExchange* pDX, int id, int& port)
{
    // A port never set shows empty: it is the standard one.
    CString shown;
    if (port > 0) shown.Format(L"%d", port);
    CString text = shown;
    DDX_Text(pDX, id, text);
    if (!pDX->m_bSaveAndValidate) return;
    text.Trim();
    // The held port, as shown, stays as it is (also one never set, or one above the largest).
    if (text == shown) return;
    if (text.IsEmpty()) {
        port = kStunDefaultPort;
        return;
    }
    const PortCheck check = CheckPortText(text, true);
    if (check.messageId) CServerSettingsPage::Refuse(pDX, id, IDS_SERVER_PAGE_CAPTION, LoadText(check.messageId));
    port = check.port;
}

} // namespace

CPBXServerCommonDialog::CPBXServerCommonDialog() : CServerSettingsPage(IDD_SERVER_COMMON)
{
    using R = ServerSettingsRecord;
    m_table.Field<int>(IDC_COMMON_SIP_AUTH, &R::SIPAuthMode, "SIPAuthMode", &DDX_AuthIndex)
        .Text(IDC_COMMON_REALM, &R::DefaultSIPRealm, "DefaultSIPRealm")
        .Carried(&R::DefaultSkinFileName, "DefaultSkinFileName")
        .Text(IDC_COMMON_STUN_SERVER, &R::StunServer, "StunServer")
        .Field<int>(IDC_COMMON_STUN_PORT, &R::StunServerPort, "StunServerPort", &DDX_StunPort)
        .Text(IDC_COMMON_REC_PATH, &R::DefaultConversationRecordingPath, "DefaultConversationRecordingPath");
}

void CPBXServerCommonDialog::LoadMembers()
{
    m_strSkinName = m_values.DefaultSkinFileName;
    if (m_strSkinName.IsEmpty()) m_strSkinName = LoadText(IDS_DEFAULT_SKIN);
}

void CPBXServerCommonDialog::StoreMembers()
{
    // Without a list the combo shows no real skin: the stored one stays.
    if (m_bSkinsListed) m_values.DefaultSkinFileName = m_strSkinName;
    // A mode other than none shows as authentication. The list names the stored skin in its own
    // case: only another skin is an edit.
    const bool skinPicked = m_bSkinsListed && m_strSkinName.CompareNoCase(m_loaded.DefaultSkinFileName) != 0;
    if (m_loaded.SIPAuthMode != 0) SaveShownOnEdit(&ServerSettingsRecord::SIPAuthMode, 1, skinPicked, {"DefaultSkinFileName"});
}

BOOL CPBXServerCommonDialog::OnInitDialog()
{
    if (auto* auth = static_cast<CComboBox*>(GetDlgItem(IDC_COMMON_SIP_AUTH))) {
        auth->ResetContent();
        auth->InsertString(0, LoadText(IDS_SIP_NO_AUTHENTICATION).GetString());
        auth->InsertString(1, LoadText(IDS_SIP_AUTHENTICATION).GetString());
    }
    if (auto* port = static_cast<CEdit*>(GetDlgItem(IDC_COMMON_STUN_PORT))) port->SetLimitText(kPortDigits);
    FillSkinList();
    return CServerSettingsPage::OnInitDialog();
}

BOOL CPBXServerCommonDialog::FillSkinList()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COMMON_SKIN));
    if (!combo) return FALSE;
    combo->ResetContent();
    std::list<FileRecord> files;
    FileListFilter filter;
    filter.Category = L"Skins";
    if (m_access && m_access->GetFileList(&files, &filter) && !files.empty()) {
        m_bSkinsListed = TRUE;
        for (const FileRecord& file : files) combo->AddString(file.Name.GetString());
        return TRUE;
    }
    combo->AddString(LoadText(IDS_NO_SKINS).GetString());
    combo->SetCurSel(0);
    m_bSkinsListed = FALSE;
    return FALSE;
}

void CPBXServerCommonDialog::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COMMON_SKIN));
    if (!combo || !m_bSkinsListed) return;
    if (pDX->m_bSaveAndValidate) {
        const int at = combo->GetCurSel();
        if (at != CB_ERR) combo->GetLBText(at, m_strSkinName);
        DDV_MaxChars(pDX, m_strSkinName, kSkinNameChars);
        return;
    }
    // The exact name, whatever its case: a prefix would pick another skin and save it.
    int found = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString name;
        combo->GetLBText(i, name);
        if (name.CompareNoCase(m_strSkinName) == 0) {
            found = i;
            break;
        }
    }
    combo->SetCurSel(found);
}
