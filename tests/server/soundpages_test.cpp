// The hold music and voicemail pages over their forms and a real store: which file is chosen and
// saved, uploads of WAV files prepared for the server (fixtures made by sox), deletes, and the
// hold music volume heard at once and taken back on Cancel.
#include "serverpagetest.h"

#include "platform/audio/serverwaveconvert.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "server/pbxservernewvoicemaildialog.h"
#include "server/pbxserverpropholdmusicpage.h"
#include "server/serverids.h"
#include "clientcfg/pages/soundicons.h"
#include "platform/mfc/ui/bitmap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

namespace {

// Drives the hold music and voicemail pages as an administrator would and then checks the combo
// boxes, the saved record and the rows of the store. A click on upload, record or delete opens its
// dialogs inside the click itself, so a test sets choose, recordAs or answerYes first and Answer
// then uses them while the click is still running. LoadConfig comes before Show in each test, and
// SaveConfig writes to a fresh record, so what stands in it came from the page.
class SoundPagesTest : public ServerPageTest {
protected:
    // A temporary folder of the test's own: what is left there is the pages' doing alone.
    void SetUp() override
    {
        ServerPageTest::SetUp();
        answerYes = true;
        ASSERT_TRUE(temporary.isValid());
        // The old value is read before it is overwritten, because TearDown puts it back. The
        // folder itself is a member and so was made before SetUp ran, under the old temporary
        // path. QDir::tempPath follows TMPDIR on Unix, so later lookups land in the new folder.
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
    }
    void TearDown() override
    {
        // The variable goes back before the folder is deleted with the fixture object, so the
        // base's TearDown doesn't run with the test's own temporary path.
        qputenv("TMPDIR", previousTemp);
        ServerPageTest::TearDown();
    }
    // A WAV file made by sox; empty when sox is missing.
    QString Sox(const QString& name, int rate, int channels)
    {
        // The sound is generated, not read from a file: 0.3 seconds of a 440 Hz sine in 16 bits.
        // At 8000 Hz mono that is 2400 samples or 4800 bytes of sound, at 44100 Hz stereo 13230
        // frames or 52920 bytes. The size check of the upload test rests on this gap.
        const QString path = folder.filePath(name);
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) return {};
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                                          QString::number(channels), QStringLiteral("-b"), QStringLiteral("16"), path,
                                          QStringLiteral("synth"), QStringLiteral("0.3"), QStringLiteral("sine"), QStringLiteral("440")});
        // A run that doesn't finish or ends with an error gives the same empty path as a missing
        // sox, so the callers skip their test then and don't fail it.
        return sox.waitForFinished() && sox.exitCode() == 0 ? path : QString();
    }
    // The file dialog chooses `choose`; the recording's name dialog takes `recordAs`, and its start
    // is confirmed.
    void Answer(QWidget* window, qmfc::ModalKind kind) override
    {
        // QFileDialog::accept is protected, so it is called through the meta-object. The folder is
        // set first because only the bare file name goes into the edit field. With choose empty
        // the dialog falls through to the answers below.
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && !choose.isEmpty()) {
            dialog->setDirectory(QFileInfo(choose).absolutePath());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(choose).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        if (auto* name = window->findChild<QLineEdit*>(QStringLiteral("IDC_OVERWRITE_FILE_NAME"))) name->setText(recordAs);
        // One rule serves both the name dialog and the confirmation of the start: any window of
        // kind Dialog with a button box gets OK while recordAs is set. The check of the kind
        // matters, since a message box has a button box too and must reach the base's answer to be
        // noted.
        if (auto* buttons = window->findChild<QDialogButtonBox*>(); buttons && kind == qmfc::ModalKind::Dialog && !recordAs.isEmpty()) {
            buttons->button(QDialogButtonBox::Ok)->click();
            return;
        }
        ServerPageTest::Answer(window, kind);
    }
    QStringList StoredNames(const QString& category)
    {
        QStringList names;
        // Each query yields a single value, so the names are fetched one by one by offset: three
        // files take one count and three selects. The ORDER BY keeps the offsets steady between
        // the queries and lets the callers compare with a fixed list.
        const QVariant n = store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\" WHERE \"Category\" = ?"), {category});
        for (int i = 0; i < n.toInt(); ++i)
            names << store.Scalar(QStringLiteral("SELECT \"Name\" FROM \"stored_files\" WHERE \"Category\" = ? ORDER BY \"Name\" LIMIT 1 OFFSET ?"),
                                  {category, i})
                         .toString();
        return names;
    }
    QStringList Temporary() const
    {
        return QDir::temp().entryList({QStringLiteral("quadrel-*.wav")}, QDir::Files);
    }

    // Full path of the file to pick. It stays set after a dialog has used it, so a test that
    // uploads another file must change it before the click.
    QString choose;
    // Name typed for a recording. While it is empty, Answer doesn't press OK on its own but leaves
    // the dialog to the base.
    QString recordAs;
    QTemporaryDir temporary;
    QByteArray previousTemp;
};

TEST_F(SoundPagesTest, ServerWaveIsTheSourceWhenPlayableElseAConvertedCopy)
{
    const QString ready = Sox(QStringLiteral("ready.wav"), 8000, 1);
    const QString stereo = Sox(QStringLiteral("stereo.wav"), 44100, 2);
    if (ready.isEmpty() || stereo.isEmpty()) GTEST_SKIP() << "sox is needed for the fixtures";
    const QString text = LocalFile(QStringLiteral("notes.wav"), "not a sound");
    QString result;
    // Zero means success, and the second argument receives the path to upload. For a file that is
    // playable as it stands this is the source path itself, so a caller must compare the two
    // before it removes anything.
    EXPECT_EQ(ConvertWaveFileForServer(ready, result), 0);
    EXPECT_EQ(result, ready);
    EXPECT_EQ(ConvertWaveFileForServer(stereo, result), 0);
    EXPECT_NE(result, stereo);
    EXPECT_TRUE(result.startsWith(QDir::tempPath()));
    QString again;
    // The copy is fed back in: had the conversion made something the server can't play, this call
    // would return yet another path.
    EXPECT_EQ(ConvertWaveFileForServer(result, again), 0);
    EXPECT_EQ(again, result) << "the copy is what the server plays";
    // The copy outlives the call that made it, so the test removes it here, before result is used
    // again.
    QFile::remove(result);
    // The name ends in .wav, so it is the content that makes the conversion fail. The remove after
    // it holds either way, as removing a file that isn't there just returns false.
    EXPECT_EQ(ConvertWaveFileForServer(text, result), WAVE_SERVER_CONVERT_FAILED);
    QFile::remove(result);
}

TEST_F(SoundPagesTest, HoldMusicUploadsPreparedFilesAndKeepsNoMusicWhenLeft)
{
    // The extension is in capitals on purpose: the upload must accept it, and the stored name must
    // keep this spelling, as the list of names below shows.
    const QString ready = Sox(QStringLiteral("ready.WAV"), 8000, 1);
    const QString stereo = Sox(QStringLiteral("stereo.wav"), 44100, 2);
    if (ready.isEmpty() || stereo.isEmpty()) GTEST_SKIP() << "sox is needed for the fixtures";
    const QString mp3 = LocalFile(QStringLiteral("song.mp3"), "ID3");
    const QString text = LocalFile(QStringLiteral("notes.wav"), "not a sound");
    // One real file makes sure the list isn't empty, so the page could wrongly fall on Jazz.wav
    // when it doesn't find gone.wav.
    AddFile(QStringLiteral("Jazz.wav"), QStringLiteral("HoldMusic"), 64, 0, 100);
    ServerSettingsRecord r;
    r.HoldMusicFile = L"gone.wav";
    r.HoldmusicVolume = 120;
    auto* page = new CPBXServerPropHoldMusicPage;
    page->LoadConfig(&r, &access);
    Show(page);
    auto* files = Find<QComboBox>("IDC_HOLD_MUSIC_FILE");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->currentText(), LoadText(IDS_NO_SOUND_FILE).q()) << "a name the store does not have";
    EXPECT_EQ(Find<QSlider>("IDC_HOLD_MUSIC_VOLUME")->value(), 120);

    // Leaving the page keeps the no-music choice, and it is saved empty.
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(files->currentText(), LoadText(IDS_NO_SOUND_FILE).q());
    // The page shows a text for no music, yet the saved name must be empty: neither that text nor
    // the stale gone.wav may reach the record.
    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_TRUE(out.HoldMusicFile.IsEmpty());
    EXPECT_EQ(out.HoldmusicVolume, 120);

    // Taken before the uploads, so that a difference afterwards can come only from a converted
    // copy left behind by the loop.
    const QStringList temporaryBefore = Temporary();
    for (const QString& file : {ready, stereo}) {
        choose = file;
        Click("IDC_HOLD_MUSIC_UPLOAD");
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(ready)) << "the administrator's file stays";
    EXPECT_EQ(Temporary(), temporaryBefore) << "the converted copy is removed after the upload";
    EXPECT_EQ(StoredNames(QStringLiteral("HoldMusic")), (QStringList{"Jazz.wav", "ready.WAV", "stereo.wav"}));
    // Each upload also chooses its file, so after two of them the last one stands in the box.
    EXPECT_EQ(files->currentText(), QStringLiteral("stereo.wav"));
    const int converted = store.Scalar(QStringLiteral("SELECT \"FileSize\" FROM \"stored_files\" WHERE \"Name\" = 'stereo.wav'")).toInt();
    // Even in 16 bits, 0.3 seconds of 8 kHz mono take about 4800 bytes, while a quarter of the
    // stereo source is about 13230. An upload of the unconverted source would therefore fail here.
    EXPECT_LT(converted, QFileInfo(stereo).size() / 4) << "8 kHz mono is much smaller";
    // Any other extension is ignored without a word; a file that is no sound says so.
    choose = mp3;
    Click("IDC_HOLD_MUSIC_UPLOAD");
    EXPECT_TRUE(boxes.isEmpty());
    choose = text;
    Click("IDC_HOLD_MUSIC_UPLOAD");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], LoadText(IDS_SOUND_NOT_PREPARED).q());
    // Neither the ignored song.mp3 nor the failed notes.wav may disturb the choice, so the last
    // good upload is still the one saved.
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.HoldMusicFile.q(), QStringLiteral("stereo.wav"));

    // Deleting asks, removes the file and chooses no music.
    boxes.clear();
    Click("IDC_HOLD_MUSIC_DELETE");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(StoredNames(QStringLiteral("HoldMusic")), (QStringList{"Jazz.wav", "ready.WAV"}));
    EXPECT_EQ(files->currentText(), LoadText(IDS_NO_SOUND_FILE).q());
    // The name must be gone from the list as well, not merely unselected, or it could be chosen
    // again without a file behind it.
    EXPECT_EQ(files->findText(QStringLiteral("stereo.wav")), -1);
}

TEST_F(SoundPagesTest, HoldMusicVolumeIsHeardWhenAMoveEndsAndCancelSendsTheLoadedOneBack)
{
    ServerSettingsRecord r;
    // The loaded 80 differs from the 150 set later, so the live row tells which of the two was
    // sent last.
    r.HoldmusicVolume = 80;
    auto* page = new CPBXServerPropHoldMusicPage;
    page->LoadConfig(&r, &access);
    Show(page);
    const QString live = QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'HoldMusic' AND "
                                        "\"Subsection\" = 'Live' AND \"Name\" = 'Volume'");
    auto* slider = Find<QSlider>("IDC_HOLD_MUSIC_VOLUME");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->tickInterval(), 20);
    // Holding the slider down stands for a drag with the mouse. The value changes at once, but the
    // page must wait for the release, which setSliderDown(false) signals, before it writes the
    // live row.
    slider->setSliderDown(true);
    slider->setValue(150);
    EXPECT_FALSE(store.Scalar(live).isValid()) << "nothing is sent while the thumb is held";
    slider->setSliderDown(false);
    // Lets work that the release has queued run before the row is read.
    QApplication::processEvents();
    EXPECT_EQ(store.Scalar(live).toInt(), 150);
    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.HoldmusicVolume, 150);
    // Cancel must send back the value from LoadConfig, 80, even though SaveConfig has already
    // written 150 to a record in between.
    EXPECT_TRUE(page->OnQueryCancel());
    EXPECT_EQ(store.Scalar(live).toInt(), 80);
}

TEST_F(SoundPagesTest, VoicemailPageDropsADeletedAnnouncementAtOnce)
{
    AddFile(QStringLiteral("Welcome.wav"), QStringLiteral("Announcements"), 64, 0, 100);
    AddFile(QStringLiteral("Closed.wav"), QStringLiteral("Announcements"), 64, 0, 100);
    ServerSettingsRecord r;
    // The stored value has a folder and other capitals than the file in the store. The page must
    // still match it to Welcome.wav, by the name alone and without regard to case.
    r.DefaultVoiceMailFile = L"C:\\Sounds\\welcome.WAV";
    r.VoiceMailRecCodec = 3;
    auto* page = new CPBXServerNewVoicemailDialog;
    page->LoadConfig(&r, &access);
    Show(page);
    auto* files = Find<QComboBox>("IDC_VOICEMAIL_FILE");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->currentText(), QStringLiteral("Welcome.wav"));
    // The entry for no file stands first. The checks for index 0 in this and the later tests rely
    // on that.
    EXPECT_EQ(files->itemText(0), LoadText(IDS_NO_SOUND_FILE).q());
    Click("IDC_VOICEMAIL_DELETE");
    ASSERT_EQ(boxes.size(), 1) << "the question";
    EXPECT_EQ(files->findText(QStringLiteral("Welcome.wav")), -1);
    EXPECT_EQ(files->currentIndex(), 0);
    ServerSettingsRecord out;
    // Saved without a reload of the page, so the deleted name must have left the page's own state
    // too.
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_TRUE(out.DefaultVoiceMailFile.IsEmpty());
    files->setCurrentIndex(files->findText(QStringLiteral("Closed.wav")));
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
    // emits it by hand to let the page see a choice.
    emit files->activated(files->currentIndex());
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.DefaultVoiceMailFile.q(), QStringLiteral("Closed.wav"));
}

// Delete offers itself only while a file is chosen: "no file" is nothing to delete, on both pages.
TEST_F(SoundPagesTest, DeleteIsOfferedOnlyForAChosenFile)
{
    // What differs between the two pages is held as data. The pointer to member lets one loop set
    // the file name in either field of the record, and make builds a fresh page for each round.
    struct PageCase {
        const char* category;
        const char* files;
        const char* remove;
        CString ServerSettingsRecord::*choice;
        std::function<CServerSoundPage*()> make;
    } const pages[] = {
        {"HoldMusic", "IDC_HOLD_MUSIC_FILE", "IDC_HOLD_MUSIC_DELETE", &ServerSettingsRecord::HoldMusicFile,
         [] { return new CPBXServerPropHoldMusicPage; }},
        {"Announcements", "IDC_VOICEMAIL_FILE", "IDC_VOICEMAIL_DELETE", &ServerSettingsRecord::DefaultVoiceMailFile,
         [] { return new CPBXServerNewVoicemailDialog; }},
    };
    for (const PageCase& p : pages) {
        SCOPED_TRACE(p.category);
        AddFile(QStringLiteral("One.wav"), QString::fromLatin1(p.category), 64, 0, 100);
        AddFile(QStringLiteral("Two.wav"), QString::fromLatin1(p.category), 64, 0, 100);
        for (const wchar_t* stored : {L"", L"One.wav"}) {
            ServerSettingsRecord r;
            r.*p.choice = stored;
            CServerSoundPage* page = p.make();
            page->LoadConfig(&r, &access);
            Show(page);
            auto* files = Find<QComboBox>(p.files);
            auto* remove = Find<QAbstractButton>(p.remove);
            ASSERT_TRUE(files && remove);
            // The first character decides: it is zero for the empty name, so Delete must be off,
            // and 'O' for One.wav, so it must be on.
            EXPECT_EQ(remove->isEnabled(), *stored != 0) << "as loaded: " << files->currentText().toStdString();
            const auto choose = [files](int index) {
                files->setCurrentIndex(index);
                emit files->activated(index);
            };
            // Two.wav is the stored choice in neither round, so picking it is a real change both
            // from no file and from One.wav.
            choose(files->findText(QStringLiteral("Two.wav")));
            EXPECT_TRUE(remove->isEnabled()) << "a file chosen";
            choose(0);
            EXPECT_FALSE(remove->isEnabled()) << "no file chosen";
        }
        // Deleting the chosen file leaves no file chosen, and nothing more to delete.
        answerYes = true;
        // The rounds above only changed the choice and deleted nothing, so Two.wav is still in the
        // store for this page to load.
        ServerSettingsRecord r;
        r.*p.choice = L"Two.wav";
        CServerSoundPage* page = p.make();
        page->LoadConfig(&r, &access);
        Show(page);
        Click(p.remove);
        EXPECT_EQ(Find<QComboBox>(p.files)->currentIndex(), 0);
        EXPECT_FALSE(Find<QAbstractButton>(p.remove)->isEnabled()) << "after the delete";
    }
}

// The listen button offers itself only while a file is chosen: after an upload, a recording, a
// delete and a change of the choice alike, on both pages.
TEST_F(SoundPagesTest, TheListenButtonFollowsTheChosenFile)
{
    const QString ready = Sox(QStringLiteral("ready.wav"), 8000, 1);
    if (ready.isEmpty()) GTEST_SKIP() << "sox is needed for the fixtures";
    // Set before a page is made, so that its sound object finds the null device and the test needs
    // no sound card.
    qputenv("QUADREL_SOUND_DEVICE", "null");
    struct PageCase {
        const char* files;
        const char* play;
        const char* record;
        const char* stop;
        const char* upload;
        const char* remove;
        std::function<CServerSoundPage*()> make;
    } const pages[] = {
        {"IDC_HOLD_MUSIC_FILE", "IDC_HOLD_MUSIC_PLAY", "IDC_HOLD_MUSIC_RECORD", "IDC_HOLD_MUSIC_STOP", "IDC_HOLD_MUSIC_UPLOAD", "IDC_HOLD_MUSIC_DELETE",
         [] { return new CPBXServerPropHoldMusicPage; }},
        {"IDC_VOICEMAIL_FILE", "IDC_VOICEMAIL_PLAY", "IDC_VOICEMAIL_RECORD", "IDC_VOICEMAIL_STOP", "IDC_VOICEMAIL_UPLOAD", "IDC_VOICEMAIL_DELETE",
         [] { return new CPBXServerNewVoicemailDialog; }},
    };
    for (const PageCase& p : pages) {
        SCOPED_TRACE(p.files);
        ServerSettingsRecord r;
        CServerSoundPage* page = p.make();
        page->LoadConfig(&r, &access);
        Show(page);
        ASSERT_TRUE(page->Sound().Available());
        auto* listen = Find<QAbstractButton>(p.play);
        auto* files = Find<QComboBox>(p.files);
        ASSERT_TRUE(listen && files);
        // Copies of a QIcon share their cache key, while two icons with the same picture don't.
        // Equal keys thus mean that the button holds this very play icon.
        const auto playable = [listen] {
            return listen->icon().cacheKey() == static_cast<QIcon*>(LoadResourceIcon(IDI_SOUND_PLAY))->cacheKey();
        };
        EXPECT_FALSE(playable()) << "no file chosen";
        choose = ready;
        Click(p.upload);
        ASSERT_EQ(files->currentText(), QStringLiteral("ready.wav"));
        EXPECT_TRUE(playable()) << "after the upload";
        Click(p.remove);
        ASSERT_EQ(files->currentIndex(), 0);
        EXPECT_FALSE(playable()) << "after the delete";
        recordAs = QStringLiteral("greeting");
        Click(p.record);
        ASSERT_TRUE(page->Sound().Recording());
        // Checked while the recording still runs: its name is already the chosen file at this
        // point. The stop that follows uploads it, which is why greeting.wav can be picked from
        // the list below.
        EXPECT_TRUE(playable()) << "after the recording";
        Click(p.stop);
        // Cleared so that Answer stops pressing OK on dialogs before the next page's upload and
        // delete.
        recordAs.clear();
        files->setCurrentIndex(0);
        emit files->activated(0);
        EXPECT_FALSE(playable()) << "after choosing no file";
        files->setCurrentIndex(files->findText(QStringLiteral("greeting.wav")));
        emit files->activated(files->currentIndex());
        EXPECT_TRUE(playable()) << "after choosing a file";
    }
    // One question for the delete on each of the two pages. Uploads and recordings that succeed
    // must add no box of their own.
    EXPECT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
    qunsetenv("QUADREL_SOUND_DEVICE");
}

// The local sound object of these tests records silence through the null sound device.
TEST_F(SoundPagesTest, ARecordingIsUploadedWhenItStopsAndKeptWhenTheUploadFails)
{
    qputenv("QUADREL_SOUND_DEVICE", "null");
    ServerSettingsRecord r;
    auto* page = new CPBXServerPropHoldMusicPage;
    page->LoadConfig(&r, &access);
    Show(page);
    ASSERT_TRUE(page->Sound().Available());
    EXPECT_TRUE(Find<QAbstractButton>("IDC_HOLD_MUSIC_RECORD")->isEnabled());
    // Stop is offered only while there is something to stop.
    auto* stop = Find<QAbstractButton>("IDC_HOLD_MUSIC_STOP");
    EXPECT_FALSE(stop->isEnabled()) << "nothing plays";
    // A full path with the wrong extension: the page must cut the folder and turn .mp3 into .wav,
    // giving greeting.wav.
    recordAs = QStringLiteral("C:\\sounds\\greeting.mp3");
    Click("IDC_HOLD_MUSIC_RECORD");
    ASSERT_TRUE(page->Sound().Recording());
    EXPECT_TRUE(stop->isEnabled()) << "while recording";
    EXPECT_EQ(Find<QComboBox>("IDC_HOLD_MUSIC_FILE")->currentText(), QStringLiteral("greeting.wav"));
    // Gives the recording a moment to gather some sound before it is stopped.
    QThread::msleep(50);
    Click("IDC_HOLD_MUSIC_STOP");
    EXPECT_FALSE(page->Sound().Recording());
    EXPECT_FALSE(stop->isEnabled()) << "once stopped and uploaded";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(StoredNames(QStringLiteral("HoldMusic")), QStringList{QStringLiteral("greeting.wav")});
    // An empty pending name means that no recording waits for its upload. The failing upload
    // further down leaves closed.wav here instead.
    EXPECT_TRUE(page->Sound().PendingName().IsEmpty());
    ServerSettingsRecord out;
    ASSERT_TRUE(page->SaveConfig(&out));
    EXPECT_EQ(out.HoldMusicFile.q(), QStringLiteral("greeting.wav"));
    // The first page's window goes before the second is shown, so that only one sheet is open.
    sheet->DestroyWindow();

    // Without the right to change the server's files the upload fails: the recording stays here,
    // is offered again at the next stop, and No drops it.
    Exec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 38 AND \"AdminProfileID\" IN "
                        "(SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = 'No file store')"));
    // The test owns this second connection and hands the page a bare pointer. The first page's
    // connection keeps its rights, so only the second page's upload is refused.
    std::unique_ptr<CAccessCDS> limited = ConnectWithoutFileStoreRight();
    ASSERT_TRUE(limited);
    auto* second = new CPBXServerNewVoicemailDialog;
    second->LoadConfig(&r, limited.get());
    Show(second);
    boxes.clear();
    recordAs = QStringLiteral("closed");
    Click("IDC_VOICEMAIL_RECORD");
    ASSERT_TRUE(second->Sound().Recording());
    Click("IDC_VOICEMAIL_STOP");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(LoadText(IDS_SOUND_NOT_UPLOADED).q())) << boxes[0].toStdString();
    // The box starts with the fixed text and must be longer than it, so the reason for the failure
    // has been added.
    EXPECT_GT(boxes[0].size(), LoadText(IDS_SOUND_NOT_UPLOADED).q().size()) << "with the store's text";
    EXPECT_EQ(second->Sound().PendingName().q(), QStringLiteral("closed.wav"));
    // Nothing is being recorded now, yet Stop stays on, because it is also the way to try the
    // upload again. After the successful upload above it was off.
    EXPECT_TRUE(Find<QAbstractButton>("IDC_VOICEMAIL_STOP")->isEnabled()) << "the recording waits to be uploaded";
    EXPECT_EQ(Find<QComboBox>("IDC_VOICEMAIL_FILE")->currentText(), QStringLiteral("closed.wav"));
    EXPECT_TRUE(StoredNames(QStringLiteral("Announcements")).isEmpty());
    boxes.clear();
    // Changed before the click, since the question is asked and answered while the click runs.
    answerYes = false;
    Click("IDC_VOICEMAIL_STOP");
    ASSERT_EQ(boxes.size(), 1) << "the upload is offered again";
    EXPECT_TRUE(second->Sound().PendingName().IsEmpty()) << "No drops it";
    qunsetenv("QUADREL_SOUND_DEVICE");
}

} // namespace
