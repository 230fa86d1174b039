/*
 * Drives CLocalServer with a CNullSoundDevice in place of real audio and checks which calls reach
 * the device. The device's call log and its prepared start result are static, so they outlive a
 * single test: SetUp clears the log, and the test that changes the result sets it back.
 * Notifications are watched through a Qt signal spy.
 */
#include "platform/audio/nullsounddevice.h"
#include "platform/audio/riffreader.h"
#include "platform/components/localserver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct LocalServerFixture : ::testing::Test {
    void SetUp() override
    {
        CNullSoundDevice::ClearCalls();
        server = CLocalServer::Create(std::make_unique<CNullSoundDevice>());
    }
    // Gives back the reference obtained from Create. An interface queried by a test carries its
    // own reference and is released there.
    void TearDown() override { static_cast<ILocalServer*>(server)->Release(); }
    CLocalServer* server = nullptr;
};

TEST_F(LocalServerFixture, PlaysAndRecordsThroughTheDevice)
{
    QTemporaryDir dir;
    ILocalServer2* sound = nullptr;
    ASSERT_EQ(static_cast<ILocalServer*>(server)->QueryInterface(&sound), S_OK);
    EXPECT_EQ(sound->PlaySound(L"/tmp/ring.wav", CLocalServer::PlayModeFile, 3), S_OK);
    // Too large a volume is accepted and limited: 140 reaches the device as 100.
    EXPECT_EQ(sound->SetVolume(140), S_OK);
    // An unknown play mode is refused before the device is asked, so the log below has no entry
    // for it.
    EXPECT_EQ(sound->PlaySound(L"/tmp/ring.wav", 2, 3), E_INVALIDARG);
    // The third argument is limited as well: 99 arrives as 60, while 3 passes unchanged.
    EXPECT_EQ(sound->PlaySound(L"/tmp/ring.wav", CLocalServer::PlayModeFile, 99), S_OK);
    EXPECT_EQ(sound->StopPlaying(), S_OK);
    sound->Release();

    const QString path = dir.filePath(QStringLiteral("r.wav"));
    LONG result = -1;
    EXPECT_EQ(server->StartRecording(1, CString(path), &result), E_INVALIDARG);
    ASSERT_EQ(server->StartRecording(CLocalServer::RecordKindMicrophone, CString(path), &result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(server->StopRecording(), S_OK);
    // Nothing is recording any more, so this gives S_FALSE and adds no second "stop recording" to
    // the log.
    EXPECT_EQ(server->StopRecording(), S_FALSE);
    CRiffReader reader;
    EXPECT_EQ(reader.Open(path), CRiffReader::Ok);
    EXPECT_EQ(CNullSoundDevice::Calls(),
              (QStringList{QStringLiteral("play /tmp/ring.wav 3"), QStringLiteral("volume 100"),
                           QStringLiteral("play /tmp/ring.wav 60"), QStringLiteral("stop"),
                           QStringLiteral("record ") + path, QStringLiteral("stop recording")}));
}

TEST_F(LocalServerFixture, AFailedStartIsAnsweredWithItsCode)
{
    CNullSoundDevice::SetStartRecordingResult(ERROR_DEV_NOT_EXIST);
    LONG result = 0;
    // The call itself succeeds; the device's error code comes back through result.
    EXPECT_EQ(server->StartRecording(CLocalServer::RecordKindMicrophone, L"/tmp/x.wav", &result), S_OK);
    EXPECT_EQ(result, static_cast<LONG>(ERROR_DEV_NOT_EXIST));
    // A failed start must not leave the server believing that it is recording.
    EXPECT_EQ(server->StopRecording(), S_FALSE);
    // The checks above are EXPECTs, so this reset is reached even when one of them fails.
    CNullSoundDevice::SetStartRecordingResult(0);
}

TEST_F(LocalServerFixture, NotifiesRegisteredWindowsWhileTheStateIsZero)
{
    QSignalSpy spy(server, &CLocalServer::Notification);
    // Only the addresses matter: they stand for two windows and come back as numbers in the
    // signal.
    int a = 0, b = 0;
    ASSERT_EQ(server->RegisterNotifyWindow(&a, 0), S_OK);
    ASSERT_EQ(server->RegisterNotifyWindow(&b, 0), S_OK);
    server->StopPlaying(); // state 1 at first: quiet
    EXPECT_EQ(spy.count(), 0);
    server->SetNotificationState(0);
    server->StopPlaying();
    // One signal for each registered window, so a single stop gives two.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(server->UnregisterNotifyWindow(&a, 0), S_OK);
    EXPECT_EQ(server->UnregisterNotifyWindow(&a, 0), S_FALSE);
    server->StopPlaying();
    ASSERT_EQ(spy.count(), 3);
    // With the first window gone, the third signal must carry the address of the second.
    EXPECT_EQ(spy.last().at(0).value<quintptr>(), reinterpret_cast<quintptr>(&b));
    EXPECT_EQ(spy.last().at(1).toInt(), CLocalServer::NotifyPlayStopped);
}

} // namespace
