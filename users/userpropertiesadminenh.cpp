/*
 * Lets an administrator enter a user's mailbox, have it confirmed by the store, and choose a
 * recording codec. The name is the text typed; the mailbox ID has no control and comes from the
 * record or from OnVerify. m_strVerifiedName remembers the last confirmed name, and the Verify
 * button is enabled by comparing the typed text with it. SaveToUserData writes name, ID and codec
 * together.
 */
#include "users/userpropertiesadminenh.h"

#include "console/controls/listhelpers.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesAdminEnh, CUserPropertyPage)
ON_EN_CHANGE(IDC_MAILBOX_ACCOUNT, &CUserPropertiesAdminEnh::OnChangeAccount)
ON_BN_CLICKED(IDC_MAILBOX_VERIFY, &CUserPropertiesAdminEnh::OnVerify)
END_MESSAGE_MAP()

CUserPropertiesAdminEnh::CUserPropertiesAdminEnh() : CRecordPage(IDD_USER_MAILBOX)
{
    using V = UserMailboxValues;
    m_table.Text(IDC_MAILBOX_ACCOUNT, &V::ExchangeMailbox, "ExchangeMailbox", AccountLimit)
        .Carried(&V::ExchangeMailboxID, "ExchangeMailboxID")
        // A codec the list does not hold is kept: nothing is selected for it.
        .Field<int>(IDC_MAILBOX_CODEC, &V::RecordingCodec, "RecordingCodec", &DDX_CBItemDataKeep);
    DeclareDialogButtons({IDC_MAILBOX_VERIFY});
}

BOOL CUserPropertiesAdminEnh::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    // A stored name counts as confirmed only if it has an ID. For "sales" without an ID the
    // remembered name is empty, so typing any text enables Verify.
    m_strVerifiedName = user->ExchangeMailboxID.IsEmpty() ? CString() : user->ExchangeMailbox;
    // The values stand in the member order of UserMailboxValues. The first two are both CString,
    // so the compiler would not notice a swap.
    Load({user->ExchangeMailbox, user->ExchangeMailboxID, user->RecordingCodec});
    return TRUE;
}

BOOL CUserPropertiesAdminEnh::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserMailboxValues& values = m_values;
    user->ExchangeMailbox = values.ExchangeMailbox;
    user->ExchangeMailboxID = values.ExchangeMailboxID;
    user->RecordingCodec = values.RecordingCodec;
    return TRUE;
}

void CUserPropertiesAdminEnh::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAILBOX_CODEC, m_ctlCodecs);
}

BOOL CUserPropertiesAdminEnh::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    // Verify starts disabled when there is nothing to check or the name already has its ID.
    EnableControl(IDC_MAILBOX_VERIFY, m_values.ExchangeMailbox.IsEmpty() || !m_values.ExchangeMailboxID.IsEmpty() ? FALSE : TRUE);
    m_ctlCodecs.SetItemData(m_ctlCodecs.AddString(LoadText(IDS_CODEC_SERVER_DEFAULT).GetString()), 0);
    // Codec 0 is the server default entry just added, so it needs no match among the store's
    // codecs. With 7 stored and only 1 and 3 offered, found stays false: the combo shows no
    // selection and the warning appears.
    bool found = m_values.RecordingCodec == 0;
    if (CAccessCDS* cds = Cds()) {
        for (const RecordingCodecItem& codec : cds->GetRecordingCodecs()) {
            const int at = m_ctlCodecs.AddString(codec.CodecName.GetString());
            m_ctlCodecs.SetItemData(at, static_cast<DWORD_PTR>(codec.CodecID));
            found = found || codec.CodecID == m_values.RecordingCodec;
        }
    }
    // The codecs are there now: the combo shows the user's.
    Refill();
    if (!found)
        SheetBox().ShowWarning(IDS_CODEC_UNKNOWN_CAPTION, IDS_CODEC_UNKNOWN);
    return TRUE;
}

void CUserPropertiesAdminEnh::OnChangeAccount()
{
    UpdateData(TRUE);
    // Case is ignored, so retyping the confirmed name in other capitals does not ask for a new
    // verification.
    EnableControl(IDC_MAILBOX_VERIFY, m_values.ExchangeMailbox.CompareNoCase(m_strVerifiedName) != 0 ? TRUE : FALSE);
}

void CUserPropertiesAdminEnh::OnVerify()
{
    UpdateData(TRUE);
    CAccessCDS* cds = Cds();
    // A reference, so the assignment after a successful check changes the page's value directly.
    CString& account = m_values.ExchangeMailbox;
    if (!cds || account.IsEmpty())
        return;
    CString displayName;
    CString mailboxId;
    if (cds->HasMailbox(&account, &displayName, &mailboxId)) {
        CMsgBox box(GetSafeHwnd());
        // The comparison must precede the assignment below, after which both names are equal and
        // the user would not learn that the mailbox has another name.
        if (displayName.CompareNoCase(account) != 0)
            box.ShowInfoFormat(IDS_MAILBOX_CAPTION, IDS_MAILBOX_FOUND_AS, displayName.GetString());
        else
            box.ShowInfo(IDS_MAILBOX_CAPTION, IDS_MAILBOX_FOUND);
        // The name found replaces the typed one and becomes the confirmed one, with the ID from
        // the same answer. UpdateData(FALSE) then brings it into the edit control.
        account = m_strVerifiedName = displayName;
        m_values.ExchangeMailboxID = mailboxId;
        UpdateData(FALSE);
        EnableControl(IDC_MAILBOX_VERIFY, FALSE);
        SetModified(TRUE);
    } else {
        CMsgBox(GetSafeHwnd()).ShowInfo(IDS_MAILBOX_CAPTION, IDS_MAILBOX_NOT_FOUND);
        FocusControl(IDC_MAILBOX_ACCOUNT);
    }
}
