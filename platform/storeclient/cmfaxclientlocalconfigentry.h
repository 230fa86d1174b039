/*
 * Gives a user's fax client settings a typed row class over the generic CMZEntry, so callers use
 * named accessors in place of column numbers. The pieces depend on one another: Definition()
 * describes the table, the constructors pass that description or existing row data to the base,
 * and the accessor macros pick a column by its Field value. The settings cover sender identity,
 * letterheads, redialling, notices by email or printer, text layout, prompts and archiving. The
 * class adds no data members of its own, so the row's state lives in the base.
 */
#pragma once
// The settings the server keeps for one user's fax client.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxClientLocalConfigEntry : public CMZEntry {
public:
    // Column positions, counted from 0 because no values are given: UserID is 0, StationID 2 and
    // ArchiveInterval 49. They have to follow the order of the fields in Definition(), so a new
    // setting goes into both at the same place; inserted in one alone, it shifts the columns after
    // it and their accessors reach the wrong value.
    enum Field {
        UserID, RefreshTime, StationID, InternalNumber, Company, Address, Department, Name, Email, Phone, Fax,
        Priority, Cover, LetterHeadFirst, LetterHeadFollowing, RedialMode, RedialAttempts, RedialInterval, KeepSent,
        KeepFailed, SucceedConfirmationToEmailEnabled, SucceedConfirmationToEmailMode,
        SucceedConfirmationToEmailAttachmentFormat, SucceedConfirmationToPrinterEnabled,
        SucceedConfirmationToPrinterMode, SucceedConfirmationPrinterName, SucceedConfirmationPrinterGateway,
        FailedNotificationToEmailEnabled, FailedNotificationToEmailMode, FailedNotificationToEmailAttachmentFormat,
        FailedNotificationToPrinterEnabled, FailedNotificationToPrinterMode, FailedNotificationPrinterName,
        FailedNotificationPrinterGateway, TextFontFace, TextFontSize, TextFontWeight, TextFontItalic,
        TextFontUnderline, TextMarginLeft, TextMarginTop, TextMarginRight, TextMarginBottom, ConfirmationCancel,
        ConfirmationDelete, ConfirmationReactivate, ActionFailedMsg, ActionFailedSound, ArchiveEnabled,
        ArchiveInterval
    };
    static const CMZTableDef& Definition();
    // Starts a row from the table description alone. Definition() is static, so it can be called
    // here before the base is built.
    CMFaxClientLocalConfigEntry() : CMZEntry(Definition()) {}
    // Wraps row data that already exists; std::move passes on the caller's reference without
    // counting a further one, and explicit stops a bare pointer from turning into an entry
    // unasked.
    explicit CMFaxClientLocalConfigEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(UserID, UserID)
    CMZ_INT(RefreshTime, RefreshTime)
    CMZ_TEXT(StationID, StationID)
    CMZ_INT(InternalNumber, InternalNumber)
    CMZ_TEXT(Company, Company)
    CMZ_TEXT(Address, Address)
    CMZ_TEXT(Department, Department)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Email, Email)
    CMZ_TEXT(Phone, Phone)
    CMZ_TEXT(Fax, Fax)
    CMZ_INT(Priority, Priority)
    CMZ_BOOL(Cover, Cover)
    CMZ_TEXT(LetterHeadFirst, LetterHeadFirst)
    CMZ_TEXT(LetterHeadFollowing, LetterHeadFollowing)
    CMZ_INT(RedialMode, RedialMode)
    CMZ_INT(RedialAttempts, RedialAttempts)
    CMZ_INT(RedialInterval, RedialInterval)
    CMZ_BOOL(KeepSent, KeepSent)
    CMZ_BOOL(KeepFailed, KeepFailed)
    CMZ_BOOL(SucceedConfirmationToEmailEnabled, SucceedConfirmationToEmailEnabled)
    CMZ_INT(SucceedConfirmationToEmailMode, SucceedConfirmationToEmailMode)
    CMZ_INT(SucceedConfirmationToEmailAttachmentFormat, SucceedConfirmationToEmailAttachmentFormat)
    CMZ_BOOL(SucceedConfirmationToPrinterEnabled, SucceedConfirmationToPrinterEnabled)
    CMZ_INT(SucceedConfirmationToPrinterMode, SucceedConfirmationToPrinterMode)
    CMZ_TEXT(SucceedConfirmationPrinterName, SucceedConfirmationPrinterName)
    CMZ_TEXT(SucceedConfirmationPrinterGateway, SucceedConfirmationPrinterGateway)
    CMZ_BOOL(FailedNotificationToEmailEnabled, FailedNotificationToEmailEnabled)
    CMZ_INT(FailedNotificationToEmailMode, FailedNotificationToEmailMode)
    CMZ_INT(FailedNotificationToEmailAttachmentFormat, FailedNotificationToEmailAttachmentFormat)
    CMZ_BOOL(FailedNotificationToPrinterEnabled, FailedNotificationToPrinterEnabled)
    CMZ_INT(FailedNotificationToPrinterMode, FailedNotificationToPrinterMode)
    CMZ_TEXT(FailedNotificationPrinterName, FailedNotificationPrinterName)
    CMZ_TEXT(FailedNotificationPrinterGateway, FailedNotificationPrinterGateway)
    CMZ_TEXT(TextFontFace, TextFontFace)
    CMZ_INT(TextFontSize, TextFontSize)
    CMZ_INT(TextFontWeight, TextFontWeight)
    CMZ_BOOL(TextFontItalic, TextFontItalic)
    CMZ_BOOL(TextFontUnderline, TextFontUnderline)
    CMZ_INT(TextMarginLeft, TextMarginLeft)
    CMZ_INT(TextMarginTop, TextMarginTop)
    CMZ_INT(TextMarginRight, TextMarginRight)
    CMZ_INT(TextMarginBottom, TextMarginBottom)
    CMZ_BOOL(ConfirmationCancel, ConfirmationCancel)
    CMZ_BOOL(ConfirmationDelete, ConfirmationDelete)
    CMZ_BOOL(ConfirmationReactivate, ConfirmationReactivate)
    CMZ_BOOL(ActionFailedMsg, ActionFailedMsg)
    CMZ_BOOL(ActionFailedSound, ActionFailedSound)
    CMZ_BOOL(ArchiveEnabled, ArchiveEnabled)
    CMZ_INT(ArchiveInterval, ArchiveInterval)
};

CMZ_DECLARE_COLLECTIONS(CMFaxClientLocalConfig)

} // namespace ZConfigStore::ZFaxServer
