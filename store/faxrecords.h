#pragma once
// Plain records of the fax server's administration: settings, channels, the summary, jobs and
// the users' fax forwardings, with the display texts of channel and document states.
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"

#include <QVariantList>

// The fax service's settings. A field the store holds no value for reads as its default.
struct FaxServerSettingsRecord {
    int QueueScanInterval = 0;
    CString CoverPageFile;
    CString CoverFontFace = L"Arial";
    int CoverFontSize = 140;
    int CoverFontWeight = 400;
    BOOL CoverFontItalic = FALSE;
    BOOL CoverFontUnderline = FALSE;
    int CoverMarginLeft = 100;
    int CoverMarginTop = 100;
    int CoverMarginRight = 100;
    int CoverMarginBottom = 100;
    CString CoverGraphicHeader;
    CString CoverGraphicFooter;
    BOOL JournalIncomingEnabled = FALSE;
    BOOL JournalOutgoingEnabled = FALSE;
    int JournalScheduleType = 0;
    CString JournalScheduleData;
    CString JournalPrinterName;
    CString JournalPrinterGateway;
    int Bps = 0;
    int DBLevel = 0;
    CString FaxHeader = DefaultFaxHeader();
    CString FaxHeaderFontFace = L"Arial";
    int FaxHeaderFontSize = 140;
    int FaxHeaderFontWeight = 400;
    BOOL FaxHeaderFontItalic = FALSE;
    BOOL FaxHeaderFontUnderline = FALSE;
    BOOL TxConfAllowKeepInSentFaxesFolder = TRUE;
    BOOL TxConfAllowKeepInErrorFaxesFolder = TRUE;
    BOOL TxConfAllowAttachEntireFax = TRUE;
    BOOL TxConfAllToEmailEnabled = FALSE;
    CString TxConfAllToEmailAddress;
    int TxConfAllToEmailMode = 0;
    int TxConfAllToEmailAttachmentFormat = 2;
    BOOL TxConfAllToPrinterEnabled = FALSE;
    int TxConfAllToPrinterMode = 0;
    CString TxConfAllToPrinterName;
    CString TxConfAllToPrinterGateway;
    int ActivityLogType = 0;
    CString ActivityLogPath;
    CString ActivityLogFileName;
    int ActivityLogSize = 0;
    // Whether the store holds the log's connection text; the text itself is never read.
    BOOL ActivityLogDBStringSet = FALSE;
    // The settings row as its sheet read it (CMZEntry::Values), handed back at the save.
    QVariantList AsRead;

    // The attachment format as the reporting page lists it: format 1 is item 0.
    int AttachmentFormatIndex() const { return TxConfAllToEmailAttachmentFormat - 1; }
    void SetAttachmentFormatIndex(int index) { TxConfAllToEmailAttachmentFormat = index + 1; }

    static CString DefaultFaxHeader() { return CString(L"<CurDate> <CurTime>| To: <To.Name> <To.Fax> From:<From.Station-Id>|P.<CurPage>/<Pages>"); }
};

struct FaxChannelRecord {
    int ChannelID = 0;
    CString Name;
    int Status = 0;
    CString StatusString;
    CString Description;
    BOOL SendMode = FALSE;
    BOOL ReceiveMode = FALSE;
    CString StationID;
    // 1: reserved for ReservedNumbers; any other value: uses DefaultNumbers.
    int ReservationMode = 0;
    CString ReservedNumbers;
    CString DefaultNumbers;
    // The channel's row as its sheet read it (CMZEntry::Values), handed back at the save.
    QVariantList AsRead;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

constexpr int FAX_RESERVATION_RESERVED = 1;

struct FaxServerInfoRecord {
    CString Host;
    CString Version;
    CString StatusText;
    CString Printers;
    int ChannelCount = 0;
    int FaxNumberOwnerCount = 0;
    int FaxFilesNumber = 0;
    LONGLONG FaxFilesSizeA = 0;
    CString FaxFilesSizeAText;
    LONGLONG FaxFilesSizeB = 0;
    CString FaxFilesSizeBText;
    BYTE DriveUnavailable = 0;
    BYTE NetworkDrive = 0;
    BYTE OtherDrive = 0;
    CString DriveText;
    LONGLONG FaxFilesSizeC = 0;
    CString FaxFilesSizeCText;
};

struct FaxJobQueueRecord {
    int JobID = 0;
    int Status = 0;
    COleDateTime Time;
    CString Destination;
    CString StatusText;
    // The job's fields as the list read them: its removal compares with them.
    QVariantList AsRead;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

struct FaxJobRecord {
    int JobID = 0;
    int OwnerType = 0;
    CString OwnerName;
    CString Description;
    COleDateTime SendReceiveTime;
    CString SenderName;
    CString SenderFaxNumber;
    CString SenderStationID;
    CString RecipientName;
    CString RecipientFaxNumber;
    CString RecipientStationID;
    int Priority = 0;
    int RetryLimit = 0;
    int RetryInterval = 0;
    COleDateTime ScheduledTime;
    int Status = 0;
    CString StatusString;
    int PageDelivered = 0;
    int TotalTries = 0;
    int TotalTime = 0;
    int LastTime = 0;
    int LastFaxRate = 0;
};

struct FaxForwardingViewRecord {
    int UserID = 0;
    CString Number;
    CString PublicNumbers;
    CString Name;
    BOOL FaxClientForwarding = FALSE;
    CString EmailForwardings;
    CString PrinterForwardings;
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

// The state masks of the active queue and of the archive.
constexpr unsigned FAX_JOBS_ACTIVE_MASK = 4287;
constexpr unsigned FAX_JOBS_ARCHIVE_MASK = 12096;

// The display text of a channel state (0 to 10, else the unknown-state text).
CString* GetFaxChannelStateText(CString* out, int state);
// The display text of a document state word: its lowest set bit of the low 16.
CString* GetFaxDocumentStateText(CString* out, unsigned state);
