/*
 * Puts demo users with their devices, forwardings and fax settings into a store through the store
 * client's entry collections, and generates users in bulk. Fill loads the users already there,
 * appends more, finds users again by name to change them, and writes the whole tree with one
 * Update; the printers follow by SQL. An entry acts as a handle: it gets default values, joins its
 * collection and is filled afterwards, so setters on a copy still reach what Update writes.
 * Generate builds its users the same way, batch by batch.
 */
#include "storedemousers.h"
#include "clientcfg/clientconfig.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmfaxprinterentry.h"
#include "platform/storeclient/cmsession.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZUsers;

namespace {

// Generated users are written in batches, so that no collection grows to the whole count.
constexpr int kGenerateBatch = 1000;
// Generate both names users with this text and counts earlier ones by it, so a changed text starts
// the numbering at 1 again.
const QString kGeneratedPrefix = QStringLiteral("Test user ");

struct ExtraDemoUser {
    const wchar_t* name;
    const wchar_t* comment;
    const wchar_t* number;
    const wchar_t* publicNumber;
};

// Fill and kDevices find some of these users again by their exact names, so a name changed here
// must change there too. A null public number gives the user an internal number alone.
const ExtraDemoUser kMoreUsers[] = {
    {L"Frank Becker", L"Warehouse", L"206", nullptr},
    {L"Greta Hoffmann", L"Sales", L"207", L"+49301234207"},
    {L"Hannah Vogel", L"Reception", L"208", L"+49301234208"},
    {L"Ivo Richter", L"Support", L"209", nullptr},
    {L"Jana Fischer", L"Accounts", L"211", L"+49301234211"},
    {L"Conference room", L"Meetings on the third floor", L"250", L"+49301234250"},
    {L"Fax", L"The office fax", L"290", L"+49301234290"},
};

struct DemoUserDevice {
    const wchar_t* user;
    int type;
    const char* version;
    const char* address;
    int minutesAgo;
};

const DemoUserDevice kDevices[] = {
    {L"Anna Berger", 1, "Lintra.exe 7.0.4", "192.0.2.21", 95},
    {L"Anna Berger", 3, "x#KD20#v2.14", "192.0.2.61", 240},
    {L"Clara Schmidt", 5, "Linphone/5.2.0 (belle-sip/5.2.0)", "192.0.2.73", 30},
    {L"Greta Hoffmann", 3, "x#KD71#3.1", "192.0.2.64", 12},
};

// Returns the first user whose name matches exactly. The text is released before the return as
// well as before the next pass. Without a match the entry has no data behind it, so the names Fill
// asks for must exist by then.
CMUserEntry FindUser(const CMUserPrimaryCollection& users, const wchar_t* name)
{
    for (int i = 0; i < users.get_Count(); ++i) {
        CMUserEntry u = users.get_Item(i);
        wchar_t* text = u.get_NamePTR();
        const bool found = CMObject::FromWide(text) == QString::fromWCharArray(name);
        CMObject::ReleaseString(text);
        if (found)
            return u;
    }
    return CMUserEntry(std::shared_ptr<CMZEntryData>());
}

void AddNumber(CMUserEntry& user, const wchar_t* number, const wchar_t* publicNumber, bool fax = false)
{
    CMInternalNumberEntry entry;
    entry.SetDefaultValues();
    user.get_InternalNumberEntryCollection().Add(entry);
    entry.set_Number(number);
    entry.set_IsFaxNumber(fax);
    if (publicNumber) {
        CMPublicNumberEntry mapped;
        mapped.SetDefaultValues();
        entry.get_PublicNumberEntryCollection().Add(mapped);
        mapped.set_Number(publicNumber);
    }
}

void AddClientConfig(CMUserEntry& user, const QByteArray& blob)
{
    CMUserConfigEntry config;
    config.SetDefaultValues();
    user.get_UserConfigEntryCollection().Add(config);
    config.SetValue(CMUserConfigEntry::Data, blob);
}

} // namespace

void CStoreDemoUsers::Fill(CMLibManager& manager)
{
    CMUserEnum userEnum = manager.GetUserEnum();
    userEnum.ExecuteAllFilter();
    CMUserPrimaryCollection users = userEnum.get_PrimaryCollection();
    const int firstNew = users.get_Count();
    for (const ExtraDemoUser& d : kMoreUsers) {
        CMUserEntry user;
        user.SetDefaultValues();
        users.Add(user);
        user.set_Name(d.name);
        user.set_Comment(d.comment);
        AddNumber(user, d.number, d.publicNumber);
    }
    CClientConfig defaults;
    defaults.SetDefaults();
    const QByteArray blob = defaults.ToBlob();
    for (int i = 0; i < users.get_Count(); ++i) {
        CMUserEntry user = users.get_Item(i);
        // Users added above start at index firstNew and all get a record; of the earlier ones
        // every second does, so both cases can be tried. With four earlier users, 0 and 2 get one,
        // 1 and 3 do not, and from 4 on each does.
        if (i >= firstNew || i % 2 == 0)
            AddClientConfig(user, blob);
    }

    // One forwarding to voicemail, one to another user's number.
    CMUserEntry bernd = FindUser(users, L"Bernd Krause");
    bernd.set_FwdOnNoAnswer(1);
    bernd.set_FwdOnNoAnswerNumber(L"voicemail");
    bernd.set_FwdOnNoAnswerTimeout(20);
    CMUserEntry david = FindUser(users, L"David Wolf");
    david.set_DefaultFwd(1);
    david.set_DefaultFwdNum(L"201");
    FindUser(users, L"Ivo Richter").set_Locked(TRUE);
    FindUser(users, L"Conference room").set_ConferenceUser(TRUE);
    CMUserEntry fax = FindUser(users, L"Fax");
    fax.set_ShortName(L"FAX");
    fax.set_FaxType(2);
    fax.set_CodecG711(FALSE);
    fax.set_CodecT38(TRUE);
    // The loop over kMoreUsers gave this user 290 without the fax mark; 291 comes as a second
    // number that carries it.
    AddNumber(fax, L"291", L"+49301234291", true);
    CMUserEntry clara = FindUser(users, L"Clara Schmidt");
    clara.set_SIPLoginAllowed(TRUE);
    clara.set_SIPUserID(L"clara");

    // Windows accounts of this machine.
    const QString account = CMSession::CurrentAccountSid();
    for (const wchar_t* name : {L"Anna Berger", L"Eva Lang"}) {
        CMUserEntry u = FindUser(users, name);
        u.set_WindowsLoginAllowed(TRUE);
        CMUserNTAccountEntry nt;
        nt.SetDefaultValues();
        u.get_UserNTAccountEntryCollection().Add(nt);
        // Comparing with a std::wstring compares the text, not the pointers. The temporary string
        // behind c_str() lives until the end of the statement, so the pointer stays valid during
        // the call.
        nt.set_NTAccount(name == std::wstring(L"Anna Berger") ? account.toStdWString().c_str() : L"S-1-22-1-0");
    }

    // What the telephone server records of logged-on devices.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const DemoUserDevice& d : kDevices) {
        CMUserEntry u = FindUser(users, d.user);
        CMCurrentUserDeviceEntry device;
        device.SetDefaultValues();
        u.get_CurrentUserDeviceEntryCollection().Add(device);
        device.set_EntryID(NewGuid());
        device.set_DeviceType(d.type);
        device.set_Version(QString::fromUtf8(d.version).toStdWString().c_str());
        device.set_IPAddress(QString::fromUtf8(d.address).toStdWString().c_str());
        device.set_CTIMaster(d.type == 1 ? 1 : 0);
        // Counted back from one common moment: 95 minutes ago is now minus 5700 seconds.
        device.set_LoginTime(CMZDateTime(now.addSecs(-60 * d.minutesAgo)));
    }

    // Fax client settings of the fax user and of the reception.
    for (const wchar_t* name : {L"Fax", L"Anna Berger"}) {
        CMUserEntry u = FindUser(users, name);
        ZFaxServer::CMFaxClientLocalConfigEntry settings;
        settings.SetDefaultValues();
        u.get_FaxClientLocalConfigEntryCollection().Add(settings);
        settings.set_Company(L"Example Ltd.");
        settings.set_Name(name);
        settings.set_Fax(L"+49301234290");
        settings.set_TextFontFace(L"Arial");
    }
    userEnum.Update();

    // The fax service's printers, as it publishes them.
    const auto s = manager.Session();
    for (const char* printer : {"Office laser", "Reception colour"})
        s->Exec(QStringLiteral(R"(INSERT INTO "fax_printers" ("Name", "Gateway", "Description") VALUES (?, 'fax-gw1', ?))"),
                {QString::fromUtf8(printer), QStringLiteral("Printer of the fax service")}).finish();
}

void CStoreDemoUsers::Generate(CMLibManager& manager, int count)
{
    CMTransactionScope scope(manager);
    const auto s = manager.Session();
    QSqlQuery q = s->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "Name" LIKE ?)"), {kGeneratedPrefix + u'%'});
    const int first = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    CMUserEnum userEnum = manager.GetUserEnum();
    // A count of 2500 runs as users 0 to 999, 1000 to 1999 and 2000 to 2499, each batch with its
    // own Update.
    for (int done = 0; done < count; done += kGenerateBatch) {
        userEnum.Clear();
        CMUserPrimaryCollection users = userEnum.get_PrimaryCollection();
        for (int i = done; i < std::min(count, done + kGenerateBatch); ++i) {
            // Numbering goes on after the users counted above: with 500 of them, the first new one
            // is 501.
            const int n = first + i + 1;
            CMUserEntry user;
            user.SetDefaultValues();
            users.Add(user);
            // Six digits are the least width: 501 becomes "Test user 000501", and 1000000 keeps
            // its seven.
            user.set_Name((kGeneratedPrefix + QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'))).toStdWString().c_str());
            user.set_Comment(L"Generated for trying the console with many users");
            // User 501 gets the internal number 1000501 and, as 501 divides by three, the public
            // number +49301000501.
            const QString number = QString::number(1000000 + n);
            const QString publicNumber = QStringLiteral("+4930%1").arg(number);
            AddNumber(user, number.toStdWString().c_str(), n % 3 == 0 ? publicNumber.toStdWString().c_str() : nullptr);
        }
        userEnum.Update();
    }
    // Reached only when every batch has been written; an exception before it leaves the
    // transaction incomplete.
    scope.Complete();
}
