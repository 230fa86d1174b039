/*
 * Supplies what the server sheet's pages show: sound files, global settings, more firmware and a
 * second controller range. Tone builds WAVE files in memory, and Prepared sends one through the
 * server's converter by way of temporary files. Fill stores the sounds, then sets the plain
 * settings with one UPDATE and the secrets through the configuration entry. The server demo must
 * have run before, since the second range is attached to a controller it inserted.
 */
#include "storedemoserverpages.h"
#include "platform/audio/serverwaveconvert.h"
#include "platform/storeclient/cmglobalconfigentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/quadrelstore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

using namespace ZConfigStore;

namespace {

void Exec(const std::shared_ptr<CMSession>& s, const QString& sql, const QVariantList& binds = {})
{
    s->Exec(sql, binds).finish();
}

// A second of a tone as 16-bit PCM WAVE.
QByteArray Tone(int rate, int channels, double hertz)
{
    const int frames = rate;
    // One second holds as many frames as the rate, with two bytes per sample: 16,000 bytes at 8
    // kHz mono, 176,400 at 44.1 kHz stereo.
    QByteArray data(frames * channels * 2, '\0');
    for (int i = 0; i < frames; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so the cast cannot overflow.
        const auto v = static_cast<qint16>(8000 * std::sin(2 * M_PI * hertz * i / rate));
        // Channels are interleaved and get the same sample. In stereo, frame 1, channel 1 lands at
        // byte (1 * 2 + 1) * 2 = 6.
        for (int c = 0; c < channels; ++c) qToLittleEndian<qint16>(v, data.data() + (i * channels + c) * 2);
    }
    QByteArray wav("RIFF");
    // The four zero bytes hold the place of the RIFF size, which is filled in once the length is
    // known.
    wav.append(QByteArray(4, '\0')).append("WAVEfmt ");
    // 20 bytes: the chunk's 4-byte length, then the 16 bytes of the format itself.
    QByteArray fmt(20, '\0');
    qToLittleEndian<quint32>(16, fmt.data());
    // Format 1 is uncompressed PCM.
    qToLittleEndian<quint16>(1, fmt.data() + 4);
    qToLittleEndian<quint16>(channels, fmt.data() + 6);
    qToLittleEndian<quint32>(rate, fmt.data() + 8);
    // Bytes per second, then bytes per frame: 16,000 and 2 for 8 kHz mono, 176,400 and 4 for 44.1
    // kHz stereo.
    qToLittleEndian<quint32>(rate * channels * 2, fmt.data() + 12);
    qToLittleEndian<quint16>(channels * 2, fmt.data() + 16);
    qToLittleEndian<quint16>(16, fmt.data() + 18);
    wav.append(fmt).append("data");
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), size.data());
    wav.append(size).append(data);
    // The RIFF size leaves out its own first 8 bytes. With a 44-byte header, 8 kHz mono gives
    // 16,044 - 8 = 16,036.
    qToLittleEndian<quint32>(static_cast<quint32>(wav.size() - 8), wav.data() + 4);
    return wav;
}

// What an upload stores of a sound: the file prepared for the server.
QByteArray Prepared(const QByteArray& wav)
{
    // The directory and the source file in it are deleted when the function returns.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.wav"));
    QFile out(source);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(wav);
    // Closing flushes the data, so the converter finds the complete file.
    out.close();
    QString result;
    QByteArray prepared;
    // 0 means success. With another code, or if the result cannot be opened, the returned array
    // stays empty.
    if (ConvertWaveFileForServer(source, result) == 0) {
        QFile in(result);
        if (in.open(QIODevice::ReadOnly)) prepared = in.readAll();
    }
    // The result may lie outside the temporary directory, so it is removed here, even after a
    // failed conversion. If the converter names the source itself, the directory takes care of it.
    if (!result.isEmpty() && result != source) QFile::remove(result);
    return prepared;
}

} // namespace

void CStoreDemoServerPages::Fill(CMLibManager& manager)
{
    const auto s = manager.Session();
    // The settings below refer to harbour-8k.wav and closed.wav by name, so renaming a sound means
    // changing them too. The 44.1 kHz stereo sound is the one that goes through Prepared; the
    // others are stored as built.
    struct Sound {
        const char* id;
        const char* name;
        const char* category;
        QByteArray content;
        const char* description;
    } const sounds[] = {
        {"{5D0A0001-0000-4000-8000-000000000001}", "harbour-8k.wav", "HoldMusic", Tone(8000, 1, 440), "Harbour theme, 8 kHz mono"},
        {"{5D0A0001-0000-4000-8000-000000000002}", "strings-44k.wav", "HoldMusic", Prepared(Tone(44100, 2, 523.25)),
         "Strings, recorded at 44.1 kHz stereo"},
        {"{5D0A0001-0000-4000-8000-000000000003}", "closed.wav", "Announcements", Tone(8000, 1, 330), "Closed for the day"},
        {"{5D0A0001-0000-4000-8000-000000000004}", "holiday.wav", "Announcements", Tone(8000, 1, 392), "Public holiday"},
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // FileSize is taken from the same bytes that are stored as Content, so the two always agree.
    for (const Sound& f : sounds)
        Exec(s, QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Description\", \"Scope\", \"Category\", \"Culture\", "
                               "\"UserID\", \"Private\", \"SystemFile\", \"Hidden\", \"FileSize\", \"LastModificationUTC\", \"Content\") "
                               "VALUES (?, ?, ?, 64, ?, '          ', NULL, 0, 0, 0, ?, ?, ?)"),
             {QString::fromLatin1(f.id), QString::fromUtf8(f.name), QString::fromUtf8(f.description), QString::fromUtf8(f.category),
              static_cast<int>(f.content.size()), now, f.content});
    // The skins and the default skin come with the client settings' demo (real cabinets).

    // The settings of the sheet's pages; the secrets through the entry, which keeps them encrypted.
    Exec(s, QStringLiteral(
                "UPDATE \"global_config\" SET \"SIPAuthMode\" = 1, \"DefaultSIPRealm\" = 'pbx.example.com', "
                "\"StunServer\" = 'stun.example.com', \"StunServerPort\" = 3478, "
                "\"DefaultConversationRecordingPath\" = '/var/lib/pbx/conversations', \"LogCDRMode\" = 1, "
                "\"CDRFileFolder\" = '/tmp/quadrel-cdr.txt', \"MaxCDRFileSize\" = 5120000, \"HiddenCDRNumberDigits\" = 3, "
                "\"ChargingUnitCurrency\" = 'EUR', \"LoginDeviceType\" = 30, "
                "\"RecFolder\" = '/var/lib/pbx/recordings', \"RecCodec\" = 3, \"RecDirections\" = 0, \"RecEnabled\" = 1, "
                "\"RecDTMFOn\" = '*71', \"RecDTMFOff\" = '*72', \"RecAll\" = 0, \"RecAutoNumbers\" = '200-203', "
                "\"DefaultVoiceMailFile\" = 'closed.wav', \"VoiceMailRecCodec\" = 3, \"MailServer\" = 'smtp.example.com', "
                "\"VoiceMailSenderAddress\" = 'voicemail@example.com', \"SmtpPort\" = 587, \"VoicemailRetrievalDefaultSSL\" = 1, "
                "\"UseSMTPAuthentication\" = 1, \"SMTPUser\" = 'pbx-mailer', \"HoldMusicFile\" = 'harbour-8k.wav', "
                "\"HoldmusicVolume\" = 80, \"FirmwareUpdateEnabled\" = 1, \"FTPServerName\" = 'ftp.example.com', "
                "\"FTPUserName\" = 'phones', \"FTPFirmwarePath\" = 'firmware', "
                "\"LicenseAndReportingServer\" = 'reports.example.com' WHERE \"GlobalConfigID\" = 1"));
    // Opened after the UPDATE, so that the entry starts from the row with the new settings in it.
    ZAdmin::CMGlobalConfigEnum configs = manager.GetGlobalConfigEnum();
    ZAdmin::CMGlobalConfigEntry config = configs.GetCurrentObject();
    config.set_SMTPPasswordDecrypted(L"demo-mail-secret");
    config.set_FTPPasswordDecrypted(L"demo-ftp-secret");
    config.set_ChargingUnitValue(0.06);
    // Saves the two passwords and the unit value, which until here are set only on the entry. The
    // matching currency was written by the UPDATE.
    config.Update(TRUE);
    configs.FreeForReuse();

    // Firmware of the phone types the firmware page lists, and a second controller range.
    Exec(s, QStringLiteral("INSERT INTO \"firmware\" (\"PhoneID\", \"FirmwareFile\", \"FirmwareVersion\", \"Enabled\") VALUES "
                           "('KD10', 'kd10_2.1.0.bin', '2.1.0', 1), ('KD21', 'kd21_3.4.bin', '3.4', 1), ('KD73', ' ', ' ', 0)"));
    // MIN picks a controller without knowing its ID. Without GROUP BY it yields one row even from
    // an empty table, with NULL as the ID, so a controller must exist by now.
    Exec(s, QStringLiteral("INSERT INTO \"phone_controller_ranges\" (\"PhoneControllerID\", \"BeginAddress\", \"EndAddress\", \"PhoneMgr\", "
                           "\"FallbackPhoneMgr\") SELECT MIN(\"PhoneControllerID\"), '10.2.0.10', '10.2.0.200', 'pbx.example.com', "
                           "'pbx-2.example.com' FROM \"phone_controllers\""));
}
