#include "store/pagefields.h"

#include "clientcfg/pages/clientpageids.h"
#include "console/util/siphelpers.h"
#include "console/util/stringhelpers.h"
#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "store/grouprecords.h"
#include "platform/storeclient/cmforwardingwords.h"
// The users' column id repeats the directory's; this file uses neither.
#define IDS_COLUMN_NAME IDS_USER_COLUMN_NAME
#include "users/userids.h"
#include "users/usertypes.h"
#undef IDS_COLUMN_NAME
// The server's, the trunks' and the fax pages' ids each in their own namespace: areas give some
// names (a column's title, a sound button) numbers of their own.
#include "console/consoleids.h"
#include "platform/win/wintypes.h"
namespace serverids {
#include "server/serverids.h"
}
namespace trunkids {
#include "trunks/trunkids.h"
}
namespace faxids {
#include "fax/faxids.h"
}

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QMutex>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The stored fields the pages show: the form and control that show each, and how its value reads.
struct PageField {
    const char* table;
    const char* column;
    UINT form;
    int control;
    CPageFields::Shown shown;
    // A choice's words where the page fills its control itself; none: the form's items.
    const UINT* words = nullptr;
    size_t wordCount = 0;
    // Of a field a list shows in a column (no form): the column's title.
    UINT columnTitle = 0;
    // Of a field a window of no form shows: its label as that window names it.
    QString (*windowLabel)(const char* column) = nullptr;
    // Of a choice whose item i stands for the value i x step (a speed in steps of 2400 bit/s).
    int step = 1;
};
constexpr UINT kDirectionWords[] = {serverids::IDS_REC_BOTH_DIRECTIONS, serverids::IDS_REC_INCOMING, serverids::IDS_REC_OUTGOING};
constexpr UINT kDtmfWords[] = {trunkids::IDS_DTMF_0, trunkids::IDS_DTMF_1, trunkids::IDS_DTMF_2, trunkids::IDS_DTMF_3, trunkids::IDS_DTMF_4};
constexpr UINT kLinkTypeWords[] = {trunkids::IDS_LINK_TYPE_0, trunkids::IDS_LINK_TYPE_1};
constexpr UINT kSiteConnectionWords[] = {trunkids::IDS_SITE_CONNECTION_0, trunkids::IDS_SITE_CONNECTION_0 + 1, trunkids::IDS_SITE_CONNECTION_0 + 2};
using S = CPageFields::Shown;
constexpr PageField kPageFields[] = {
    {"groups", "Name", IDD_GROUP_COMMON, IDC_GROUP_NAME, S::AsStored},
    {"groups", "Comment", IDD_GROUP_COMMON, IDC_GROUP_COMMENT, S::AsStored},
    {"groups", "IsEveryoneGroup", IDD_GROUP_COMMON, IDC_GROUP_EVERYONE, S::Check},
    {"groups", "CallingType", IDD_GROUP_COMMON, IDC_GROUP_CALLING_TYPE, S::CallingType},
    {"groups", "CallingTimeout", IDD_GROUP_COMMON, IDC_GROUP_TIMEOUT, S::SecondsOfMs},
    {"groups", "AllowMemCalls", IDD_GROUP_COMMON, IDC_GROUP_MEMBER_CALLS, S::Check},
    {"users", "SecondCallEnabled", IDD_CLIENT_GENERAL_ADMIN, IDC_CLIENT_NO_SECOND_CALL, S::InverseCheck},
    {"users", "SuppressOwnNumber", IDD_CLIENT_GENERAL_ADMIN, IDC_CLIENT_SUPPRESS_OWN_NUMBER, S::Check},
    {"users", "FeatureProfileID", IDD_USER_RIGHTS, IDC_RIGHTS_FEATURE_PROFILE, S::AsStored},
    {"users", "AutoLoginPhone", IDD_USER_PHONE, IDC_PHONE_ADDRESS, S::AsStored},
    {"users", "AutoLogin", IDD_USER_PHONE, IDC_PHONE_AUTO_LOGIN, S::Check},
    {"users", "ExchangeMailbox", IDD_USER_MAILBOX, IDC_MAILBOX_ACCOUNT, S::AsStored},
    {"users", "WindowsLoginAllowed", IDD_USER_AUTHENTICATION, IDC_AUTH_WINDOWS, S::Check},
    {"users", "QuadrelLoginAllowed", IDD_USER_AUTHENTICATION, IDC_AUTH_OWN, S::Check},
    {"users", "SIPLoginAllowed", IDD_USER_SIP, IDC_SIP_ALLOWED, S::Check},
    {"users", "SIPAuthMode", IDD_USER_SIP, IDC_SIP_MODE, S::AsStored},
    {"users", "FaxType", IDD_USER_ADMIN, IDC_ADMIN_FAX_TYPE, S::Choice, kUserTypeTexts, std::size(kUserTypeTexts)},
    // A codec id of the server's list, named as that list names it (see the change log's reading).
    {"users", "RecordingCodec", IDD_USER_MAILBOX, IDC_MAILBOX_CODEC, S::AsStored},
    {"users", "Locked", IDD_USER_ADMIN, IDC_ADMIN_ACTIVE, S::InverseCheck},
    {"global_config", "MailServer", serverids::IDD_SERVER_MAIL_SERVER, serverids::IDC_MAIL_SERVER, S::AsStored},
    {"global_config", "VoiceMailSenderAddress", serverids::IDD_SERVER_MAIL_SERVER, serverids::IDC_MAIL_SENDER, S::AsStored},
    {"global_config", "VoicemailRetrievalDefaultSSL", serverids::IDD_SERVER_MAIL_SERVER, serverids::IDC_MAIL_SSL, S::Check},
    {"global_config", "UseSMTPAuthentication", serverids::IDD_SERVER_MAIL_SERVER, serverids::IDC_MAIL_AUTHENTICATION, S::Check},
    {"global_config", "SMTPUser", serverids::IDD_SERVER_MAIL_SERVER, serverids::IDC_MAIL_USER, S::AsStored},
    {"global_config", "SMTPPassword", serverids::IDD_SERVER_MAIL_SERVER, serverids::IDC_MAIL_PASSWORD, S::AsStored},
    {"global_config", "CDRDBConn", serverids::IDD_SERVER_CDR, serverids::IDC_CDR_CONNECTION, S::AsStored},
    {"global_config", "LogCDRMode", serverids::IDD_SERVER_CDR, serverids::IDC_CDR_MODE_NONE, S::Choice},
    {"global_config", "SIPAuthMode", serverids::IDD_SERVER_COMMON, serverids::IDC_COMMON_SIP_AUTH, S::AsStored},
    {"global_config", "StunServer", serverids::IDD_SERVER_COMMON, serverids::IDC_COMMON_STUN_SERVER, S::AsStored},
    {"global_config", "StunServerPort", serverids::IDD_SERVER_COMMON, serverids::IDC_COMMON_STUN_PORT, S::AsStored},
    {"global_config", "NumberRangeStart", serverids::IDD_SERVER_INTERNAL_NUMBERS, serverids::IDC_NUMBERS_START, S::AsStored},
    {"global_config", "NumberRangeEnd", serverids::IDD_SERVER_INTERNAL_NUMBERS, serverids::IDC_NUMBERS_END, S::AsStored},
    {"global_config", "HoldmusicVolume", serverids::IDD_SERVER_HOLD_MUSIC, serverids::IDC_HOLD_MUSIC_VOLUME, S::AsStored},
    {"global_config", "LCREnabled", serverids::IDD_SERVER_LCR, serverids::IDC_LCR_ENABLED, S::Check},
    {"global_config", "ChargingUnitCurrency", serverids::IDD_SERVER_CHARGES, serverids::IDC_CHARGES_CURRENCY, S::AsStored},
    {"global_config", "RecFolder", serverids::IDD_SERVER_CALL_RECORDING, serverids::IDC_REC_FOLDER, S::AsStored},
    {"global_config", "RecDirections", serverids::IDD_SERVER_CALL_RECORDING, serverids::IDC_REC_DIRECTIONS, S::Choice, kDirectionWords, std::size(kDirectionWords)},
    {"global_config", "RecEnabled", serverids::IDD_SERVER_CALL_RECORDING, serverids::IDC_REC_DTMF, S::Check},
    {"global_config", "RecDTMFOn", serverids::IDD_SERVER_CALL_RECORDING, serverids::IDC_REC_DTMF_ON, S::AsStored},
    {"global_config", "RecDTMFOff", serverids::IDD_SERVER_CALL_RECORDING, serverids::IDC_REC_DTMF_OFF, S::AsStored},
    {"global_config", "RecAutoNumbers", serverids::IDD_SERVER_CALL_RECORDING, serverids::IDC_REC_NUMBERS, S::AsStored},
    {"global_config", "FTPServerName", serverids::IDD_SERVER_FIRMWARE, serverids::IDC_FIRMWARE_SERVER, S::AsStored},
    {"global_config", "FTPFirmwarePath", serverids::IDD_SERVER_FIRMWARE, serverids::IDC_FIRMWARE_FOLDER, S::AsStored},
    {"phone_controllers", "Period", serverids::IDD_SERVER_PHONE_CONTROLLER, serverids::IDC_PHONECTRL_PERIOD, S::HoursOfSeconds},
    {"fax_channels", "SendMode", faxids::IDD_FAX_CHANNEL_GENERAL, faxids::IDC_FAX_CHANNEL_SEND, S::Check},
    {"fax_channels", "ReceiveMode", faxids::IDD_FAX_CHANNEL_GENERAL, faxids::IDC_FAX_CHANNEL_RECEIVE, S::Check},
    {"fax_channels", "ReservedNumbers", faxids::IDD_FAX_CHANNEL_NUMBERS, faxids::IDC_FAX_CHANNEL_RESERVED, S::AsStored},
    {"fax_channels", "DefaultNumbers", faxids::IDD_FAX_CHANNEL_NUMBERS, faxids::IDC_FAX_CHANNEL_DEFAULT, S::AsStored},
    {"fax_server_config", "QueueScanInterval", faxids::IDD_FAX_GENERAL, faxids::IDC_FAX_QUEUE_INTERVAL, S::AsStored},
    // Lists whose items stand for steps of the value: a speed by 2400 bit/s, a level by -1 dB.
    {"fax_server_config", "Bps", faxids::IDD_FAX_PARAMETERS, faxids::IDC_FAX_BPS, S::Choice, nullptr, 0, 0, nullptr, 2400},
    {"fax_server_config", "DBLevel", faxids::IDD_FAX_PARAMETERS, faxids::IDC_FAX_DBLEVEL, S::Choice, nullptr, 0, 0, nullptr, -1},
    {"fax_server_config", "JournalIncomingEnabled", faxids::IDD_FAX_JOURNAL, faxids::IDC_FAX_JOURNAL_IN, S::Check},
    {"fax_server_config", "JournalOutgoingEnabled", faxids::IDD_FAX_JOURNAL, faxids::IDC_FAX_JOURNAL_OUT, S::Check},
    {"fax_server_config", "JournalScheduleType", faxids::IDD_FAX_JOURNAL, faxids::IDC_FAX_SCHEDULE_DAILY, S::Choice},
    {"fax_server_config", "FaxHeader", faxids::IDD_FAX_HEADLINE, faxids::IDC_FAX_HEADER_TEMPLATE, S::AsStored},
    {"fax_server_config", "TxConfAllowKeepInSentFaxesFolder", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_ALLOW_KEEP_SENT, S::Check},
    {"fax_server_config", "TxConfAllowKeepInErrorFaxesFolder", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_ALLOW_KEEP_FAILED, S::Check},
    {"fax_server_config", "TxConfAllowAttachEntireFax", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_ALLOW_ATTACH, S::Check},
    {"fax_server_config", "TxConfAllToEmailEnabled", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_CONFIRM_EMAIL, S::Check},
    {"fax_server_config", "TxConfAllToEmailAddress", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_CONFIRM_ADDRESS, S::AsStored},
    {"fax_server_config", "TxConfAllToEmailMode", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_CONFIRM_EMAIL_MODE, S::Choice},
    {"fax_server_config", "TxConfAllToEmailAttachmentFormat", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_CONFIRM_FORMAT, S::AsStored},
    {"fax_server_config", "TxConfAllToPrinterEnabled", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_CONFIRM_PRINTER, S::Check},
    {"fax_server_config", "TxConfAllToPrinterMode", faxids::IDD_FAX_REPORTING, faxids::IDC_FAX_CONFIRM_PRINTER_MODE, S::Choice},
    {"fax_server_config", "ActivityLogType", faxids::IDD_FAX_LOG, faxids::IDC_FAX_LOG_NONE, S::Choice},
    {"fax_server_config", "ActivityLogPath", faxids::IDD_FAX_LOG, faxids::IDC_FAX_LOG_FOLDER, S::AsStored},
    {"fax_server_config", "ActivityLogFileName", faxids::IDD_FAX_LOG, faxids::IDC_FAX_LOG_FILE_NAME, S::AsStored},
    {"ports", "NonMatchingNumberBehavior", trunkids::IDD_TRUNK_NUMBERS, trunkids::IDC_TRUNK_BEHAVIOUR_0, S::Choice},
    {"ports", "NonMatchingNumberCallingNumber", trunkids::IDD_TRUNK_NUMBERS, trunkids::IDC_TRUNK_CALLING_NUMBER, S::AsStored},
    {"ports", "MaxCalls", trunkids::IDD_TRUNK_CODECS, trunkids::IDC_TRUNK_MAX_CALLS, S::AsStored},
    {"ports", "MaxIncommingCalls", trunkids::IDD_TRUNK_CODECS, trunkids::IDC_TRUNK_MAX_INCOMING, S::AsStored},
    {"ports", "MaxOutgoingCalls", trunkids::IDD_TRUNK_CODECS, trunkids::IDC_TRUNK_MAX_OUTGOING, S::AsStored},
    {"ports", "CAPIController", trunkids::IDD_TRUNK_CONTROLLER, trunkids::IDC_TRUNK_CONTROLLER, S::AsStored},
    // A link trunk's type and its presence dialog; the synchronisation's codes start at 1 (the log reads them).
    {"ports", "LinkType", trunkids::IDD_TRUNK_LINK, trunkids::IDC_LINK_TYPE, S::Choice, kLinkTypeWords, std::size(kLinkTypeWords)},
    {"ports", "SiteConnectionType", trunkids::IDD_PRESENCE, trunkids::IDC_PRESENCE_CONNECTION, S::Choice, kSiteConnectionWords,
     std::size(kSiteConnectionWords)},
    {"ports", "SyncDataType", trunkids::IDD_PRESENCE, trunkids::IDC_PRESENCE_SYNC, S::AsStored},
    {"port_bundles", "EnableCallRecording", trunkids::IDD_TG_GENERAL, trunkids::IDC_TG_RECORDING, S::Check},
    {"port_bundles", "MasterPBXPublicAccessPrefix", trunkids::IDD_TG_PROVIDER, trunkids::IDC_TG_MASTER_PREFIX, S::AsStored},
    {"port_bundles", "SIPSTUNEnable", trunkids::IDD_TG_SIP, trunkids::IDC_TG_STUN, S::Check},
    {"port_bundles", "SIPSTUNServerName", trunkids::IDD_TG_SIP, trunkids::IDC_TG_STUN_SERVER, S::AsStored},
    {"port_bundles", "SIPSTUNServerPort", trunkids::IDD_TG_SIP, trunkids::IDC_TG_STUN_PORT, S::AsStored},
    {"port_bundles", "SIPProxyName", trunkids::IDD_TG_SIP, trunkids::IDC_TG_PROXY, S::AsStored},
    {"port_bundles", "SIPProxyPort", trunkids::IDD_TG_SIP, trunkids::IDC_TG_PROXY_PORT, S::AsStored},
    {"port_bundles", "SIPRealm", trunkids::IDD_TG_SIP, trunkids::IDC_TG_REALM, S::AsStored},
    {"port_bundles", "DTMFMode", trunkids::IDD_TG_SIP, trunkids::IDC_TG_DTMF, S::Choice, kDtmfWords, std::size(kDtmfWords)},
    {"port_bundles", "SIPRegistrarEnable", trunkids::IDD_TG_SIP, trunkids::IDC_TG_REGISTRAR, S::Check},
    {"port_bundles", "SIPRegistrarName", trunkids::IDD_TG_SIP, trunkids::IDC_TG_REGISTRAR_NAME, S::AsStored},
    {"port_bundles", "SIPRegistrarPort", trunkids::IDD_TG_SIP, trunkids::IDC_TG_REGISTRAR_PORT, S::AsStored},
    {"port_bundles", "SIPRegistrarInterval", trunkids::IDD_TG_SIP, trunkids::IDC_TG_INTERVAL, S::AsStored},
    {"routed_numbers", "PortBundleID", trunkids::IDD_ROUTING_GENERAL, trunkids::IDC_ROUTING_TRUNK_GROUP, S::AsStored},
    {"routed_numbers", "NumberFilter", trunkids::IDD_ROUTING_TYPE, trunkids::IDC_ROUTING_ROUTE_FILTER, S::NumberFilter},
    // Each condition by its box; its value the user, group or location it names.
    {"routed_numbers", "UserRestriction", trunkids::IDD_ROUTING_SOURCE, trunkids::IDC_ROUTING_USER_CHECK, S::AsStored},
    {"routed_numbers", "GroupRestriction", trunkids::IDD_ROUTING_SOURCE, trunkids::IDC_ROUTING_GROUP_CHECK, S::AsStored},
    {"routed_numbers", "LocationRestriction", trunkids::IDD_ROUTING_SOURCE, trunkids::IDC_ROUTING_LOCATION_CHECK, S::AsStored},
    // The server's switches say the opposite of the stored flags.
    {"global_config", "CallsEnabled", serverids::IDD_SERVER_GENERAL, serverids::IDC_GENERAL_CALLS_OFF, S::InverseCheck},
    {"global_config", "LoginsEnabled", serverids::IDD_SERVER_GENERAL, serverids::IDC_GENERAL_LOGINS_OFF, S::InverseCheck},
    {"global_config", "LicenseAndReportingServer", serverids::IDD_SERVER_GENERAL, serverids::IDC_GENERAL_REPORTING_SERVER, S::AsStored},
    {"locations", "InternationalCallPrefix", IDD_LOCATION_NUMBERS, IDC_LOCATION_INTERNATIONAL, S::AsStored},
    // The limit's number; none (-1) is the limit's box unticked and the number blank.
    {"locations", "MaxInterlocationCalls", IDD_LOCATION_GENERAL, IDC_LOCATION_LIMIT, S::NumberOrNone},
    {"users", "SIPUserName", IDD_USER_SIP, IDC_SIP_AUTH_NAME, S::AsStored},
    {"ports", "SIPUserName", trunkids::IDD_TRUNK_SIP_REGISTRATION, trunkids::IDC_SIPREG_USER_NAME, S::AsStored},
    {"ports", "Enabled", trunkids::IDD_TRUNK_GENERAL, trunkids::IDC_TRUNK_ENABLED, S::Check},
    {"global_config", "FTPUserName", serverids::IDD_SERVER_FIRMWARE, serverids::IDC_FIRMWARE_USER, S::AsStored},
    {"global_config", "FTPPassword", serverids::IDD_SERVER_FIRMWARE, serverids::IDC_FIRMWARE_PASSWORD, S::AsStored},
    // The entry's box says the opposite of the stored flag.
    {"phonebook_entries", "Hide", IDD_PHONEBOOK_GENERAL, IDC_PHONEBOOK_ENTRY_VISIBLE, S::InverseCheck},
    {"access_profile_items", "Deny", IDD_RIGHTS_RULE, IDC_RULE_DENY, S::Check},
    {"locations", "LongDistCallPrefix", IDD_LOCATION_NUMBERS, IDC_LOCATION_LONG_DISTANCE, S::AsStored},
    // Each of a location's public access prefixes is a row of its own, the page's list one line.
    {"public_access_prefixes", "Prefix", IDD_LOCATION_NUMBERS, IDC_LOCATION_PREFIXES, S::AsStored},
    // A feature profile's name as its page shows it is the name the users see.
    {"feature_profiles", "DisplayName", IDD_FEATURE_PROFILE_GENERAL, IDC_PROFILE_NAME, S::AsStored},
    // Shown in lists' columns, by no form.
    {"signal_relations", "Type", 0, 0, S::RelationType},
    {"port_bundles", "PortBundleType", 0, 0, S::TrunkGroupType, nullptr, 0, trunkids::IDS_COLUMN_TRUNK_KIND},
    {"reporting_clients", "DeactivationDate", 0, 0, S::Date, nullptr, 0, serverids::IDS_CLIENTS_COLUMN_DEACTIVATION},
    // A firmware file offered to the phones, as the firmware list's column names it.
    {"firmware", "Enabled", 0, 0, S::Check, nullptr, 0, serverids::IDS_FIRMWARE_COLUMN_FIRST + 3},
};

// The same of pages that keep a field outside a binding table (the user's secrets, the client
// settings' caller list) and of the rule editor's Forwardings window, which has no form: the
// window names its fields itself, in the store library's words it is built from.
constexpr PageField Window(const char* column, CPageFields::Shown shown)
{
    return {"users", column, 0, 0, shown, nullptr, 0, 0, &ZConfigStore::ZUsers::CMForwardingWords::Label};
}
constexpr PageField kPagesOwnFields[] = {
    {"users", "LanPhonePin", IDD_USER_PHONE, IDC_PHONE_PIN, S::AsStored},
    {"users", "SIPPassword", IDD_USER_SIP, IDC_SIP_PASSWORD, S::AsStored},
    {"users", "QuadrelPassword", IDD_USER_AUTHENTICATION, IDC_AUTH_PASSWORD, S::AsStored},
    {"users", "H323LoginAllowed", IDD_USER_H323, IDC_H323_ALLOWED, S::Check},
    {"users", "H323Alias", IDD_USER_H323, IDC_H323_ALIAS, S::AsStored},
    // The page's "G.729 only" box is off while G.711 is allowed.
    {"users", "CodecG711", IDD_USER_PHONE, IDC_PHONE_G729_ONLY, S::InverseCheck},
    {"users", "MaxPhoneCallListLen", IDD_CALLER_LIST, IDC_CALLER_LIST_LENGTH, S::AsStored},
    {"users", "MaxRedialListLen", IDD_CALLER_LIST, IDC_REDIAL_LIST_LENGTH, S::AsStored},
    {"users", "RedialImmediately", IDD_CALLER_LIST, IDC_REDIAL_IMMEDIATELY, S::Check},
    {"ports", "SIPPassword", trunkids::IDD_TRUNK_SIP_ACCOUNT, trunkids::IDC_SIPACCOUNT_PASSWORD, S::AsStored},
    // The user's fax client pages: each field with a control of its own.
    {"fax_client_settings", "InternalNumber", IDD_FAX_CLIENT_SENDER, IDC_FAXCLIENT_SENDER_NUMBER, S::AsStored},
    {"fax_client_settings", "Cover", IDD_FAX_CLIENT_SEND_OPTIONS, IDC_FAXCLIENT_COVER, S::Check},
    {"fax_client_settings", "LetterHeadFirst", IDD_FAX_CLIENT_SEND_OPTIONS, IDC_FAXCLIENT_LETTERHEAD_FIRST, S::AsStored},
    {"fax_client_settings", "LetterHeadFollowing", IDD_FAX_CLIENT_SEND_OPTIONS, IDC_FAXCLIENT_LETTERHEAD_NEXT, S::AsStored},
    {"fax_client_settings", "KeepSent", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_KEEP_SENT, S::Check},
    {"fax_client_settings", "KeepFailed", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_KEEP_FAILED, S::Check},
    {"fax_client_settings", "SucceedConfirmationToEmailEnabled", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_OK_MAIL, S::Check},
    {"fax_client_settings", "SucceedConfirmationToPrinterEnabled", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_OK_PRINTER, S::Check},
    {"fax_client_settings", "FailedNotificationToEmailEnabled", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_FAIL_MAIL, S::Check},
    {"fax_client_settings", "FailedNotificationToPrinterEnabled", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_FAIL_PRINTER, S::Check},
    // A report's way and its attachment or printer stand on the line of the box that turns it on,
    // which names them.
    {"fax_client_settings", "SucceedConfirmationToEmailMode", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_OK_MAIL_MODE, S::AsStored},
    {"fax_client_settings", "SucceedConfirmationToEmailAttachmentFormat", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_OK_MAIL_FORMAT, S::AsStored},
    {"fax_client_settings", "SucceedConfirmationToPrinterMode", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_OK_PRINTER_MODE, S::AsStored},
    {"fax_client_settings", "SucceedConfirmationPrinterName", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_OK_PRINTER_NAME, S::AsStored},
    {"fax_client_settings", "FailedNotificationToEmailMode", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_FAIL_MAIL_MODE, S::AsStored},
    {"fax_client_settings", "FailedNotificationToEmailAttachmentFormat", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_FAIL_MAIL_FORMAT, S::AsStored},
    {"fax_client_settings", "FailedNotificationToPrinterMode", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_FAIL_PRINTER_MODE, S::AsStored},
    {"fax_client_settings", "FailedNotificationPrinterName", IDD_FAX_CLIENT_REPORTING, IDC_FAXCLIENT_FAIL_PRINTER_NAME, S::AsStored},
    {"fax_client_settings", "ConfirmationCancel", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_CONFIRM_CANCEL, S::Check},
    {"fax_client_settings", "ConfirmationDelete", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_CONFIRM_DELETE, S::Check},
    {"fax_client_settings", "ConfirmationReactivate", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_CONFIRM_REACTIVATE, S::Check},
    {"fax_client_settings", "ActionFailedMsg", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_FAILED_MESSAGE, S::Check},
    {"fax_client_settings", "ActionFailedSound", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_FAILED_SOUND, S::Check},
    {"fax_client_settings", "ArchiveEnabled", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_ARCHIVE, S::Check},
    {"fax_client_settings", "ArchiveInterval", IDD_FAX_CLIENT_MISC, IDC_FAXCLIENT_ARCHIVE_DAYS, S::AsStored},
    Window("DefaultFwd", S::Check),
    Window("DefaultFwdNum", S::ForwardTarget),
    Window("FwdOnBusy", S::Check),
    Window("FwdOnBusyNumber", S::ForwardTarget),
    Window("FwdOnNoAnswer", S::Check),
    Window("FwdOnNoAnswerNumber", S::ForwardTarget),
    Window("FwdOnNoAnswerTimeout", S::AsStored),
};

// Boxes a page shows ticked where the store holds none of the field: the fax server's
// permissions, which the fax server grants until told otherwise.
constexpr std::pair<const char*, const char*> kTickedWhenNone[] = {
    {"fax_server_config", "TxConfAllowKeepInSentFaxesFolder"},
    {"fax_server_config", "TxConfAllowKeepInErrorFaxesFolder"},
    {"fax_server_config", "TxConfAllowAttachEntireFax"},
};

// Boxes that switch on a number kept in the number's own column, none standing for the box
// unticked: the box's form and control.
struct SwitchBox {
    const char* table;
    const char* column;
    UINT form;
    int control;
};
constexpr SwitchBox kSwitchBoxes[] = {
    {"locations", "MaxInterlocationCalls", IDD_LOCATION_GENERAL, IDC_LOCATION_LIMIT_ON},
    {"feature_profiles", "MaxUsers", IDD_FEATURE_PROFILE_GENERAL, IDC_MAX_USERS_ENABLED},
};

// Server settings that name one record, which that record's page shows as a box: the box's
// form and control.
struct SettingBox {
    const char* path;
    UINT form;
    int control;
};
constexpr SettingBox kSettingBoxes[] = {
    {"Server/Defaults/LocationID", IDD_LOCATION_GENERAL, IDC_LOCATION_DEFAULT},
    {"Server/Defaults/CallAccessProfileID", IDD_RIGHTS_PROFILE_GENERAL, IDC_PROFILE_DEFAULT},
    {"Server/Defaults/FeatureProfileID", IDD_FEATURE_PROFILE_GENERAL, IDC_PROFILE_DEFAULT},
};

// Every field a page or window shows, of both tables.
template <typename Visit>
void EachPageField(Visit visit)
{
    for (const PageField& f : kPageFields)
        visit(f);
    for (const PageField& f : kPagesOwnFields)
        visit(f);
}

// A form element: a widget, a layout or a layout's item, with what tells a label.
struct Node {
    QString element;  // "widget", "layout", "item"
    QString cls, name;
    QString text, title, buddy, accessibleName;
    int controlId = 0;
    int row = -1, column = -1;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

// A form's elements, read once per form.
std::unique_ptr<Node> ReadForm(const QByteArray& data)
{
    auto root = std::make_unique<Node>();
    Node* at = root.get();
    QXmlStreamReader xml(data);
    QString property;  // the property being read, within a widget
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"widget" || name == u"layout" || name == u"item") {
                auto node = std::make_unique<Node>();
                node->element = name.toString();
                node->cls = xml.attributes().value(QLatin1String("class")).toString();
                node->name = xml.attributes().value(QLatin1String("name")).toString();
                bool ok = false;
                if (const int row = xml.attributes().value(QLatin1String("row")).toInt(&ok); ok)
                    node->row = row;
                if (const int column = xml.attributes().value(QLatin1String("column")).toInt(&ok); ok)
                    node->column = column;
                node->parent = at;
                at->children.push_back(std::move(node));
                at = at->children.back().get();
            } else if (name == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if ((name == u"string" || name == u"cstring" || name == u"number") && !property.isEmpty()) {
                const QString value = xml.readElementText();
                if (property == u"text")
                    at->text = value;
                else if (property == u"title" || property == u"windowTitle")
                    at->title = value;
                else if (property == u"buddy")
                    at->buddy = value;
                else if (property == u"accessibleName")
                    at->accessibleName = value;
                else if (property == u"controlId")
                    at->controlId = value.toInt();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if ((name == u"widget" || name == u"layout" || name == u"item") && at->parent)
                at = at->parent;
            else if (name == u"property")
                property.clear();
        }
    }
    return root;
}

template <typename Pred>
const Node* Find(const Node& node, Pred pred)
{
    if (pred(node))
        return &node;
    for (const auto& child : node.children)
        if (const Node* found = Find(*child, pred))
            return found;
    return nullptr;
}

// The first label widget within an item.
const Node* LabelIn(const Node& item)
{
    return Find(item, [](const Node& n) { return n.element == u"widget" && n.cls == u"QLabel" && !n.text.isEmpty(); });
}

// The first widget within an item whose own text names what stands beside it: a label, or a
// choice's text ("goes to this number:" before its number).
const Node* NamingIn(const Node& item)
{
    return Find(item, [](const Node& n) {
        return n.element == u"widget" && (n.cls == u"QLabel" || n.cls == u"QRadioButton" || n.cls == u"QCheckBox") && !n.text.isEmpty();
    });
}

// A label's text as a name: without its accelerator mark and closing colon.
QString Plain(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    out = out.simplified();
    while (out.endsWith(u':'))
        out.chop(1);
    return out.trimmed();
}

QString LabelOf(const Node& form, const Node& control)
{
    static const QStringList ownText = {QStringLiteral("QCheckBox"), QStringLiteral("QRadioButton"), QStringLiteral("QPushButton")};
    if (ownText.contains(control.cls) && !control.text.isEmpty())
        return Plain(control.text);
    QString label;
    if (const Node* buddy = Find(form, [&](const Node& n) { return n.cls == u"QLabel" && !n.buddy.isEmpty() && n.buddy == control.name; }))
        label = Plain(buddy->text);
    // The item of a grid or form layout that holds the control, and the label before it on its row.
    const Node* item = control.parent;
    while (item && !(item->element == u"item" && item->row >= 0))
        item = item->parent;
    if (label.isEmpty() && item && item->parent) {
        for (const auto& other : item->parent->children)
            if (other->row == item->row && other->column >= 0 && other->column < item->column)
                if (const Node* l = NamingIn(*other))
                    label = Plain(l->text);
    }
    // In a box layout, a label or a choice's own text just before it on its line.
    const Node* own = control.parent;
    if (label.isEmpty() && own && own->element == u"item" && own->row < 0 && own->parent) {
        const auto& siblings = own->parent->children;
        for (size_t i = 1; i < siblings.size(); ++i)
            if (siblings[i].get() == own && !siblings[i - 1]->children.empty()) {
                const Node& before = *siblings[i - 1]->children.front();
                static const QStringList naming = {QStringLiteral("QLabel"), QStringLiteral("QRadioButton"), QStringLiteral("QCheckBox")};
                if (before.element == u"widget" && naming.contains(before.cls) && !before.text.isEmpty())
                    label = Plain(before.text);
            }
    }
    if (label.isEmpty())
        for (const Node* n = control.parent; n; n = n->parent)
            if (n->cls == u"QGroupBox" && !n->title.isEmpty())
                return Plain(n->title);
    if (label.isEmpty() && !control.accessibleName.isEmpty())
        return Plain(control.accessibleName);
    // A unit the form shows right after the control, on its line.
    if (!label.isEmpty() && own && own->element == u"item" && own->row < 0 && own->parent) {
        const auto& siblings = own->parent->children;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == own)
                // A label ending in a colon names the next control, not this one's unit.
                if (const Node* unit = LabelIn(*siblings[i + 1]); unit && !unit->text.trimmed().endsWith(u':'))
                    label += QStringLiteral(" (%1)").arg(Plain(unit->text));
    }
    return label;
}

// The widget a form element sits in (its parent widget), or null.
const Node* WidgetOf(const Node& node)
{
    for (const Node* n = node.parent; n; n = n->parent)
        if (n->element == u"widget")
            return n;
    return nullptr;
}

template <typename Visit>
void Each(const Node& node, Visit visit)
{
    visit(node);
    for (const auto& child : node.children)
        Each(*child, visit);
}

// What names a group of radio buttons that starts with `first`: its group box's title, else the
// label on the line before it, else the form's own title.
QString GroupLabelOf(const Node& form, const Node& first)
{
    for (const Node* n = first.parent; n; n = n->parent)
        if (n->cls == u"QGroupBox" && !n->title.isEmpty())
            return Plain(n->title);
    const Node* item = first.parent;
    // A label before the group's first button on its row ("Priority:  (o) Normal  ( ) High").
    if (item && item->element == u"item" && item->row >= 0 && item->parent)
        for (const auto& other : item->parent->children)
            if (other->row == item->row && other->column >= 0 && other->column < item->column)
                if (const Node* label = LabelIn(*other))
                    return Plain(label->text);
    if (item && item->element == u"item" && item->parent) {
        const auto& siblings = item->parent->children;
        for (size_t i = 0; i < siblings.size(); ++i) {
            const Node& other = *siblings[i];
            const bool before = item->row >= 0 ? other.row == item->row - 1 && other.column == 0
                                               : i + 1 < siblings.size() && siblings[i + 1].get() == item;
            if (before && !other.children.empty() && other.children.front()->element == u"widget" &&
                other.children.front()->cls == u"QLabel" && !other.children.front()->text.isEmpty())
                return Plain(other.children.front()->text);
        }
    }
    const Node* top = form.children.empty() ? nullptr : form.children.front().get();
    return top ? Plain(top->title) : QString();
}

// Choice `index` of a control as its page shows it: a combo box's item, or the radio button of the
// group that starts with the control (the buttons of its parent from its id on, by their ids).
QString ChoiceOf(const Node& form, const Node& control, int index)
{
    if (control.cls == u"QComboBox") {
        int at = 0;
        for (const auto& child : control.children)
            if (child->element == u"item" && at++ == index)
                return Plain(child->text);
        return QString();
    }
    if (control.cls != u"QRadioButton")
        return QString();
    std::vector<const Node*> group;
    const Node* parent = WidgetOf(control);
    Each(form, [&](const Node& n) {
        if (n.element == u"widget" && n.cls == u"QRadioButton" && n.controlId >= control.controlId && WidgetOf(n) == parent)
            group.push_back(&n);
    });
    std::sort(group.begin(), group.end(), [](const Node* a, const Node* b) { return a->controlId < b->controlId; });
    return index < static_cast<int>(group.size()) ? Plain(group[static_cast<size_t>(index)]->text) : QString();
}

} // namespace

namespace {

constexpr int kLabel = -1, kGroupLabel = -2, kTitle = -3;

// A form's text of one control (its label, or its choice `index` when one is asked for), each read
// once while the resource library stays loaded: forms do not change meanwhile.
QString FormText(UINT form, int control, int index)
{
    static QMutex lock;
    static QHash<quint64, std::shared_ptr<Node>> forms;
    static QHash<QPair<quint64, int>, QString> texts;
    static const CResourceLibrary* readFrom = nullptr;
    const CResourceLibrary* library = CResourceLibrary::Current();
    if (!library)
        return QString();
    QMutexLocker locked(&lock);
    if (library != readFrom) {
        forms.clear();
        texts.clear();
        readFrom = library;
    }
    const quint64 key = (quint64(form) << 32) | quint32(control);
    if (const auto found = texts.constFind({key, index}); found != texts.cend())
        return *found;
    std::shared_ptr<Node>& root = forms[form];
    if (!root)
        root = ReadForm(library->FormData(form));
    QString text;
    if (index == kTitle) {
        const Node* top = root->children.empty() ? nullptr : root->children.front().get();
        text = top ? Plain(top->title) : QString();
    } else if (const Node* c = Find(*root, [control](const Node& n) { return n.element == u"widget" && n.controlId == control; }))
        text = index == kLabel ? LabelOf(*root, *c) : index == kGroupLabel ? GroupLabelOf(*root, *c) : ChoiceOf(*root, *c, index);
    // A label starts a line of the change log ("Goes to this number: 0").
    if (index < 0 && !text.isEmpty())
        text[0] = text[0].toUpper();
    texts.insert({key, index}, text);
    return text;
}

} // namespace

QString CPageFields::FormLabel(UINT form, int control)
{
    return FormText(form, control, kLabel);
}

QString CPageFields::FormGroupLabel(UINT form, int control)
{
    return FormText(form, control, kGroupLabel);
}

QString CPageFields::FormChoice(UINT form, int control, int index)
{
    return index < 0 ? QString() : FormText(form, control, index);
}

QString CPageFields::FormTitle(UINT form)
{
    return FormText(form, 0, kTitle);
}

QString CPageFields::SwitchLabel(const char* table, const char* column)
{
    for (const SwitchBox& b : kSwitchBoxes)
        if (std::strcmp(b.table, table) == 0 && std::strcmp(b.column, column) == 0)
            return FormLabel(b.form, b.control);
    return QString();
}

QString CPageFields::SettingBoxLabel(const char* path)
{
    for (const SettingBox& b : kSettingBoxes)
        if (std::strcmp(b.path, path) == 0)
            return FormLabel(b.form, b.control);
    return QString();
}

std::vector<std::pair<const char*, const char*>> CPageFields::ShownFields()
{
    std::vector<std::pair<const char*, const char*>> out;
    EachPageField([&](const PageField& f) { out.emplace_back(f.table, f.column); });
    return out;
}

namespace {

// The label of a field as its page shows it, alone.
QString PageLabel(const PageField& f)
{
    if (f.windowLabel)
        return f.windowLabel(f.column);
    if (!f.form)
        return f.columnTitle ? LoadText(f.columnTitle).q() : QString();
    // A radio button's own text is its choice: the group's label names the field.
    const bool radio = f.shown == CPageFields::Shown::Choice &&
                       CPageFields::FormChoice(f.form, f.control, 0).compare(CPageFields::FormLabel(f.form, f.control), Qt::CaseInsensitive) == 0;
    QString label = radio ? CPageFields::FormGroupLabel(f.form, f.control) : CPageFields::FormLabel(f.form, f.control);
    // A period in hours and minutes names its units with its value.
    if (f.shown == CPageFields::Shown::HoursOfSeconds && label.endsWith(u')') && label.contains(QLatin1String(" (")))
        label.truncate(label.lastIndexOf(QLatin1String(" (")));
    return label;
}

} // namespace

CPageFields::Field CPageFields::Of(const char* table, const char* column)
{
    const PageField* found = nullptr;
    EachPageField([&](const PageField& f) {
        if (!found && std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0)
            found = &f;
    });
    if (!found)
        return {};
    const PageField& f = *found;
    QString label = PageLabel(f);
    // Two pages may give fields of one record the same label ("Password" on the SIP page and on
    // the log-on page): the log tells them apart by the page's name.
    bool shared = false;
    EachPageField([&](const PageField& other) {
        shared = shared || (&other != &f && other.form && f.form && other.form != f.form && std::strcmp(other.table, table) == 0 &&
                            PageLabel(other).compare(label, Qt::CaseInsensitive) == 0);
    });
    if (shared && !FormTitle(f.form).isEmpty())
        label += QStringLiteral(" (%1)").arg(FormTitle(f.form));
    const bool ticked = std::any_of(std::begin(kTickedWhenNone), std::end(kTickedWhenNone), [&](const auto& t) {
        return std::strcmp(t.first, table) == 0 && std::strcmp(t.second, column) == 0;
    });
    return {label, f.shown, f.form, f.control, f.shown == Shown::Choice ? Choices(table, column) : QStringList(), ticked, f.step};
}

QStringList CPageFields::Choices(const char* table, const char* column)
{
    QStringList words;
    EachPageField([&](const PageField& f) {
        if (std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0) {
            for (size_t i = 0; i < f.wordCount; ++i)
                words << LoadText(f.words[i]).q();
            for (int i = 0; !f.words && f.form; ++i) {
                const QString word = FormChoice(f.form, f.control, i);
                if (word.isEmpty())
                    break;
                words << word;
            }
        }
    });
    return words;
}

QString CPageFields::Value(const Field& field, QStringView stored)
{
    const Shown shown = field.shown;
    bool number = false;
    const int value = stored.toInt(&number);
    // A field the store holds none of (NULL) shows as the page fills its control: a box unticked,
    // but for the few a page ticks then; a choice's first.
    const bool none = stored.trimmed().isEmpty();
    const auto flag = [&](bool inverse) -> QString {
        if (none)
            return field.noneTicked ? QStringLiteral("yes") : QStringLiteral("no");
        if (!number && stored != u"yes" && stored != u"no")
            return QString();
        const bool on = number ? value != 0 : stored == u"yes";
        return on != inverse ? QStringLiteral("yes") : QStringLiteral("no");
    };
    switch (shown) {
    case Shown::AsStored:
        return QString();
    case Shown::NumberFilter: {
        // As the page shows a stored filter: a prefix with its "*".
        CString shown;
        return none ? QStringLiteral("") : NumberFilterFromStore(&shown, CString(stored.toString()))->q();
    }
    case Shown::NumberOrNone:
        return none || (number && value < 0) ? QStringLiteral("") : number ? QString::number(value) : QString();
    case Shown::Check:
        return flag(false);
    case Shown::InverseCheck:
        return flag(true);
    case Shown::SecondsOfMs:
        // None (-1) is a blank field on the page: an empty value, not a null one.
        return !number ? QString() : value < 0 ? QStringLiteral("") : CGroupCallingType::TextOfTimeout(value).q();
    case Shown::CallingType:
        if (const UINT text = number ? CGroupCallingType::TextOfType(value) : 0)
            return LoadText(text).q();
        return QString();
    case Shown::HoursOfSeconds: {
        if (!number || value < 0)
            return QString();
        const int hours = value / 3600, minutes = value % 3600 / 60;
        // As the page's line shows them, its minutes also where they are none.
        return QStringLiteral("%1 %2 %3 %4")
            .arg(hours)
            .arg(PeriodUnitText(PeriodUnit::Hour, hours).q())
            .arg(minutes)
            .arg(PeriodUnitText(PeriodUnit::Minute, minutes).q());
    }
    case Shown::Choice:
        if (number && field.step != 1)
            return value % field.step == 0 ? field.choices.value(value / field.step) : QString();
        return number ? field.choices.value(value) : none ? field.choices.value(0) : QString();
    case Shown::ForwardTarget:
        // No target is an empty field in the window.
        return stored.trimmed().isEmpty() ? QStringLiteral("") : ZConfigStore::ZUsers::CMForwardingWords::TargetText(stored.toString());
    case Shown::TrunkGroupType:
        return number ? GetTrunkGroupTypeName(value).q() : QString();
    case Shown::Date: {
        // As the registered systems list shows its dates.
        const QDateTime at = QDateTime::fromString(stored.toString(), Qt::ISODate);
        if (!at.isValid())
            return QString();
        return COleDateTime(at.date().year(), at.date().month(), at.date().day(), 0, 0, 0).Format(L"%x").q();
    }
    case Shown::RelationType:
        if (!number)
            return QString();
        return LoadText(RelationKindOfType(value) == 1 ? IDS_RELATION_TYPE1 : IDS_RELATION_TYPE2).q();
    }
    return QString();
}
