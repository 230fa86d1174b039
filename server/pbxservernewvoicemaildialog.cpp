/*
 * Shows the default announcement by its bare file name and the recording codecs as a combo, and
 * writes back only what was really changed. LoadMembers strips the folder and StoreMembers puts it
 * back from the loaded value. OnSetActive rebuilds the codec list at each activation and notes the
 * entry it selects, which DoDataExchange compares against when it saves.
 */
#include "server/pbxservernewvoicemaildialog.h"

#include "console/msgbox.h"
#include "server/serverids.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

CPBXServerNewVoicemailDialog::CPBXServerNewVoicemailDialog()
    : CServerSoundPage(IDD_SERVER_VOICEMAIL, L"Announcements", &ServerSettingsRecord::DefaultVoiceMailFile,
                       {IDC_VOICEMAIL_FILE, IDC_SOUND_PLAY, IDC_VOICEMAIL_RECORD, IDC_VOICEMAIL_STOP, IDC_VOICEMAIL_DELETE,
                        IDC_VOICEMAIL_UPLOAD})
{
    using R = ServerSettingsRecord;
    m_table.Carried(&R::DefaultVoiceMailFile, "DefaultVoiceMailFile").Carried(&R::VoiceMailRecCodec, "VoiceMailRecCodec");
}

// The store may keep the announcement with a folder: the page knows it by its name.
namespace {
CString FileNameOf(const CString& path)
{
    // Without a backslash lastIndexOf gives -1, so mid(0) keeps the whole text; msgs\hello.wav
    // becomes hello.wav.
    const QString& file = path.q();
    return CString(file.mid(file.lastIndexOf(u'\\') + 1));
}
} // namespace

void CPBXServerNewVoicemailDialog::LoadMembers()
{
    m_values.DefaultVoiceMailFile = FileNameOf(m_values.DefaultVoiceMailFile);
}

// While the held announcement is still chosen, it stays as stored (with its folder).
void CPBXServerNewVoicemailDialog::StoreMembers()
{
    if (m_values.DefaultVoiceMailFile == FileNameOf(m_loaded.DefaultVoiceMailFile)) m_values.DefaultVoiceMailFile = m_loaded.DefaultVoiceMailFile;
}

BOOL CPBXServerNewVoicemailDialog::OnSetActive()
{
    Fill();
    m_ctlCodec.ResetContent();
    int selected = -1, fallback = -1;
    if (m_access) {
        for (const RecordingCodecItem& codec : m_access->GetRecordingCodecs()) {
            const int at = m_ctlCodec.AddString(codec.CodecName.GetString());
            // The id goes along as item data, so DoDataExchange can read it back without asking
            // the store again.
            m_ctlCodec.SetItemData(at, static_cast<DWORD_PTR>(codec.CodecID));
            if (codec.CodecID == m_values.VoiceMailRecCodec) selected = at;
            if (codec.CodecID == kDefaultCodec) fallback = at;
        }
    }
    if (selected < 0 && m_ctlCodec.GetCount() > 0) {
        CMsgBox(GetSafeHwnd()).ShowWarning(IDS_REC_CODEC_CAPTION, IDS_REC_CODEC_UNKNOWN);
        // Where the default is not listed either, this is -1 and the combo shows no choice.
        selected = fallback;
    }
    m_ctlCodec.SetCurSel(selected);
    m_nCodecShownAt = selected;
    return CServerSoundPage::OnSetActive();
}

void CPBXServerNewVoicemailDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_VOICEMAIL_CODEC, m_ctlCodec);
    CServerSoundPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) return;
    const int at = m_ctlCodec.GetCurSel();
    // An entry left as shown, perhaps only the fallback, must not replace the held codec; -1 means
    // nothing is chosen.
    if (at >= 0 && at != m_nCodecShownAt) m_values.VoiceMailRecCodec = static_cast<int>(m_ctlCodec.GetItemData(at));
}
