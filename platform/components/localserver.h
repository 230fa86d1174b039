#pragma once
// CLocalServer: the store's local server object on this computer. It plays and records sounds
// through the sound device and tells registered windows with a signal when its state changes.
#include "platform/audio/isounddevice.h"
#include "platform/com/comobject.h"
#include "platform/components/ilocalserver.h"

#include <QList>
#include <QObject>

#include <memory>

class CLocalServer : public QObject,
                     public CComObjectRootEx<CComSingleThreadModel>,
                     public ILocalServer,
                     public ILocalServer2 {
    Q_OBJECT
public:
    BEGIN_COM_MAP(CLocalServer)
    COM_INTERFACE_ENTRY(ILocalServer)
    COM_INTERFACE_ENTRY(ILocalServer2)
    END_COM_MAP()

    // Codes of Notification.
    static constexpr int NotifyPlayStopped = 1;
    static constexpr int NotifyRecordingStopped = 2;
    static constexpr LONG RecordKindMicrophone = 3;
    static constexpr LONG PlayModeFile = 1;

    // Without a device the object makes one with CreateSoundDevice when first asked.
    explicit CLocalServer(std::unique_ptr<ISoundDevice> device = {});
    ~CLocalServer() override;

    // A new object with one reference held by the caller.
    static CLocalServer* Create(std::unique_ptr<ISoundDevice> device = {});

    HRESULT RegisterNotifyWindow(HWND window, LONG flags) override;
    HRESULT UnregisterNotifyWindow(HWND window, LONG flags) override;
    HRESULT SetNotificationState(LONG state) override;
    HRESULT StartRecording(LONG kind, const CString& path, LONG* result) override;
    HRESULT StopRecording() override;

    HRESULT PlaySound(const CString& path, LONG mode, LONG playValue) override;
    HRESULT SetVolume(LONG percent) override;
    HRESULT StopPlaying() override;

    ISoundDevice* Device();

signals:
    // Sent to each registered window while the notification state is 0.
    void Notification(quintptr window, int code);

private:
    void Notify(int code);
    std::unique_ptr<ISoundDevice> m_device;
    QList<HWND> m_windows;
    LONG m_state = 1;
};
