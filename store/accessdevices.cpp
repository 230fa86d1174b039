// The devices a user is logged on with: the users list's packed text unpacked, the user entry's
// current devices read, and each device described for the list with its device-kind bits.
#include "store/accesscds.h"
#include "console/util/siphelpers.h"

using namespace ZConfigStore;

namespace {

// Device kinds as the telephone server records them.
enum DeviceKind { ClientProgram = 1, MobileClient = 2, DeskPhone = 3, WebClient = 4, SipDevice = 5 };

// Bits of the users list's two device-kind bytes.
constexpr BYTE DeviceBitClient = 0x02;
constexpr BYTE DeviceBitDeskPhone = 0x04;
constexpr BYTE DeviceBitMobile = 0x08;
constexpr BYTE DeviceBitSip = 0x10;
// Used in the client byte only. A SIP device whose text starts with the terminal server client's
// name gets this bit there and the plain SIP bit in the other byte.
constexpr BYTE DeviceBitTerminalServerClient = 0x40;

// The two program names are looked for at the start of a device's text, the fax service's name
// anywhere in it. All three are compared with regard to case.
const QString ClientProgramName = QStringLiteral("Lintra.exe");
const QString TerminalServerClientName = QStringLiteral("LintraTS.exe");
const QString FaxServiceName = QStringLiteral("QuadrelFaxSrv");
// Descriptions are read from at most this many characters of a device's text.
constexpr int MaxDeviceText = 1023;

// Maps a model code, as found in a desk phone's text, to the string resource with its display
// name.
struct PhoneModel {
    const char* code;
    UINT stringId;
};
const PhoneModel PhoneModels[] = {
    {"KD20", IDS_PHONE_KD20},   {"KD21", IDS_PHONE_KD21},   {"KD22", IDS_PHONE_KD22}, {"KD30", IDS_PHONE_KD30},
    {"KT40", IDS_PHONE_KT40},   {"KD10", IDS_PHONE_KD10},   {"KT10", IDS_PHONE_KT10}, {"KD42", IDS_PHONE_KD42},
    {"KD50", IDS_PHONE_KD50},   {"KT20c", IDS_PHONE_KT20C}, {"KT30c", IDS_PHONE_KT30C}, {"KD60", IDS_PHONE_KD60},
    {"KD71", IDS_PHONE_KD71},   {"KD72", IDS_PHONE_KD72},   {"KD73", IDS_PHONE_KD73},
};

QString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.q();
}

// Looks the code up without regard to case. An unknown code is returned as it is, so a model
// missing from the table still shows up in the list.
QString PhoneModelName(const QString& code)
{
    for (const PhoneModel& m : PhoneModels)
        if (code.compare(QLatin1String(m.code), Qt::CaseInsensitive) == 0)
            return ResourceText(m.stringId);
    return code;
}

// A display text and a version: "name:version", with "v" before a version that lacks it.
QString WithVersion(const QString& display, const QString& version)
{
    if (version.isEmpty())
        return display;
    // Version "2.1" of KD20 becomes "KD20:v2.1" and "V2.1" becomes "KD20:V2.1", so the letter is
    // never doubled.
    const bool hasV = version.startsWith(u'v', Qt::CaseInsensitive);
    return display + (hasV ? QStringLiteral(":") : QStringLiteral(":v")) + version;
}

// "program version;x;name;version": the last two fields name the client when both are given.
QString DescribeClientProgram(const QString& text)
{
    // "Lintra.exe 5.0" gives "Lintra.exe:v5.0". "Lintra.exe 5.0;x;Panel;2.3" has four fields after
    // the blank, the last two filled, and gives "Panel:v2.3".
    const int blank = text.indexOf(u' ');
    QString name = blank < 0 ? text : text.left(blank);
    const QStringList fields = blank < 0 ? QStringList() : text.mid(blank + 1).split(u';');
    QString version = fields.value(0);
    // The size is tested before fields 2 and 3 are indexed; value(0) above needs no such test, as
    // it returns an empty text when there is no field.
    if (fields.size() >= 4 && !fields[2].isEmpty() && !fields[3].isEmpty()) {
        name = fields[2];
        version = fields[3];
    }
    return name + QStringLiteral(":v") + version;
}

// Only texts that contain one of the three known model codes are taken apart; others get the
// general text for an unknown mobile client.
QString DescribeMobileClient(const QString& text)
{
    if (!text.contains(QLatin1String("KB10")) && !text.contains(QLatin1String("KB20")) && !text.contains(QLatin1String("KB30")))
        return ResourceText(IDS_DEVICE_MOBILE_UNKNOWN);
    int end = 0;
    while (end < text.size() && text[end] != u' ' && text[end] != u';')
        ++end;
    const QString name = text.left(end);
    // Skips the separator and one more character. In "KB20 v3.4;x" end is 4 and from is 6, which
    // gives "KB20:3.4". A text that ends before that leaves the version empty.
    const int from = end + 2;
    const QString rest = from < text.size() ? text.mid(from) : QString();
    return name + u':' + rest.section(u';', 0, 0);
}

QString DescribeDeskPhone(const QString& text)
{
    CString model, version;
    CAccessCDS::ReadDeskPhoneText(CString(text), &model, &version);
    return WithVersion(model.q(), version.q());
}

QString DescribeSipDevice(const QString& text)
{
    CString model, version, language, os, mac;
    // Without a readable user agent there is no version to show, and the empty one makes
    // WithVersion() return the bare text.
    if (!ParseSipUserAgent(CString(text), &model, &version, &language, &os, &mac))
        return WithVersion(ResourceText(IDS_DEVICE_SIP_UNKNOWN), QString());
    return WithVersion(model.q(), version.q());
}

} // namespace

void CAccessCDS::ReadDeskPhoneText(const CString& text, CString* model, CString* version)
{
    // "x#KD20#v2.1" as the server writes it, or "#KD20#v2.1#".
    const QStringList fields = text.q().split(u'#');
    // In both forms the model is field 1 and the version field 2, because a leading # yields an
    // empty field 0. value() returns an empty text for a missing field, so a text without # gives
    // an empty model and version.
    if (model)
        *model = CString(PhoneModelName(fields.value(1)));
    if (version)
        *version = CString(fields.value(2));
}

// Reads records of the form kind, #, text, ##. "3#x#KD20#v2.1##" gives kind 3 with the text
// "x#KD20#v2.1". Records are appended to out without clearing it, and the result tells whether out
// holds any device, including those it held before.
BOOL CAccessCDS::ParseDevicesString(const CString* devices, UserDeviceList* out)
{
    if (!out)
        return FALSE;
    if (!devices)
        return !out->empty();
    const QString text = devices->q();
    QString accumulator;
    QString number;
    bool numberSeen = false;
    int hashes = 0;
    const auto append = [&] {
        UserDeviceRecord record;
        // Leading digits only, as the server writes them; anything else is kind 0.
        int digits = 0;
        while (digits < number.size() && number[digits].isDigit())
            ++digits;
        // No digits, or a number too large for an int, gives 0, which DescribeUserDevices() treats
        // as an unknown device.
        record.DeviceType = number.left(digits).toInt();
        record.Version = CString(accumulator.trimmed());
        out->push_back(record);
    };
    for (const QChar c : text) {
        accumulator += c;
        if (c != u'#')
            continue;
        // The first # of a record ends its kind number. Hashes are counted anew from there, as the
        // text may contain single ones.
        if (!numberSeen) {
            accumulator.chop(1);
            number = accumulator.trimmed();
            accumulator.clear();
            numberSeen = true;
            hashes = 0;
            continue;
        }
        ++hashes;
        if (hashes == 1)
            continue;
        // Only two adjacent hashes end a record. After a single one, as between KD20 and v2.1, the
        // count goes back to 1, because this # may be the first of a closing pair.
        if (accumulator.size() < 2 || accumulator[accumulator.size() - 2] != u'#') {
            hashes = 1;
            continue;
        }
        accumulator.chop(2);
        append();
        accumulator.clear();
        numberSeen = false;
        hashes = 0;
    }
    // The last record may lack its closing pair and is then taken with the text read so far. A
    // trailing number without any # is dropped.
    if (numberSeen)
        append();
    return out->empty() ? FALSE : TRUE;
}

// Adds to what the caller passes in: descriptions are appended to text and bits are merged into
// the two bytes. The caller must therefore initialise them. Each of the three may be null.
BOOL CAccessCDS::DescribeUserDevices(const UserDeviceList* devices, CString* text, BYTE* loggedInDevices,
                                     BYTE* loggedInDevicesClient)
{
    if (!devices)
        return FALSE;
    QString described = text ? text->q() : QString();
    BYTE kinds = loggedInDevices ? *loggedInDevices : 0;
    BYTE kindsClient = loggedInDevicesClient ? *loggedInDevicesClient : 0;
    for (const UserDeviceRecord& device : *devices) {
        const QString deviceText = device.Version.q().left(MaxDeviceText);
        // The bits follow the device kind as recorded, while the description below may follow
        // another kind found from the text.
        switch (device.DeviceType) {
        case ClientProgram:
        case WebClient:
            kinds |= DeviceBitClient;
            kindsClient |= DeviceBitClient;
            break;
        case MobileClient:
            kinds |= DeviceBitMobile;
            kindsClient |= DeviceBitMobile;
            break;
        case DeskPhone:
            kinds |= DeviceBitDeskPhone;
            kindsClient |= DeviceBitDeskPhone;
            break;
        case SipDevice:
            kinds |= DeviceBitSip;
            kindsClient |= deviceText.startsWith(TerminalServerClientName) ? DeviceBitTerminalServerClient : DeviceBitSip;
            break;
        default:
            break;
        }
        // The program's name in the text outweighs the recorded kind, and the fax service's name,
        // tested last, outweighs both. A SIP device starting with LintraTS.exe is thus described
        // as a client program but keeps its SIP bits.
        int kind = device.DeviceType;
        if (deviceText.startsWith(ClientProgramName) || deviceText.startsWith(TerminalServerClientName))
            kind = ClientProgram;
        if (deviceText.contains(FaxServiceName))
            kind = SipDevice;
        QString description;
        switch (kind) {
        case ClientProgram: description = DescribeClientProgram(deviceText); break;
        case MobileClient: description = DescribeMobileClient(deviceText); break;
        case DeskPhone: description = DescribeDeskPhone(deviceText); break;
        case WebClient: description = ResourceText(IDS_DEVICE_WEB_CLIENT); break;
        case SipDevice: description = DescribeSipDevice(deviceText); break;
        default: description = ResourceText(IDS_DEVICE_UNKNOWN); break;
        }
        if (!described.isEmpty())
            described += QStringLiteral("; ");
        described += description;
    }
    if (text)
        *text = CString(described);
    if (loggedInDevices)
        *loggedInDevices = kinds;
    if (loggedInDevicesClient)
        *loggedInDevicesClient = kindsClient;
    return TRUE;
}

// Replaces the contents of out. When reading fails midway the result is FALSE and out may hold the
// devices read until then.
BOOL CAccessCDS::ReadUserDevices(const ZUsers::CMUserEntry* entry, UserDeviceList* out)
{
    if (!entry || !out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        const ZUsers::CMCurrentUserDeviceEntryCollection devices = entry->get_CurrentUserDeviceEntryCollection();
        const int count = devices.get_Count();
        out->reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const ZUsers::CMCurrentUserDeviceEntry d = devices.get_Item(i);
            UserDeviceRecord record;
            record.EntryID = d.get_EntryID();
            record.UserID = d.get_UserID();
            record.DeviceType = d.get_DeviceType();
            // Only the low byte fits the record, so a stored 0x101 would arrive as 1.
            record.CTIMaster = static_cast<BYTE>(d.get_CTIMaster() & 0xff);
            record.Version = StoreText(d.get_VersionPTR());
            record.IPAddress = StoreText(d.get_IPAddressPTR());
            record.MACAddress = StoreText(d.get_MACAddressPTR());
            out->push_back(record);
        }
    }) ? TRUE : FALSE;
}
