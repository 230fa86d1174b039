// The ringing sounds page and its sound editor over a real store with the null sound device: rows,
// duplicate patterns, playing, recording and what reaches the user record and the file store.
#include "userpagesfixture.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "clientcfg/pages/editringingsound.h"
#include "clientcfg/pages/ringingproppage.h"
#include "platform/audio/nullsounddevice.h"
#include "platform/audio/riffreader.h"
#include "platform/audio/wavefilewriter.h"
#include "platform/mfc/ui/listviewwidget.h"

#include "console/util/stringhelpers.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

namespace {
// The tests drive the ringing sounds page and its editor through their widgets, answering modal
// windows from a queue of steps. A typical test loads a user, shows the page on the record, queues
// its steps and clicks a button. That click opens the editor, and each window takes the step at
// the front, so steps go in before the click and in the order in which the windows open. A step
// may itself press a button that opens a further window, which is answered while the first step
// still runs. Results are then read from the page's rows, the message boxes, the null device's
// call list and the store.
class RingingPageTest : public UserPagesTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that code run from there on already finds the null device
        // chosen.
        qputenv("QUADREL_SOUND_DEVICE", "null");
        UserPagesTest::SetUp();
        // The call list and the recording result are static and outlive a test. Without the reset,
        // a search for a play call could find one of an earlier test.
        CNullSoundDevice::ClearCalls();
        CNullSoundDevice::SetStartRecordingResult(0);
        // The step is moved out and popped before it runs, because it may open another window.
        // That window enters this handler again and has to find its own answer at the front. A
        // failed ASSERT leaves only the handler, not the test.
        onDialog = [this](QWidget* w, qmfc::ModalKind kind) {
            ASSERT_FALSE(steps.empty()) << "an unexpected window: " << w->windowTitle().toStdString();
            auto step = std::move(steps.front());
            steps.pop_front();
            step(w, kind);
        };
    }
    void TearDown() override
    {
        // A test may have set an error here; the value is static, so it would also make recordings
        // fail in the tests that follow.
        CNullSoundDevice::SetStartRecordingResult(0);
        UserPagesTest::TearDown();
    }
    // A standard ringing sound of the server.
    void AddStandardSound(const QString& name)
    {
        // 1600 zero bytes are 800 samples of 16 bits, at 8000 per second a tenth of a second of
        // silence. The writer is finished before the upload, so that the stored file is a complete
        // one. An ASSERT leaves only this helper, which is why its caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        const QString path = dir.filePath(name);
        CWaveFileWriter writer;
        ASSERT_TRUE(writer.Open(path, 8000, 1, CWaveFileWriter::SampleKind::Int16));
        writer.Append(QByteArray(1600, '\0'));
        ASSERT_TRUE(writer.Finish());
        FileRecord record;
        record.Scope = kStandardFileScope;
        record.Category = L"RingTones";
        record.Name = CString(name);
        record.LocalPath = CString(path);
        ASSERT_TRUE(access.UploadFile(&record, TRUE)) << access.GetLastErrorText().q().toStdString();
    }
    std::list<FileRecord> OwnSounds(int userId)
    {
        std::list<FileRecord> files;
        // The category has to match the one AddStandardSound and the editor store under, or the
        // list stays empty.
        FileListFilter filter{CString(), L"RingTones", userId};
        access.GetFileList(&files, &filter);
        return files;
    }
    // Looks the widget up by its "controlId" property and returns null if there is none. A widget
    // without the property reads as 0, so only ids other than 0 can be looked up.
    static QWidget* Control(QWidget* w, int id)
    {
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->property("controlId").toInt() == id) return c;
        return nullptr;
    }
    // QAbstractButton::click does nothing on a disabled button, so a step that expects a further
    // window then leaves that window's answer in the queue.
    static void ClickIn(QWidget* w, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(Control(w, id));
        ASSERT_TRUE(b) << id;
        b->click();
    }
    static void Ok(QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
    static void Cancel(QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }
    // setText works on a disabled line too, and it emits textChanged but not textEdited.
    static void TypeIn(QWidget* w, int id, const QString& text) { qobject_cast<QLineEdit*>(Control(w, id))->setText(text); }
    // Returns copies of the texts, since the dialog and its combo are gone by the time the test
    // checks them.
    static QStringList ComboTexts(QWidget* w)
    {
        auto* combo = qobject_cast<QComboBox*>(Control(w, IDC_SOUND_FILES));
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
    std::unique_ptr<CUserData> LoadedWithSound(int userId)
    {
        auto user = Loaded(userId);
        user->AttachLocalServer(&access);
        return user;
    }
    // The name question of a recording, answered with the name, then its start confirmed.
    void AnswerRecording(const QString& name)
    {
        // The name is captured by value, because the step runs on a later click. Both answers
        // belong behind the step of the editor that presses Record, since the editor is the first
        // window to open.
        steps.push_back([name](QWidget* w, qmfc::ModalKind) {
            TypeIn(w, IDC_OVERWRITE_FILE_NAME, name);
            Ok(w);
        });
        steps.push_back([](QWidget* w, qmfc::ModalKind) { Ok(w); });
    }
    CRingingPropPage* ShownPage(CUserData* user)
    {
        auto* page = NewPage<CRingingPropPage>();
        page->m_nEdit = 1;
        // EXPECT and not ASSERT, as a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(page->SetData(user, &access));
        Show({page});
        return page;
    }

    QTemporaryDir dir;
    // Answers for the windows still to come, the next one at the front. A window that opens while
    // the queue is empty fails the test.
    std::deque<std::function<void(QWidget*, qmfc::ModalKind)>> steps;
};
INSTANTIATE_TEST_SUITE_P(Backends, RingingPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// Two fixed rows come first, "*" and "0*", the latter from the LocationDefaultPAP of "0" set here,
// so the user's own sound is row 2.
TEST_P(RingingPageTest, FixedRowsAndRowsOfTheUserRoundTrip)
{
    auto user = LoadedWithSound(anna);
    user->LocationDefaultPAP = L"0";
    user->RingingSounds.push_back({L"Boss", L"100", L"boss.wav", 2, 70});
    auto* page = ShownPage(user.get());
    ASSERT_EQ(page->Rows().size(), 3u);
    EXPECT_EQ(page->Rows()[0].CallerPattern, CString(L"*"));
    EXPECT_EQ(page->Rows()[1].CallerPattern, CString(L"0*"));
    // The second argument is the row to leave out of the comparison. With -1 no row is left out,
    // so the fixed patterns count as taken; with 2 the Boss row is not compared with itself.
    EXPECT_TRUE(page->HasPattern(L"*", -1));
    EXPECT_TRUE(page->HasPattern(L"0*", -1));
    EXPECT_FALSE(page->HasPattern(L"100", 2)) << "a row's own pattern is no duplicate";
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    auto again = SavedAndReloaded(*user);
    // Three rows were shown but one sound comes back: the fixed rows must not be saved among the
    // user's sounds.
    ASSERT_EQ(again->RingingSounds.size(), 1u);
    EXPECT_EQ(again->RingingSounds[0].CallerPattern, CString(L"100"));
    EXPECT_EQ(again->RingingSounds[0].Volume, 70);
}

// Without stored widths the columns fit their texts and the sound column fills the list; stored
// widths come back, the second as 20 when it was never stored.
TEST_P(RingingPageTest, ColumnWidthsFitTheTextsOrComeFromTheProfile)
{
    const CClientPageProfile profile(L"RingingProperties");
    // The registry is shared by the whole test process, so widths an earlier page stored are set
    // to 0, which the page treats as not stored.
    profile.WriteInt(L"Col0", 0);
    profile.WriteInt(L"Col1", 0);
    auto user = LoadedWithSound(anna);
    user->RingingSounds.push_back({L"Boss of the whole department", L"100", L"a-rather-long-sound-name.wav", 2, 70});
    auto* page = ShownPage(user.get());
    sheet->GetWidget()->resize(700, 480);
    // The new size reaches the list only when the pending events have run; the widths are measured
    // after that.
    qmfc::ProcessPending();
    auto* list = qobject_cast<QmfcListView*>(page->GetDlgItemWidget(IDC_RINGING_LIST));
    ASSERT_TRUE(list);
    QTreeView* view = list->reportView();
    const QFontMetrics metrics = view->fontMetrics();
    EXPECT_GE(view->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Boss of the whole department")));
    EXPECT_GE(view->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("a-rather-long-sound-name.wav")));
    EXPECT_GE(view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2), view->viewport()->width())
        << "the last column reaches the list's right edge";
    // Leaving the page is what writes the widths, so the profile can be compared only after this
    // call.
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(profile.GetInt(L"Col0", 0), view->columnWidth(0));

    profile.WriteInt(L"Col0", 120);
    // One stored width is enough to turn the fitting off: with 120 and 0 the first column is 120
    // wide and the second gets 20, not the width of its texts.
    profile.WriteInt(L"Col1", 0);
    auto* again = ShownPage(user.get());
    QTreeView* second = qobject_cast<QmfcListView*>(again->GetDlgItemWidget(IDC_RINGING_LIST))->reportView();
    EXPECT_EQ(second->columnWidth(0), 120);
    EXPECT_EQ(second->columnWidth(1), 20);
    // Cleared again, so that pages shown later in this process fit their columns to the texts.
    profile.WriteInt(L"Col0", 0);
}

// Rows 0 and 1 are the fixed ones, Boss is row 2 and Desk row 3. A refusal shows one message and
// does not open the editor again: a second editor would find the queue empty and fail the test.
TEST_P(RingingPageTest, ADuplicatePatternIsRefusedOnAddAndOnEdit)
{
    auto user = LoadedWithSound(anna);
    user->RingingSounds.push_back({L"Boss", L"100", L"", 2, 70});
    user->RingingSounds.push_back({L"Desk", L"200", L"", 2, 70});
    auto* page = ShownPage(user.get());
    const auto editTo = [this](const QString& caption, const QString& pattern) {
        // Caption and pattern are captured by value, since the step runs on the click, after
        // editTo has returned.
        steps.push_back([=](QWidget* w, qmfc::ModalKind) {
            TypeIn(w, IDC_SOUND_CAPTION, caption);
            TypeIn(w, IDC_SOUND_PATTERN, pattern);
            Ok(w);
        });
    };
    editTo(QStringLiteral("Any"), QStringLiteral("*"));
    Click(page, IDC_RINGING_ADD);
    EXPECT_EQ(page->Rows().size(), 4u);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.last(), Text(IDS_DUPLICATE_PATTERN));

    // Row 3 (Desk) takes Boss's pattern: refused as well, the row unchanged.
    page->SelectItem(3);
    editTo(QStringLiteral("Desk"), QStringLiteral("100"));
    Click(page, IDC_RINGING_EDIT);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(page->Rows()[3].CallerPattern, CString(L"200"));
    // Its own pattern again is no duplicate.
    editTo(QStringLiteral("Desk 2"), QStringLiteral("200"));
    // Row 3 already holds "200" and is left out of the comparison. The box count stays at 2, and
    // the new caption shows that the edit was really taken.
    Click(page, IDC_RINGING_EDIT);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(page->Rows()[3].Caption, CString(L"Desk 2"));
}

TEST_P(RingingPageTest, PlayReachesTheDeviceWithTheDownloadedFile)
{
    ASSERT_NO_FATAL_FAILURE(AddStandardSound(QStringLiteral("RingingInternal.wav")));
    auto user = LoadedWithSound(anna);
    // The first fixed row takes its values from these settings. The 4 comes back below as the last
    // word of the play call and the 30 as the volume call right after it.
    user->ClientConfig.ClientItem29.Set(L"RingingInternal.wav");
    user->ClientConfig.ClientItem31 = 4;
    user->ClientConfig.ClientItem76 = 30;
    auto* page = ShownPage(user.get());
    page->SelectItem(0);
    QStringList texts;
    steps.push_back([&](QWidget* w, qmfc::ModalKind) {
        texts = ComboTexts(w);
        EXPECT_FALSE(Control(w, IDC_SOUND_CAPTION)->isEnabled()) << "a fixed row keeps its caption";
        ClickIn(w, IDC_SOUND_PLAY);
        Ok(w);
    });
    Click(page, IDC_RINGING_EDIT);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], Text(IDS_NO_SOUND_FILE));
    EXPECT_EQ(texts[1], QStringLiteral("RingingInternal.wav ") + Text(IDS_STANDARD_SUFFIX));
    const QStringList calls = CNullSoundDevice::Calls();
    // A play call is logged as "play", the path and a last number. indexOf gives -1 if no entry
    // fits, which has to be ruled out before calls[play] is read.
    const int play = static_cast<int>(calls.indexOf(QRegularExpression(QStringLiteral("^play .* 4$"))));
    ASSERT_GE(play, 0) << calls.join(u'|').toStdString();
    // Drops the first and the last word and keeps the rest, so a path with blanks stays whole:
    // "play /a b/c.wav 4" gives "/a b/c.wav".
    const QString path = calls[play].section(u' ', 1, -2);
    CRiffReader reader;
    EXPECT_EQ(reader.Open(path), CRiffReader::Ok) << "the local copy of the stored file";
    ASSERT_GT(calls.size(), play + 1);
    EXPECT_EQ(calls[play + 1], QStringLiteral("volume 30"));
    EXPECT_EQ(page->Rows()[0].SoundFile, CString(L"RingingInternal.wav"));
}

TEST_P(RingingPageTest, ARecordingIsUploadedAsTheUsersOwnSound)
{
    auto user = LoadedWithSound(anna);
    auto* page = ShownPage(user.get());
    QStringList after;
    // Record returns once the name question and the confirmation are answered, then Stop ends the
    // recording and uploads it. The combo is read before Ok, while the editor is still there.
    steps.push_back([&](QWidget* w, qmfc::ModalKind) {
        TypeIn(w, IDC_SOUND_CAPTION, QStringLiteral("Home"));
        TypeIn(w, IDC_SOUND_PATTERN, QStringLiteral("0301*"));
        ClickIn(w, IDC_SOUND_RECORD);
        ClickIn(w, IDC_SOUND_STOP);
        after = ComboTexts(w);
        Ok(w);
    });
    // A folder and another extension are dropped from the name.
    AnswerRecording(QStringLiteral("/tmp/x/Mine.mp3"));
    Click(page, IDC_RINGING_ADD);
    // Three answers were queued: editor, name question and confirmation. The handler notices only
    // a window too many; the empty queue shows that none was missing.
    EXPECT_TRUE(steps.empty());
    const auto own = OwnSounds(anna);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own.front().Name, CString(L"Mine.wav"));
    EXPECT_TRUE(after.contains(QStringLiteral("Mine.wav")));
    ASSERT_EQ(page->Rows().size(), 3u);
    EXPECT_EQ(page->Rows()[2].SoundFile, CString(L"Mine.wav"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_P(RingingPageTest, AFailedStartShowsItsTextAndLeavesNoEntry)
{
    // Set after SetUp has reset the result to 0, and before the click that starts the recording.
    CNullSoundDevice::SetStartRecordingResult(ERROR_DEV_NOT_EXIST);
    auto user = LoadedWithSound(anna);
    auto* page = ShownPage(user.get());
    // Temporary files of this process go to a folder of the test's own.
    QTemporaryDir temp;
    // The test's folder and the page exist before TMPDIR changes, so the new folder catches just
    // the files made during the recording attempt.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QStringList after;
    // No Stop here, as nothing is being recorded. Cancel keeps the page from adding a row.
    steps.push_back([&](QWidget* w, qmfc::ModalKind) {
        ClickIn(w, IDC_SOUND_RECORD);
        after = ComboTexts(w);
        Cancel(w);
    });
    AnswerRecording(QStringLiteral("Mine"));
    Click(page, IDC_RINGING_ADD);
    ASSERT_EQ(boxes.size(), 1);
    CString text;
    GetSystemErrorText(&text, ERROR_DEV_NOT_EXIST);
    EXPECT_EQ(boxes[0], text.q());
    EXPECT_FALSE(after.contains(QStringLiteral("Mine.wav")));
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty()) << "no temporary file left";
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(OwnSounds(anna).empty());
}

TEST_P(RingingPageTest, AFailedUploadKeepsTheRecordingAndShowsTheStoresText)
{
    auto user = LoadedWithSound(anna);
    auto* page = ShownPage(user.get());
    QStringList after;
    steps.push_back([&](QWidget* w, qmfc::ModalKind) {
        // The table is dropped between Record and Stop, so the recording starts normally and the
        // failure is met when Stop uploads it.
        ClickIn(w, IDC_SOUND_RECORD);
        // The store fails from now on.
        store.DropTable(QStringLiteral("stored_files"));
        ClickIn(w, IDC_SOUND_STOP);
        after = ComboTexts(w);
        Cancel(w);
    });
    AnswerRecording(QStringLiteral("Mine"));
    Click(page, IDC_RINGING_ADD);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(Text(IDS_IMPORT_FAILED))) << boxes[0].toStdString();
    // The store's text is read after the editor has closed, so this relies on no later store call
    // having replaced it.
    EXPECT_TRUE(boxes[0].contains(access.GetLastErrorText().q())) << boxes[0].toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("Mine.wav ") + Text(IDS_NOT_SAVED_SUFFIX))) << after.join(u'|').toStdString();
    const qsizetype at = boxes[0].indexOf(QStringLiteral("/"));
    ASSERT_GE(at, 0);
    // Takes the path from the first slash up to the next blank and cuts off the one character that
    // follows it in the message: "/tmp/Mine.wav. " gives "/tmp/Mine.wav". This holds only while
    // the path has no blank and no slash stands before it in the text.
    const QString kept = boxes[0].mid(at).section(u' ', 0, 0).chopped(1);
    EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
    // The kept recording is in no folder that the test removes, so it has to be deleted here.
    QFile::remove(kept);
}

TEST_P(RingingPageTest, ADamagedSoundFileIsRefusedWithAClearMessage)
{
    QFile damaged(dir.filePath(QStringLiteral("broken.wav")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The length is given because the bytes contain zeros, at which a write without a length would
    // stop.
    damaged.write("RIFF\x10\0\0\0WAVEjunk", 16);
    damaged.close();
    auto user = LoadedWithSound(anna);
    auto* page = ShownPage(user.get());
    // Import opens the file dialog while this step is still running; the dialog takes the second
    // step, and only then does Cancel close the editor.
    steps.push_back([](QWidget* w, qmfc::ModalKind) {
        ClickIn(w, IDC_SOUND_IMPORT);
        Cancel(w);
    });
    steps.push_back([&](QWidget* w, qmfc::ModalKind) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(files);
        files->setDirectory(dir.path());
        // "fileNameEdit" is the name of the line edit in Qt's own file dialog; a native dialog has
        // no such child. QFileDialog's accept is protected, so it is called by name.
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("broken.wav"));
        QMetaObject::invokeMethod(files, "accept");
    });
    Click(page, IDC_RINGING_ADD);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(Text(IDS_IMPORT_FAILED)));
    EXPECT_TRUE(boxes[0].contains(Text(IDS_NOT_A_SOUND_FILE)));
    EXPECT_TRUE(OwnSounds(anna).empty());
    EXPECT_TRUE(QFile::exists(damaged.fileName())) << "the chosen file is left as it was";
}

// An access object whose administrator may not change users.
class ViewOnlyAccess : public PagesAccess {
public:
    // Just right 1 is refused and every other number goes to the base class, so the disabled
    // buttons below come from this one right.
    BOOL HasRight(int n) override { return n == 1 ? FALSE : PagesAccess::HasRight(n); }
};

TEST_P(RingingPageTest, FilesAreWrittenOnlyWithTheRightToChangeUsers)
{
    ViewOnlyAccess viewOnly;
    CString login;
    ASSERT_EQ(viewOnly.Connect(CString(L"pbx-userpages"), login), 0);
    auto user = LoadedWithSound(anna);
    // The editor is opened without its page, so the test sets the user and the access object
    // itself before DoModal.
    CEditRingingSound editor;
    editor.m_pUser = user.get();
    editor.m_pAccess = &viewOnly;
    // The start values are the opposite of what is expected, so an editor that never opened fails
    // all three checks.
    bool recordOffered = true, importOffered = true, playOffered = false;
    steps.push_back([&](QWidget* w, qmfc::ModalKind) {
        recordOffered = Control(w, IDC_SOUND_RECORD)->isEnabled();
        importOffered = Control(w, IDC_SOUND_IMPORT)->isEnabled();
        playOffered = Control(w, IDC_SOUND_PLAY)->isEnabled();
        Cancel(w);
    });
    editor.DoModal();
    EXPECT_FALSE(recordOffered);
    EXPECT_FALSE(importOffered);
    EXPECT_TRUE(playOffered) << "listening needs no right";
}
} // namespace
