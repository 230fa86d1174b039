#pragma once
// The fax server's administration: its settings, channels, job queue and forwardings, and what the
// fax service publishes about itself. The service is not part of this program: requests to it are
// recorded as server requests; a reset channel and a deleted job change their tables at once.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmfaxchannelentry.h"
#include "platform/storeclient/cmfaxfwdtableviewentry.h"
#include "platform/storeclient/cmfaxjobentry.h"
#include "platform/storeclient/cmfaxprinterentry.h"
#include "platform/storeclient/cmfaxserverconfigentry.h"
#include "platform/storeclient/cmfaxservicestateentry.h"

namespace ZConfigStore::ZFaxServer {

// Channel and job actions the store itself carries out besides recording them.
constexpr int CMFaxChannelControlReset = 1;
constexpr int CMFaxJobControlDelete = 4;
// The kind of drive the fax files lie on that is a network drive.
constexpr int CMZDriveTypeNetwork = 4;

class CMFaxAdminFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    // The printers the fax service publishes, in store order.
    CMFaxPrinterPrimaryCollection EnumFaxPrinters() const;

    // The one settings entry (values the service never got are null).
    CMFaxServerConfigEntry GetFaxServerSettings() const;
    void SetFaxServerSettings(CMFaxServerConfigEntry& entry);
    // Tells the service that its settings (or its cover files) changed.
    void NotifyFaxServerSettings(int value);

    CMFaxChannelPrimaryCollection EnumFaxChannels() const;
    CMFaxChannelEntry GetFaxChannelInfo(int channelId) const;
    // Writes what the console changed of a channel (read by GetFaxChannelInfo); its live state
    // stays the service's.
    void UpdateFaxChannel(CMFaxChannelEntry& entry);
    // The new channel's key.
    int AddFaxChannel(const CMFaxChannelEntry& entry);
    // `asRead`, when given, is the channel's row as the list read it: a channel another connection
    // changed since in a field the console sets is kept.
    void DeleteFaxChannel(int channelId, const QVariantList& asRead);
    void ControlFaxChannel(int channelId, int action, const wchar_t* text);

    // The service's own state; a CMException while it has published none.
    CMFaxServiceStateEntry GetServerInfo() const;
    wchar_t* GetServerStatusStringPTR() const;
    // The files information; answers the drive type.
    int GetFaxFilesInfo(int& number, LONGLONG& sizeB, LONGLONG& sizeA, bool& available, LONGLONG& sizeC) const;

    // The jobs whose state bit is in the mask, in key order.
    CMFaxJobPrimaryCollection GetFaxAdminJobQueueView(unsigned stateMask, int reserved, bool withDescription) const;
    CMFaxJobEntry GetFaxJobInfo(int jobId) const;
    // A deletion with `shown` (the job's fields as the caller read them) is refused when the job
    // changed since, naming the field.
    void ControlFaxJob(int jobId, int action, const wchar_t* text, const QVariantList& shown = {});

    // One row per fax number of a user.
    CMFaxFwdTableViewPrimaryCollection GetFaxFwdTableView() const;
};

} // namespace ZConfigStore::ZFaxServer
