/*
 * Gives typed access to one row of the trunk groups' view. An accessor passes a Field number to
 * the entry, and the definition built in the .cpp tells which column and type that number has. The
 * macro at the end derives the collection types for such rows.
 */
#pragma once
// A row of the trunk groups' administration view: the trunk group with the names of its location
// and rights profile.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

// Carries both the keys LocationID and ProfileID and the names that belong to them; the definition
// ties only the keys to CMPortBundleEntry.
class CMTrunkGroupAdminView1Entry : public CMZEntry {
public:
    // The order is that of the field rows in Definition: PortBundleID is 0, AccessProfileName is
    // 17. Changing one side alone makes accessors reach the wrong column.
    enum Field {
        PortBundleID, Name, Description, AccessPrefix, EnableCallRecording, PortBundleType, ProviderID,
        ProviderSettingsName, CustomProviderSettingsEnabled, InBoundCalledNumberConversion,
        InBoundCallingNumberConversion, OutBoundCalledNumberConversion, OutBoundCallingNumberConversion,
        MasterPBXPublicAccessPrefix, LocationID, LocationName, ProfileID, AccessProfileName
    };
    static const CMZTableDef& Definition();
    CMTrunkGroupAdminView1Entry() : CMZEntry(Definition()) {}
    explicit CMTrunkGroupAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // The macro chosen for a field has to fit its type in Definition, here T::Int.
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    CMZ_TEXT(AccessPrefix, AccessPrefix)
    CMZ_BOOL(EnableCallRecording, EnableCallRecording)
    CMZ_INT(PortBundleType, PortBundleType)
    CMZ_TEXT(ProviderID, ProviderID)
    CMZ_TEXT(ProviderSettingsName, ProviderSettingsName)
    CMZ_BOOL(CustomProviderSettingsEnabled, CustomProviderSettingsEnabled)
    CMZ_TEXT(InBoundCalledNumberConversion, InBoundCalledNumberConversion)
    CMZ_TEXT(InBoundCallingNumberConversion, InBoundCallingNumberConversion)
    CMZ_TEXT(OutBoundCalledNumberConversion, OutBoundCalledNumberConversion)
    CMZ_TEXT(OutBoundCallingNumberConversion, OutBoundCallingNumberConversion)
    CMZ_TEXT(MasterPBXPublicAccessPrefix, MasterPBXPublicAccessPrefix)
    CMZ_INT(LocationID, LocationID)
    CMZ_TEXT(LocationName, LocationName)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_TEXT(AccessProfileName, AccessProfileName)
};

CMZ_DECLARE_COLLECTIONS(CMTrunkGroupAdminView1)

} // namespace ZConfigStore::ZPortBundle
