#pragma once
// The two interfaces of the store's local server object: what this computer does for the pages
// that play and record sounds.
#include "platform/com/unknwn.h"
#include "platform/mfc/cstring.h"

struct ILocalServer : IUnknown {
    // Windows registered here are named in the object's notifications.
    virtual HRESULT RegisterNotifyWindow(HWND window, LONG flags) = 0;
    virtual HRESULT UnregisterNotifyWindow(HWND window, LONG flags) = 0;
    // 0: notifications are sent; any other value holds them back.
    virtual HRESULT SetNotificationState(LONG state) = 0;
    // Kind 3 records the microphone into path; *result is 0 or an error code.
    virtual HRESULT StartRecording(LONG kind, const CString& path, LONG* result) = 0;
    virtual HRESULT StopRecording() = 0;
};
QUADREL_INTERFACE_IID(ILocalServer, "F8E552F6-4C00-11D3-80BC-00105A653379")

struct ILocalServer2 : IUnknown {
    // Mode 1 plays the sound file at path; playValue as ISoundDevice says.
    virtual HRESULT PlaySound(const CString& path, LONG mode, LONG playValue) = 0;
    virtual HRESULT SetVolume(LONG percent) = 0;
    virtual HRESULT StopPlaying() = 0;
};
QUADREL_INTERFACE_IID(ILocalServer2, "F8E5549A-4C00-11D3-80BC-00105A653379")
