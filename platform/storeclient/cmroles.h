#pragma once
// The administrators' roles (rights) 0 to 56 that the library checks before it writes.
namespace ZConfigStore {

constexpr int CMRoleFirst = 0;
constexpr int CMRoleLast = 56;
constexpr int CMRoleUsers = 0;
// Changing users: the verbs of the users node, a new user and OK of every user sheet. Viewing
// (CMRoleUsers) never authorises a write.
constexpr int CMRoleUsersChange = 1;
constexpr int CMRoleRelations = 1;
constexpr int CMRoleGroups = 3;
constexpr int CMRoleGroupsChange = 4;
constexpr int CMRoleNumberMappings = 5;
// Areas shown with one role are changed with the next: number mappings 5/6, trunks 11/12.
constexpr int CMRoleNumberMappingsChange = 6;
constexpr int CMRolePhonebook = 7;
// The phonebook is shown with role 7 and changed with 8.
constexpr int CMRolePhonebookChange = 8;
// Users' own phonebooks are read with the export right and written with the import right.
constexpr int CMRoleDirectoryExport = 9;
constexpr int CMRoleDirectoryImport = 10;
constexpr int CMRoleTrunks = 11;
constexpr int CMRoleTrunksChange = 12;
constexpr int CMRoleRightsProfiles = 13;
// Rights profiles (users' call rules) are changed with 14, feature profiles with 16.
constexpr int CMRoleRightsProfilesChange = 14;
constexpr int CMRoleFeatureProfiles = 15;
constexpr int CMRoleFeatureProfilesChange = 16;
// Shown and changed with one role: the members of the administration profiles.
constexpr int CMRoleAdminProfiles = 17;
constexpr int CMRoleLocations = 18;
// Locations are shown with role 18 and changed with 19 (also the default location).
constexpr int CMRoleLocationsChange = 19;
constexpr int CMRoleFileStore = 26;
constexpr int CMRoleActiveConnections = 32;
// Cancelling a call in progress: the right the active connections node's command asks for.
constexpr int CMRoleCancelCall = 33;
// Logging a user off the telephone server.
constexpr int CMRoleForceLogoffUser = 36;
constexpr int CMRoleServerProperties = 38;
constexpr int CMRoleCallsLogins = 41;
constexpr int CMRoleReporting = 49;
constexpr int CMRoleChangeLog = 54;
constexpr int CMRoleFaxSettings = 55;
constexpr int CMRoleFax = 56;

} // namespace ZConfigStore
