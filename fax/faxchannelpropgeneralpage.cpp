/*
 * Edits a fax channel's name, description and its send and receive switches, and refuses a name
 * that is empty or already used. The constructor binds each control to a field of the record;
 * DoDataExchange lets the base class move the values first and then checks the name it finds in
 * m_values. Without the write right the bound fields are read-only, the sheet's OK button is
 * greyed and the name check is skipped.
 */
#include "fax/faxchannelpropgeneralpage.h"

#include "console/msgbox.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"

namespace {
constexpr int kNameChars = 128;
constexpr int kDescriptionChars = 256;
} // namespace

CFaxChannelPropGeneralPage::CFaxChannelPropGeneralPage(CAccessCDS* access, BOOL canWrite)
    : CRecordPage<FaxChannelRecord>(IDD_FAX_CHANNEL_GENERAL), m_access(access), m_canWrite(canWrite)
{
    m_table.Text(IDC_FAX_CHANNEL_NAME, &FaxChannelRecord::Name, "Name", kNameChars)
        .ReadOnlyWhen([this](const FaxChannelRecord&) { return !m_canWrite; })
        .Text(IDC_FAX_CHANNEL_DESCRIPTION, &FaxChannelRecord::Description, "Description", kDescriptionChars)
        .ReadOnlyWhen([this](const FaxChannelRecord&) { return !m_canWrite; })
        .Check(IDC_FAX_CHANNEL_SEND, &FaxChannelRecord::SendMode, "SendMode")
        .ReadOnlyWhen([this](const FaxChannelRecord&) { return !m_canWrite; })
        .Check(IDC_FAX_CHANNEL_RECEIVE, &FaxChannelRecord::ReceiveMode, "ReceiveMode")
        .ReadOnlyWhen([this](const FaxChannelRecord&) { return !m_canWrite; });
}

BOOL CFaxChannelPropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<FaxChannelRecord>::OnInitDialog();
    // OK belongs to the parent sheet, not to this page, so greying it here holds for the sheet's
    // other pages as well.
    if (!m_canWrite)
        if (CWnd* sheet = GetParent())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
    return result;
}

void CFaxChannelPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<FaxChannelRecord>::DoDataExchange(pDX);
    // The check belongs to the saving direction only, and a user without the write right could not
    // correct a refused name.
    if (!pDX->m_bSaveAndValidate || !m_canWrite)
        return;
    // Checked on a trimmed copy, so a name of three blanks is refused as empty before the store is
    // asked.
    CString name = m_values.Name;
    name.Trim();
    UINT refusal = 0;
    if (name.IsEmpty())
        refusal = IDS_FAX_CHANNEL_NAME_EMPTY;
    else if (!m_access || !m_access->IsFaxChannelNameUnique(m_values.ChannelID, name))
        refusal = IDS_FAX_CHANNEL_NAME_TAKEN;
    if (!refusal)
        return;
    CString text = LoadText(refusal);
    // A check the store could not run says so, rather than calling the name taken.
    if (refusal == IDS_FAX_CHANNEL_NAME_TAKEN && m_access && m_access->GetLastErrorCode() == ACCESS_ERROR_STORE)
        text = m_access->GetLastErrorText();
    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_CAPTION, text);
    pDX->PrepareEditCtrl(IDC_FAX_CHANNEL_NAME);
    if (CWnd* control = GetDlgItem(IDC_FAX_CHANNEL_NAME))
        control->SetFocus();
    pDX->Fail();
}
