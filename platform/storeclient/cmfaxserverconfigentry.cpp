/*
 * Describes the fax_server_config table, keyed by FaxServerConfigID. The settings may all be null,
 * so one that was never written differs from one set to 0 or false. Viewing goes by CMRoleFax and
 * writing by CMRoleFaxSettings, so the right to look at the settings is separate from the right to
 * change them.
 */
#include "platform/storeclient/cmfaxserverconfigentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZFaxServer {

const CMZTableDef& CMFaxServerConfigEntry::Definition()
{
    using T = CMZFieldType;
    // Built once, at the first call, and then shared, so the returned reference stays valid until
    // the program ends. The order fixes the column numbers: DBLevel is 21 here and in the Field
    // enum, and a column added before it must go into both at the same place. ActivityLogDBString
    // is a Secret and not a Text, which goes with CMZ_SECRET in the class.
    static const CMZTableDef def{
        "CMFaxServerConfigEntry",
        "fax_server_config",
        {
            {"FaxServerConfigID", T::Int, false},
            {"QueueScanInterval", T::Int},
            {"CoverPageFile", T::Text},
            {"CoverFontFace", T::Text},
            {"CoverFontSize", T::Int},
            {"CoverFontWeight", T::Int},
            {"CoverFontItalic", T::Bool},
            {"CoverFontUnderline", T::Bool},
            {"CoverMarginLeft", T::Int},
            {"CoverMarginTop", T::Int},
            {"CoverMarginRight", T::Int},
            {"CoverMarginBottom", T::Int},
            {"CoverGraphicHeader", T::Text},
            {"CoverGraphicFooter", T::Text},
            {"JournalIncomingEnabled", T::Bool},
            {"JournalOutgoingEnabled", T::Bool},
            {"JournalScheduleType", T::Int},
            {"JournalScheduleData", T::Text},
            {"JournalPrinterName", T::Text},
            {"JournalPrinterGateway", T::Text},
            {"Bps", T::Int},
            {"DBLevel", T::Int},
            {"FaxHeader", T::Text},
            {"FaxHeaderFontFace", T::Text},
            {"FaxHeaderFontSize", T::Int},
            {"FaxHeaderFontWeight", T::Int},
            {"FaxHeaderFontItalic", T::Bool},
            {"FaxHeaderFontUnderline", T::Bool},
            {"TxConfAllowKeepInSentFaxesFolder", T::Bool},
            {"TxConfAllowKeepInErrorFaxesFolder", T::Bool},
            {"TxConfAllowAttachEntireFax", T::Bool},
            {"TxConfAllToEmailEnabled", T::Bool},
            {"TxConfAllToEmailAddress", T::Text},
            {"TxConfAllToEmailMode", T::Int},
            {"TxConfAllToEmailAttachmentFormat", T::Int},
            {"TxConfAllToPrinterEnabled", T::Bool},
            {"TxConfAllToPrinterMode", T::Int},
            {"TxConfAllToPrinterName", T::Text},
            {"TxConfAllToPrinterGateway", T::Text},
            {"ActivityLogType", T::Int},
            {"ActivityLogPath", T::Text},
            {"ActivityLogFileName", T::Text},
            {"ActivityLogSize", T::Int},
            {"ActivityLogDBString", T::Secret},
        },
        {FaxServerConfigID},
        -1,
        CMRoleFaxSettings,
        {},
        CMRoleFax,
    };
    return def;
}

} // namespace ZConfigStore::ZFaxServer
