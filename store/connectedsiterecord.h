#pragma once
// A site of the network of connected servers as the server sheet lists it (local times; a site
// that never confirmed has an invalid date).
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"
#include <QVariantList>

struct ConnectedSiteRecord {
    int SiteID = 0;
    COleDateTime LastConfirmation;
    CString MasterServer;
    CString StandbyServer;
    CString Name;
    QVariantList AsRead;   // the site's row as read (CMZEntry::Values); its removal compares with it
};
