// The fax server's settings and channels: the plain records read and written through the fax
// admin facade, the restrictions the server puts on its clients, and the channels' state texts.
#include "store/accesscds.h"
#include "store/faxrecords.h"

#include <QString>

#include <stdexcept>

using namespace ZConfigStore;
using namespace ZConfigStore::ZFaxServer;

namespace {

using FaxCfg = CMFaxServerConfigEntry;

// A settings field: its column, and where it lives in the record.
struct FaxSettingsText { int field; CString FaxServerSettingsRecord::*member; };
struct FaxSettingsInt { int field; int FaxServerSettingsRecord::*member; };
struct FaxSettingsFlag { int field; BOOL FaxServerSettingsRecord::*member; };

using FaxSrvRec = FaxServerSettingsRecord;
const FaxSettingsText kFaxSettingsTexts[] = {
    {FaxCfg::CoverPageFile, &FaxSrvRec::CoverPageFile},           {FaxCfg::CoverFontFace, &FaxSrvRec::CoverFontFace},
    {FaxCfg::CoverGraphicHeader, &FaxSrvRec::CoverGraphicHeader}, {FaxCfg::CoverGraphicFooter, &FaxSrvRec::CoverGraphicFooter},
    {FaxCfg::JournalScheduleData, &FaxSrvRec::JournalScheduleData}, {FaxCfg::JournalPrinterName, &FaxSrvRec::JournalPrinterName},
    {FaxCfg::JournalPrinterGateway, &FaxSrvRec::JournalPrinterGateway}, {FaxCfg::FaxHeader, &FaxSrvRec::FaxHeader},
    {FaxCfg::FaxHeaderFontFace, &FaxSrvRec::FaxHeaderFontFace},   {FaxCfg::TxConfAllToEmailAddress, &FaxSrvRec::TxConfAllToEmailAddress},
    {FaxCfg::TxConfAllToPrinterName, &FaxSrvRec::TxConfAllToPrinterName}, {FaxCfg::TxConfAllToPrinterGateway, &FaxSrvRec::TxConfAllToPrinterGateway},
    {FaxCfg::ActivityLogPath, &FaxSrvRec::ActivityLogPath},       {FaxCfg::ActivityLogFileName, &FaxSrvRec::ActivityLogFileName},
};
const FaxSettingsInt kFaxSettingsInts[] = {
    {FaxCfg::QueueScanInterval, &FaxSrvRec::QueueScanInterval},   {FaxCfg::CoverFontSize, &FaxSrvRec::CoverFontSize},
    {FaxCfg::CoverFontWeight, &FaxSrvRec::CoverFontWeight},       {FaxCfg::CoverMarginLeft, &FaxSrvRec::CoverMarginLeft},
    {FaxCfg::CoverMarginTop, &FaxSrvRec::CoverMarginTop},         {FaxCfg::CoverMarginRight, &FaxSrvRec::CoverMarginRight},
    {FaxCfg::CoverMarginBottom, &FaxSrvRec::CoverMarginBottom},   {FaxCfg::JournalScheduleType, &FaxSrvRec::JournalScheduleType},
    {FaxCfg::Bps, &FaxSrvRec::Bps},                               {FaxCfg::DBLevel, &FaxSrvRec::DBLevel},
    {FaxCfg::FaxHeaderFontSize, &FaxSrvRec::FaxHeaderFontSize},   {FaxCfg::FaxHeaderFontWeight, &FaxSrvRec::FaxHeaderFontWeight},
    {FaxCfg::TxConfAllToEmailMode, &FaxSrvRec::TxConfAllToEmailMode},
    {FaxCfg::TxConfAllToEmailAttachmentFormat, &FaxSrvRec::TxConfAllToEmailAttachmentFormat},
    {FaxCfg::TxConfAllToPrinterMode, &FaxSrvRec::TxConfAllToPrinterMode}, {FaxCfg::ActivityLogType, &FaxSrvRec::ActivityLogType},
    {FaxCfg::ActivityLogSize, &FaxSrvRec::ActivityLogSize},
};
const FaxSettingsFlag kFaxSettingsFlags[] = {
    {FaxCfg::CoverFontItalic, &FaxSrvRec::CoverFontItalic},       {FaxCfg::CoverFontUnderline, &FaxSrvRec::CoverFontUnderline},
    {FaxCfg::JournalIncomingEnabled, &FaxSrvRec::JournalIncomingEnabled}, {FaxCfg::JournalOutgoingEnabled, &FaxSrvRec::JournalOutgoingEnabled},
    {FaxCfg::FaxHeaderFontItalic, &FaxSrvRec::FaxHeaderFontItalic}, {FaxCfg::FaxHeaderFontUnderline, &FaxSrvRec::FaxHeaderFontUnderline},
    {FaxCfg::TxConfAllowKeepInSentFaxesFolder, &FaxSrvRec::TxConfAllowKeepInSentFaxesFolder},
    {FaxCfg::TxConfAllowKeepInErrorFaxesFolder, &FaxSrvRec::TxConfAllowKeepInErrorFaxesFolder},
    {FaxCfg::TxConfAllowAttachEntireFax, &FaxSrvRec::TxConfAllowAttachEntireFax},
    {FaxCfg::TxConfAllToEmailEnabled, &FaxSrvRec::TxConfAllToEmailEnabled},
    {FaxCfg::TxConfAllToPrinterEnabled, &FaxSrvRec::TxConfAllToPrinterEnabled},
};

// The settings as a sheet shows them: a field the store holds no value for reads as its default.
void FaxSettingsOf(const FaxCfg& entry, FaxServerSettingsRecord* out)
{
    const FaxServerSettingsRecord defaults;
    for (const auto& t : kFaxSettingsTexts)
        out->*t.member = entry.IsFieldNull(t.field) ? defaults.*t.member : CString(entry.GetValue(t.field).toString());
    for (const auto& i : kFaxSettingsInts)
        out->*i.member = entry.IsFieldNull(i.field) ? defaults.*i.member : entry.GetValue(i.field).toInt();
    for (const auto& f : kFaxSettingsFlags)
        out->*f.member = entry.IsFieldNull(f.field) ? defaults.*f.member : (entry.GetValue(f.field).toBool() ? 1 : 0);
}

CString ChannelText(wchar_t* storeString)
{
    return CAccessCDS::StoreText(storeString);
}

} // namespace

bool CAccessCDS::StartFaxCall(const void* argument)
{
    LastErrorCode = argument ? ACCESS_ERROR_NONE : ACCESS_ERROR_BAD_ARGUMENT;
    LastErrorText.Empty();
    return argument != nullptr;
}

BOOL CAccessCDS::GetFaxServerSettings(FaxServerSettingsRecord* out)
{
    if (!out) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return FALSE;
    }
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        const FaxCfg entry = m_faxAdminFacade.GetFaxServerSettings();
        FaxSettingsOf(entry, out);
        out->ActivityLogDBStringSet = entry.get_IsActivityLogDBStringSet() ? TRUE : FALSE;
        out->AsRead = entry.Values();
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::SetFaxServerSettings(FaxServerSettingsRecord* settings)
{
    if (!settings) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return FALSE;
    }
    QVariantList asSaved;
    if (!CaptureStandard([&] {
            EnsureFaxAdminFacade();
            FaxCfg entry = m_faxAdminFacade.GetFaxServerSettings();
            if (!settings->AsRead.isEmpty())
                entry.ReadAs(settings->AsRead);
            // Only what the sheet changed since its read is written: a field the store holds no
            // value for (read as its default) stays so, and another console's change stays. The
            // log's connection text is a secret the record never carries, so it stays as stored.
            FaxServerSettingsRecord read;
            FaxSettingsOf(entry, &read);
            for (const auto& t : kFaxSettingsTexts) {
                const CString& mine = settings->*t.member;
                if (mine == read.*t.member)
                    continue;
                // An emptied text over none is a change (none reads as the default): it takes a
                // step through another text, so the entry does not take empty for none.
                if (mine.IsEmpty() && entry.IsFieldNull(t.field))
                    entry.SetValue(t.field, QStringLiteral(" "));
                entry.SetValue(t.field, mine.q());
            }
            for (const auto& i : kFaxSettingsInts)
                if (settings->*i.member != read.*i.member)
                    entry.SetValue(i.field, settings->*i.member);
            for (const auto& f : kFaxSettingsFlags)
                if ((settings->*f.member != 0) != (read.*f.member != 0))
                    entry.SetValue(f.field, settings->*f.member != 0);
            asSaved = entry.Values();
            m_faxAdminFacade.SetFaxServerSettings(entry);
        }))
        return FALSE;
    // What the sheet now holds, not what another console stored meanwhile: its next save compares with it.
    KeepForRollback(settings->AsRead);
    settings->AsRead = asSaved;
    return TRUE;
}

BOOL CAccessCDS::NotifyFaxServerSettings(int value)
{
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        m_faxAdminFacade.NotifyFaxServerSettings(value);
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetTransmitReportingRestrictions(int* first, int* second, int* third)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    bool keepFailed = true, keepSent = true, attachEntire = true;
    const bool read = CaptureStandard([&] {
        EnsureFaxClientFacade();
        m_faxClientFacade.GetServerTransmitReportingRestrictions(keepFailed, keepSent, attachEntire);
    });
    // Unknown permissions restrict: a client must not offer what the server may refuse.
    *first = read && keepFailed ? 1 : 0;
    *second = read && keepSent ? 1 : 0;
    *third = read && attachEntire ? 1 : 0;
    return read ? TRUE : FALSE;
}

BOOL CAccessCDS::FaxChannelEntryToRecord(const CMFaxChannelEntry& entry, FaxChannelRecord* record)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    EnsureFaxAdminFacade();
    const unsigned cut = CutTextsTaken();
    record->ChannelID = entry.get_ChannelID();
    record->Status = entry.get_Status();
    record->Name = ChannelText(entry.get_NamePTR());
    record->StatusString = ChannelText(entry.get_StatusStringPTR());
    record->Description = ChannelText(entry.get_DescriptionPTR());
    record->StationID = ChannelText(entry.get_StationIDPTR());
    record->SendMode = !entry.get_IsSendModeNull() && entry.get_SendMode() ? 1 : 0;
    record->ReceiveMode = !entry.get_IsReceiveModeNull() && entry.get_ReceiveMode() ? 1 : 0;
    record->ReservationMode = entry.get_IsReservationModeNull() ? 0 : entry.get_ReservationMode();
    record->ReservedNumbers.Empty();
    record->DefaultNumbers.Empty();
    if (record->ReservationMode == FAX_RESERVATION_RESERVED)
        record->ReservedNumbers = ChannelText(entry.get_ReservedNumbersPTR());
    else
        record->DefaultNumbers = ChannelText(entry.get_DefaultNumbersPTR());
    record->AsRead = entry.Values();
    record->Cut = CutTextsTaken() != cut;
    return TRUE;
}

BOOL CAccessCDS::FaxChannelRecordToEntry(CMFaxChannelEntry& entry, const FaxChannelRecord* record)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    EnsureFaxAdminFacade();
    entry.SetDefaultValues();
    entry.set_StatusString(L"");
    entry.set_Name(record->Name);
    entry.set_Description(record->Description);
    entry.set_SendMode(record->SendMode != 0);
    entry.set_ReceiveMode(record->ReceiveMode != 0);
    entry.set_StationID(record->StationID);
    entry.set_ReservationMode(record->ReservationMode);
    if (record->ReservationMode == FAX_RESERVATION_RESERVED) {
        entry.set_ReservedNumbers(record->ReservedNumbers);
        entry.SetDefaultNumbersNull();
    } else {
        entry.SetReservedNumbersNull();
        entry.set_DefaultNumbers(record->DefaultNumbers);
    }
    return TRUE;
}

BOOL CAccessCDS::GetFaxChannels(std::vector<FaxChannelRecord>* out)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        const CMFaxChannelPrimaryCollection channels = m_faxAdminFacade.EnumFaxChannels();
        out->reserve(static_cast<size_t>(channels.get_Count()));
        for (int i = 0; i < channels.get_Count(); ++i) {
            const CMFaxChannelEntry entry = channels.get_Item(i);
            if (entry.get_IsChannelIDNull())
                continue;
            FaxChannelRecord record;
            FaxChannelEntryToRecord(entry, &record);
            out->push_back(std::move(record));
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetFaxChannelInfo(int channelId, FaxChannelRecord* out)
{
    if (!StartFaxCall(out))
        return FALSE;
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        FaxChannelEntryToRecord(m_faxAdminFacade.GetFaxChannelInfo(channelId), out);
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::SetFaxChannelInfo(int channelId, FaxChannelRecord* record)
{
    if (!StartFaxCall(record))
        return FALSE;
    FaxChannelRecord trimmed = *record;
    trimmed.Name.Trim();
    QVariantList asSaved;
    bool taken = false;
    if (!WriteInTransaction([&] {
            EnsureFaxAdminFacade();
            CMFaxChannelEntry entry = m_faxAdminFacade.GetFaxChannelInfo(channelId);
            if (!record->AsRead.isEmpty())
                entry.ReadAs(record->AsRead);
            // Only what the sheet changed since its read is written; another console's change of
            // the rest stays, and one of the same field is refused by the update.
            FaxChannelRecord read;
            FaxChannelEntryToRecord(entry, &read);
            // Blanks are trimmed from a name typed here, not from one the store holds.
            // The page's check of the name again, in the write's transaction: another console may
            // have taken it since.
            RefuseTakenFaxChannelName(trimmed.Name, channelId, &taken);
            if (record->Name != read.Name)
                entry.set_Name(trimmed.Name);
            if (trimmed.Description != read.Description)
                entry.set_Description(trimmed.Description);
            if ((trimmed.SendMode != 0) != (read.SendMode != 0))
                entry.set_SendMode(trimmed.SendMode != 0);
            if ((trimmed.ReceiveMode != 0) != (read.ReceiveMode != 0))
                entry.set_ReceiveMode(trimmed.ReceiveMode != 0);
            if (trimmed.StationID != read.StationID)
                entry.set_StationID(trimmed.StationID);
            const bool reserved = trimmed.ReservationMode == FAX_RESERVATION_RESERVED;
            // A change of the mode takes the numbers of the new one and clears the other's.
            if (reserved != (read.ReservationMode == FAX_RESERVATION_RESERVED)) {
                entry.set_ReservationMode(trimmed.ReservationMode);
                if (reserved)
                    entry.SetDefaultNumbersNull();
                else
                    entry.SetReservedNumbersNull();
            }
            if (reserved && (trimmed.ReservedNumbers != read.ReservedNumbers || read.ReservationMode != FAX_RESERVATION_RESERVED))
                entry.set_ReservedNumbers(trimmed.ReservedNumbers);
            if (!reserved && (trimmed.DefaultNumbers != read.DefaultNumbers || read.ReservationMode == FAX_RESERVATION_RESERVED))
                entry.set_DefaultNumbers(trimmed.DefaultNumbers);
            asSaved = entry.Values();
            m_faxAdminFacade.UpdateFaxChannel(entry);
        })) {
        if (taken)
            LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return FALSE;
    }
    // What the sheet now holds, not what another console stored meanwhile: its next save compares with it.
    KeepForRollback(record->AsRead);
    record->AsRead = asSaved;
    return TRUE;
}

BOOL CAccessCDS::SetFaxChannelsInfo(std::vector<FaxChannelRecord>* channels, std::vector<int>* notWritten)
{
    if (!StartFaxCall(channels) || !StartFaxCall(notWritten))
        return FALSE;
    notWritten->clear();
    CString firstText;
    int firstCode = ACCESS_ERROR_NONE;
    // One write: a channel that fails leaves every channel as it was, and each record keeps what it
    // held as read (KeepForRollback in SetFaxChannelInfo).
    const bool saved = RunAsOneWrite([&] {
        const auto session = m_libManager.Session();
        // Each channel in a savepoint of its own: one that fails is taken back alone, so that the
        // others are still tried and every channel that cannot be written is named.
        for (FaxChannelRecord& c : *channels) {
            bool written = false;
            try {
                session->RunInSavepoint([&] {
                    written = SetFaxChannelInfo(c.ChannelID, &c) != FALSE;
                    if (!written)
                        throw std::runtime_error("a fax channel was not written");
                });
            } catch (const std::runtime_error&) {
            }
            if (written)
                continue;
            notWritten->push_back(c.ChannelID);
            if (firstCode == ACCESS_ERROR_NONE) {
                firstText = LastErrorText;
                firstCode = LastErrorCode != ACCESS_ERROR_NONE ? LastErrorCode : ACCESS_ERROR_STORE;
            }
        }
        return notWritten->empty();
    }, nullptr);
    if (saved)
        return TRUE;
    if (firstCode != ACCESS_ERROR_NONE) {
        LastErrorText = firstText;
        LastErrorCode = firstCode;
    }
    return FALSE;
}

BOOL CAccessCDS::AddFaxChannel(FaxChannelRecord* record)
{
    if (!StartFaxCall(record))
        return FALSE;
    record->Name.Trim();
    bool taken = false;
    QVariantList asStored;
    if (!WriteInTransaction([&] {
            RefuseTakenFaxChannelName(record->Name, 0, &taken);
            CMFaxChannelEntry entry;
            FaxChannelRecordToEntry(entry, record);
            record->ChannelID = m_faxAdminFacade.AddFaxChannel(entry);
            // What it stored, as the list reads it: a later edit or removal compares with it.
            asStored = m_faxAdminFacade.GetFaxChannelInfo(record->ChannelID).Values();
        })) {
        if (taken)
            LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return FALSE;
    }
    KeepForRollback(record->AsRead);
    record->AsRead = asStored;
    return TRUE;
}

BOOL CAccessCDS::DeleteFaxChannel(int channelId, const QVariantList& asRead)
{
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        m_faxAdminFacade.DeleteFaxChannel(channelId, asRead);
    }) ? TRUE : FALSE;
}

void CAccessCDS::RefuseTakenFaxChannelName(const CString& name, int exceptId, bool* taken)
{
    // A taken name answers as a bad argument (4), with the sentence that names its holder; a store
    // that could not be asked keeps its own answer.
    try {
        RefuseTakenName(NamedKind::FaxChannel, name, exceptId);
    } catch (const CMUserDbException& e) {
        *taken = e.get_ErrorCode() == CMErrDuplicateKey;
        throw;
    }
}

BOOL CAccessCDS::IsFaxChannelNameUnique(int channelId, const CString& name)
{
    // A check that could not run is no answer: the caller stops with the store's text.
    CString refusal;
    if (!CheckNameFree(NamedKind::FaxChannel, name, channelId, &refusal))
        return FALSE;
    if (refusal.IsEmpty())
        return TRUE;
    LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
    LastErrorText = refusal;
    return FALSE;
}

BOOL CAccessCDS::ControlFaxChannel(int channelId, int action)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        m_faxAdminFacade.ControlFaxChannel(channelId, action, L"");
    }) ? TRUE : FALSE;
}

CString* GetFaxChannelStateText(CString* out, int state)
{
    static CString texts[FAX_CHANNEL_STATE_COUNT];
    static CString unknown;
    if (texts[0].IsEmpty()) {
        for (int i = 0; i < FAX_CHANNEL_STATE_COUNT; ++i)
            texts[i].LoadString(IDS_FAX_CHANNEL_STATE_FIRST + static_cast<UINT>(i));
        unknown.LoadString(IDS_FAX_STATE_UNKNOWN);
    }
    const unsigned index = static_cast<unsigned>(state) & 0xFFFFu;
    *out = index < FAX_CHANNEL_STATE_COUNT ? texts[index] : unknown;
    return out;
}
