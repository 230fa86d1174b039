#include "server/pbxservernewvoicemaildialog.h"

#include "console/msgbox.h"
#include "server/serverids.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

BEGIN_MESSAGE_MAP(CPBXServerNewVoicemailDialog, CServerSettingsPage)
ON_CBN_SELCHANGE(IDC_VOICEMAIL_FILE, &CPBXServerNewVoicemailDialog::OnSelectFile)
ON_BN_CLICKED(IDC_VOICEMAIL_UPLOAD, &CPBXServerNewVoicemailDialog::OnUpload)
ON_BN_CLICKED(IDC_VOICEMAIL_DELETE, &CPBXServerNewVoicemailDialog::OnDelete)
END_MESSAGE_MAP()

CPBXServerNewVoicemailDialog::CPBXServerNewVoicemailDialog() : CServerSettingsPage(IDD_SERVER_VOICEMAIL)
{
    using R = ServerSettingsRecord;
    m_table.Carried(&R::DefaultVoiceMailFile, "DefaultVoiceMailFile").Carried(&R::VoiceMailRecCodec, "VoiceMailRecCodec");
}

// The store may keep the announcement with a folder: the page knows it by its name.
void CPBXServerNewVoicemailDialog::LoadMembers()
{
    const QString& file = m_values.DefaultVoiceMailFile.q();
    m_values.DefaultVoiceMailFile = CString(file.mid(file.lastIndexOf(u'\\') + 1));
}

BOOL CPBXServerNewVoicemailDialog::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    EnableSoundButtons(this, m_access, {IDC_SOUND_PLAY, IDC_VOICEMAIL_RECORD, IDC_VOICEMAIL_STOP});
    return result;
}

BOOL CPBXServerNewVoicemailDialog::OnSetActive()
{
    m_files.Fill(m_access, m_ctlFiles, m_values.DefaultVoiceMailFile);
    m_ctlCodec.ResetContent();
    int selected = -1, fallback = -1;
    if (m_access) {
        for (const RecordingCodecItem& codec : m_access->GetRecordingCodecs()) {
            const int at = m_ctlCodec.AddString(codec.CodecName.GetString());
            m_ctlCodec.SetItemData(at, static_cast<DWORD_PTR>(codec.CodecID));
            if (codec.CodecID == m_values.VoiceMailRecCodec) selected = at;
            if (codec.CodecID == kDefaultCodec) fallback = at;
        }
    }
    if (selected < 0 && m_ctlCodec.GetCount() > 0) {
        CMsgBox(GetSafeHwnd()).ShowWarning(IDS_REC_CODEC_CAPTION, IDS_REC_CODEC_UNKNOWN);
        selected = fallback;
    }
    m_ctlCodec.SetCurSel(selected);
    return CServerSettingsPage::OnSetActive();
}

void CPBXServerNewVoicemailDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_VOICEMAIL_FILE, m_ctlFiles);
    DDX_Control(pDX, IDC_VOICEMAIL_CODEC, m_ctlCodec);
    CServerSettingsPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) return;
    if (m_ctlFiles.GetCount() > 0) m_values.DefaultVoiceMailFile = CServerSoundFiles::SelectedName(m_ctlFiles);
    const int at = m_ctlCodec.GetCurSel();
    if (at >= 0) m_values.VoiceMailRecCodec = static_cast<int>(m_ctlCodec.GetItemData(at));
}

void CPBXServerNewVoicemailDialog::OnSelectFile()
{
    m_values.DefaultVoiceMailFile = CServerSoundFiles::SelectedName(m_ctlFiles);
}

void CPBXServerNewVoicemailDialog::OnUpload()
{
    CString uploaded;
    if (m_files.UploadFromDisk(this, m_access, m_ctlFiles, m_values.DefaultVoiceMailFile, &uploaded)) {
        m_values.DefaultVoiceMailFile = uploaded;
        SetModified(TRUE);
    }
}

// The deleted announcement's entry goes at once, so it cannot be saved as the default.
void CPBXServerNewVoicemailDialog::OnDelete()
{
    if (!m_files.DeleteSelected(this, m_access, m_ctlFiles)) return;
    m_values.DefaultVoiceMailFile.Empty();
    SetModified(TRUE);
}
