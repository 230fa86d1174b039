// The skin page over a real store: the combo rules, imports with their name questions, previews
// taken from real cabinets on the worker and kept in the private cache.
#include "userpagesfixture.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/loadskinproperties.h"
#include "clientcfg/pages/skinpreviewcache.h"
#include "store/storeids.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// The tests build real cabinets with the gcab tool, store them as standard or user skins and check
// what the skin page shows, imports and saves. Previews are made on a worker and arrive through
// the event loop, so a test has to process pending events until the image or its replacement text
// is there, up to a time limit. Windows are answered by one onDialog handler, which a test
// installs before it clicks Import. The cache folder and the cabinets belong to the test object,
// so no test finds a preview that another one cached.
class SkinPageTest : public UserPagesTest {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before a store is opened, and gtest then does not run the test
        // body.
        if (QStandardPaths::findExecutable(QStringLiteral("gcab")).isEmpty()) GTEST_SKIP() << "gcab is not installed";
        // Set before the base set-up and before a page is shown, so that the cache folder is
        // looked up inside the test's own directory.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        UserPagesTest::SetUp();
    }
    // A skin cabinet with a preview of the given colour, or with `preview` as its preview's bytes.
    QString MakeCabinet(const QString& name, QColor colour, const QByteArray& preview = {})
    {
        // The page finds the preview by its entry name, so the bitmap has the same file name in
        // every cabinet; a folder for each keeps them apart.
        QTemporaryDir* work = new QTemporaryDir;
        owned.emplace_back(work);
        QImage image(32, 24, QImage::Format_RGB888);
        image.fill(colour);
        const QString bmp = work->filePath(QString::fromLatin1(CSkinPreviewCache::kPreviewEntry));
        if (preview.isEmpty()) {
            // EXPECT is used throughout, since ASSERT cannot be used in a function that returns a
            // value.
            EXPECT_TRUE(image.save(bmp, "BMP"));
        } else {
            QFile f(bmp);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(preview) == preview.size());
        }
        const QString cab = dir.filePath(name);
        // With -n gcab stores the file without its folders, so the entry is called just
        // kPreviewEntry. execute waits for the tool and returns its exit code, or a negative
        // number if it could not start or crashed.
        EXPECT_EQ(QProcess::execute(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-n"), cab, bmp}), 0);
        return cab;
    }
    void AddSkin(const QString& name, int userId, const QString& file)
    {
        FileRecord record;
        // A user id of 0 makes a standard skin, any other id a skin of that user.
        record.Scope = userId ? kUserFileScope : kStandardFileScope;
        record.Category = L"Skins";
        record.UserID = userId;
        record.Name = CString(name);
        record.LocalPath = CString(file);
        // A failure leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // the test as well.
        ASSERT_TRUE(access.UploadFile(&record, TRUE)) << access.GetLastErrorText().q().toStdString();
    }
    // Anna with that skin, chosen by her or (choice off) by the server.
    std::unique_ptr<CUserData> WithSkin(const wchar_t* skin, bool choice = true)
    {
        auto user = Loaded(anna);
        user->ClientConfig.ClientItem23 = choice ? 1 : 0;
        user->ClientConfig.ClientItem28.Set(skin);
        return user;
    }
    CLoadSkinProperties* Shown(CUserData* user)
    {
        auto* page = NewPage<CLoadSkinProperties>();
        page->m_nEdit = 1;
        EXPECT_TRUE(page->SetData(user, &access));
        Show({page});
        return page;
    }
    // Processes events until an image is there or ten seconds have passed; without that the
    // worker's answer would not be delivered to this thread. The result looks at the image and not
    // at the clock, so an image that comes in the last round still counts.
    static bool WaitForPreview(const CLoadSkinProperties& page)
    {
        QElapsedTimer timer;
        timer.start();
        while (page.Preview().Image().isNull() && timer.elapsed() < 10000) qmfc::ProcessPending();
        return !page.Preview().Image().isNull();
    }
    static QString PreviewText(CWnd* page)
    {
        auto* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(IDC_SKIN_PREVIEW));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Answers the file dialog with that file.
    void ChooseFile(const QString& path)
    {
        // The path is captured by value, because the dialog opens only on a later click. The
        // handler stays installed until another replaces it, and a window that is no file dialog
        // fails the test.
        onDialog = [path](QWidget* w, qmfc::ModalKind kind) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(kind == qmfc::ModalKind::FileDialog && files);
            files->setDirectory(QFileInfo(path).absolutePath());
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
            QMetaObject::invokeMethod(files, "accept");
        };
    }
    static QComboBox* Combo(CWnd* page) { return qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_SKIN_COMBO)); }
    std::list<FileRecord> OwnSkins()
    {
        std::list<FileRecord> files;
        FileListFilter filter{CString(), L"Skins", anna};
        access.GetFileList(&files, &filter);
        return files;
    }

    QTemporaryDir cache;
    QTemporaryDir dir;
    // Keeps the folders the cabinets were made from until the test ends; they are deleted with the
    // fixture.
    std::vector<std::unique_ptr<QTemporaryDir>> owned;
};
INSTANTIATE_TEST_SUITE_P(Backends, SkinPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(SkinPageTest, APreviewComesFromTheCabinetAndThenFromTheCache)
{
    ASSERT_NO_FATAL_FAILURE(AddSkin(QStringLiteral("Blue.cab"), 0, MakeCabinet(QStringLiteral("blue.cab"), Qt::blue)));
    auto user = WithSkin(L"Blue.cab");
    auto* page = Shown(user.get());
    ASSERT_TRUE(WaitForPreview(*page));
    // A BMP keeps colours exactly, so the pixel can be compared without a tolerance.
    EXPECT_EQ(page->Preview().Image().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(page->PreviewDownloads(), 1);
    auto* again = Shown(user.get());
    // There is no wait before this check: a preview that had to come from the worker would not be
    // accepted here. The count of 0 shows that the store was not asked either.
    EXPECT_FALSE(again->Preview().Image().isNull()) << "shown at once from the cache";
    EXPECT_EQ(again->PreviewDownloads(), 0);
    const QFileInfo folder(CSkinPreviewCache::Folder());
    // Masks out the rights of group and others; 0 means that only the owner can open the cache
    // folder.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST_P(SkinPageTest, ClosingThePageWhileAPreviewIsMadeDropsItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(AddSkin(QStringLiteral("Blue.cab"), 0, MakeCabinet(QStringLiteral("blue.cab"), Qt::blue)));
    auto user = WithSkin(L"Blue.cab");
    Shown(user.get());
    // The worker has the request; the page goes at once and its answer finds no receiver.
    sheet.reset();
    pages.clear();
    // An answer already posted is delivered here, with the page destroyed. The test passes by
    // getting past this line without a crash, so there is no value to compare.
    qmfc::ProcessPending();
    SUCCEED();
}

TEST_P(SkinPageTest, ANameFromTheStoreNeverLeavesTheCache)
{
    // Joined to the cache folder as it is, this name would put the file one level up, in the
    // folder's parent.
    ASSERT_NO_FATAL_FAILURE(AddSkin(QStringLiteral("../x.cab"), 0, MakeCabinet(QStringLiteral("x.cab"), Qt::red)));
    auto user = WithSkin(L"../x.cab");
    auto* page = Shown(user.get());
    ASSERT_TRUE(WaitForPreview(*page));
    const QDir folder(CSkinPreviewCache::Folder());
    QDir parent(folder);
    ASSERT_TRUE(parent.cdUp());
    EXPECT_EQ(parent.entryList(QDir::Files), QStringList()) << "nothing beside the cache folder";
    // Exactly one file shows that the preview really was cached, under a name that stays inside
    // the folder. Without this check a page that cached nothing would pass too.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
}

TEST_P(SkinPageTest, AStoredNameTheListsDoNotHoldIsShownAsItIsAndKept)
{
    ASSERT_NO_FATAL_FAILURE(AddSkin(QStringLiteral("StandardSkin.cab"), 0, MakeCabinet(QStringLiteral("s.cab"), Qt::green)));
    struct Case {
        const wchar_t* stored;
        bool choice;
        const char* shown;
    };
    // Each case is shown, saved untouched and reloaded, with a skin that is in no list or with
    // none, and with the user's choice on and off. An empty name leaves the combo's text empty; it
    // does not select the server default in item 0.
    for (const Case c : {Case{L"Gone.cab", false, "Gone.cab"}, Case{L"Gone.cab", true, "Gone.cab"}, Case{L"", true, ""},
                         Case{L"", false, ""}}) {
        SCOPED_TRACE(CString(c.stored).q().toStdString() + (c.choice ? " with choice" : " without choice"));
        auto user = WithSkin(c.stored, c.choice);
        auto* page = Shown(user.get());
        EXPECT_EQ(page->SkinName, CString(c.stored));
        EXPECT_EQ(Combo(page)->currentText().toStdString(), c.shown);
        EXPECT_EQ(Combo(page)->itemText(0), Text(IDS_SKIN_SERVER_DEFAULT));
        ASSERT_TRUE(page->OnKillActive());
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_EQ(SavedAndReloaded(*user)->ClientConfig.ClientItem28.Get(), CString(c.stored));
        // Picked by the administrator, the standard skin replaces it.
        const int standard = Combo(page)->findText(QStringLiteral("StandardSkin.cab"), Qt::MatchStartsWith);
        ASSERT_GE(standard, 0);
        Combo(page)->setCurrentIndex(standard);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it itself.
        emit Combo(page)->activated(standard);
        qmfc::ProcessPending();
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_EQ(SavedAndReloaded(*user)->ClientConfig.ClientItem28.Get(), CString(L"StandardSkin.cab"));
    }
}

TEST_P(SkinPageTest, AnImportUnderAnOwnNameAsksAndReplacesIt)
{
    const QString first = MakeCabinet(QStringLiteral("first.cab"), Qt::blue);
    ASSERT_NO_FATAL_FAILURE(AddSkin(QStringLiteral("blue.cab"), anna, first));
    // Differs from the stored "blue.cab" only in upper and lower case, so the question appears
    // only if names are compared without regard to case.
    const QString second = MakeCabinet(QStringLiteral("Blue.CAB"), Qt::yellow);
    auto user = Loaded(anna);
    user->ClientConfig.ClientItem23 = 1;
    auto* page = Shown(user.get());
    QStringList questions;
    // One handler serves both kinds of window: the file dialog gets the second cabinet, and any
    // other window has its question noted, if it has one, and is confirmed with Ok.
    onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::FileDialog) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(files);
            files->setDirectory(QFileInfo(second).absolutePath());
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(second).fileName());
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("IDC_OVERWRITE_MESSAGE"))) questions << label->text();
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    Click(page, IDC_SKIN_IMPORT);
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_EQ(questions[0], Text(IDS_NAME_IS_OWN));
    EXPECT_EQ(OwnSkins().size(), 1u) << "the own skin is replaced, not doubled";
    // Either spelling is accepted, as long as it is the same name.
    EXPECT_EQ(page->SkinName.CompareNoCase(L"blue.cab"), 0);
    ASSERT_TRUE(WaitForPreview(*page));
    // WaitForPreview is content with any image, so it is the colour that tells the new preview
    // from one left over from before.
    EXPECT_EQ(page->Preview().Image().pixelColor(1, 1), QColor(Qt::yellow)) << "the new skin's preview, not the cached old one";
}

// A file that is no cabinet is refused before it is stored; a skin whose preview cannot be read
// says so in the preview and stays the user's skin.
TEST_P(SkinPageTest, ADamagedCabinetIsRefusedAndAnUnreadablePreviewIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(AddSkin(QStringLiteral("Blue.cab"), 0, MakeCabinet(QStringLiteral("blue.cab"), Qt::blue)));
    auto user = WithSkin(L"Blue.cab");
    auto* page = Shown(user.get());
    ASSERT_TRUE(WaitForPreview(*page));
    const QString good = MakeCabinet(QStringLiteral("good.cab"), Qt::red);
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The first sample has only the opening letters of a cabinet; the second is a real one cut to
    // its first third, so its start is intact and the missing rest has to be noticed.
    for (const QByteArray& damaged : {QByteArray("MSCF not a cabinet at all"), bytes.left(bytes.size() / 3)}) {
        const QString path = dir.filePath(QStringLiteral("broken.cab"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        // Emptied for each sample, so that the count of 1 below belongs to this import alone.
        boxes.clear();
        ChooseFile(path);
        Click(page, IDC_SKIN_IMPORT);
        ASSERT_EQ(boxes.size(), 1) << damaged.size();
        EXPECT_EQ(boxes[0], Text(IDS_SKIN_NOT_A_CABINET));
        EXPECT_TRUE(OwnSkins().empty());
        // A refused import changes nothing on the page: the name and the blue preview are still
        // those from before the loop.
        EXPECT_EQ(page->SkinName, CString(L"Blue.cab")) << "the chosen skin stays";
        EXPECT_EQ(page->Preview().Image().pixelColor(1, 1), QColor(Qt::blue));
    }

    // A cabinet whose preview is no bitmap: imported, shown as having no preview, and saved.
    boxes.clear();
    ChooseFile(MakeCabinet(QStringLiteral("Plain.cab"), Qt::red, QByteArray("BM\x10\0\0\0 damaged", 16)));
    Click(page, IDC_SKIN_IMPORT);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    ASSERT_EQ(OwnSkins().size(), 1u);
    EXPECT_EQ(page->SkinName, CString(L"Plain.cab"));
    // No image will come for this skin, so WaitForPreview would only run out its ten seconds; the
    // loop waits for the text instead. The check after it fails if the time ran out.
    QElapsedTimer timer;
    timer.start();
    while (PreviewText(page) != Text(IDS_SKIN_PREVIEW_NONE) && timer.elapsed() < 10000) qmfc::ProcessPending();
    EXPECT_EQ(PreviewText(page), Text(IDS_SKIN_PREVIEW_NONE));
    EXPECT_TRUE(page->Preview().Image().isNull());
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    // The cabinet itself is sound, so the unreadable preview must not keep the skin from being
    // saved.
    EXPECT_EQ(SavedAndReloaded(*user)->ClientConfig.ClientItem28.Get(), CString(L"Plain.cab"));
}
} // namespace
