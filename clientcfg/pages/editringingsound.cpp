/*
 * Runs the dialog that edits one ringing sound row: caption, pattern, play value, volume and sound
 * file. FillFileList rebuilds the file box from the user's files, the standard files and
 * recordings that failed to upload, and the box entries point into those lists. TakeSelection
 * copies the controls into the members, and several handlers call it before they rely on them.
 * Recording runs from OnRecord to StopSound, which uploads the result; a failed upload stays in
 * m_recordings, can be played locally and is tried again in OnOK. Notifications registered in
 * OnInitDialog are released in OnDestroy.
 */
#include "clientcfg/pages/editringingsound.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "clientcfg/pages/filenamequestion.h"
#include "clientcfg/pages/startrecordingwavdialog.h"
#include "console/consoleids.h"
#include "console/directorypickercall.h"
#include "console/controls/filedialogex.h"
#include "console/msgbox.h"
#include "console/nothingstoredtext.h"
#include "console/util/stringhelpers.h"
#include "platform/audio/serverwaveconvert.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryFile>

BEGIN_MESSAGE_MAP(CEditRingingSound, CDialog)
ON_BN_CLICKED(IDC_SOUND_STOP, &CEditRingingSound::OnStop)
ON_BN_CLICKED(IDC_SOUND_RECORD, &CEditRingingSound::OnRecord)
ON_BN_CLICKED(IDC_SOUND_PLAY, &CEditRingingSound::OnPlay)
ON_BN_CLICKED(IDC_SOUND_DELETE, &CEditRingingSound::OnDeleteFile)
ON_BN_CLICKED(IDC_SOUND_IMPORT, &CEditRingingSound::OnImport)
ON_BN_CLICKED(IDC_SOUND_PICKER, &CEditRingingSound::OnPicker)
ON_CBN_SELCHANGE(IDC_SOUND_FILES, &CEditRingingSound::OnFileSelected)
ON_WM_TIMER()
ON_WM_HSCROLL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// One category for listing, recording and importing: a file uploaded under another would be
// missing from the list FillFileList reads back.
const wchar_t* const kRingTones = L"RingTones";
const wchar_t* const kEditorSection = L"EditRingingSound";
const wchar_t* const kLastRingingDir = L"LastRingingDir";
} // namespace

CEditRingingSound::CEditRingingSound(CWnd* parent)
    : CDialog(IDD_EDIT_RINGING_SOUND, parent), m_buttons(IDC_SOUND_PLAY, IDC_SOUND_RECORD, IDC_SOUND_STOP)
{
}

CEditRingingSound::~CEditRingingSound() = default;

// Null without a user or a local server, so callers test it; the pointer is borrowed and not
// released here.
ILocalServer* CEditRingingSound::Server() const
{
    return m_pUser ? m_pUser->LocalServerInterface.p : nullptr;
}

ILocalServer2* CEditRingingSound::Sound() const
{
    return m_pUser ? m_pUser->LocalServerInterface2.p : nullptr;
}

BOOL CEditRingingSound::MayWriteFiles() const
{
    // Files of a user are written with the right to change users; the store refuses them too.
    return m_pAccess && m_pUser && m_pAccess->HasRight(RIGHT_CHANGE_USER);
}

void CEditRingingSound::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOUND_FILES, m_ctlFiles);
    DDX_Control(pDX, IDC_SOUND_VOLUME, m_ctlVolume);
    m_buttons.Exchange(pDX);
    DDX_Control(pDX, IDC_SOUND_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_SOUND_PICKER, m_btnPicker);
    DDX_Text(pDX, IDC_SOUND_CAPTION, m_strCaption);
    DDX_Text(pDX, IDC_SOUND_PATTERN, m_strPattern);
    DDX_Text(pDX, IDC_SOUND_PLAY_VALUE, m_nPlayValue);
    DDV_MinMaxInt(pDX, m_nPlayValue, 0, kMaxSoundPlayValue);
    DDX_Check(pDX, IDC_SOUND_VOLUME_ALL, m_bApplyVolumeToAll);
}

void CEditRingingSound::SetButtonIcon(CButton& button, UINT icon)
{
    if (button.GetSafeHwnd()) button.SetIcon(LoadResourceIcon(icon));
}

BOOL CEditRingingSound::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (ILocalServer* server = Server()) {
        server->RegisterNotifyWindow(GetSafeHwnd(), 0);
        server->SetNotificationState(0);
    }
    const BOOL withServer = Server() != nullptr;
    m_buttons.ShowAvailable(withServer);
    SetButtonIcon(m_btnDelete, IDI_FILE_DELETE);
    SetButtonIcon(m_btnPicker, IDI_DIRECTORY_PICKER);
    FillFileList();
    m_ctlVolume.SetRange(0, 100);
    m_ctlVolume.SetTicFreq(25);
    // A stored volume above the slider's end is cut, so 130 becomes 100 here and stays 100.
    if (m_nVolume > 100) m_nVolume = 100;
    m_ctlVolume.SetPos(m_nVolume);
    m_ctlVolume.EnableWindow(!m_bVolumeLocked);
    // A fixed row keeps its caption and pattern, so the picker that would fill them is off as
    // well.
    for (int id : {IDC_SOUND_CAPTION, IDC_SOUND_PATTERN, IDC_SOUND_PICKER})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!m_bFixedRow);
    const BOOL write = MayWriteFiles();
    for (int id : {IDC_SOUND_RECORD, IDC_SOUND_IMPORT})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(write && (id == IDC_SOUND_IMPORT || withServer));
    return TRUE;
}

QStringList CEditRingingSound::Names(const std::list<FileRecord>& files) const
{
    QStringList names;
    for (const FileRecord& f : files) names << f.Name.q();
    return names;
}

// Rebuilds both lists and the box, then selects the entry that matches m_strSoundFile without
// regard to case. Clearing the lists frees the records that the old entries pointed to, so no
// FileRecord pointer may be kept across this call.
void CEditRingingSound::FillFileList()
{
    m_standardFiles.clear();
    m_userFiles.clear();
    if (m_pAccess) {
        FileListFilter standard{CString(), kRingTones, 0};
        m_pAccess->GetFileList(&m_standardFiles, &standard);
        if (m_pUser) {
            FileListFilter own{CString(), kRingTones, m_pUser->UserID};
            m_pAccess->GetFileList(&m_userFiles, &own);
        }
    }
    // A recording that could not be stored stays offered under its name.
    for (RecordingFile& r : m_recordings)
        if (r.unsaved && !Names(m_userFiles).contains(r.record.Name.q(), Qt::CaseInsensitive)) m_userFiles.push_back(r.record);

    CString none, suffix, unsaved;
    none.LoadString(IDS_NO_SOUND_FILE);
    suffix.LoadString(IDS_STANDARD_SUFFIX);
    unsaved.LoadString(IDS_NOT_SAVED_SUFFIX);
    m_ctlFiles.ResetContent();
    // Entry 0 stands for no file and has a null record. The code below counts on the box keeping
    // entries in the order added: 0 is no file and 1 the first file.
    m_ctlFiles.SetItemDataPtr(m_ctlFiles.AddString(none.GetString()), nullptr);
    int selected = m_strSoundFile.IsEmpty() ? 0 : -1;
    m_bStandardFile = FALSE;
    for (FileRecord& f : m_userFiles) {
        const bool pending = std::any_of(m_recordings.begin(), m_recordings.end(), [&](const RecordingFile& r) {
            return r.unsaved && r.record.Name.CompareNoCase(f.Name) == 0;
        });
        const CString text = pending ? f.Name + L" " + unsaved : f.Name;
        const int index = m_ctlFiles.AddString(text.GetString());
        // A std::list doesn't move its elements, so this address holds while OnRecord appends to
        // the list.
        m_ctlFiles.SetItemDataPtr(index, &f);
        if (selected < 0 && f.Name.CompareNoCase(m_strSoundFile) == 0) selected = index;
    }
    const QStringList own = Names(m_userFiles);
    for (FileRecord& f : m_standardFiles) {
        // A user's file hides the standard file of the same name; the box then offers the user's
        // one alone.
        if (own.contains(f.Name.q(), Qt::CaseInsensitive)) continue;
        const int index = m_ctlFiles.AddString((f.Name + L" " + suffix).GetString());
        m_ctlFiles.SetItemDataPtr(index, &f);
        if (selected < 0 && f.Name.CompareNoCase(m_strSoundFile) == 0) {
            selected = index;
            m_bStandardFile = TRUE;
        }
    }
    // The row's file is gone: fall back to the default sound, first as a user's file, then as a
    // standard one with its suffix. With m_bKeepSelection the box is left without a selection.
    if (selected < 0 && !m_bKeepSelection) {
        m_strSoundFile.LoadString(IDS_NEW_RING_SOUND);
        selected = m_ctlFiles.FindStringExact(-1, m_strSoundFile.GetString());
        if (selected < 0) {
            selected = m_ctlFiles.FindStringExact(-1, (m_strSoundFile + L" " + suffix).GetString());
            if (selected >= 0) m_bStandardFile = TRUE;
        }
        if (selected < 0 && m_ctlFiles.GetCount() > 1) {
            selected = 1;
            m_bStandardFile = m_userFiles.empty();
        }
    }
    m_ctlFiles.SetCurSel(selected);
    SetIcons();
}

// Null both for no selection and for the entry without a file. The pointer lasts until the next
// FillFileList, which StopSound also runs when it ends a recording.
const FileRecord* CEditRingingSound::SelectedRecord() const
{
    const int index = m_ctlFiles.GetCurSel();
    return index < 0 ? nullptr : static_cast<const FileRecord*>(m_ctlFiles.GetItemDataPtr(index));
}

void CEditRingingSound::SetIcons()
{
    const FileRecord* record = SelectedRecord();
    const BOOL own = record && record->Scope != kStandardFileScope && !m_strSoundFile.IsEmpty();
    SetButtonIcon(m_btnDelete, own ? IDI_FILE_DELETE : IDI_FILE_DELETE_OFF);
    if (CWnd* w = GetDlgItem(IDC_SOUND_DELETE)) w->EnableWindow(own && MayWriteFiles());
    m_buttons.ShowPlayable(Server() && !m_strSoundFile.IsEmpty());
}

void CEditRingingSound::TakeSelection()
{
    if (const FileRecord* record = SelectedRecord()) {
        m_strSoundFile = record->Name;
        m_bStandardFile = record->Scope == kStandardFileScope;
    } else {
        m_strSoundFile.Empty();
        m_bStandardFile = FALSE;
    }
    SetIcons();
    if (!m_bVolumeLocked) m_nVolume = std::min(m_ctlVolume.GetPos(), 100);
    UpdateData(TRUE);
}

void CEditRingingSound::OnFileSelected()
{
    StopSound();
    TakeSelection();
}

// The slider reports its moves as scroll messages, not through the message map's button entries.
// The new volume is taken at once and reaches a sound that is already playing.
void CEditRingingSound::OnHScroll(UINT, UINT, CWnd*)
{
    TakeSelection();
    if (m_bPlaying && Sound()) Sound()->SetVolume(m_nVolume);
}

void CEditRingingSound::OnPlay()
{
    TakeSelection();
    const FileRecord* selected = SelectedRecord();
    if (!m_pAccess || !m_pUser || !Server() || !Sound() || !selected || m_strSoundFile.IsEmpty()) return;
    StopSound();
    FileRecord copy = *selected;
    // A recording not yet stored plays from its local file.
    if (std::any_of(m_recordings.begin(), m_recordings.end(),
                    [&](const RecordingFile& r) { return r.unsaved && r.record.Name.CompareNoCase(copy.Name) == 0; })) {
        for (const RecordingFile& r : m_recordings)
            if (r.unsaved && r.record.Name.CompareNoCase(copy.Name) == 0) copy.LocalPath = r.record.LocalPath;
    } else if (!m_pAccess->DownloadFile(&copy)) {
        return;
    }
    if (SUCCEEDED(Sound()->PlaySound(copy.LocalPath, 1, m_nPlayValue))) {
        // Sent after the start has succeeded; m_bPlaying then lets OnHScroll pass on later
        // changes.
        Sound()->SetVolume(m_nVolume);
        m_bPlaying = TRUE;
    }
}

void CEditRingingSound::OnStop()
{
    StopSound();
}

// Uploads a copy of the record. On failure the local file stays, the recording is marked unsaved
// and the message names its path; FillFileList, OnPlay, OnDeleteFile and OnOK act on that mark.
BOOL CEditRingingSound::UploadRecording(RecordingFile& file)
{
    if (!m_pAccess) return FALSE;
    CWaitCursor wait;
    FileRecord upload = file.record;
    if (!m_pAccess->UploadFile(&upload, TRUE)) {
        file.unsaved = TRUE;
        CString kept;
        kept.FormatMessage(IDS_RECORDING_KEPT, file.record.LocalPath.GetString());
        ShowImportFailure(m_pAccess->GetLastErrorText() + L"\n\n" + kept);
        return FALSE;
    }
    // Until the store has accepted the file, this local one is the sole copy of the recording.
    QFile::remove(file.record.LocalPath.q());
    file.unsaved = FALSE;
    return TRUE;
}

// Without a recording it just stops playback. With one it stops the server, uploads the file and
// refills the box, so the lists may be new when it returns.
void CEditRingingSound::StopSound()
{
    m_bPlaying = FALSE;
    if (!m_bRecording) {
        if (Sound()) Sound()->StopPlaying();
        return;
    }
    // Cleared before the upload, whose message box can let other events in; a second call then
    // takes the playback path.
    m_bRecording = FALSE;
    if (Server()) Server()->StopRecording();
    m_buttons.StopBlinking();
    // The exchange empties m_pRecorded, so a recording is uploaded once from here. After a
    // successful upload remove_if deletes the element that recorded points to.
    if (RecordingFile* recorded = std::exchange(m_pRecorded, nullptr)) {
        if (UploadRecording(*recorded))
            m_recordings.remove_if([](const RecordingFile& r) { return !r.unsaved; });
    }
    FillFileList();
}

void CEditRingingSound::OnRecord()
{
    if (m_bRecording) {
        StopSound();
        return;
    }
    if (!Server() || !MayWriteFiles()) return;
    StopSound();
    CFileNameQuestion names(Names(m_standardFiles), Names(m_userFiles), QStringLiteral(".wav"));
    CString proposal = m_strSoundFile;
    UINT question = IDS_NAME_FOR_RECORDING;
    if (names.IsStandard(proposal)) proposal.Empty();
    else if (names.IsOwn(proposal)) question = IDS_NAME_IS_OWN;
    std::optional<CString> answer;
    for (;;) {
        answer = names.Ask(this, proposal, question);
        if (!answer) return;
        CStartRecordingWavDialog start(this);
        if (start.DoModal() == IDOK) break;
        return;
    }
    // The recording goes to a private temporary file; the entry appears once recording runs.
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/quadrel-rec-XXXXXX.wav"));
    // The local object ends with this function while the server is still writing, so it must not
    // delete the file. UploadRecording or OnDeleteFile removes it later.
    temporary.setAutoRemove(false);
    if (!temporary.open()) return;
    const CString path(temporary.fileName());
    temporary.close();
    LONG result = 0;
    // The call can fail by itself or report an error in result. Without a code in result the text
    // for ERROR_NOT_SUPPORTED is shown.
    if (FAILED(Server()->StartRecording(3, path, &result)) || result != 0) {
        QFile::remove(path.q());
        CString text;
        GetSystemErrorText(&text, result ? static_cast<DWORD>(result) : ERROR_NOT_SUPPORTED);
        CMsgBox(GetSafeHwnd()).ShowWarningIdText(IDS_APP_TITLE, text);
        return;
    }
    m_strSoundFile = *answer;
    RecordingFile file;
    file.record.Scope = kUserFileScope;
    file.record.Category = kRingTones;
    file.record.UserID = m_pUser->UserID;
    file.record.Name = *answer;
    file.record.LocalPath = path;
    m_recordings.push_back(file);
    // Valid until StopSound drops it: adding or removing other elements of a std::list leaves this
    // one in place.
    m_pRecorded = &m_recordings.back();
    if (m_ctlFiles.FindStringExact(-1, answer->GetString()) < 0) {
        m_userFiles.push_back(file.record);
        const int index = m_ctlFiles.AddString(answer->GetString());
        m_ctlFiles.SetItemDataPtr(index, &m_userFiles.back());
        m_ctlFiles.SetCurSel(index);
    } else {
        m_ctlFiles.SetCurSel(m_ctlFiles.FindStringExact(-1, answer->GetString()));
    }
    TakeSelection();
    // Set last, after a successful start, because StopSound takes this flag to mean that the
    // server is recording.
    m_bRecording = TRUE;
    m_buttons.StartBlinking();
}

void CEditRingingSound::OnTimer(UINT_PTR id)
{
    m_buttons.OnTimer(id);
}

void CEditRingingSound::ShowImportFailure(const CString& reason)
{
    CString text, failed, label;
    failed.LoadString(IDS_IMPORT_FAILED);
    label.LoadString(IDS_IMPORT_REASON);
    text = failed;
    if (!failed.IsEmpty()) text += L"\n\n";
    text += label + L"\n" + reason;
    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_APP_TITLE, NothingSavedOnce(text));
}

void CEditRingingSound::OnImport()
{
    // This also guarantees that m_pAccess and m_pUser are set for the code below.
    if (!MayWriteFiles()) return;
    StopSound();
    TakeSelection();
    const CClientPageProfile profile(kEditorSection);
    CString folder = profile.GetString(kLastRingingDir);
    if (folder.IsEmpty()) GetDocumentsFolder(&folder);
    CString filter;
    filter.LoadString(IDS_SOUND_FILE_FILTER);
    CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), this,
                         folder.GetString());
    if (dialog.DoModal() != IDOK) return;
    const QFileInfo chosen(dialog.GetPathName().q());
    // Remembered as soon as a file is chosen, even when the import fails later.
    profile.WriteString(kLastRingingDir, CString(chosen.absolutePath()));

    CFileNameQuestion names(Names(m_standardFiles), Names(m_userFiles), QString());
    CString name(chosen.fileName());
    if (const UINT question = names.FirstQuestion(name)) {
        const std::optional<CString> answer = names.Ask(this, name, question);
        if (!answer) return;
        name = *answer;
    }
    QString converted;
    // 0 means success; converted then holds the path to upload, which can be the chosen file
    // itself.
    if (ConvertWaveFileForServer(chosen.absoluteFilePath(), converted) != 0) {
        CString reason;
        reason.LoadString(IDS_NOT_A_SOUND_FILE);
        ShowImportFailure(reason);
        return;
    }
    FileRecord upload;
    upload.Scope = kUserFileScope;
    upload.Category = kRingTones;
    upload.UserID = m_pUser->UserID;
    upload.Name = name;
    upload.LocalPath = converted;
    BOOL uploaded = FALSE;
    {
        CWaitCursor wait;
        uploaded = m_pAccess->UploadFile(&upload, TRUE);
    }
    // Deletes a converted temporary file but leaves the user's own file when that was uploaded
    // directly.
    if (converted != chosen.absoluteFilePath()) QFile::remove(converted);
    if (!uploaded) {
        ShowImportFailure(m_pAccess->GetLastErrorText());
        return;
    }
    m_strSoundFile = name;
    FillFileList();
}

void CEditRingingSound::OnDeleteFile()
{
    // First, because ending a recording rebuilds the lists that the record below points into.
    StopSound();
    const FileRecord* record = SelectedRecord();
    if (!record || record->Scope == kStandardFileScope || m_strSoundFile.IsEmpty() || !MayWriteFiles()) return;
    CString question;
    question.FormatMessage(IDS_CONFIRM_DELETE_FILE, m_strSoundFile.GetString());
    if (!CMsgBox(GetSafeHwnd()).AskYesNoIdText(IDS_APP_TITLE, question, TRUE)) return;
    // A recording that never reached the store is dropped with its local file.
    const auto pending = std::find_if(m_recordings.begin(), m_recordings.end(), [&](const RecordingFile& r) {
        return r.unsaved && r.record.Name.CompareNoCase(record->Name) == 0;
    });
    // The store is not asked to delete here; if it holds an earlier file of this name, that one
    // shows again after the refill.
    if (pending != m_recordings.end()) {
        QFile::remove(pending->record.LocalPath.q());
        m_recordings.erase(pending);
    } else if (!m_pAccess->DeleteFile(record)) {
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_APP_TITLE, NothingStoredBoxText(IDS_FILE_NOT_DELETED, m_strSoundFile, CString(), m_pAccess->GetLastErrorText()));
        return;
    }
    // An empty name makes FillFileList select the entry without a file instead of looking for the
    // default sound.
    m_strSoundFile.Empty();
    FillFileList();
}

void CEditRingingSound::OnPicker()
{
    if (m_bFixedRow || !m_pUser) return;
    const bool wide = QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    CString name, number;
    if (!CDirectoryPickerCall::Pick(m_pAccess, m_pUser->UserID, wide, &name, &number)) return;
    // Only the controls are filled; the members follow at the next UpdateData(TRUE).
    SetDlgItemText(IDC_SOUND_PATTERN, number.GetString());
    SetDlgItemText(IDC_SOUND_CAPTION, name.GetString());
}

// The order matters: a running recording is ended and uploaded, the selection is read, then the
// fields are checked. Each failed check returns before CDialog::OnOK, so the dialog stays open
// with its input.
void CEditRingingSound::OnOK()
{
    StopSound();
    TakeSelection();
    if (!UpdateData(TRUE)) return;
    // A recording whose upload failed is tried once more before the row names it.
    for (RecordingFile& r : m_recordings)
        if (r.unsaved && r.record.Name.CompareNoCase(m_strSoundFile) == 0 && !UploadRecording(r)) return;
    if (m_strCaption.IsEmpty()) {
        CMsgBox(GetSafeHwnd()).ShowWarning(IDS_APP_TITLE, IDS_EMPTY_CAPTION);
        return;
    }
    // A fixed row may have no pattern, as its field is disabled.
    if (!m_bFixedRow && m_strPattern.IsEmpty()) {
        CMsgBox(GetSafeHwnd()).ShowWarning(IDS_APP_TITLE, IDS_EMPTY_PATTERN);
        return;
    }
    CDialog::OnOK();
}

// Cancelling doesn't undo file work: a running recording is still uploaded, and files imported or
// deleted before stay so.
void CEditRingingSound::OnCancel()
{
    StopSound();
    CDialog::OnCancel();
}

void CEditRingingSound::OnDestroy()
{
    if (ILocalServer* server = Server()) {
        // Done while the window handle still exists, in the reverse order of OnInitDialog.
        server->SetNotificationState(1);
        server->UnregisterNotifyWindow(GetSafeHwnd(), 0);
    }
}
