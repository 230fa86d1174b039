/*
 * Edits the server's call recording settings. The constructor ties most fields to controls through
 * m_table; LoadMembers derives the automatic switch and its kind from two stored fields, and
 * StoreMembers turns them back into those fields after an edit. On saving, DoDataExchange checks
 * the input and compares m_values with m_loaded, so that old stored values are not refused.
 * UpdateStates follows the live buttons, and the codec combo is handled by hand because its
 * entries carry codec ids.
 */
#include "server/pbxservercallrecordingdialog.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "server/recordingnumbers.h"
#include "console/consoleids.h"
#include "server/serverids.h"
// While the store headers are read, an IDS_APP_TITLE in them becomes IDS_STORE_APP_TITLE and
// cannot clash with one from the headers above. The rename has to stay after those includes and be
// undone before the rest of the code.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#include "store/pagefields.h"
#undef IDS_APP_TITLE

namespace {

// An empty code passes here, which is why CheckDtmfCode tests for an empty one first.
bool IsDtmfCode(const CString& code)
{
    for (QChar c : code.q())
        if (!QStringLiteral("0123456789*#").contains(c)) return false;
    return true;
}

void CheckDtmfCode(CDataExchange* pDX, int id, const CString& code)
{
    if (code.IsEmpty()) CServerSettingsPage::Refuse(pDX, id, IDS_INPUT_ERROR, LoadText(IDS_REC_VALUE_MISSING));
    if (!IsDtmfCode(code)) CServerSettingsPage::Refuse(pDX, id, IDS_INPUT_ERROR, LoadText(IDS_ONLY_DIGITS));
}

} // namespace

BEGIN_MESSAGE_MAP(CPBXServerCallRecordingDialog, CServerSettingsPage)
ON_BN_CLICKED(IDC_REC_DTMF, &CPBXServerCallRecordingDialog::UpdateStates)
ON_BN_CLICKED(IDC_REC_AUTOMATIC, &CPBXServerCallRecordingDialog::UpdateStates)
ON_BN_CLICKED(IDC_REC_ALL, &CPBXServerCallRecordingDialog::UpdateStates)
ON_BN_CLICKED(IDC_REC_LISTED, &CPBXServerCallRecordingDialog::UpdateStates)
END_MESSAGE_MAP()

CPBXServerCallRecordingDialog::CPBXServerCallRecordingDialog() : CServerSettingsPage(IDD_SERVER_CALL_RECORDING)
{
    using R = ServerSettingsRecord;
    m_table.Text(IDC_REC_FOLDER, &R::RecFolder, "RecFolder")
        .Carried(&R::RecCodec, "RecCodec")
        .ComboIndex(IDC_REC_DIRECTIONS, &R::RecDirections, "RecDirections")
        .Check(IDC_REC_DTMF, &R::RecEnabled, "RecEnabled")
        .Text(IDC_REC_DTMF_ON, &R::RecDTMFOn, "RecDTMFOn")
        .Text(IDC_REC_DTMF_OFF, &R::RecDTMFOff, "RecDTMFOff")
        .Carried(&R::RecAll, "RecAll")
        .Text(IDC_REC_NUMBERS, &R::RecAutoNumbers, "RecAutoNumbers");
    m_ctlNumbers.m_bAllowRanges = TRUE;
}

void CPBXServerCallRecordingDialog::LoadMembers()
{
    // A number list outranks RecAll: with RecAll set and numbers stored as well, the page shows
    // the listed kind. With neither, the switch is off and the kind is 0.
    m_bAutomatic = m_values.RecAll || !m_values.RecAutoNumbers.IsEmpty() ? TRUE : FALSE;
    m_nAutoKind = m_bAutomatic && !m_values.RecAutoNumbers.IsEmpty() ? 1 : 0;
    m_bLoadedAutomatic = m_bAutomatic;
    m_nLoadedAutoKind = m_nAutoKind;
}

bool CPBXServerCallRecordingDialog::AutomaticEdited() const
{
    return m_bAutomatic != m_bLoadedAutomatic || m_nAutoKind != m_nLoadedAutoKind || m_values.RecAutoNumbers != m_loaded.RecAutoNumbers;
}

void CPBXServerCallRecordingDialog::StoreMembers()
{
    ServerSettingsRecord& r = m_values;
    // Codes go with the switch the administrator turns off; codes stored beside a switch already
    // off stay.
    if (!r.RecEnabled && m_loaded.RecEnabled) {
        r.RecDTMFOn.Empty();
        r.RecDTMFOff.Empty();
    }
    // Without this return an untouched page would rewrite stored data, for instance clear RecAll
    // in a record that holds both RecAll and a number list.
    if (!AutomaticEdited()) return;
    if (m_bAutomatic && m_nAutoKind == 1) {
        NormalizeNumberList(r.RecAutoNumbers, TRUE);
        r.RecAll = FALSE;
    } else {
        r.RecAll = m_bAutomatic ? TRUE : FALSE;
        r.RecAutoNumbers.Empty();
    }
}

BOOL CPBXServerCallRecordingDialog::OnInitDialog()
{
    // The choices go in before the base call, because the exchange it runs selects the entry by
    // its index.
    if (auto* directions = static_cast<CComboBox*>(GetDlgItem(IDC_REC_DIRECTIONS))) {
        directions->ResetContent();
        // The words the change log reads the setting as.
        for (const QString& text : CPageFields::Choices("global_config", "RecDirections")) directions->AddString(CString(text).GetString());
    }
    const BOOL result = CServerSettingsPage::OnInitDialog();
    m_ctlCodec.ResetContent();
    if (m_access) {
        for (const RecordingCodecItem& codec : m_access->GetRecordingCodecs()) {
            if (codec.CodecID >= kFirstOwnCodec) continue;
            const int at = m_ctlCodec.AddString(codec.CodecName.GetString());
            m_ctlCodec.SetItemData(at, static_cast<DWORD_PTR>(codec.CodecID));
        }
    }
    const auto select = [this](int id) {
        for (int i = 0; i < m_ctlCodec.GetCount(); ++i)
            if (static_cast<int>(m_ctlCodec.GetItemData(i)) == id) return m_ctlCodec.SetCurSel(i) >= 0;
        return false;
    };
    // A stored codec 130 is not listed, since ids from 128 up are left out: the warning appears
    // and codec 3 is selected if the list has it. The index kept below marks that entry, so saving
    // with it still chosen leaves 130 in the record. A stored 0 without an entry falls back in the
    // same way, but without the warning.
    if (!select(m_values.RecCodec)) {
        if (m_values.RecCodec != 0) CMsgBox(GetSafeHwnd()).ShowWarning(IDS_REC_CODEC_CAPTION, IDS_REC_CODEC_UNKNOWN);
        select(kDefaultCodec);
    }
    m_nCodecShownAt = m_ctlCodec.GetCurSel();
    if (CWnd* browse = GetDlgItem(IDC_REC_BROWSE)) {
        browse->ShowWindow(SW_HIDE);
        browse->EnableWindow(FALSE);
    }
    UpdateStates();
    return result;
}

BOOL CPBXServerCallRecordingDialog::OnSetActive()
{
    UpdateStates();
    return CServerSettingsPage::OnSetActive();
}

// Asks the buttons themselves, since a click arrives here before an exchange has updated the
// members. The number list needs both the automatic switch and the listed kind.
void CPBXServerCallRecordingDialog::UpdateStates()
{
    const bool dtmf = IsDlgButtonChecked(IDC_REC_DTMF) == BST_CHECKED;
    const bool automatic = IsDlgButtonChecked(IDC_REC_AUTOMATIC) == BST_CHECKED;
    const bool listed = IsDlgButtonChecked(IDC_REC_LISTED) == BST_CHECKED;
    EnableControl(IDC_REC_DTMF_ON, dtmf);
    EnableControl(IDC_REC_DTMF_OFF, dtmf);
    EnableControl(IDC_REC_ALL, automatic);
    EnableControl(IDC_REC_LISTED, automatic);
    EnableControl(IDC_REC_NUMBERS, automatic && listed);
}

void CPBXServerCallRecordingDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_REC_DTMF_ON, m_ctlDtmfOn);
    DDX_Control(pDX, IDC_REC_DTMF_OFF, m_ctlDtmfOff);
    DDX_Control(pDX, IDC_REC_NUMBERS, m_ctlNumbers);
    DDX_Control(pDX, IDC_REC_CODEC, m_ctlCodec);
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_REC_AUTOMATIC, m_bAutomatic);
    DDX_Radio(pDX, IDC_REC_ALL, m_nAutoKind);
    if (!pDX->m_bSaveAndValidate) return;
    const int at = m_ctlCodec.GetCurSel();
    if (at >= 0 && at != m_nCodecShownAt) m_values.RecCodec = static_cast<int>(m_ctlCodec.GetItemData(at));
    // The checks judge what the administrator typed or switched on, never a value only stored.
    ServerSettingsRecord& r = m_values;
    const bool recordingTurnedOn = (r.RecEnabled && !m_loaded.RecEnabled) || (m_bAutomatic && !m_bLoadedAutomatic);
    // A blank folder that was stored with recording already on does not block saving other
    // changes. It is refused once a recording switch is newly turned on or the folder text itself
    // was changed.
    if ((r.RecEnabled || m_bAutomatic) && r.RecFolder.q().trimmed().isEmpty() && (recordingTurnedOn || r.RecFolder != m_loaded.RecFolder))
        Refuse(pDX, IDC_REC_FOLDER, IDS_SERVER_PAGE_CAPTION, LoadText(IDS_REC_FOLDER_MISSING));
    if (r.RecEnabled) {
        if (!m_loaded.RecEnabled || r.RecDTMFOn != m_loaded.RecDTMFOn) CheckDtmfCode(pDX, IDC_REC_DTMF_ON, r.RecDTMFOn);
        if (!m_loaded.RecEnabled || r.RecDTMFOff != m_loaded.RecDTMFOff) CheckDtmfCode(pDX, IDC_REC_DTMF_OFF, r.RecDTMFOff);
    }
    if (!m_bAutomatic || m_nAutoKind != 1 || !AutomaticEdited()) return;
    if (r.RecAutoNumbers.q().trimmed().isEmpty()) Refuse(pDX, IDC_REC_NUMBERS, IDS_INPUT_ERROR, LoadText(IDS_REC_VALUE_MISSING));
    // The check normalizes a copy, so the record keeps the text as typed until StoreMembers
    // normalizes it.
    CString normal = r.RecAutoNumbers;
    if (!NormalizeNumberList(normal, TRUE) || normal.IsEmpty())
        Refuse(pDX, IDC_REC_NUMBERS, IDS_SERVER_PAGE_CAPTION, LoadText(IDS_INPUT_ERROR));
    if (!m_access) return;
    std::vector<CString> numbers;
    // Ranges are unfolded so that each number can be looked up by itself. The refusing cases have
    // no break and rely on Refuse not returning.
    switch (ExpandNumberList(normal, &numbers)) {
    case NumberListExpansion::RangeRefused:
        Refuse(pDX, IDC_REC_NUMBERS, IDS_INPUT_ERROR, LoadText(IDS_RANGE_DESCENDING));
    case NumberListExpansion::TooMany: {
        CString text;
        text.FormatMessage(LoadText(IDS_REC_TOO_MANY_NUMBERS).GetString(), kMaxExpandedNumbers);
        Refuse(pDX, IDC_REC_NUMBERS, IDS_INPUT_ERROR, text);
    }
    case NumberListExpansion::Expanded:
        break;
    }
    CStringArray all, unused;
    for (const CString& n : numbers) all.Add(n);
    // A failed lookup does not hold up the save; the question is asked only when the lookup
    // returns numbers as unused.
    if (!m_access->GetUnusedNumbers(&all, &unused) || unused.GetSize() == 0) return;
    std::vector<CString> notInternal;
    for (INT_PTR i = 0; i < unused.GetSize(); ++i) notInternal.push_back(unused[i]);
    const CString list = JoinNumbersForQuestion(notInternal);
    // Yes accepts the numbers as they are; No points the exchange at the number edit and fails it.
    if (!CMsgBox(GetSafeHwnd()).AskYesNoFormat(IDS_SERVER_PAGE_CAPTION, IDS_REC_NOT_INTERNAL, list.GetString())) {
        pDX->PrepareEditCtrl(IDC_REC_NUMBERS);
        pDX->Fail();
    }
}
