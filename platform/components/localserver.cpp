/*
 * Forwards sound calls to one ISoundDevice and reports stops as one signal for each registered
 * window. The sound methods reach the device through Device(), which makes it on first need and
 * then keeps it. Notifications start held back, since m_state begins at 1: a caller registers its
 * windows and sets the state to 0 before a stop is reported.
 */
#include "platform/components/localserver.h"

#include <algorithm>

CLocalServer::CLocalServer(std::unique_ptr<ISoundDevice> device) : m_device(std::move(device)) {}

CLocalServer::~CLocalServer() = default;

CLocalServer* CLocalServer::Create(std::unique_ptr<ISoundDevice> device)
{
    // The reference taken here belongs to the caller, who gives it up with Release.
    auto* object = new CComObject<CLocalServer>(std::move(device));
    object->AddRef();
    return object;
}

ISoundDevice* CLocalServer::Device()
{
    if (!m_device) m_device = CreateSoundDevice();
    return m_device.get();
}

void CLocalServer::Notify(int code)
{
    if (m_state != 0) return;
    for (HWND window : std::as_const(m_windows)) emit Notification(reinterpret_cast<quintptr>(window), code);
}

HRESULT CLocalServer::RegisterNotifyWindow(HWND window, LONG)
{
    if (!window) return E_INVALIDARG;
    // A window registered twice is kept once, so it gets one signal per event and one unregister
    // removes it.
    if (!m_windows.contains(window)) m_windows.append(window);
    return S_OK;
}

HRESULT CLocalServer::UnregisterNotifyWindow(HWND window, LONG)
{
    return m_windows.removeAll(window) > 0 ? S_OK : S_FALSE;
}

HRESULT CLocalServer::SetNotificationState(LONG state)
{
    m_state = state;
    return S_OK;
}

HRESULT CLocalServer::StartRecording(LONG kind, const CString& path, LONG* result)
{
    if (!result) return E_POINTER;
    if (kind != RecordKindMicrophone || path.IsEmpty()) return E_INVALIDARG;
    *result = static_cast<LONG>(Device()->StartRecording(path.q()));
    return S_OK;
}

HRESULT CLocalServer::StopRecording()
{
    // With no recording under way nothing is signalled; once one is stopped, windows hear of it
    // even if writing failed.
    if (!Device()->IsRecording()) return S_FALSE;
    const BOOL written = Device()->StopRecording();
    Notify(NotifyRecordingStopped);
    return written ? S_OK : E_FAIL;
}

HRESULT CLocalServer::PlaySound(const CString& path, LONG mode, LONG playValue)
{
    if (mode != PlayModeFile || path.IsEmpty()) return E_INVALIDARG;
    return Device()->Play(path.q(), std::clamp<LONG>(playValue, 0, ISoundDevice::kMaxPlayValue)) ? S_OK : E_FAIL;
}

HRESULT CLocalServer::SetVolume(LONG percent)
{
    Device()->SetVolume(std::clamp<LONG>(percent, 0, 100));
    return S_OK;
}

HRESULT CLocalServer::StopPlaying()
{
    Device()->StopPlaying();
    Notify(NotifyPlayStopped);
    return S_OK;
}
