#pragma once
// CServerSoundActions: listening to and recording sound files of one category of the server's
// file store through the local sound object of this computer, for the voicemail and hold music
// pages. A recording is uploaded (prepared for the server) when it stops; one whose upload failed
// stays on this computer and is offered again at the next stop, or dropped.
#include "platform/com/comptr.h"
#include "platform/components/ilocalserver.h"
#include "platform/mfc/cstring.h"

#include <QString>
#include <optional>

class CAccessCDS;
class CButton;
class CServerSoundFiles;
class CWnd;

class CServerSoundActions {
public:
    CServerSoundActions() = default;
    ~CServerSoundActions();
    CServerSoundActions(const CServerSoundActions&) = delete;
    CServerSoundActions& operator=(const CServerSoundActions&) = delete;

    // Takes the local sound object of the access object; false without one.
    bool Attach(CAccessCDS* access);
    bool Available() const { return m_server && m_sound; }
    bool Recording() const { return m_recording; }
    // Something for Stop: a sound this object started plays or records, or a recording waits
    // to be uploaded.
    bool Stoppable() const { return m_playing || m_recording || m_pending; }
    // 0 while the page is active, 1 when it is left.
    void Switch(LONG state);
    // Plays the server's file `name` from a local copy.
    bool Play(CAccessCDS* access, const CString& category, const CString& name);
    // Asks for the name (proposing `proposal`) and to start, then records; the name of the new
    // file, or nothing when cancelled or the recording did not start.
    std::optional<CString> Record(CWnd* page, const CString& proposal);
    // Stops playing, or stops recording and uploads the recording through `files`.
    void Stop(CWnd* page, CAccessCDS* access, CServerSoundFiles& files);
    // The name of a recording still to be uploaded; empty when none.
    CString PendingName() const { return m_pending ? m_pending->name : CString(); }

private:
    bool UploadPending(CWnd* page, CAccessCDS* access, CServerSoundFiles& files);

    struct Pending {
        CString name;
        QString path;
    };
    CComPtr<ILocalServer> m_server;
    CComPtr<ILocalServer2> m_sound;
    bool m_recording = false;
    bool m_playing = false;
    std::optional<Pending> m_pending;
};
