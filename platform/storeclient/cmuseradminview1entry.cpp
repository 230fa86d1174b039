/*
 * Describes user_admin_view1, a flat row per user that gathers what CMUserEntry spreads over its
 * own columns and its child collections. The definition points to the one of CMUserEntry and sorts
 * fields into two lists. The first holds columns that the users table has too; the second holds
 * texts such as InternalNumbers and NTAccounts, which have no column there. Looked-up names such
 * as AdminProfileName and Location, and also FileSize, LoginTime and Devices, are in neither list.
 */
#include "platform/storeclient/cmuseradminview1entry.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserAdminView1Entry::Definition()
{
    using T = CMZFieldType;
    // The Field numbers below are those of this view, not of CMUserEntry: LocationID is 6 here and
    // 3 there, so a number from one class must not be used with the other. FaxForwarding, the
    // last, is 34 and stands for the thirty-fifth row.
    static const CMZTableDef def{
        "CMUserAdminView1Entry",
        "user_admin_view1",
        {
            {"UserID", T::Int, false},
            {"Name", T::Text},
            {"Comment", T::Text},
            {"ShortName", T::Text},
            {"AdminProfileID", T::Int},
            {"AdminProfileName", T::Text},
            {"LocationID", T::Int},
            {"Location", T::Text},
            {"ProfileID", T::Int},
            {"Profile", T::Text},
            {"FeatureProfileID", T::Int},
            {"FeatureProfileDisplayName", T::Text},
            {"InternalNumbers", T::Text},
            {"PublicNumbers", T::Text},
            {"SubstitutedNumbers", T::Text},
            {"H323Alias", T::Text},
            {"SIPUserID", T::Text},
            {"FaxType", T::Int},
            {"DefaultFwd", T::Int},
            {"DefaultFwdNum", T::Text},
            {"FwdOnBusy", T::Int},
            {"FwdOnBusyNumber", T::Text},
            {"FwdOnNoAnswer", T::Int},
            {"FwdOnNoAnswerNumber", T::Text},
            {"FwdOnNoAnswerTimeout", T::Int},
            {"Locked", T::Bool},
            {"ConferenceUser", T::Bool},
            {"FileSize", T::Int64},
            {"LoginTime", T::DateTime},
            {"LoginDeviceType", T::Int},
            {"Devices", T::Text},
            {"NTAccounts", T::Text},
            {"InternalFaxNumbers", T::Text},
            {"PublicFaxNumbers", T::Text},
            {"FaxForwarding", T::Text},
        },
        {UserID},
        Name,
        -1,
        {},
        CMRoleUsers,
        nullptr,
        &CMUserEntry::Definition,
        {Name, Comment, ShortName, AdminProfileID, LocationID, ProfileID, FeatureProfileID, H323Alias, SIPUserID, FaxType, DefaultFwd,
         DefaultFwdNum, FwdOnBusy, FwdOnBusyNumber, FwdOnNoAnswer, FwdOnNoAnswerNumber, FwdOnNoAnswerTimeout, Locked, ConferenceUser,
         LoginDeviceType},
        {InternalNumbers, PublicNumbers, SubstitutedNumbers, NTAccounts, InternalFaxNumbers, PublicFaxNumbers, FaxForwarding},
        "user_admin_view1_by_key",
    };
    return def;
}

} // namespace ZConfigStore::ZUsers
