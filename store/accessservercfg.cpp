// The server-wide settings: the configuration reader with its cache, the save that writes only
// what the sheet changed since its read, the global items other nodes use, and the product
// information line.
#include "store/accesscds.h"
#include "console/util/hostaddress.h"
#include "platform/win/webaddress.h"

#include "platform/storeclient/cmglobalconfigenum.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmstorelocation.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <cmath>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

constexpr UINT IDS_SERVER_TYPE_ONE = 1021;
constexpr UINT IDS_INFO_TEXT = 9050;
constexpr UINT IDS_UPDATE_LINK = 9522;
constexpr UINT IDS_DEFAULT_SKIN = 40148;
constexpr int kRightTrunks = 11;
// The voice mail codec Constructed() puts into a new cache; it differs from the 3 that
// DefaultRecord gives, so the two starting states can be told apart by this field.
constexpr int kConstructedRecCodec = 1;
constexpr int kResetRecCodec = 3;
constexpr int kDefaultHoldMusicVolume = 100;
constexpr int kDefaultSIPAuthMode = 1;
constexpr BYTE kDefaultLoginDeviceType = 2;
constexpr int kDefaultReportDay = 1;
// An address equal to this word, in upper or lower case, means the server makes its own reports,
// just as an empty address does; see LoadGlobalConfigItems.
const wchar_t* const kLocalReportingServer = L"local";

// The server's named items the general page edits, in the order of ServerSettingsRecord::ItemsAsRead.
struct ServerItem {
    const wchar_t* subsection;
    const wchar_t* name;
};
// These are indexes into kServerItems, ItemsAsRead and the values array of the save. A new item
// has to take the same place in all of them, or one item's value is compared with another's and
// written under its name.
enum { ItemWaitForHash, ItemConferenceRooms, ItemPublicAddress };
constexpr ServerItem kServerItems[] = {
    {L"MEM", L"WaitForHashOnConnect"}, {L"Config", L"MaximumNumbersOfConferenceRooms"}, {L"Config", L"PublicServerIPAddress"}};

// Takes the stored item as a decimal number, blanks around it ignored. A null, empty or
// non-numeric item gives `absent`, while a stored "0" gives 0, so a zero is told apart from no
// value: " 7 " gives 7 and "abc" with absent 1 gives 1.
int ItemNumber(const QVariant& stored, int absent)
{
    bool ok = false;
    const int n = stored.isNull() ? 0 : stored.toString().trimmed().toInt(&ok);
    return ok ? n : absent;
}
// Analogue groups have profiles too, so that the trunk-group wizard offers one for every kind.
const int kProviderProfileTypes[] = {1, 2, 4, 8, 16, 32};
constexpr int kDefaultSipPort = 5060;
constexpr int kDefaultStunPort = 3478;
constexpr int kDefaultReRegistration = 120;

// One provider profile; the SIP settings only for SIP providers. A registrar or proxy without a
// port takes 5060, a STUN server 3478; without a registrar a proxy is registered at.
ProviderProfileRecord ProviderProfileOf(const ZPortBundle::CMProviderProfileEntry& e, int type)
{
    // Starts from an empty record, so for types other than 4 the SIP fields keep the record's own
    // initial values and only the names and the four number formats are filled.
    ProviderProfileRecord r;
    r.ProviderID = CAccessCDS::StoreText(e.get_ProviderIDPTR());
    r.ProviderName = CAccessCDS::StoreText(e.get_ProviderNamePTR());
    if (type == 4) {
        CString proxyHost;
        int proxyPort = 0;
        const bool proxy = !e.get_IsProxyNull();
        // The proxy is split first because the registration and the realm below both fall back on
        // its host. Without a proxy proxyHost stays empty and proxyPort 0.
        if (proxy) {
            SplitHostAndPort(CAccessCDS::StoreText(e.get_ProxyPTR()), &proxyHost, &proxyPort);
            if (proxyPort == 0)
                proxyPort = kDefaultSipPort;
            r.ProxyHost = proxyHost;
            r.ProxyPort = proxyPort;
        }
        // Worked out once for both registering branches; a profile that does not register never
        // receives it.
        const int timeout = e.get_IsReRegistrationTimeoutNull() ? kDefaultReRegistration : e.get_ReRegistrationTimeout();
        // Only a stored FALSE turns registration off. A null goes on to the next tests, so a
        // profile that never stored the switch still registers where it names a registrar or a
        // proxy.
        if (!e.get_IsUseRegistrationNull() && !e.get_UseRegistration()) {
            r.Registration = FALSE;
        } else if (!e.get_IsRegistrarNull()) {
            r.Registration = TRUE;
            SplitHostAndPort(CAccessCDS::StoreText(e.get_RegistrarPTR()), &r.RegistrarHost, &r.RegistrarPort);
            if (r.RegistrarPort == 0)
                r.RegistrarPort = kDefaultSipPort;
            r.ReRegistrationTimeout = timeout;
        } else if (proxy) {
            // No registrar but a proxy: the proxy's host and its already defaulted port are used.
            // A proxy stored without a port and without a timeout thus registers at port 5060 with
            // a timeout of 120.
            r.Registration = TRUE;
            r.RegistrarHost = proxyHost;
            r.RegistrarPort = proxyPort;
            r.ReRegistrationTimeout = timeout;
        }
        if (!e.get_IsStunNull()) {
            r.Stun = TRUE;
            SplitHostAndPort(CAccessCDS::StoreText(e.get_StunPTR()), &r.StunHost, &r.StunPort);
            if (r.StunPort == 0)
                r.StunPort = kDefaultStunPort;
        }
        // A profile without a realm takes the proxy's host, not the registrar's; with no proxy
        // either, the realm is empty.
        r.Realm = e.get_IsRealmNull() ? proxyHost : CAccessCDS::StoreText(e.get_RealmPTR());
        r.DtmfMode = e.get_IsDtmfModeNull() ? 0 : e.get_DtmfMode();
    }
    r.InboundCalledNumberFormat = CAccessCDS::StoreText(e.get_Inbound_Called_NumberFormatPTR());
    r.InboundCallingNumberFormat = CAccessCDS::StoreText(e.get_Inbound_Calling_NumberFormatPTR());
    r.OutboundCalledNumberFormat = CAccessCDS::StoreText(e.get_Outbound_Called_NumberFormatPTR());
    r.OutboundCallingNumberFormat = CAccessCDS::StoreText(e.get_Outbound_Calling_NumberFormatPTR());
    return r;
}

// Windows locale ids the server may report, with their ISO language and country names.
struct LocaleName {
    // The decimal form of the id, as LoadProductInfo compares it after turning the reported text
    // into a number. An id missing from the table adds no language to the version text.
    int lcid;
    const wchar_t* language;
    const wchar_t* country;
};
const LocaleName kLocales[] = {
    {1031, L"de", L"DE"}, {1033, L"en", L"US"}, {1036, L"fr", L"FR"}, {1040, L"it", L"IT"}, {1043, L"nl", L"NL"},
    {2055, L"de", L"CH"}, {2057, L"en", L"GB"}, {3079, L"de", L"AT"}, {3082, L"es", L"ES"}, {4108, L"fr", L"CH"},
};



// a<<24 | b<<16 | c<<8 | d of a dotted address; 0 when it is not one.
DWORD ParseDottedQuad(const CString& text)
{
    const QStringList parts = text.q().trimmed().split(u'.');
    if (parts.size() != 4)
        return 0;
    DWORD value = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok);
        if (!ok || n > 255 || part.isEmpty())
            return 0;
        value = (value << 8) | n;
    }
    return value;
}

// Only an http or https address may become a link; anything else is dropped.
CString CheckedUpdateAddress(const CString& text)
{
    // Tolerant parsing lets Qt mend small slips in the text before the scheme is judged. What is
    // returned is the parsed and encoded form, not the text as it was stored.
    const QUrl url(text.q().trimmed(), QUrl::TolerantMode);
    return IsWebAddress(url) ? CString(url.toString(QUrl::FullyEncoded)) : CString();
}

// The settings a row of the global configuration holds, over what `r` held before: a field the row
// holds no value for keeps the record's. The read and the save's picture of what the sheet read
// both take the row this one way.
void SettingsOfRow(const CMGlobalConfigEntry& e, ServerSettingsRecord* out)
{
    // `out` must already hold the fallbacks. The read passes the freshly reset cache record and
    // the save a record of a new cache, so a null column gives the same value on both sides and
    // does not look like a change.
    ServerSettingsRecord& r = *out;
    const auto text = [](wchar_t* stored) { return CAccessCDS::StoreText(stored); };
    // Unlike most fields here, a null description clears the record's. The automatic recording
    // numbers, the conversation recording path and the encryption type further down are replaced
    // on null too.
    r.ServerDescription = e.get_IsServerDescriptionNull() ? CString() : text(e.get_ServerDescriptionPTR());
    if (!e.get_IsNumberRangeStartNull())
        r.NumberRangeStart = text(e.get_NumberRangeStartPTR());
    if (!e.get_IsNumberRangeEndNull())
        r.NumberRangeEnd = text(e.get_NumberRangeEndPTR());
    if (!e.get_IsDefaultVoiceMailFileNull())
        r.DefaultVoiceMailFile = text(e.get_DefaultVoiceMailFilePTR());
    // Only the low byte counts, here and when the save writes the codec.
    if (!e.get_IsVoiceMailRecCodecNull())
        r.VoiceMailRecCodec = e.get_VoiceMailRecCodec() & 0xFF;
    // Any nonzero value is turned into TRUE, so that later comparisons of this field see just two
    // values.
    if (!e.get_IsLCREnabledNull())
        r.LCREnabled = e.get_LCREnabled() ? TRUE : FALSE;
    if (!e.get_IsLCROwnProviderRateIdNull())
        r.LCROwnProviderRateId = text(e.get_LCROwnProviderRateIdPTR());
    if (!e.get_IsMailServerNull())
        r.MailServer = text(e.get_MailServerPTR());
    if (!e.get_IsSmtpPortNull())
        r.SmtpPort = e.get_SmtpPort();
    if (!e.get_IsVoicemailRetrievalDefaultSSLNull())
        r.VoicemailRetrievalDefaultSSL = e.get_VoicemailRetrievalDefaultSSL() ? TRUE : FALSE;
    if (!e.get_IsUseSMTPAuthenticationNull())
        r.UseSMTPAuthentication = e.get_UseSMTPAuthentication() ? TRUE : FALSE;
    // Kept while authentication is off, so that turning it on again finds them.
    if (!e.get_IsSMTPUserNull())
        r.SMTPUser = text(e.get_SMTPUserPTR());
    if (!e.get_IsVoiceMailSenderAddressNull())
        r.VoiceMailSenderAddress = text(e.get_VoiceMailSenderAddressPTR());
    if (!e.get_IsHoldMusicFileNull())
        r.HoldMusicFile = text(e.get_HoldMusicFilePTR());
    if (!e.get_IsHoldmusicVolumeNull())
        r.HoldmusicVolume = static_cast<std::int16_t>(e.get_HoldmusicVolume());
    if (!e.get_IsLogCDRModeNull())
        r.LogCDRMode = e.get_LogCDRMode();
    if (!e.get_IsCDRFileFolderNull())
        r.CDRFileFolder = text(e.get_CDRFileFolderPTR());
    if (!e.get_IsMaxCDRFileSizeNull())
        r.MaxCDRFileSize = e.get_MaxCDRFileSize();
    if (!e.get_IsHiddenCDRNumberDigitsNull())
        r.HiddenCDRNumberDigits = e.get_HiddenCDRNumberDigits() & 0xFF;
    if (!e.get_IsDefaultSkinFileNameNull())
        r.DefaultSkinFileName = text(e.get_DefaultSkinFileNamePTR());
    if (!e.get_IsChargingUnitCurrencyNull())
        r.ChargingUnitCurrency = text(e.get_ChargingUnitCurrencyPTR());
    if (!e.get_IsChargingUnitValueNull())
        r.ChargingUnitValue = e.get_ChargingUnitValue();
    if (!e.get_IsSIPAuthModeNull())
        r.SIPAuthMode = e.get_SIPAuthMode();
    if (!e.get_IsDefaultSIPRealmNull())
        r.DefaultSIPRealm = text(e.get_DefaultSIPRealmPTR());
    if (!e.get_IsStunServerNull())
        r.StunServer = text(e.get_StunServerPTR());
    // The mask keeps 16 bits, so a port held as a negative 16-bit number comes back as the port
    // meant: -25536 reads as 40000. The save masks the same way.
    if (!e.get_IsStunServerPortNull())
        r.StunServerPort = e.get_StunServerPort() & 0xFFFF;
    if (!e.get_IsLoginDeviceTypeNull())
        r.LoginDeviceType = static_cast<BYTE>(e.get_LoginDeviceType());
    if (!e.get_IsRecFolderNull())
        r.RecFolder = text(e.get_RecFolderPTR());
    if (!e.get_IsRecCodecNull())
        r.RecCodec = e.get_RecCodec();
    if (!e.get_IsRecDirectionsNull())
        r.RecDirections = e.get_RecDirections();
    // The two DTMF codes are taken only while recording is enabled. While it is off, the read and
    // the save's picture both hold the fallbacks, so codes still in the row are not overwritten by
    // a sheet that left these fields alone.
    if (!e.get_IsRecEnabledNull()) {
        r.RecEnabled = e.get_RecEnabled() ? 1 : 0;
        if (r.RecEnabled) {
            if (!e.get_IsRecDTMFOnNull())
                r.RecDTMFOn = text(e.get_RecDTMFOnPTR());
            if (!e.get_IsRecDTMFOffNull())
                r.RecDTMFOff = text(e.get_RecDTMFOffPTR());
        }
    }
    if (!e.get_IsRecAllNull())
        r.RecAll = e.get_RecAll() ? TRUE : FALSE;
    r.RecAutoNumbers = e.get_IsRecAutoNumbersNull() ? CString() : text(e.get_RecAutoNumbersPTR());
    r.DefaultConversationRecordingPath =
        e.get_IsDefaultConversationRecordingPathNull() ? CString() : text(e.get_DefaultConversationRecordingPathPTR());
    r.MediaEncryptionType = e.get_IsMediaEncryptionTypeNull() ? 0 : e.get_MediaEncryptionType();
}

} // namespace

// The values a record shows for settings the store holds nothing for. Fields not set here keep the
// record's own initial values.
ServerSettingsRecord ServerSettingsCache::DefaultRecord()
{
    ServerSettingsRecord r;
    r.VoiceMailRecCodec = kResetRecCodec;
    r.HoldmusicVolume = kDefaultHoldMusicVolume;
    r.SIPAuthMode = kDefaultSIPAuthMode;
    r.LoginDeviceType = kDefaultLoginDeviceType;
    // The same number the save assumes for an absent conference room item, so a record left at
    // this default does not cause that item to be written.
    r.MaximumNumbersOfConferenceRooms = INT_MAX;
    r.ReportDay = kDefaultReportDay;
    return r;
}

// Replaces the whole object, so profiles, codecs, usage figures and the "is set" flags go along
// with the record. A field added to the class is reset too, provided it has an initial value.
void ServerSettingsCache::Reset()
{
    *this = ServerSettingsCache();
}

// Builds on the state a reset leaves and changes two fields. The skin name comes from the text
// resources and is therefore loaded at the call instead of being a constant.
ServerSettingsCache ServerSettingsCache::Constructed()
{
    ServerSettingsCache cache;
    cache.Record.VoiceMailRecCodec = kConstructedRecCodec;
    cache.Record.DefaultSkinFileName = LoadText(IDS_DEFAULT_SKIN);
    return cache;
}

// ---- cache ----

void CAccessCDS::ResetServerSettingsCache()
{
    // The members below live outside m_cache and GetServerConfiguration lays them over the record,
    // so they have to be reset together with it. Otherwise values of an earlier read would appear
    // among the new ones.
    m_cache.Reset();
    m_numberRangeStart.Empty();
    m_numberRangeEnd.Empty();
    m_logCDRMode = 0;
    m_serverTypeOne = TRUE;
    // Zero stands for an unknown address: ReadServerAddress returns without touching the member
    // when the host can't be resolved, so the zero set here is what then shows.
    m_serverAddress = 0;
}

void CAccessCDS::ReleaseServerAreas()
{
    // Drops what was read and what is active for a server, then gives up the enumerators. Pointers
    // handed out by GetProviderProfiles are no longer valid after this.
    ResetServerSettingsCache();
    m_lcrActive = FALSE;
    m_activeCallsActive = FALSE;
    for (CMObject* proxy :
         std::initializer_list<CMObject*>{&m_userEnum, &m_portBundleEnum, &m_internalNumberEnum, &m_publicNumberEnum}) {
        // An enumerator that was never opened, or was already released, has nothing to free and is
        // skipped.
        if (proxy->get_ProxyValid())
            proxy->FreeForReuse();
    }
}

// ---- reading ----

int CAccessCDS::GetServerConfiguration(ServerSettingsRecord* out, BOOL reload)
{
    // A null target is refused before anything is reset, so such a call leaves the cache as it
    // was.
    if (!out) {
        LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
        return ACCESS_FAILED;
    }
    int result = ACCESS_OK;
    // Waiting for the hash key is on unless a stored item says otherwise. This value remains when
    // no items have been read into the cache yet.
    int waitForHash = 1;
    if (reload) {
        // The reset comes before the read because a stage that fails, or a null column, leaves
        // fields alone; they must then show defaults and not the previous read's values.
        ResetServerSettingsCache();
        if (ReadServerConfiguration() != 0)
            result = ACCESS_FAILED;
        try {
            // The named items are kept raw, as the save needs them to find out what the sheet
            // changed and what another console changed since. They are read even when the
            // configuration entry failed, though the whole read then still reports failure.
            CMGlobalConfigItems items = m_libManager.GetGlobalConfigItems();
            m_cache.Record.ItemsAsRead.clear();
            for (const ServerItem& item : kServerItems)
                m_cache.Record.ItemsAsRead << items.ReadItem(L"Server", item.subsection, item.name);
        } catch (const CMException&) {
            result = ACCESS_FAILED;
        } catch (const std::exception&) {
            result = ACCESS_FAILED;
        }
        // On failure the caller's record is left untouched. The cache has been reset by then and
        // may be partly filled.
        if (result != ACCESS_OK)
            return result;
    }
    // Only a complete list may be indexed. The list is empty before the first read, and short if
    // reading an item threw midway.
    if (m_cache.Record.ItemsAsRead.size() == static_cast<qsizetype>(std::size(kServerItems)))
        waitForHash = ItemNumber(m_cache.Record.ItemsAsRead[ItemWaitForHash], 1);
    ServerSettingsRecord& r = *out;
    // The cached record is copied first and the separately held members are written over it after.
    // In the other order the copy would undo them.
    r = m_cache.Record;
    r.ServerAddress = m_serverAddress;
    r.NumberRangeStart = m_numberRangeStart;
    r.NumberRangeEnd = m_numberRangeEnd;
    r.LogCDRMode = m_logCDRMode;
    r.ServerTypeOne = m_serverTypeOne;
    // Secrets are never read back: the pages show whether one is set and write only a typed one.
    r.CDRDBConn.Empty();
    r.SMTPPasswordDecrypted.Empty();
    // The usage figures are kept beside the cached record, since stage 6 has the facade fill that
    // array directly, so they are copied over here.
    for (int i = 0; i < 4; ++i)
        r.DatabaseUsage[i] = m_cache.DatabaseUsage[i];
    // Any positive number counts as on: 3 gives TRUE, 0 and -1 give FALSE.
    r.WaitForHashOnConnect = waitForHash > 0 ? TRUE : FALSE;
    return result;
}

// Six stages, each captured on its own. Without the global configuration entry the record
// would show defaults as the server's settings and a save would write them back, so a failure
// of that stage fails the read.
int CAccessCDS::ReadServerConfiguration()
{
    bool entryRead = false;
    // The order matters. Stage 4 looks up the rate whose id stage 1 read, and stage 1 must fill
    // the record before others add to it. A later stage still runs when an earlier one failed.
    for (int stage = 1; stage <= 6; ++stage) {
        const bool done = ReadConfigStage(stage) == 0;
        if (stage == 1)
            entryRead = done;
    }
    // Failures of stages 2 to 6 are not reported: their fields show what the reset or the stage
    // itself left there.
    return entryRead ? 0 : ACCESS_FAILED;
}

int CAccessCDS::ReadConfigStage(int stage)
{
    bool done = false;
    switch (stage) {
    case 1:
        done = CaptureStandard([&] { ReadGlobalConfigEntry(); });
        break;
    case 2:
        done = CaptureStandard([&] { ReadSwitchesItemsReporting(); });
        break;
    case 3:
        // This stage captures its own errors and answers 1 on success, where the others get a
        // truth value from CaptureStandard.
        done = ReadProviderProfiles() == 1;
        break;
    case 4:
        done = CaptureStandard([&] { ReadProductAddressRates(); });
        break;
    case 5:
        done = CaptureStandard([&] {
            // Emptied before the facade is asked, so a call that throws leaves no version instead
            // of an old one.
            m_cache.Record.OSVersion.Empty();
            EnsureAdminFacade();
            m_cache.Record.OSVersion = CAccessCDS::StoreText(m_adminFacade.GetOSVersionPTR());
        });
        break;
    case 6:
        done = CaptureStandard([&] {
            EnsureAdminFacade();
            m_adminFacade.GetDatabaseUsageInformations(m_cache.DatabaseUsage);
        });
        break;
    default:
        break;
    }
    return done ? 0 : ACCESS_FAILED;
}

void CAccessCDS::ReadGlobalConfigEntry()
{
    CMGlobalConfigEnum configEnum = m_libManager.GetGlobalConfigEnum();
    const CMGlobalConfigEntry e = configEnum.GetCurrentObject();
    ServerSettingsCache& c = m_cache;
    // The raw values and the typed fields come from the same entry. The save rebuilds the typed
    // fields from these values, so taking them from two reads could make an untouched field look
    // changed.
    c.Record.AsRead = e.Values();
    SettingsOfRow(e, &c.Record);
    // These copies are what GetServerConfiguration hands out, over the ones in the record; they
    // have to follow each read of the row.
    m_numberRangeStart = c.Record.NumberRangeStart;
    m_numberRangeEnd = c.Record.NumberRangeEnd;
    m_logCDRMode = c.Record.LogCDRMode;
    // Only whether a password and a connection text exist is cached, never the secrets themselves.
    c.SMTPPasswordSet = e.get_IsSMTPPasswordSet();
    c.CDRDBConnSet = e.get_IsCDRDBConnSet();
    configEnum.FreeForReuse();
}

void CAccessCDS::ReadSwitchesItemsReporting()
{
    int calls = 1;
    int logins = 1;
    // The query answers in terms of enabled, the record in terms of disabled, so 0 becomes TRUE.
    // If the query fails, the two switches keep what the reset left.
    if (CallsLoginsEnabled(&calls, &logins)) {
        m_cache.Record.CallsDisabled = calls == 0 ? TRUE : FALSE;
        m_cache.Record.LoginsDisabled = logins == 0 ? TRUE : FALSE;
    }
    // Must run before the test below, because it decides both the server type and whether the
    // reports are made elsewhere.
    LoadGlobalConfigItems();
    if (m_serverTypeOne && !m_cache.Record.RemoteReportingServer) {
        EnsureReportingFacade();
        const auto resellers = m_reportingFacade.GetCompleteResellerList();
        // Only the first reseller is used. With an empty list the id and the mail address stay at
        // their reset values, while the report day is still read.
        if (resellers.get_Count() > 0) {
            const auto first = resellers.get_Item(0);
            m_cache.ResellerID = first.get_ResellerID();
            m_cache.Record.ReportEMailAddress = CAccessCDS::StoreText(first.get_EMailPTR());
        }
        m_cache.Record.ReportDay = m_reportingFacade.GetDayOfReport();
        // Kept for the save, which passes it back to WriteSettingsAsRead under the same condition
        // as here: type one and no remote reporting server.
        m_cache.Record.ReportingAsRead = m_reportingFacade.SettingsAsRead();
    }
}

int CAccessCDS::LoadGlobalConfigItems()
{
    // Fills the default ids, the server type and the three item-based fields. It does not catch
    // anything itself, so an exception ends the calling stage and the fields not yet reached keep
    // their values.
    CMGlobalConfigItems items = m_libManager.GetGlobalConfigItems();
    m_cache.DefaultLocationID = items.get_DefautLocationID();
    m_cache.DefaultCallAccessProfileID = items.get_DefaultCallAccessProfileID();
    m_cache.DefaultFeatureProfileID = items.get_DefaultFeatureProfileID();
    m_cache.DefaultAdminProfileID = items.get_DefaultAdminProfileID();
    m_serverTypeOne = items.get_ServerType() == 1 ? TRUE : FALSE;
    // Cleared before the type is tested, so a server that is not of type one never shows a remote
    // reporting server or a type text left from before.
    m_cache.Record.RemoteReportingServer = FALSE;
    m_cache.Record.ReportingServerAddress.Empty();
    m_cache.ServerTypeText.Empty();
    if (m_serverTypeOne) {
        m_cache.ServerTypeText = LoadText(IDS_SERVER_TYPE_ONE);
        CMGlobalConfigEnum configEnum = m_libManager.GetGlobalConfigEnum();
        const CMGlobalConfigEntry e = configEnum.GetCurrentObject();
        // The address is a column of the configuration row, not a named item, hence the second
        // enumerator. The text is copied out before that enumerator is freed.
        const CString address = e.get_IsLicenseAndReportingServerNull() ? CString() : CAccessCDS::StoreText(e.get_LicenseAndReportingServerPTR());
        configEnum.FreeForReuse();
        // Empty and "local" both mean own reports and leave the flag FALSE. Only another address
        // sets it, which also makes ReadSwitchesItemsReporting skip the reporting facade.
        if (!address.IsEmpty() && address.CompareNoCase(kLocalReportingServer) != 0) {
            m_cache.Record.RemoteReportingServer = TRUE;
            m_cache.Record.ReportingServerAddress = address;
        }
    }
    m_cache.ClientID = items.get_HQXClientID();
    m_cache.Record.MaximumNumbersOfConferenceRooms = items.get_MaximumNumbersOfConferenceRooms();
    // Held as a number with the first octet highest; text that is not a dotted address becomes 0,
    // which the save treats as no address.
    m_cache.Record.PublicServerAddress = ParseDottedQuad(CAccessCDS::StoreText(items.get_PublicServerIPAddressStringPTR()));
    items.FreeForReuse();
    return 1;
}

void CAccessCDS::ReadProductAddressRates()
{
    LoadProductInfo();
    ReadServerAddress();

    // The own provider's rate: an id that is not a number names no rate.
    m_cache.Record.OwnProviderRateText.Empty();
    bool numeric = false;
    // The id is compared as an unsigned number, not as text: "007" finds the rate with id 7, while
    // an empty text or "-1" finds none and the loop is skipped.
    const uint ownId = m_cache.Record.LCROwnProviderRateId.q().trimmed().toUInt(&numeric);
    if (numeric) {
        LCRRateRecord* rate = nullptr;
        for (BOOL more = GetFirstLCRRate(&rate); more; more = GetNextLCRRate(&rate)) {
            // Taken before the record is freed, because the loop's end must be decided without
            // touching it again. Each record fetched is freed in the same pass, the matching one
            // included.
            const bool match = rate->ID == ownId;
            if (match)
                m_cache.Record.OwnProviderRateText = CString(rate->DialCode) + L" - " + CString(rate->Name);
            FreeLCRRateRecord(rate);
            rate = nullptr;
            if (match)
                break;
        }
    }

    // Cut to at most 256 characters.
    m_cache.Record.InfoText = LoadText(IDS_INFO_TEXT).Left(256);
    m_cache.Record.InfoNumber = 0;

    int state1 = 0, state2 = 0, type = 0;
    // StandbyStateRead tells real states from substitutes: on failure the states become 1 and 0
    // and the flag 0, so a reader has to look at the flag before trusting them.
    if (GetIFBServerStateAndType(&state1, &state2, &type)) {
        m_cache.Record.StandbyState1 = state1;
        m_cache.Record.StandbyState2 = state2;
        m_cache.Record.StandbyServerType = type;
        m_cache.Record.StandbyStateRead = 1;
    } else {
        m_cache.Record.StandbyState1 = 1;
        m_cache.Record.StandbyState2 = 0;
        m_cache.Record.StandbyStateRead = 0;
    }

    // Cleared before the facade is asked; if that fails, the list is empty and does not hold the
    // codecs of an earlier read.
    m_cache.RecordingCodecs.clear();
    EnsureAdminFacade();
    const auto codecs = m_adminFacade.GetRecordingCodecs();
    for (int i = 0; i < codecs.get_Count(); ++i) {
        const auto codec = codecs.get_Item(i);
        RecordingCodecItem item;
        // A codec id that is not a number becomes 0, but the codec is still listed under its name.
        item.CodecID = CAccessCDS::StoreText(codec.get_idPTR()).q().trimmed().toInt();
        item.CodecName = CAccessCDS::StoreText(codec.get_codecnamePTR());
        m_cache.RecordingCodecs.push_back(item);
    }
}

// The address of the machine that holds the store: this computer for a store file, else the
// database server's host as the resolver gives it (first octet in the lowest byte).
void CAccessCDS::ReadServerAddress()
{
    // An unknown server name or a store text that can't be parsed ends the method here and leaves
    // the address as it was, which after a reset is 0.
    const auto entry = CMServerDirectory::Find(m_serverName.q());
    const auto location = entry ? CMStoreLocation::Parse(entry->store) : std::nullopt;
    if (!location)
        return;
    const QByteArray host =
        location->kind == CMStoreLocation::PostgreSQL ? location->host.toLocal8Bit() : QByteArrayLiteral("127.0.0.1");
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid. An
    // IPv6-only host therefore gives no address.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return;
    // Only the first result is used. The value is stored in network byte order and has to be
    // copied before the list is freed.
    m_serverAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
}

int CAccessCDS::LoadProductInfo()
{
    int result = 0;
    CaptureStandard([&] {
        m_cache.Record.ProductVersionDisplay.Empty();
        m_cache.UpdateAddress.Empty();
        EnsureAdminFacade();
        // Starts as an error, which is negative, so a call that never sets the code is treated as
        // failed and the product fields stay empty.
        int code = E_INVALIDARG;
        const auto info = m_adminFacade.GetProductInfo(code);
        if (code >= 0) {
            const CString version = CAccessCDS::StoreText(info.get_m_sProdVersionPTR());
            m_cache.Record.ProductVersion = version;
            CString display = version;
            int dots = 0;
            for (int i = 0; i < version.GetLength(); ++i) {
                if (version[i] == L'.' && ++dots == 3) {
                    display = version.Left(i);
                    break;
                }
            }
            const int lcid = CAccessCDS::StoreText(info.get_m_sLanguagePTR()).q().trimmed().toInt();
            for (const LocaleName& locale : kLocales) {
                // Text that is not a number gives 0, which is never matched. For a known id the
                // language is appended, and the country where its text differs: 7.2.1 with 1033
                // shows as "7.2.1 en-US".
                if (lcid == 0 || locale.lcid != lcid)
                    continue;
                display += CString(L" ") + locale.language;
                if (CString(locale.country) != CString(locale.language))
                    display += CString(L"-") + locale.country;
                break;
            }
            // The address is checked before it is cached, so both the cache and the link hold
            // either a web address or nothing. An empty one adds no link at all.
            m_cache.UpdateAddress = CheckedUpdateAddress(CAccessCDS::StoreText(info.get_m_sURLUpdateInfoPTR()));
            if (!m_cache.UpdateAddress.IsEmpty())
                display += CString(L" <a href=\"") + CString(m_cache.UpdateAddress.q().toHtmlEscaped()) + L"\">" +
                           CString(LoadText(IDS_UPDATE_LINK).q().toHtmlEscaped()) + L"</a>";
            // Stored last, once version, language and link are all joined. An exception on the way
            // leaves the display text empty, as set at the start.
            m_cache.Record.ProductVersionDisplay = display;
        }
        // Reached also when the code was negative: 1 says that the query ran through, not that
        // product information was found.
        result = 1;
    });
    return result;
}

int CAccessCDS::ReadProviderProfiles()
{
    int result = 0;
    CaptureStandard([&] {
        // Both lists are emptied before the right is checked, so a user without it does not see
        // profiles read earlier.
        m_cache.ProviderProfiles.clear();
        m_cache.NumberProfiles.clear();
        if (!HasRight(kRightTrunks)) {
            // Lacking the right is no failure. The stage succeeds and the maps stay empty, so
            // GetProviderProfiles answers null for each type.
            result = 1;
            return;
        }
        EnsurePortBundleEnum();
        for (int type : kProviderProfileTypes) {
            const ZPortBundle::CMProviderProfilePrimaryCollection profiles = m_portBundleEnum.GetProviderProfileByPortBundleType(type);
            // Indexing the map creates the list even when the type has no profiles. A type that
            // was read but has none thus answers with an empty list, not with null.
            std::list<ProviderProfileRecord>& list = m_cache.ProviderProfiles[type];
            for (int i = 0; i < profiles.get_Count(); ++i)
                list.push_back(ProviderProfileOf(profiles.get_Item(i), type));
        }
        const ZPortBundle::CMNumberProfilePrimaryCollection numbers = m_portBundleEnum.GetAllNumberFormatProfiles();
        for (int i = 0; i < numbers.get_Count(); ++i) {
            const ZPortBundle::CMNumberProfileEntry e = numbers.get_Item(i);
            m_cache.NumberProfiles.push_back({StoreText(e.get_ProfileIDPTR()), StoreText(e.get_ProfileNamePTR())});
        }
        // Set only at the very end. If a type fails midway, the result stays 0 and the lists hold
        // what was read up to there.
        result = 1;
    });
    return result;
}

// The pointer leads into the cache, which keeps ownership. The next read or reset clears the
// lists, so a caller must not hold on to it across either, and has to expect null for a type that
// was not read.
const std::list<ProviderProfileRecord>* CAccessCDS::GetProviderProfiles(int portBundleType) const
{
    const auto it = m_cache.ProviderProfiles.find(portBundleType);
    return it == m_cache.ProviderProfiles.end() ? nullptr : &it->second;
}

// ---- global items ----

BOOL CAccessCDS::SetDefaultLocationID(int id)
{
    return CaptureStandard([&] {
        // The store is written first. If that throws, the cached id is not touched and still
        // matches the store.
        m_libManager.GetGlobalConfigItems().set_DefautLocationID(id);
        m_cache.DefaultLocationID = id;
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::SetDefaultFeatureProfileID(int id)
{
    return CaptureStandard([&] {
        m_libManager.GetGlobalConfigItems().set_DefaultFeatureProfileID(id);
        // A write around this one rolled back keeps the default as it was.
        KeepForRollback(m_cache.DefaultFeatureProfileID);
        // The assignment follows the call that remembers the old value; the other way round, a
        // rollback would put back the new id.
        m_cache.DefaultFeatureProfileID = id;
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::SetDefaultCallAccessProfileID(int id)
{
    return CaptureStandard([&] {
        // Writing to the store comes first here too, so a refused write neither registers anything
        // for rollback nor changes the cached id.
        m_libManager.GetGlobalConfigItems().set_DefaultCallAccessProfileID(id);
        // A write around this one rolled back keeps the default as it was.
        KeepForRollback(m_cache.DefaultCallAccessProfileID);
        m_cache.DefaultCallAccessProfileID = id;
    }) ? TRUE : FALSE;
}

CString CAccessCDS::SecretStateText(BOOL set)
{
    // Shows that a secret exists without showing the secret, and needs no call to the facade when
    // none is set.
    if (!set)
        return CString(L"not set");
    // Assumed present until the facade says otherwise, so when the question itself fails, the
    // plain "set" is shown and no missing key is claimed.
    BOOL hasKey = TRUE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        hasKey = m_adminFacade.HasStoreKey();
    });
    return hasKey ? CString(L"set") : CString(L"set, but this console lacks the store's key");
}

BOOL CAccessCDS::GetMaximumNumberOfConferenceRooms(int* out)
{
    if (!out)
        return FALSE;
    // Asks the store directly and leaves the cache alone, so the answer can be newer than the
    // cached record. On failure FALSE is returned and the caller's number can't be relied on.
    return CaptureStandard([&] {
        CMGlobalConfigItems items = m_libManager.GetGlobalConfigItems();
        *out = items.get_MaximumNumbersOfConferenceRooms();
        items.FreeForReuse();
    }) ? TRUE : FALSE;
}

// ---- saving ----

int CAccessCDS::SaveServerConfiguration(ServerSettingsRecord* settings)
{
    if (!settings)
        return 1;
    const ServerSettingsRecord& r = *settings;
    // What will count as read after this save is collected in these three lists and moved into the
    // record only on success, so a failed save leaves the record fit for another try.
    QVariantList asSaved;
    QVariantList itemsSaved;
    QVariantList reportingSaved;
    LastErrorCode = ACCESS_ERROR_NONE;
    int result = 1;
    // Empty texts are written as null, so the row holds no value for them and the next read takes
    // the fallback or clears the field. The pointer belongs to the string passed in, which must
    // outlive the setter call.
    auto orNull = [](const CString& text) -> const wchar_t* { return text.IsEmpty() ? nullptr : text.GetString(); };

    CaptureStandard([&] {
        CMGlobalConfigEnum configEnum = m_libManager.GetGlobalConfigEnum();
        // The description and the entry land together or not at all.
        ZConfigStore::CMTransactionScope scope(m_libManager);
        CMGlobalConfigEntry e = configEnum.GetCurrentObject();
        // Gives the entry the values the sheet read. From here on differences are measured against
        // those and not against what another console may have stored since.
        e.ReadAs(r.AsRead);
        // What the sheet read, taken from its row as the read takes it (without a read: the row as
        // stored): a field is written only where the record differs from it.
        ServerSettingsRecord read = ServerSettingsCache().Record;
        // Uses the same conversion as the read, on the same fallbacks. Example: a row with a null
        // volume gives the same number here as in the sheet's record, so an untouched volume stays
        // null in the row.
        SettingsOfRow(e, &read);
        // The row stores enabled and the record disabled, hence the negation: callsRead is true
        // when calls were disabled at the time of the read.
        const bool callsRead = !e.get_CallsEnabled();
        const bool loginsRead = !e.get_LoginsEnabled();
        const CString reportingServerRead =
            e.get_IsLicenseAndReportingServerNull() ? CString() : CAccessCDS::StoreText(e.get_LicenseAndReportingServerPTR());

        // The pattern of the fields below: an unchanged field is not set, so another console's
        // change to it is not overwritten with the old value. A sheet that changes only the mail
        // server sets only that field.
        if (r.ServerDescription != read.ServerDescription)
            e.set_ServerDescription(orNull(r.ServerDescription));
        if (r.NumberRangeStart != read.NumberRangeStart)
            e.set_NumberRangeStart(orNull(r.NumberRangeStart));
        if (r.NumberRangeEnd != read.NumberRangeEnd)
            e.set_NumberRangeEnd(orNull(r.NumberRangeEnd));
        if (r.DefaultVoiceMailFile != read.DefaultVoiceMailFile)
            e.set_DefaultVoiceMailFile(orNull(r.DefaultVoiceMailFile));
        if (r.LCREnabled != read.LCREnabled)
            e.set_LCREnabled(r.LCREnabled);
        if (r.LCROwnProviderRateId != read.LCROwnProviderRateId)
            e.set_LCROwnProviderRateId(orNull(r.LCROwnProviderRateId));
        if (r.MailServer != read.MailServer)
            e.set_MailServer(orNull(r.MailServer));
        if (r.VoiceMailSenderAddress != read.VoiceMailSenderAddress)
            e.set_VoiceMailSenderAddress(orNull(r.VoiceMailSenderAddress));

        // Switches are compared as truth values, since a BOOL may hold any nonzero number; 1
        // against -1 is no change.
        if ((r.VoicemailRetrievalDefaultSSL != FALSE) != (read.VoicemailRetrievalDefaultSSL != FALSE))
            e.set_VoicemailRetrievalDefaultSSL(r.VoicemailRetrievalDefaultSSL);
        if (r.SmtpPort != read.SmtpPort)
            e.set_SmtpPort(r.SmtpPort);
        if ((r.UseSMTPAuthentication != FALSE) != (read.UseSMTPAuthentication != FALSE))
            e.set_UseSMTPAuthentication(r.UseSMTPAuthentication);
        if (r.SMTPUser != read.SMTPUser)
            e.set_SMTPUser(orNull(r.SMTPUser));
        // Only a password the administrator typed is written; an empty one leaves the stored one.
        if (!r.SMTPPasswordDecrypted.IsEmpty())
            e.set_SMTPPasswordDecrypted(r.SMTPPasswordDecrypted);

        if (r.HoldMusicFile != read.HoldMusicFile)
            e.set_HoldMusicFile(orNull(r.HoldMusicFile));
        if (r.HoldmusicVolume != read.HoldmusicVolume)
            e.set_HoldmusicVolume(static_cast<std::int16_t>(r.HoldmusicVolume));
        if (r.LogCDRMode != read.LogCDRMode)
            e.set_LogCDRMode(r.LogCDRMode);
        if (r.CDRFileFolder != read.CDRFileFolder)
            e.set_CDRFileFolder(orNull(r.CDRFileFolder));
        if (r.MaxCDRFileSize != read.MaxCDRFileSize)
            e.set_MaxCDRFileSize(r.MaxCDRFileSize);
        // Written with the same low-byte mask the read applies.
        if (r.HiddenCDRNumberDigits != read.HiddenCDRNumberDigits)
            e.set_HiddenCDRNumberDigits(r.HiddenCDRNumberDigits & 0xFF);
        // The connection text is a secret: written only when one was typed.
        if (!r.CDRDBConn.IsEmpty())
            e.set_CDRDBConnDecrypted(r.CDRDBConn);
        if (r.DefaultSkinFileName != read.DefaultSkinFileName)
            e.set_DefaultSkinFileName(orNull(r.DefaultSkinFileName));
        if (r.ChargingUnitCurrency != read.ChargingUnitCurrency)
            e.set_ChargingUnitCurrency(orNull(r.ChargingUnitCurrency));
        // Asks for equality and negates it, so the value's type needs no other comparison.
        if (!(r.ChargingUnitValue == read.ChargingUnitValue))
            e.set_ChargingUnitValue(r.ChargingUnitValue);
        if (r.VoiceMailRecCodec != read.VoiceMailRecCodec)
            e.set_VoiceMailRecCodec(r.VoiceMailRecCodec & 0xFF);
        if (r.SIPAuthMode != read.SIPAuthMode)
            e.set_SIPAuthMode(r.SIPAuthMode);
        if (r.DefaultSIPRealm != read.DefaultSIPRealm)
            e.set_DefaultSIPRealm(orNull(r.DefaultSIPRealm));
        if (r.LoginDeviceType != read.LoginDeviceType)
            e.set_LoginDeviceType(r.LoginDeviceType);

        // An emptied folder is written as none: the administrator removed it.
        if (r.RecFolder != read.RecFolder)
            e.set_RecFolder(orNull(r.RecFolder));
        if (r.RecCodec != read.RecCodec)
            e.set_RecCodec(r.RecCodec);
        if (r.RecDirections != read.RecDirections)
            e.set_RecDirections(r.RecDirections);
        // RecEnabled is a number in the record, so both sides are reduced to on or off before they
        // are compared.
        if ((r.RecEnabled != 0) != (read.RecEnabled != 0))
            e.set_RecEnabled(r.RecEnabled ? TRUE : FALSE);
        if (r.RecDTMFOn != read.RecDTMFOn)
            e.set_RecDTMFOn(orNull(r.RecDTMFOn));
        if (r.RecDTMFOff != read.RecDTMFOff)
            e.set_RecDTMFOff(orNull(r.RecDTMFOff));
        if ((r.RecAll != FALSE) != (read.RecAll != FALSE))
            e.set_RecAll(r.RecAll);
        // Recording every call needs no list of numbers: the list goes when either is changed.
        if ((r.RecAll != FALSE) != (read.RecAll != FALSE) || r.RecAutoNumbers != read.RecAutoNumbers)
            e.set_RecAutoNumbers(r.RecAll ? nullptr : orNull(r.RecAutoNumbers));

        if (r.StunServer != read.StunServer)
            e.set_StunServer(orNull(r.StunServer));
        if (r.StunServerPort != read.StunServerPort)
            e.set_StunServerPort(r.StunServerPort & 0xFFFF);
        if (r.DefaultConversationRecordingPath != read.DefaultConversationRecordingPath)
            e.set_DefaultConversationRecordingPath(orNull(r.DefaultConversationRecordingPath));
        if (r.MediaEncryptionType != read.MediaEncryptionType)
            e.set_MediaEncryptionType(r.MediaEncryptionType);
        if (r.ServerTypeOne && r.RemoteReportingServer && !r.ReportingServerAddress.IsEmpty() &&
            r.ReportingServerAddress != reportingServerRead)
            e.set_LicenseAndReportingServer(r.ReportingServerAddress);

        e.Update(TRUE);
        // Taken after the update, so the list holds the values just written. The switches are not
        // among them yet, as they are stored by a separate call, and are patched in below.
        asSaved = e.Values();

        // The switches and the named items are checked against what the sheet read like the
        // row's fields, and land with them or not at all.
        if (callsRead != (r.CallsDisabled != FALSE) || loginsRead != (r.LoginsDisabled != FALSE)) {
            EnsureAdminFacade();
            int code = E_INVALIDARG;
            // Only the switch the sheet changed is written: another console's change of the other stays.
            const auto changed = [](bool read, BOOL disabled) { return read != (disabled != FALSE) ? std::optional(disabled == FALSE) : std::nullopt; };
            // An empty optional means leave alone; otherwise it holds the new enabled state. If
            // calls were enabled and the sheet disabled them while logins stayed, calls is false
            // and logins is empty.
            const std::optional<bool> calls = changed(callsRead, r.CallsDisabled), logins = changed(loginsRead, r.LoginsDisabled);
            m_adminFacade.EnableCallsLogins(calls, logins, code, r.AsRead);
            // Without this the next save of the record would compare the switches with their state
            // before this one. A list too short to hold them is left as it is.
            if (asSaved.size() > CMGlobalConfigEntry::LoginsEnabled) {
                if (calls)
                    asSaved[CMGlobalConfigEntry::CallsEnabled] = *calls;
                if (logins)
                    asSaved[CMGlobalConfigEntry::LoginsEnabled] = *logins;
            }
        }
        CString address;
        // The inverse of ParseDottedQuad: 0xC0A8010A becomes 192.168.1.10. Zero leaves the text
        // empty, so an address removed in the sheet is stored as an empty item and reads as 0
        // again.
        if (r.PublicServerAddress != 0)
            address.Format(L"%d.%d.%d.%d", (r.PublicServerAddress >> 24) & 0xFF, (r.PublicServerAddress >> 16) & 0xFF,
                           (r.PublicServerAddress >> 8) & 0xFF, r.PublicServerAddress & 0xFF);
        // The order is that of kServerItems and its enum, because the loop below uses one index
        // for all of them.
        const QVariant values[] = {r.WaitForHashOnConnect ? 1 : 0, r.MaximumNumbersOfConferenceRooms, address.q()};
        CMGlobalConfigItems items = m_libManager.GetGlobalConfigItems();
        // A record that was never read has no values to compare with, so all items are then
        // written unconditionally.
        const bool itemsRead = r.ItemsAsRead.size() == std::size(kServerItems);
        // Starts from what was read, and only changed items are replaced. Without a read the list
        // keeps its unfit length, so the next save of the same record writes all items again.
        itemsSaved = r.ItemsAsRead;
        for (int i = 0; i < static_cast<int>(std::size(kServerItems)); ++i) {
            const ServerItem& item = kServerItems[i];
            if (!itemsRead) {
                items.WriteGlobalConfigItem(L"Server", item.subsection, item.name, values[i].toString().toStdWString().c_str());
                continue;
            }
            // A value that reads as what was read is no change (an absent item reads as its default).
            const QVariant& read = r.ItemsAsRead[i];
            // Compared by meaning, not by text. A stored "3" with the switch on is the same as on
            // and is not rewritten to "1"; an absent room item equals INT_MAX; an unreadable
            // address equals 0.
            const bool same = i == ItemWaitForHash       ? (ItemNumber(read, 1) > 0) == (r.WaitForHashOnConnect != FALSE)
                              : i == ItemConferenceRooms ? ItemNumber(read, INT_MAX) == r.MaximumNumbersOfConferenceRooms
                                                         : ParseDottedQuad(CString(read.toString())) == r.PublicServerAddress;
            if (!same) {
                // The value read goes along with the new one, so the writer can compare it with
                // what is stored now.
                items.WriteItemAsRead(L"Server", item.subsection, item.name, values[i], read);
                // Kept as text, the form in which ItemNumber and ParseDottedQuad take it at the
                // next save.
                itemsSaved[i] = values[i].toString();
            }
        }
        items.FreeForReuse();
        // The reporting settings too, where the server makes its own reports.
        if (r.ServerTypeOne && !r.RemoteReportingServer) {
            EnsureReportingFacade();
            // Runs only for a server with its own reports, the case in which the read filled
            // ReportingAsRead. Otherwise reportingSaved stays empty and the record's list is
            // emptied below.
            reportingSaved = m_reportingFacade.WriteSettingsAsRead(r.ReportEMailAddress.q(), r.ReportDay, r.ReportingAsRead);
        }
        // Must follow the last write. An exception before this point leaves the scope incomplete,
        // and nothing of the row, the switches, the items or the reporting settings remains.
        scope.Complete();
        configEnum.FreeForReuse();
        // Set after the commit, so an error in any earlier step, the commit included, leaves 1 and
        // the record is not renewed.
        result = 0;
    });
    // The next save goes on from what this one read and wrote, not from what others wrote since.
    if (result == 0) {
        // The old values are remembered before they are overwritten. If this save runs inside
        // RunAsOneWrite and a later part fails, the record gets back its read values and the typed
        // secrets, and the administrator's next try writes them again.
        KeepForRollback(settings->AsRead, settings->ItemsAsRead, settings->ReportingAsRead, settings->SMTPPasswordDecrypted,
                        settings->CDRDBConn);
        settings->AsRead = asSaved;
        settings->ItemsAsRead = itemsSaved;
        settings->ReportingAsRead = reportingSaved;
        // A typed secret is handed over once: the next save of this record writes none.
        settings->SMTPPasswordDecrypted.Empty();
        settings->CDRDBConn.Empty();
    }
    return result;
}

// The settings are required; the firmware, controller and rates parts are optional and skipped
// when null. Returns 0 when all parts were stored and 1 otherwise.
int CAccessCDS::SaveServerSheet(ServerSheetWrite* write)
{
    if (!write || !write->settings)
        return 1;
    // A part that failed has named why and stops the Apply; the rollback gives each record back
    // what it held as read (KeepForRollback in the parts' writers).
    const bool saved = RunAsOneWrite([&] {
        // The settings' own transaction nests in the outer one, so its completion here is not
        // final: a part failing further down still undoes it.
        if (SaveServerConfiguration(write->settings) != 0)
            return false;
        // The first site that can't be deleted stops the loop. No later part is then tried, and
        // the sites deleted before it come back with the rollback.
        for (const ConnectedSiteRecord& site : write->sitesToDelete)
            if (!DeleteConnectedSite(site))
                return false;
        // The parts run from left to right and the first failure keeps the rest from starting. A
        // missing part counts as saved.
        return (!write->firmware || SetFirmwareUpdateSettings(write->firmware) == 0) &&
               (!write->controller || SetPhoneControllerConfiguration(write->controller) == 0) &&
               (!write->rates || SetEnabledLCRRates(write->rates) == 0);
    }, nullptr);
    // Also 1 when all parts succeeded but the commit was refused. No text is asked for here, as
    // null is passed for the error.
    return saved ? 0 : 1;
}
