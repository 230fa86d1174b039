/*
 * Gives typed access to a site's row: the Field enumerators index the columns of Definition(), and
 * the accessor macros tie each getter and setter to one of them.
 */
#pragma once
// A site of the network of connected servers; one of them is the local site.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

// These numbers are the meanings of the stored LinkType column, so changing one reinterprets rows
// already written.
enum CMSiteConnectionType { CMSiteConnectionTight = 0, CMSiteConnectionLoose = 1 };

class CMConnectedSiteEntry : public CMZEntry {
public:
    // Each enumerator is a position in Definition()'s field list; insert or move a column in both
    // places together.
    enum Field { ConnectedQuadrelID, SiteGUID, Name, IsLocalSite, LinkType, LastConfirmation, MasterServer, StandbyServer };
    static const CMZTableDef& Definition();
    CMConnectedSiteEntry() : CMZEntry(Definition()) {}
    explicit CMConnectedSiteEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(ConnectedQuadrelID, ConnectedQuadrelID)
    CMZ_GUID(SiteGUID, SiteGUID)
    CMZ_TEXT(Name, Name)
    CMZ_BOOL(IsLocalSite, IsLocalSite)
    CMZ_INT(LinkType, LinkType)
    CMZ_DATETIME(LastConfirmation, LastConfirmation)
    CMZ_TEXT(MasterServer, MasterServer)
    CMZ_TEXT(StandbyServer, StandbyServer)
};

CMZ_DECLARE_COLLECTIONS(CMConnectedSite)

} // namespace ZConfigStore::ZAdmin
