// Firmware per phone model, the phone controller and the least-cost-routing rates.
#include "store/accesscds.h"

#include "platform/storeclient/cmglobalconfigenum.h"
#include "platform/win/systemtime.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {


// A firmware file or version of exactly one blank stands for none.
CString FirmwareText(const CString& text)
{
    return text == L" " ? CString() : text;
}

CString FirmwareText(wchar_t* storeString)
{
    return FirmwareText(CAccessCDS::StoreText(storeString));
}

// What the store keeps for a file or version: one blank for none.
CString StoredFirmwareText(const CString& text)
{
    return text.IsEmpty() ? CString(L" ") : text;
}

// The controller's start when it has none that is a calendar time: 10 January 1970, 12:00 local.
std::int64_t DefaultStartTime()
{
    return QDateTime(QDate(1970, 1, 10), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
}


} // namespace

BOOL CAccessCDS::FirmwareUpdateAvailable()
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        result = m_adminFacade.FirmwareUpdateAvaiable(code) ? TRUE : FALSE;
    });
    return result;
}

int CAccessCDS::GetFirmwareUpdateSettings(FirmwareSettingsRecord* settings)
{
    if (!settings)
        return ACCESS_FAILED;
    int result = ACCESS_FAILED;
    CaptureStandard([&] {
        CMGlobalConfigEnum configEnum = m_libManager.GetGlobalConfigEnum();
        const CMGlobalConfigEntry e = configEnum.GetCurrentObject();
        m_firmwareSettingsAsRead = e.Values();
        if (!e.get_IsFirmwareUpdateEnabledNull())
            settings->FirmwareUpdateEnabled = e.get_FirmwareUpdateEnabled() ? TRUE : FALSE;
        if (!e.get_IsFTPServerNameNull())
            settings->FTPServerName = CAccessCDS::StoreText(e.get_FTPServerNamePTR());
        if (!e.get_IsFTPUserNameNull())
            settings->FTPUserName = CAccessCDS::StoreText(e.get_FTPUserNamePTR());
        // The password is never read back; the page learns only whether one is set.
        m_ftpPasswordSet = e.get_IsFTPPasswordSet();
        settings->FTPPassword.Empty();
        if (!e.get_IsFTPFirmwarePathNull())
            settings->FTPFirmwarePath = CAccessCDS::StoreText(e.get_FTPFirmwarePathPTR());
        configEnum.FreeForReuse();

        settings->Firmware.clear();
        CMFirmwareEnum firmware = m_libManager.GetFirmwareEnum();
        firmware.ExecuteFilterAll();
        QHash<QString, QVariantList> firmwareRead;
        for (BOOL more = firmware.MoveFirst(); more; more = firmware.MoveNext()) {
            const CMFirmwareEntry entry = firmware.GetCurrentObject();
            if (!entry.get_IsPhoneIDNull())
                firmwareRead.insert(CAccessCDS::StoreText(entry.get_PhoneIDPTR()).q(), entry.Values());
            PBXPhoneFirmwareInfo info;
            info.PhoneID = entry.get_IsPhoneIDNull() ? CString() : CAccessCDS::StoreText(entry.get_PhoneIDPTR());
            info.FirmwareFile = entry.get_IsFirmwareFileNull() ? CString() : FirmwareText(entry.get_FirmwareFilePTR());
            info.FirmwareVersion = entry.get_IsFirmwareVersionNull() ? CString() : FirmwareText(entry.get_FirmwareVersionPTR());
            info.Enabled = entry.get_IsEnabledNull() ? FALSE : entry.get_Enabled();
            settings->Firmware.push_back(info);
        }
        firmware.FreeForReuse();
        m_firmwareAsRead = firmwareRead;
        result = ACCESS_OK;
    });
    return result;
}

// The settings and the firmware list land together or not at all.
int CAccessCDS::SetFirmwareUpdateSettings(const FirmwareSettingsRecord* settings)
{
    if (!settings)
        return ACCESS_FAILED;
    std::optional<QVariantList> settingsSaved;
    QHash<QString, QVariantList> firmwareSaved;
    const bool done = WriteInTransaction([&] {
        CMGlobalConfigEnum configEnum = m_libManager.GetGlobalConfigEnum();
        CMGlobalConfigEntry e = configEnum.GetCurrentObject();
        if (m_firmwareSettingsAsRead)
            e.ReadAs(*m_firmwareSettingsAsRead);
        SetIfChanged(e, CMGlobalConfigEntry::FirmwareUpdateEnabled, settings->FirmwareUpdateEnabled != FALSE);
        SetIfChanged(e, CMGlobalConfigEntry::FTPServerName, settings->FTPServerName.q());
        SetIfChanged(e, CMGlobalConfigEntry::FTPUserName, settings->FTPUserName.q());
        // Only a typed password replaces the stored one.
        if (!settings->FTPPassword.IsEmpty())
            e.set_FTPPasswordDecrypted(settings->FTPPassword);
        SetIfChanged(e, CMGlobalConfigEntry::FTPFirmwarePath, settings->FTPFirmwarePath.q());
        // What the page now holds, not what the store holds: another console's change the page
        // never showed must not count as read at the next save.
        settingsSaved = e.Values();
        e.Update(TRUE);
        configEnum.FreeForReuse();

        CMFirmwareEnum firmware = m_libManager.GetFirmwareEnum();
        firmware.ExecuteFilterAll();
        QSet<QString> wanted;
        for (const PBXPhoneFirmwareInfo& info : settings->Firmware)
            wanted.insert(info.PhoneID.q());
        CMFirmwarePrimaryCollection stored = firmware.get_PrimaryCollection();
        for (int i = stored.get_Count() - 1; i >= 0; --i) {
            const CMFirmwareEntry entry = stored.get_Item(i);
            if (entry.get_IsPhoneIDNull()) {
                stored.RemoveAt(i);
                continue;
            }
            const QString phone = CAccessCDS::StoreText(entry.get_PhoneIDPTR()).q();
            // A model another console added since the page read the list is not the page's to remove.
            if (!wanted.contains(phone) && (!m_firmwareAsRead || m_firmwareAsRead->contains(phone)))
                stored.RemoveAt(i);
        }
        // Every stored model keyed by its PhoneID: one read for the whole list.
        QHash<QString, int> index;
        for (int i = 0; i < stored.get_Count(); ++i)
            index.insert(CAccessCDS::StoreText(stored.get_Item(i).get_PhoneIDPTR()).q(), i);
        for (const PBXPhoneFirmwareInfo& info : settings->Firmware) {
            const auto found = index.constFind(info.PhoneID.q());
            if (found != index.constEnd()) {
                // Only what differs is written; none and the one blank that stands for it are alike.
                CMFirmwareEntry entry = stored.get_Item(found.value());
                if (m_firmwareAsRead) {
                    if (const auto read = m_firmwareAsRead->constFind(info.PhoneID.q()); read != m_firmwareAsRead->cend())
                        entry.ReadAs(*read);
                }
                if (entry.get_IsEnabledNull() || (entry.get_Enabled() != FALSE) != (info.Enabled != FALSE))
                    entry.set_Enabled(info.Enabled);
                if (FirmwareText(entry.get_FirmwareFilePTR()) != FirmwareText(info.FirmwareFile))
                    entry.set_FirmwareFile(StoredFirmwareText(info.FirmwareFile));
                if (FirmwareText(entry.get_FirmwareVersionPTR()) != FirmwareText(info.FirmwareVersion))
                    entry.set_FirmwareVersion(StoredFirmwareText(info.FirmwareVersion));
            } else {
                CMFirmwareEntry entry;
                entry.SetDefaultValues();
                entry.set_Enabled(info.Enabled);
                entry.set_FirmwareFile(StoredFirmwareText(info.FirmwareFile));
                entry.set_FirmwareVersion(StoredFirmwareText(info.FirmwareVersion));
                entry.set_PhoneID(info.PhoneID);
                stored.Add(entry);
                index.insert(info.PhoneID.q(), stored.get_Count() - 1);
            }
        }
        for (int i = 0; i < stored.get_Count(); ++i) {
            const CMFirmwareEntry entry = stored.get_Item(i);
            firmwareSaved.insert(CAccessCDS::StoreText(entry.get_PhoneIDPTR()).q(), entry.Values());
        }
        firmware.Update();
        firmware.FreeForReuse();
    });
    if (!done)
        return ACCESS_FAILED;
    m_firmwareSettingsAsRead = settingsSaved;
    m_firmwareAsRead = firmwareSaved;
    return ACCESS_OK;
}

int CAccessCDS::GetPhoneControllerConfiguration(PBXPhoneCtrlConfig* config)
{
    if (!config)
        return ACCESS_FAILED;
    config->PhoneControllerID = 0;
    config->Loaded = FALSE;
    config->StartTime = DefaultStartTime();
    CaptureStandard([&] {
        EnsureAdminFacade();
        const auto controllers = m_adminFacade.GetPhoneControllerConfiguration(0);
        if (controllers.get_Count() == 0) {
            config->Loaded = TRUE;
            return;
        }
        const CMPhoneControllerEntry entry = controllers.get_Item(0);
        config->PhoneControllerID = entry.get_IsPhoneControllerIDNull() ? 0 : entry.get_PhoneControllerID();
        int code = E_INVALIDARG;
        config->State = m_adminFacade.GetPhoneControllerState(code);
        config->Ranges.clear();
        const auto ranges = entry.get_PhoneControllerAddressRangeEntryCollection();
        for (int i = 0; i < ranges.get_Count(); ++i) {
            const auto range = ranges.get_Item(i);
            PBXPhoneCtrlIpAddressRange item;
            item.PhoneControllerAddressRangeID =
                range.get_IsPhoneControllerAddressRangeIDNull() ? 0 : range.get_PhoneControllerAddressRangeID();
            item.BeginAddress = range.get_IsBeginAddressNull() ? CString() : CAccessCDS::StoreText(range.get_BeginAddressPTR());
            item.EndAddress = range.get_IsEndAddressNull() ? CString() : CAccessCDS::StoreText(range.get_EndAddressPTR());
            item.PhoneMgr = range.get_IsPhoneMgrNull() ? CString() : CAccessCDS::StoreText(range.get_PhoneMgrPTR());
            item.FallbackPhoneMgr = range.get_IsFallbackPhoneMgrNull() ? CString() : CAccessCDS::StoreText(range.get_FallbackPhoneMgrPTR());
            config->Ranges.push_back(item);
        }
        config->RescanInterval = entry.get_IsRescanIntervalNull() ? 30 : entry.get_RescanInterval();
        config->Period = entry.get_IsPeriodNull() ? 3600 : entry.get_Period();
        const QDateTime start = entry.get_IsStartTimeNull() ? QDateTime::currentDateTime()
                                                            : entry.get_StartTime().ToLocalTime().Value();
        config->StartTime = start.isValid() && start.date().year() >= 1900 ? start.toSecsSinceEpoch() : DefaultStartTime();
        config->Loaded = TRUE;
    });
    return ACCESS_OK;
}

// The controller and its ranges land together or not at all.
int CAccessCDS::SetPhoneControllerConfiguration(const PBXPhoneCtrlConfig* config)
{
    if (!config)
        return ACCESS_FAILED;
    // The start is a local calendar time; the store keeps the moment.
    const CMZDateTime start(QDateTime::fromSecsSinceEpoch(config->StartTime, Qt::LocalTime).toUTC());
    int id = config->PhoneControllerID;
    const bool done = WriteInTransaction([&] {
        EnsureAdminFacade();
        if (config->Loaded && id != 0)
            m_adminFacade.ModifyPhoneControllerConfiguration(id, config->Period, config->RescanInterval, start);
        else
            id = m_adminFacade.AddPhoneControllerConfiguration(config->Period, config->RescanInterval, start);
        m_adminFacade.DeletePhoneControllerAddressRanges(id);
        for (const PBXPhoneCtrlIpAddressRange& range : config->Ranges)
            m_adminFacade.AddPhoneControllerAddressRange(id, range.BeginAddress, range.EndAddress, range.FallbackPhoneMgr, 0,
                                                         range.PhoneMgr);
    });
    return done ? ACCESS_OK : ACCESS_FAILED;
}

BOOL CAccessCDS::GetFirstLCRRate(LCRRateRecord** out)
{
    const bool read = CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        m_lcrRates = m_adminFacade.GetLCRRates(code);
    });
    if (!read)
        return FALSE;
    m_lcrRemaining = 0;
    m_lcrActive = TRUE;
    return GetNextLCRRate(out);
}

BOOL CAccessCDS::GetNextLCRRate(LCRRateRecord** out)
{
    if (!out || !m_lcrActive)
        return FALSE;
    const int count = m_lcrRates.get_Count();
    if (m_lcrRemaining == 0) {
        m_lcrRemaining = count;
        if (count == 0) {
            m_lcrActive = FALSE;
            return FALSE;
        }
    }
    auto* record = new (std::nothrow) LCRRateRecord{};
    if (!record)
        return FALSE;
    const CMZClLCRRate rate = m_lcrRates.get_Item(count - m_lcrRemaining);
    record->ID = rate.get_ID();
    record->Self = record;
    record->Name = CAccessCDS::StoreHeapText(rate.get_NamePTR());
    record->ProviderName = CAccessCDS::StoreHeapText(rate.get_ProviderNamePTR());
    record->Enabled = rate.get_bEnabled() ? TRUE : FALSE;
    record->RegistrationRequired = rate.get_bRegistrationRequired() ? TRUE : FALSE;
    record->DialCode = CAccessCDS::StoreHeapText(rate.get_DialCodePTR());
    record->Mobile = rate.get_bMobile() ? TRUE : FALSE;
    record->Fax = rate.get_bFax() ? TRUE : FALSE;
    record->ForeignCountries = rate.get_bForeignCountries() ? TRUE : FALSE;
    *out = record;
    if (--m_lcrRemaining == 0)
        m_lcrActive = FALSE;
    return TRUE;
}

// Every rate whose state differs from the wish is switched, all in one transaction.
int CAccessCDS::SetEnabledLCRRates(unsigned count, const int* rateIds)
{
    if (!rateIds)
        return ACCESS_FAILED;
    const QSet<int> wanted(rateIds, rateIds + count);
    WriteInTransaction([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        m_lcrRates = m_adminFacade.GetLCRRates(code);
        for (const CMZClLCRRate& rate : m_lcrRates.Items()) {
            const bool enable = wanted.contains(static_cast<int>(rate.get_ID()));
            if (rate.get_bEnabled() != enable)
                m_adminFacade.EnableLCRRate(rate.get_ID(), enable, code);
        }
    });
    return ACCESS_OK;
}

BOOL CAccessCDS::GetLCRDataVersion(SYSTEMTIME* out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        int code = E_FAIL;
        const CMZDateTime date = m_adminFacade.GetLCRDataVersion(code);
        if (code >= 0) {
            out->wYear = static_cast<WORD>(date.get_Year());
            out->wMonth = static_cast<WORD>(date.get_Month());
            out->wDay = static_cast<WORD>(date.get_Day());
            result = TRUE;
        }
    });
    return result;
}
