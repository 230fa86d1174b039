/*
 * Typed row class for the fax service's settings: queue scanning, cover page, journal, fax header,
 * transmission confirmations and activity log. An accessor names its column by Field value, and
 * the base CMZEntry holds the data that Definition() describes. Since a setting may be null, a
 * reader has to test for that before using the value; a plain 0 or false would hide that nothing
 * was ever written.
 */
#pragma once
// The fax service's settings: one row, each value missing until it was written once (readers
// put their defaults in). The activity log's connection text is a secret: written, never read back.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

// A printer takes two settings that belong together, its name and its gateway: JournalPrinterName
// with JournalPrinterGateway, and TxConfAllToPrinterName with TxConfAllToPrinterGateway.
class CMFaxServerConfigEntry : public CMZEntry {
public:
    // Column numbers from 0: FaxServerConfigID is 0, FaxHeader 22 and ActivityLogDBString 43. A
    // setting added here needs its entry in Definition() at the same position and an accessor
    // below; appending it at the end leaves the existing numbers unchanged.
    enum Field { FaxServerConfigID, QueueScanInterval, CoverPageFile, CoverFontFace, CoverFontSize, CoverFontWeight, CoverFontItalic, CoverFontUnderline, CoverMarginLeft, CoverMarginTop, CoverMarginRight, CoverMarginBottom, CoverGraphicHeader, CoverGraphicFooter, JournalIncomingEnabled, JournalOutgoingEnabled, JournalScheduleType, JournalScheduleData, JournalPrinterName, JournalPrinterGateway, Bps, DBLevel, FaxHeader, FaxHeaderFontFace, FaxHeaderFontSize, FaxHeaderFontWeight, FaxHeaderFontItalic, FaxHeaderFontUnderline, TxConfAllowKeepInSentFaxesFolder, TxConfAllowKeepInErrorFaxesFolder, TxConfAllowAttachEntireFax, TxConfAllToEmailEnabled, TxConfAllToEmailAddress, TxConfAllToEmailMode, TxConfAllToEmailAttachmentFormat, TxConfAllToPrinterEnabled, TxConfAllToPrinterMode, TxConfAllToPrinterName, TxConfAllToPrinterGateway, ActivityLogType, ActivityLogPath, ActivityLogFileName, ActivityLogSize, ActivityLogDBString };
    static const CMZTableDef& Definition();
    CMFaxServerConfigEntry() : CMZEntry(Definition()) {}
    // CMZEntryData is the same type for the rows of other tables too, so explicit keeps such a
    // pointer from becoming a settings entry by accident.
    explicit CMFaxServerConfigEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // The macro kind follows the column type in Definition(): INT for Int, BOOL for Bool, TEXT for
    // Text and SECRET for Secret. Change both together.
    CMZ_INT(FaxServerConfigID, FaxServerConfigID)
    CMZ_INT(QueueScanInterval, QueueScanInterval)
    CMZ_TEXT(CoverPageFile, CoverPageFile)
    CMZ_TEXT(CoverFontFace, CoverFontFace)
    CMZ_INT(CoverFontSize, CoverFontSize)
    CMZ_INT(CoverFontWeight, CoverFontWeight)
    CMZ_BOOL(CoverFontItalic, CoverFontItalic)
    CMZ_BOOL(CoverFontUnderline, CoverFontUnderline)
    CMZ_INT(CoverMarginLeft, CoverMarginLeft)
    CMZ_INT(CoverMarginTop, CoverMarginTop)
    CMZ_INT(CoverMarginRight, CoverMarginRight)
    CMZ_INT(CoverMarginBottom, CoverMarginBottom)
    CMZ_TEXT(CoverGraphicHeader, CoverGraphicHeader)
    CMZ_TEXT(CoverGraphicFooter, CoverGraphicFooter)
    CMZ_BOOL(JournalIncomingEnabled, JournalIncomingEnabled)
    CMZ_BOOL(JournalOutgoingEnabled, JournalOutgoingEnabled)
    CMZ_INT(JournalScheduleType, JournalScheduleType)
    CMZ_TEXT(JournalScheduleData, JournalScheduleData)
    CMZ_TEXT(JournalPrinterName, JournalPrinterName)
    CMZ_TEXT(JournalPrinterGateway, JournalPrinterGateway)
    CMZ_INT(Bps, Bps)
    CMZ_INT(DBLevel, DBLevel)
    CMZ_TEXT(FaxHeader, FaxHeader)
    CMZ_TEXT(FaxHeaderFontFace, FaxHeaderFontFace)
    CMZ_INT(FaxHeaderFontSize, FaxHeaderFontSize)
    CMZ_INT(FaxHeaderFontWeight, FaxHeaderFontWeight)
    CMZ_BOOL(FaxHeaderFontItalic, FaxHeaderFontItalic)
    CMZ_BOOL(FaxHeaderFontUnderline, FaxHeaderFontUnderline)
    CMZ_BOOL(TxConfAllowKeepInSentFaxesFolder, TxConfAllowKeepInSentFaxesFolder)
    CMZ_BOOL(TxConfAllowKeepInErrorFaxesFolder, TxConfAllowKeepInErrorFaxesFolder)
    CMZ_BOOL(TxConfAllowAttachEntireFax, TxConfAllowAttachEntireFax)
    CMZ_BOOL(TxConfAllToEmailEnabled, TxConfAllToEmailEnabled)
    CMZ_TEXT(TxConfAllToEmailAddress, TxConfAllToEmailAddress)
    CMZ_INT(TxConfAllToEmailMode, TxConfAllToEmailMode)
    CMZ_INT(TxConfAllToEmailAttachmentFormat, TxConfAllToEmailAttachmentFormat)
    CMZ_BOOL(TxConfAllToPrinterEnabled, TxConfAllToPrinterEnabled)
    CMZ_INT(TxConfAllToPrinterMode, TxConfAllToPrinterMode)
    CMZ_TEXT(TxConfAllToPrinterName, TxConfAllToPrinterName)
    CMZ_TEXT(TxConfAllToPrinterGateway, TxConfAllToPrinterGateway)
    CMZ_INT(ActivityLogType, ActivityLogType)
    CMZ_TEXT(ActivityLogPath, ActivityLogPath)
    CMZ_TEXT(ActivityLogFileName, ActivityLogFileName)
    CMZ_INT(ActivityLogSize, ActivityLogSize)
    CMZ_SECRET(ActivityLogDBString, ActivityLogDBString)
};

CMZ_DECLARE_COLLECTIONS(CMFaxServerConfig)

} // namespace ZConfigStore::ZFaxServer
