/*
 * Gives the demo store its client files and one user's client configuration. The small helpers
 * produce file contents as byte arrays, either by writing a temporary file with the regular writer
 * classes and reading it back, or from a Qt resource. Fill inserts these as rows of stored_files,
 * sets the default skin, and then builds a CClientConfig whose blob replaces the row of the user
 * with the lowest ID. The configuration refers to files by name and to keys by index, so the lists
 * in Fill have to be changed together.
 */
#include "storedemoclient.h"

#include "clientcfg/clientconfig.h"
#include "clientcfg/keyfile.h"
#include "clientcfg/namekeysetting.h"
#include "clientcfg/profilesection.h"
#include "clientcfg/urlsetting.h"
#include "platform/audio/wavefilewriter.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/quadrelstore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <iterator>

using namespace ZConfigStore;

namespace {
// Pads the number to twelve hexadecimal digits, so 1 ends in 000000000001 and 10 in 00000000000A.
// The IDs are the same on every run; a repeated fill is kept out by the marker check in
// CStoreDemo::Fill.
QString ClientDemoGuid(int n)
{
    return QStringLiteral("{0000C11E-0000-4000-8000-%1}").arg(n, 12, 16, QLatin1Char('0')).toUpper();
}

// Half a second of a ringing tone at 8000 Hz, 16-bit mono.
QByteArray DemoTone(double frequency)
{
    // The writer works on a path, so the tone takes a detour through a file. The directory is
    // removed when the function returns, after readAll has copied the bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    CWaveFileWriter writer;
    if (!writer.Open(path, CWaveFileWriter::kRate, 1, CWaveFileWriter::SampleKind::Int16)) return QByteArray();
    QByteArray samples;
    // At 8000 Hz this makes 4000 samples, or 8000 bytes. The amplitude of 8000 is about a quarter
    // of the 16-bit range, so the cast cannot overflow.
    for (int i = 0; i < CWaveFileWriter::kRate / 2; ++i) {
        const auto v = static_cast<qint16>(8000.0 * std::sin(2.0 * M_PI * frequency * i / CWaveFileWriter::kRate));
        samples.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    writer.Append(samples);
    if (!writer.Finish()) return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The server's key file a new user's keys come from: a few name keys and an intranet key, written
// the way the key file reader reads them.
QByteArray DemoDefaultKeys()
{
    const struct {
        const wchar_t* number;
        const wchar_t* title;
    } nameKeys[] = {{L"208", L"Reception"}, {L"209", L"Support"}, {L"206", L"Warehouse"}};
    CKeyFile keys;
    CProfileSection general;
    // The counts have to agree with the sections written below: three name keys go to NameKey0 to
    // NameKey2, and the single URL key goes to UrlKey0. Taking the size from the array keeps the
    // first count right when a key is added.
    general.SetInt(L"NumberOfNameKeys", static_cast<int>(std::size(nameKeys)));
    general.SetInt(L"NumberOfUrlKeys", 1);
    keys.SetSection(QStringLiteral("General"), general.Lines());
    int n = 0;
    for (const auto& k : nameKeys) {
        CNameKeySetting key;
        key.DialNumber = k.number;
        key.Title = k.title;
        CProfileSection section;
        key.WriteProfile(&section);
        keys.SetSection(QStringLiteral("NameKey%1").arg(n++), section.Lines());
    }
    CUrlSetting intranet;
    intranet.CommandLine = L"https://intranet.example.com";
    intranet.Title = L"Intranet";
    CProfileSection section;
    intranet.WriteProfile(&section);
    keys.SetSection(QStringLiteral("UrlKey0"), section.Lines());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DEFAULT.KEY"));
    if (!keys.Save(path)) return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A resource that cannot be opened gives an empty array, and Fill still inserts its row, with a
// size of 0.
QByteArray DemoResource(const QString& name)
{
    QFile file(QStringLiteral(":/demodata/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void CStoreDemoClient::Fill(CMLibManager& manager)
{
    const auto s = manager.Session();
    // MIN over an empty table still returns one row, holding NULL, which toInt turns into 0. So 0
    // stands for no user in both cases.
    QSqlQuery first = s->Exec(QStringLiteral("SELECT MIN(\"UserID\") FROM \"users\""));
    const int userId = first.next() ? first.value(0).toInt() : 0;
    first.finish();
    // A typed null binds as SQL NULL, which leaves these files without an owning user.
    const QVariant noUser(QMetaType::fromType<int>());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    struct DemoClientFile {
        const char* name;
        const char* category;
        int scope;
        QByteArray content;
        const char* description;
    } files[] = {
        {"RingingInternal.wav", "RingTones", 64, DemoTone(440), "Internal calls"},
        {"RingingExternal.wav", "RingTones", 64, DemoTone(660), "External calls"},
        {"Ocean.cab", "Skins", 128, DemoResource(QStringLiteral("Ocean.cab")), "Ocean skin"},
        {"Forest.cab", "Skins", 128, DemoResource(QStringLiteral("Forest.cab")), "Forest skin"},
        {"DEFAULT.KEY", "Other", 64, DemoDefaultKeys(), "A new user's keys"},
    };
    int n = 0;
    for (const DemoClientFile& f : files) {
        ++n;
        // The counter gives each file its ID and also its age: the first is dated one hour before
        // now, the fifth five hours.
        s->Exec(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Description\", \"Scope\", \"Category\", \"Culture\", "
                               "\"UserID\", \"Private\", \"SystemFile\", \"Hidden\", \"FileSize\", \"LastModificationUTC\", \"Content\") "
                               "VALUES (?, ?, ?, ?, ?, '          ', ?, 0, 0, 0, ?, ?, ?)"),
                {ClientDemoGuid(n), QString::fromUtf8(f.name), QString::fromUtf8(f.description), f.scope,
                 QString::fromUtf8(f.category), noUser, static_cast<int>(f.content.size()), now - qint64(n) * 3600000,
                 f.content})
            .finish();
    }
    s->Exec(QStringLiteral("UPDATE \"global_config\" SET \"DefaultSkinFileName\" = 'Ocean.cab' WHERE \"GlobalConfigID\" = 1")).finish();
    // The files and the default skin need no user and are already written; everything below
    // belongs to one user.
    if (!userId) return;

    CClientConfig config;
    config.SetDefaults();
    config.ClientItem22 = 1;
    config.ClientItem23 = 1;
    // These names must match rows inserted above. The user's skin differs from the default skin,
    // Ocean.cab, set a few lines earlier.
    config.ClientItem28.Set(L"Forest.cab");
    config.ClientItem29.Set(L"RingingInternal.wav");
    config.ClientItem30.Set(L"RingingExternal.wav");
    const struct {
        const wchar_t* number;
        const wchar_t* title;
    } nameKeys[] = {{L"201", L"Bernd"}, {L"202", L"Clara"}, {L"290", L"Reception"}};
    // The size is set first because GetAt needs existing elements. It must equal the length of
    // nameKeys, as must the loop bound; the commands become 37001, 37002 and 37003.
    config.ClientItem6.SetSize(3);
    for (int i = 0; i < 3; ++i) {
        auto* key = config.ClientItem6.GetAt(i);
        key->DialNumber.Set(nameKeys[i].number);
        key->Title.Set(nameKeys[i].title);
        key->Command = 37001 + i;
    }
    // Ctrl+F9 calls the reception.
    config.ClientItem6.GetAt(2)->Ctrl = 1;
    // This is the Windows virtual key code of F9. Index 2 is the Reception entry with number 290.
    config.ClientItem6.GetAt(2)->VirtualKey = 0x78;
    config.ClientItem6.GetAt(2)->KeyData = 0x00430001;
    config.ClientItem4.SetSize(2);
    config.ClientItem4.GetAt(0)->Number.Set(L"200");
    config.ClientItem4.GetAt(0)->Title.Set(L"Own line");
    config.ClientItem4.GetAt(1)->Number.Set(L"299");
    config.ClientItem4.GetAt(1)->Title.Set(L"Hotline");
    config.ClientItem4.GetAt(1)->ForeignNumber = 1;
    config.ClientItem45.SetSize(1);
    config.ClientItem45.GetAt(0)->CommandLine.Set(L"https://intranet.example.com/phonebook");
    config.ClientItem45.GetAt(0)->Title.Set(L"Intranet");
    // A desk phone with a line key, a name key and a function key on the phone and a name key on its
    // first key module, so that the key pages show assigned keys beside free ones.
    config.ClientItem85 = 1;
    config.ClientItem63.SetSize(1);
    auto* phone = config.ClientItem63.GetAt(0);
    phone->SetDefaultLayout(L"Deskline 2 standard");
    // The last value of a line or name key is an index into the lists filled above: {102, 3, 2}
    // means element 2 of ClientItem6, Reception. Reordering those lists would silently put other
    // entries on the phone.
    const CClientConfig::Tag36Element phoneKeys[] = {
        {100, 2, 0},        // line key "Own line"
        {101, 2, 1},        // line key "Hotline"
        {102, 3, 2},        // name key "Reception"
        {103, 1, 27},       // function key
        {0x100 | 1, 3, 0},  // module 0, first key: name key "Bernd"
    };
    phone->ProgKeys.SetSize(static_cast<int>(std::size(phoneKeys)));
    for (int i = 0; i < phone->ProgKeys.GetCount(); ++i) *phone->ProgKeys.GetAt(i) = phoneKeys[i];
    config.ClientItem75.SetSize(2);
    config.ClientItem75.GetAt(0)->Caption.Set(L"Boss");
    config.ClientItem75.GetAt(0)->CallerPattern.Set(L"201");
    config.ClientItem75.GetAt(0)->SoundFile.Set(L"RingingExternal.wav");
    config.ClientItem75.GetAt(1)->Caption.Set(L"Hamburg branch");
    config.ClientItem75.GetAt(1)->CallerPattern.Set(L"+4940*");
    config.ClientItem75.GetAt(1)->SoundFile.Set(L"anna-ring.wav");
    config.ClientItem75.GetAt(1)->Volume = 70;
    // Removing an existing row first means the user ends up with this one configuration, whatever
    // an earlier step stored.
    s->Exec(QStringLiteral("DELETE FROM \"user_client_config\" WHERE \"UserID\" = ?"), {userId}).finish();
    s->Exec(QStringLiteral("INSERT INTO \"user_client_config\" (\"UserID\", \"Data\") VALUES (?, ?)"), {userId, config.ToBlob()})
        .finish();
}
