#pragma once
// The access object's copy of the server-wide settings, filled by the configuration reader and
// compared against by the configuration save. It holds the settings record the reader hands out,
// and beside it what only the access object keeps.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include "store/serveradminrecords.h"
#include "store/serverrecords.h"

#include <list>
#include <map>
#include <vector>

struct ServerSettingsCache {
    // The values after a reset; the access object's constructor then puts back its own two.
    void Reset();
    // The values of a new access object: a reset, then its own codec and skin.
    static ServerSettingsCache Constructed();

    // The settings as read, with the store's defaults where it holds nothing. The connection
    // values (address, number range, CDR mode, server type) and the secrets are not kept here.
    ServerSettingsRecord Record = DefaultRecord();

    // Secrets are never read back: only whether the store holds one.
    BOOL SMTPPasswordSet = FALSE;
    BOOL CDRDBConnSet = FALSE;
    int DefaultLocationID = 0;
    int DefaultCallAccessProfileID = 0;
    int DefaultFeatureProfileID = 0;
    int DefaultAdminProfileID = 0;
    CString ServerTypeText;
    GUID ClientID{};
    GUID ResellerID{};
    // The update address the store names, kept only when it is an http or https address.
    CString UpdateAddress;
    std::vector<RecordingCodecItem> RecordingCodecs;
    LONGLONG DatabaseUsage[6] = {};
    // Provider profiles by trunk-group type (2, 4, 8, 16, 32).
    std::map<int, std::list<ProviderProfileRecord>> ProviderProfiles;
    std::vector<NumberFormatProfileRecord> NumberProfiles;

private:
    static ServerSettingsRecord DefaultRecord();
};
