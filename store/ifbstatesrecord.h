#pragma once
// The standby pair as the server publishes it, for the standby page and the switch-over dialog.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

struct IFBStatesRecord {
    BOOL IsMss = FALSE;                  // this server belongs to a master/standby set
    BOOL ConnectedToPeerServer = FALSE;  // it reaches its partner
    int Active = 0;                      // 1 when this server is the active one
    CString RemoteServer;                // the partner's name
};
