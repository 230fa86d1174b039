/*
 * Describes the fax_client_settings table, which holds one row of fax client preferences for each
 * user. The definition is data only: column names, types and the defaults a new row starts from.
 * The generic entry code reads it through Definition(), and access follows the roles for users
 * rather than those for fax.
 */
#include "platform/storeclient/cmfaxclientlocalconfigentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

// Builds the definition on the first call and returns the same object afterwards, so callers may
// keep the reference. C++ makes that first initialization happen once even when threads race.
const CMZTableDef& CMFaxClientLocalConfigEntry::Definition()
{
    using T = CMZFieldType;
    // UserID is the key and the one column marked false without a default, so whoever creates a
    // row must set it. The other columns marked false start from the values here: a new row has
    // Priority 1, 3 RedialAttempts and both KeepSent and KeepFailed on. Changing a default here
    // changes what new rows start with. The -1 after the key means that a row has no name field.
    static const CMZTableDef def{
        "CMFaxClientLocalConfigEntry",
        "fax_client_settings",
        {
            {"UserID", T::Int, false},
            {"RefreshTime", T::Int, false, 30000},
            {"StationID", T::Text},
            {"InternalNumber", T::Int, false, 0},
            {"Company", T::Text},
            {"Address", T::Text},
            {"Department", T::Text},
            {"Name", T::Text},
            {"Email", T::Text},
            {"Phone", T::Text},
            {"Fax", T::Text},
            {"Priority", T::Int, false, 1},
            {"Cover", T::Bool, false, true},
            {"LetterHeadFirst", T::Text},
            {"LetterHeadFollowing", T::Text},
            {"RedialMode", T::Int, false, 0},
            {"RedialAttempts", T::Int, false, 3},
            {"RedialInterval", T::Int, false, 60},
            {"KeepSent", T::Bool, false, true},
            {"KeepFailed", T::Bool, false, true},
            {"SucceedConfirmationToEmailEnabled", T::Bool, false, false},
            {"SucceedConfirmationToEmailMode", T::Int, false, 0},
            {"SucceedConfirmationToEmailAttachmentFormat", T::Int, false, 1},
            {"SucceedConfirmationToPrinterEnabled", T::Bool, false, false},
            {"SucceedConfirmationToPrinterMode", T::Int, false, 0},
            {"SucceedConfirmationPrinterName", T::Text},
            {"SucceedConfirmationPrinterGateway", T::Text},
            {"FailedNotificationToEmailEnabled", T::Bool, false, false},
            {"FailedNotificationToEmailMode", T::Int, false, 0},
            {"FailedNotificationToEmailAttachmentFormat", T::Int, false, 1},
            {"FailedNotificationToPrinterEnabled", T::Bool, false, false},
            {"FailedNotificationToPrinterMode", T::Int, false, 0},
            {"FailedNotificationPrinterName", T::Text},
            {"FailedNotificationPrinterGateway", T::Text},
            {"TextFontFace", T::Text},
            {"TextFontSize", T::Int, false, 140},
            {"TextFontWeight", T::Int, false, 400},
            {"TextFontItalic", T::Bool, false, false},
            {"TextFontUnderline", T::Bool, false, false},
            {"TextMarginLeft", T::Int, false, 100},
            {"TextMarginTop", T::Int, false, 100},
            {"TextMarginRight", T::Int, false, 100},
            {"TextMarginBottom", T::Int, false, 100},
            {"ConfirmationCancel", T::Bool, false, true},
            {"ConfirmationDelete", T::Bool, false, true},
            {"ConfirmationReactivate", T::Bool, false, true},
            {"ActionFailedMsg", T::Bool, false, true},
            {"ActionFailedSound", T::Bool, false, true},
            {"ArchiveEnabled", T::Bool, false, true},
            {"ArchiveInterval", T::Int, false, 30},
        },
        {UserID},
        -1,
        CMRoleUsersChange,
        {},
        CMRoleUsers,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
