// Firmware per phone model, the phone controller and the least-cost-routing rates.
#include "store/accesscds.h"
#include "store/accessrecordops.h"

#include "platform/storeclient/cmglobalconfigenum.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/win/systemtime.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <map>
#include <set>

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

// A firmware row's state as the page shows it, and that of a model without firmware.
QString ModelState(bool enabled, const CString& file, const CString& version)
{
    return QStringList{enabled ? QStringLiteral("1") : QStringLiteral("0"), FirmwareText(file).q(), FirmwareText(version).q()}.join(QChar(0x1f));
}

QString ModelState(const CMFirmwareEntry& entry)
{
    return ModelState(!entry.get_IsEnabledNull() && entry.get_Enabled() != FALSE,
                      entry.get_IsFirmwareFileNull() ? CString() : FirmwareText(entry.get_FirmwareFilePTR()),
                      entry.get_IsFirmwareVersionNull() ? CString() : FirmwareText(entry.get_FirmwareVersionPTR()));
}

QString ModelState(const QVariantList& row)
{
    return ModelState(row.value(CMFirmwareEntry::Enabled).toBool(), CString(row.value(CMFirmwareEntry::FirmwareFile).toString()),
                      CString(row.value(CMFirmwareEntry::FirmwareVersion).toString()));
}

const QString kNoModel = ModelState(false, CString(), CString());

// An address range in the store's form, for comparing the page's list with what was read and is stored.
QString RangeKey(const QString& begin, const QString& end, const QString& manager, const QString& fallback)
{
    return QStringList{begin.toLower(), end.toLower(), manager.toLower(), fallback.toLower()}.join(QChar(0x1f));
}

QString RangeKey(const CMPhoneControllerAddressRangeEntry& range)
{
    const auto text = [](bool isNull, wchar_t* value) { return isNull ? QString() : CAccessCDS::StoreText(value).q(); };
    return RangeKey(text(range.get_IsBeginAddressNull(), range.get_BeginAddressPTR()), text(range.get_IsEndAddressNull(), range.get_EndAddressPTR()),
                    text(range.get_IsPhoneMgrNull(), range.get_PhoneMgrPTR()),
                    text(range.get_IsFallbackPhoneMgrNull(), range.get_FallbackPhoneMgrPTR()));
}

QStringList RangeKeys(const CMPhoneControllerAddressRangeEntryCollection& ranges)
{
    QStringList keys;
    for (int i = 0; i < ranges.get_Count(); ++i)
        keys << RangeKey(ranges.get_Item(i));
    keys.sort();
    return keys;
}

// The controller's start when it has none that is a calendar time: 10 January 1970, 12:00 local.
std::int64_t DefaultStartTime()
{
    return QDateTime(QDate(1970, 1, 10), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
}

// A local calendar time as the store keeps it: the moment.
CMZDateTime StoredStart(std::int64_t secs)
{
    return CMZDateTime(QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).toUTC());
}

// What the controller's null times read as.
const CMZReading kRescanIntervalReading{QVariant(30)};
const CMZReading kPeriodReading{QVariant(3600)};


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
        settings->AsRead = e.Values();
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
        settings->FirmwareAsRead = std::move(firmwareRead);
        result = ACCESS_OK;
    });
    return result;
}

// The settings and the firmware list land together or not at all.
int CAccessCDS::SetFirmwareUpdateSettings(FirmwareSettingsRecord* settings)
{
    if (!settings)
        return ACCESS_FAILED;
    QVariantList settingsSaved;
    QHash<QString, QVariantList> firmwareSaved;
    const bool done = WriteInTransaction([&] {
        CMGlobalConfigEnum configEnum = m_libManager.GetGlobalConfigEnum();
        CMGlobalConfigEntry e = configEnum.GetCurrentObject();
        if (!settings->AsRead.isEmpty())
            e.ReadAs(settings->AsRead);
        e.Put(CMGlobalConfigEntry::FirmwareUpdateEnabled, settings->FirmwareUpdateEnabled != FALSE, CMZReading::Typed());
        e.Put(CMGlobalConfigEntry::FTPServerName, settings->FTPServerName.q());
        e.Put(CMGlobalConfigEntry::FTPUserName, settings->FTPUserName.q());
        // Only a typed password replaces the stored one.
        if (!settings->FTPPassword.IsEmpty())
            e.set_FTPPasswordDecrypted(settings->FTPPassword);
        e.Put(CMGlobalConfigEntry::FTPFirmwarePath, settings->FTPFirmwarePath.q());
        // What the page now holds, not what the store holds: another console's change the page
        // never showed must not count as read at the next save.
        settingsSaved = e.Values();
        e.Update(TRUE);
        configEnum.FreeForReuse();

        // Without a read, what is stored counts as read.
        const std::optional<QHash<QString, QVariantList>>& read = settings->FirmwareAsRead;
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
            if (!wanted.contains(phone) && (!read || read->contains(phone)))
                stored.RemoveAt(i);
        }
        // Every stored model keyed by its PhoneID: one read for the whole list.
        QHash<QString, int> index;
        for (int i = 0; i < stored.get_Count(); ++i)
            index.insert(CAccessCDS::StoreText(stored.get_Item(i).get_PhoneIDPTR()).q(), i);
        if (read)
            firmwareSaved = *read;
        for (const PBXPhoneFirmwareInfo& info : settings->Firmware) {
            const QString phone = info.PhoneID.q();
            const bool wasRead = !read || read->contains(phone);
            const QString mine = ModelState(info.Enabled != FALSE, info.FirmwareFile, info.FirmwareVersion);
            const auto found = index.constFind(phone);
            if (found != index.constEnd()) {
                // Only what differs is written; none and the one blank that stands for it are alike.
                CMFirmwareEntry entry = stored.get_Item(found.value());
                if (read && wasRead) {
                    entry.ReadAs(read->value(phone));
                } else if (!wasRead) {
                    // Another console added the model since the page showed it without firmware:
                    // left alone unless the page set it too, and refused where they differ.
                    if (mine == kNoModel)
                        continue;
                    if (ModelState(entry) != kNoModel && ModelState(entry) != mine)
                        RefuseChangedList(entry.Def(), entry.Values(), QStringLiteral("FirmwareFile"));
                }
                if (entry.get_IsEnabledNull() || (entry.get_Enabled() != FALSE) != (info.Enabled != FALSE))
                    entry.set_Enabled(info.Enabled);
                if (FirmwareText(entry.get_FirmwareFilePTR()) != FirmwareText(info.FirmwareFile))
                    entry.set_FirmwareFile(StoredFirmwareText(info.FirmwareFile));
                if (FirmwareText(entry.get_FirmwareVersionPTR()) != FirmwareText(info.FirmwareVersion))
                    entry.set_FirmwareVersion(StoredFirmwareText(info.FirmwareVersion));
                firmwareSaved.insert(phone, entry.Values());
                continue;
            }
            // A model the store lacks is added only where the page set it: one the page showed
            // without firmware and left so, or one removed since the read that the page left as
            // it read it, is not written.
            const bool readRow = read && read->contains(phone);
            if (readRow ? ModelState(read->value(phone)) == mine : mine == kNoModel) {
                firmwareSaved.remove(phone);
                continue;
            }
            CMFirmwareEntry entry;
            entry.SetDefaultValues();
            entry.set_Enabled(info.Enabled);
            entry.set_FirmwareFile(StoredFirmwareText(info.FirmwareFile));
            entry.set_FirmwareVersion(StoredFirmwareText(info.FirmwareVersion));
            entry.set_PhoneID(info.PhoneID);
            stored.Add(entry);
            index.insert(phone, stored.get_Count() - 1);
            firmwareSaved.insert(phone, entry.Values());
        }
        if (!read) {
            // Without a read the whole stored list counted as read.
            for (int i = 0; i < stored.get_Count(); ++i) {
                const CMFirmwareEntry entry = stored.get_Item(i);
                firmwareSaved.insert(CAccessCDS::StoreText(entry.get_PhoneIDPTR()).q(), entry.Values());
            }
        }
        firmware.Update();
        firmware.FreeForReuse();
    });
    if (!done)
        return ACCESS_FAILED;
    KeepForRollback(settings->AsRead, settings->FirmwareAsRead, settings->FTPPassword);
    settings->AsRead = settingsSaved;
    settings->FirmwareAsRead = firmwareSaved;
    // A typed password is handed over once: the next save of this record writes none.
    settings->FTPPassword.Empty();
    return ACCESS_OK;
}

int CAccessCDS::GetPhoneControllerConfiguration(PBXPhoneCtrlConfig* config)
{
    if (!config)
        return ACCESS_FAILED;
    config->PhoneControllerID = 0;
    config->Loaded = FALSE;
    config->StartTime = DefaultStartTime();
    config->AsRead.clear();
    config->RangesAsRead.reset();
    const bool read = CaptureStandard([&] {
        EnsureAdminFacade();
        const auto controllers = m_adminFacade.GetPhoneControllerConfiguration(0);
        if (controllers.get_Count() == 0) {
            // Read: none, without ranges.
            config->RangesAsRead = QStringList();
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
        config->RescanInterval = entry.Read(CMPhoneControllerEntry::RescanInterval, kRescanIntervalReading).toInt();
        config->Period = entry.Read(CMPhoneControllerEntry::Period, kPeriodReading).toInt();
        const QDateTime start = entry.get_IsStartTimeNull() ? QDateTime::currentDateTime()
                                                            : entry.get_StartTime().ToLocalTime().Value();
        config->StartTime = start.isValid() && start.date().year() >= 1900 ? start.toSecsSinceEpoch() : DefaultStartTime();
        config->NullStartTime = entry.get_IsStartTimeNull() ? config->StartTime : 0;
        config->AsRead = entry.Values();
        config->RangesAsRead = RangeKeys(ranges);
        config->Loaded = TRUE;
    });
    if (!read) {
        // Nothing half read passes for the controller.
        config->Loaded = FALSE;
        config->AsRead.clear();
        config->RangesAsRead.reset();
        return ACCESS_FAILED;
    }
    return ACCESS_OK;
}

// The controller and its ranges land together or not at all.
int CAccessCDS::SetPhoneControllerConfiguration(PBXPhoneCtrlConfig* config)
{
    if (!config)
        return ACCESS_FAILED;
    // The start is a local calendar time; the store keeps the moment.
    const CMZDateTime start = StoredStart(config->StartTime);
    int id = config->PhoneControllerID;
    QVariantList rowSaved;
    QStringList rangesSaved;
    const bool done = WriteInTransaction([&] {
        EnsureAdminFacade();
        bool adding = !config->Loaded;
        if (!adding && id == 0) {
            const auto now = m_adminFacade.GetPhoneControllerConfiguration(0);
            if (now.get_Count() == 0)
                adding = true;
            else if (config->RangesAsRead)
                // The page read none and changed what it showed; another console added one since.
                RefuseChangedList(CMPhoneControllerEntry::Definition(), now.get_Item(0).Values(), QStringLiteral("Period"));
            else
                id = now.get_Item(0).get_PhoneControllerID();
        }
        if (adding)
            id = m_adminFacade.AddPhoneControllerConfiguration(config->Period, config->RescanInterval, start);
        const auto controllers = m_adminFacade.GetPhoneControllerConfiguration(id);
        if (controllers.get_Count() == 0)
            throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("phone controller"));
        CMPhoneControllerEntry entry = controllers.get_Item(0);
        if (!adding && !config->AsRead.isEmpty())
            entry.ReadAs(config->AsRead);
        entry.Put(CMPhoneControllerEntry::Period, config->Period, kPeriodReading);
        entry.Put(CMPhoneControllerEntry::RescanInterval, config->RescanInterval, kRescanIntervalReading);
        // A null start read as the time of the read stays null until the start is changed.
        const CMZReading startReading(adding || !config->NullStartTime ? QVariant() : QVariant(StoredStart(config->NullStartTime).Value()));
        entry.Put(CMPhoneControllerEntry::StartTime, start.Value(), startReading);
        // The ranges as one list: written only where the page changed them, and then only the
        // ranges that differ, so a range nobody changed keeps its row.
        CMPhoneControllerAddressRangeEntryCollection ranges = entry.get_PhoneControllerAddressRangeEntryCollection();
        QStringList mine;
        for (const PBXPhoneCtrlIpAddressRange& range : config->Ranges)
            mine << RangeKey(range.BeginAddress.q(), range.EndAddress.q(), range.PhoneMgr.q(), range.FallbackPhoneMgr.q());
        mine.sort();
        const ListSave save = SaveOfList(mine, adding ? std::optional<QStringList>(QStringList()) : config->RangesAsRead, RangeKeys(ranges));
        if (save == ListSave::Refuse)
            RefuseChangedList(entry.Def(), entry.Values(), QStringLiteral("AddressRanges"));
        if (save == ListSave::Write) {
            QStringList left = mine;
            for (int i = ranges.get_Count() - 1; i >= 0; --i)
                if (!left.removeOne(RangeKey(ranges.get_Item(i))))
                    ranges.RemoveAt(i);
            for (const PBXPhoneCtrlIpAddressRange& range : config->Ranges) {
                if (!left.removeOne(RangeKey(range.BeginAddress.q(), range.EndAddress.q(), range.PhoneMgr.q(), range.FallbackPhoneMgr.q())))
                    continue;
                CMPhoneControllerAddressRangeEntry added;
                added.SetDefaultValues();
                added.set_BeginAddress(range.BeginAddress);
                added.set_EndAddress(range.EndAddress);
                added.set_PhoneMgr(range.PhoneMgr);
                added.set_FallbackPhoneMgr(range.FallbackPhoneMgr);
                added.set_Flags(0);
                ranges.Add(added);
            }
        }
        rowSaved = entry.Values();
        rangesSaved = mine;
        entry.Update(TRUE);
    });
    if (!done)
        return ACCESS_FAILED;
    KeepForRollback(config->PhoneControllerID, config->Loaded, config->AsRead, config->RangesAsRead);
    config->PhoneControllerID = id;
    config->Loaded = TRUE;
    config->AsRead = rowSaved;
    config->RangesAsRead = rangesSaved;
    return ACCESS_OK;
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

// Only the rates the sheet switched since it read them are written, all in one transaction.
int CAccessCDS::SetEnabledLCRRates(LCRRateSwitches* rates)
{
    if (!rates)
        return ACCESS_FAILED;
    const std::set<int> wanted(rates->Enabled.begin(), rates->Enabled.end());
    std::map<int, bool> saved = rates->AsRead;
    const bool done = WriteInTransaction([&] {
        EnsureAdminFacade();
        int code = E_INVALIDARG;
        const CMZClLCRRateList stored = m_adminFacade.GetLCRRates(code);
        for (const CMZClLCRRate& rate : stored.Items()) {
            const int id = static_cast<int>(rate.get_ID());
            // A rate the sheet never listed is not its to switch.
            const auto read = rates->AsRead.find(id);
            if (read == rates->AsRead.end())
                continue;
            const bool mine = wanted.contains(id);
            if (SaveOfList(mine, std::optional<bool>(read->second), rate.get_bEnabled()) == ListSave::Write) {
                m_adminFacade.EnableLCRRate(rate.get_ID(), mine, code);
                if (code != 0)
                    throw ZConfigStore::CMZSqlMapper::RecordGone(QStringLiteral("rate"));
            }
            saved[id] = mine;
        }
    });
    if (!done)
        return ACCESS_FAILED;
    KeepForRollback(rates->AsRead);
    rates->AsRead = std::move(saved);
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
