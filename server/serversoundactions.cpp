/*
 * Plays and records server sounds through two interfaces of the local sound object, which Attach
 * has to fetch before Play or Record can work. Play downloads the file first and plays the local
 * copy. Record writes into a temporary file and notes it in m_pending; Stop ends the recording and
 * passes that file to the upload. The pending entry goes away when the upload succeeds, the user
 * drops it or a new recording replaces it.
 */
#include "server/serversoundactions.h"

#include "clientcfg/pages/overwritefiledlg.h"
#include "clientcfg/pages/startrecordingwavdialog.h"
#include "console/msgbox.h"
#include "server/serverids.h"
#include "server/serversoundfiles.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
constexpr LONG kRecordMicrophone = 3;
constexpr LONG kPlayFile = 1;
} // namespace

CServerSoundActions::~CServerSoundActions()
{
    // Reports the page as left, even if its owner did not; the interface pointers are released
    // after this body, so the call still reaches the object.
    Switch(1);
}

bool CServerSoundActions::Attach(CAccessCDS* access)
{
    IUnknown* unknown = nullptr;
    ULONG count = 1;
    if (!access || FAILED(access->GetLocalServerInterface(&unknown, &count)) || !unknown) return false;
    ILocalServer* server = nullptr;
    ILocalServer2* sound = nullptr;
    // QueryInterface already added a reference, and Attach takes it over without adding another.
    // If one of the two interfaces is missing, Available stays false.
    if (SUCCEEDED(unknown->QueryInterface(&server))) m_server.Attach(server);
    if (SUCCEEDED(unknown->QueryInterface(&sound))) m_sound.Attach(sound);
    unknown->Release();
    return Available();
}

void CServerSoundActions::Switch(LONG state)
{
    if (m_server) m_server->SetNotificationState(state);
}

bool CServerSoundActions::Play(CAccessCDS* access, const CString& category, const CString& name)
{
    if (!access || !Available() || name.IsEmpty()) return false;
    std::list<FileRecord> found;
    FileListFilter filter;
    filter.Category = category;
    filter.NamePattern = name;
    if (!access->GetFileList(&found, &filter) || found.empty()) return false;
    // Works on a copy of the first match, because DownloadFile gets the record to change and
    // LocalPath is read from it afterwards.
    FileRecord copy = found.front();
    if (!access->DownloadFile(&copy)) return false;
    m_playing = SUCCEEDED(m_sound->PlaySound(copy.LocalPath, kPlayFile, 0));
    return m_playing;
}

std::optional<CString> CServerSoundActions::Record(CWnd* page, const CString& proposal)
{
    if (!Available()) return std::nullopt;
    CString name = proposal;
    for (;;) {
        COverwriteFileDlg ask(page);
        ask.FileName = name;
        ask.Message = LoadText(name.IsEmpty() ? IDS_SOUND_NAME_NEW : IDS_SOUND_NAME_TAKEN);
        if (ask.DoModal() != IDOK) return std::nullopt;
        CStartRecordingWavDialog start(page);
        if (start.DoModal() != IDOK) return std::nullopt;
        // Only the name counts: no folder, the extension of a WAV file.
        const QString base = QFileInfo(QString(ask.FileName.q()).replace(u'\\', u'/')).completeBaseName();
        // An input such as ".wav" leaves no base name, so both dialogs come again with the earlier
        // proposal.
        if (base.isEmpty()) continue;
        // Any typed extension is replaced: "hello.mp3" becomes "hello.wav".
        name = CString(base + QStringLiteral(".wav"));
        break;
    }
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/quadrel-rec-XXXXXX.wav"));
    // The recording must outlive this object, so the file is not removed with it; the code that
    // drops or uploads the recording deletes it.
    temporary.setAutoRemove(false);
    if (!temporary.open()) return std::nullopt;
    const QString path = temporary.fileName();
    temporary.close();
    LONG result = 0;
    // Both results count: the call can succeed and still report a nonzero result, which means that
    // nothing is being recorded.
    if (FAILED(m_server->StartRecording(kRecordMicrophone, CString(path), &result)) || result != 0) {
        QFile::remove(path);
        CMsgBox(page ? page->GetSafeHwnd() : nullptr).ShowWarning(IDS_SERVER_PAGE_CAPTION, IDS_SOUND_NOT_RECORDING);
        return std::nullopt;
    }
    // An older recording still waiting for its upload is given up only now that the new one runs;
    // a cancelled or failed start leaves it in place.
    if (m_pending) QFile::remove(m_pending->path);
    m_pending = Pending{name, path};
    m_recording = true;
    return name;
}

void CServerSoundActions::Stop(CWnd* page, CAccessCDS* access, CServerSoundFiles& files)
{
    if (!m_recording) {
        if (m_sound) m_sound->StopPlaying();
        m_playing = false;
        // A recording whose upload failed before: again, or dropped.
        if (m_pending) {
            CString question;
            question.FormatMessage(LoadText(IDS_SOUND_UPLOAD_AGAIN).GetString(), m_pending->name);
            if (CMsgBox(page ? page->GetSafeHwnd() : nullptr).AskYesNoIdText(IDS_SOUND_UPLOAD_CAPTION, question, FALSE))
                UploadPending(page, access, files);
            else {
                QFile::remove(m_pending->path);
                m_pending.reset();
            }
        }
        return;
    }
    // Cleared before the upload, so that after a failed one the next Stop takes the branch above
    // and offers the recording again.
    m_recording = false;
    // The recording ends before the upload reads its file.
    if (m_server) m_server->StopRecording();
    UploadPending(page, access, files);
}

bool CServerSoundActions::UploadPending(CWnd* page, CAccessCDS* access, CServerSoundFiles& files)
{
    if (!m_pending) return false;
    UINT messageId = 0;
    CString storeText;
    if (!files.Upload(access, m_pending->path, m_pending->name, &messageId, &storeText)) {
        // The recording stays here, to be offered again.
        CString text = LoadText(messageId);
        if (!storeText.IsEmpty()) text += L"\n\n" + storeText;
        CMsgBox(page ? page->GetSafeHwnd() : nullptr).ShowInfoIdText(IDS_SOUND_UPLOAD_CAPTION, text);
        return false;
    }
    // The file goes first, since the reset discards the path to it.
    QFile::remove(m_pending->path);
    m_pending.reset();
    return true;
}
