// The name keys page over a real store: the count and its limits, new keys, what is stored for
// the shown key, and the images of the file store.
#include "userpagesfixture.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/namekeyproperties.h"

#include "../../users/fakedirpicker/fakedirpicker.h"
#include "platform/win/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace {
// Shows the name keys page for a user whose keys are made from a list of numbers, and optionally
// puts an image into the file store first. Changes go through the page's controls into its Keys
// when OnKillActive runs, and from there to the user with SaveToUserData. Tests that must see the
// stored state save the user and load it again.
class NameKeyPageTest : public UserPagesTest {
protected:
    // One key for each entry. An empty text makes a free key with UserID 0; any other number is
    // linked to bernd, so tests can see when that link is cut.
    std::unique_ptr<CUserData> WithKeys(const QStringList& numbers)
    {
        auto user = Loaded(anna);
        user->SetNameKeyCount(static_cast<int>(numbers.size()));
        for (int i = 0; i < numbers.size(); ++i) {
            user->NameKeys[static_cast<size_t>(i)]->DialNumber = CString(numbers[i]);
            user->NameKeys[static_cast<size_t>(i)]->UserID = numbers[i].isEmpty() ? 0 : bernd;
        }
        return user;
    }
    CNameKeyProperties* Shown(CUserData* user)
    {
        auto* page = NewPage<CNameKeyProperties>();
        page->m_nEdit = 1;
        EXPECT_TRUE(page->SetData(user, &access));
        Show({page});
        return page;
    }
    static QSpinBox* Count(CWnd* page) { return qobject_cast<QSpinBox*>(page->GetDlgItemWidget(IDC_NAMEKEY_COUNT)); }
    static void SetCount(CWnd* page, int count)
    {
        Count(page)->setValue(count);
    }
    // Uploads a small file as an image of anna. It returns nothing so that it can use ASSERT, and
    // callers wrap it in ASSERT_NO_FATAL_FAILURE because a failure here ends only this function.
    void AddOwnImage(const QString& name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM fake image");
        // Closed before the upload, so that the written bytes are on disk when the store reads the
        // file.
        f.close();
        FileRecord record;
        record.Scope = kUserFileScope;
        record.Category = L"Bitmaps";
        record.UserID = anna;
        record.Name = CString(name);
        record.LocalPath = CString(f.fileName());
        ASSERT_TRUE(access.UploadFile(&record, TRUE)) << access.GetLastErrorText().q().toStdString();
    }
    // Holds the local files and is deleted along with the fixture.
    QTemporaryDir dir;
};
INSTANTIATE_TEST_SUITE_P(Backends, NameKeyPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(NameKeyPageTest, NewKeysGetTheirHotKeyCommands)
{
    auto user = WithKeys({QStringLiteral("10"), QString(), QString()});
    auto* page = Shown(user.get());
    SetCount(page, 5);
    ASSERT_EQ(page->Keys().size(), 5u);
    // Commands count up from 37001 by index: the fourth key, index 3, gets 37004. Growing the list
    // must set this for the new keys.
    EXPECT_EQ(page->Keys()[3]->HotKey->Command, 37001 + 3);
    EXPECT_EQ(page->Keys()[4]->HotKey->Command, 37001 + 4);
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(SavedAndReloaded(*user)->NameKeyCount, 5);
}

TEST_P(NameKeyPageTest, CountLimitsAndKeysInUse)
{
    // Only the fourth key has a number, so a count of 3 cuts off a key in use; the free fifth key
    // does not matter for the question.
    auto user = WithKeys({QString(), QString(), QString(), QStringLiteral("40"), QString()});
    auto* page = Shown(user.get());
    SetCount(page, 251);
    ASSERT_EQ(boxes.size(), 1);
    CString text;
    text.FormatMessage(IDS_KEY_COUNT_RANGE, 250);
    EXPECT_EQ(boxes[0], text.q());
    EXPECT_EQ(page->KeyCount(), 5);
    // The spin box has to return to 5 together with the page's count, and the single box above
    // shows that this raises no further message.
    EXPECT_EQ(Count(page)->value(), 5);

    // Below the last key with a number: asked; No keeps the count.
    answers = {IDNO};
    SetCount(page, 3);
    ASSERT_EQ(boxes.size(), 2);
    text.FormatMessage(IDS_KEYS_IN_USE, 4);
    EXPECT_EQ(boxes[1], text.q());
    EXPECT_EQ(page->KeyCount(), 5);
    answers = {IDYES};
    // Setting 3 again has an effect only because No put the spin box back to 5: Qt reports no
    // change when the value stays the same.
    SetCount(page, 3);
    EXPECT_EQ(page->KeyCount(), 3);
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(user->NameKeyCount, 3);
    EXPECT_EQ(user->NameKeys.size(), 5u) << "keys behind the count stay in the list";
}

TEST_P(NameKeyPageTest, ATypedNumberIsNoLongerTheUsers)
{
    auto user = WithKeys({QStringLiteral("10"), QStringLiteral("11")});
    auto* page = Shown(user.get());
    // Changing the title alone must not cut the link to the user.
    page->SetDlgItemText(IDC_NAMEKEY_TITLE, L"Desk");
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(page->Keys()[0]->UserID, bernd) << "the number is unchanged";
    page->SetDlgItemText(IDC_NAMEKEY_NUMBER, L"12");
    ASSERT_TRUE(page->OnKillActive());
    // A number typed by hand may belong to anyone, so the key lets go of the user.
    EXPECT_EQ(page->Keys()[0]->UserID, 0);
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    auto again = SavedAndReloaded(*user);
    EXPECT_EQ(again->NameKeys[0]->DialNumber, CString(L"12"));
    EXPECT_EQ(again->NameKeys[0]->Title, CString(L"Desk"));
    EXPECT_EQ(again->NameKeys[1]->UserID, bernd);
}

TEST_P(NameKeyPageTest, AnImageGoneFromTheStoreIsClearedAndAFailedDeleteIsShown)
{
    ASSERT_NO_FATAL_FAILURE(AddOwnImage(QStringLiteral("anna.bmp")));
    auto user = WithKeys({QStringLiteral("10"), QStringLiteral("11")});
    // This image was never uploaded. The page falls back to the first entry of the list, and
    // OnKillActive then empties the name in the key.
    user->NameKeys[0]->UserBitmap = L"gone.bmp";
    user->NameKeys[1]->UserBitmap = L"anna.bmp";
    auto* page = Shown(user.get());
    auto* images = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_NAMEKEY_IMAGES));
    EXPECT_EQ(images->currentIndex(), 0);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_TRUE(page->Keys()[0]->UserBitmap.IsEmpty());

    auto* keys = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_NAMEKEY_KEYS));
    keys->setCurrentIndex(1);
    emit keys->activated(1);
    EXPECT_EQ(images->currentText(), QStringLiteral("anna.bmp"));
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_NAMEKEY_DELETE_IMAGE)->isEnabled());
    // Dropped only now, after the page has read its images, so that the delete is the first call
    // to fail.
    store.DropTable(QStringLiteral("stored_files"));
    answers = {IDYES};
    Click(page, IDC_NAMEKEY_DELETE_IMAGE);
    ASSERT_EQ(boxes.size(), 2) << "the question, then what was not removed";
    CString notDeleted;
    // The loaded text serves as the format, with the file name put in its place.
    notDeleted.FormatMessage(LoadText(IDS_FILE_NOT_DELETED).GetString(), L"anna.bmp");
    EXPECT_TRUE(boxes[1].startsWith(notDeleted.q())) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].endsWith(access.GetLastErrorText().q())) << "the store's text after it";
    EXPECT_EQ(images->currentText(), QStringLiteral("anna.bmp")) << "nothing changed";
}

TEST_P(NameKeyPageTest, ThePickerFillsNumberAndTitleAndTheKeyIsNoLongerTheUsers)
{
    // Registers the fake library as the in-process server of the picker's class, so that the page
    // finds it by the usual COM lookup.
    const std::wstring key = std::wstring(ClassesRootPath()) + L"\\CLSID\\" + GuidToString(CLSID_DirectoryPicker) + L"\\InprocServer32";
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &k), ERROR_SUCCESS);
    const std::wstring module = QStringLiteral(QUADREL_FAKE_DIRPICKER).toStdWString();
    // The size is given in bytes and includes the closing null, hence the + 1. A null value name
    // writes the key's default value.
    RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(module.c_str()),
                   static_cast<DWORD>((module.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    // Opening the same library again yields the copy already loaded in the process, so the probe
    // read here is the one the page's picker writes to. It is reset before use to drop calls from
    // an earlier run.
    void* fake = dlopen(QUADREL_FAKE_DIRPICKER, RTLD_NOW | RTLD_LOCAL);
    auto get = fake ? reinterpret_cast<FakeDirectoryPickerProbe* (*)()>(dlsym(fake, "FakeDirectoryPickerProbeGet")) : nullptr;
    ASSERT_TRUE(get);
    *get() = FakeDirectoryPickerProbe{};

    auto user = WithKeys({QStringLiteral("10")});
    auto* page = Shown(user.get());
    Click(page, IDC_NAMEKEY_PICKER);
    CString number, title;
    page->GetDlgItemText(IDC_NAMEKEY_NUMBER, number);
    page->GetDlgItemText(IDC_NAMEKEY_TITLE, title);
    // The picked number replaces the 10 the key had, and the link to bernd goes with it, as for a
    // typed number.
    EXPECT_EQ(number, CString(L"100")) << get()->calls.join(u' ').toStdString();
    EXPECT_EQ(title, CString(L"Reception"));
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(page->Keys()[0]->DialNumber, CString(L"100"));
    EXPECT_EQ(page->Keys()[0]->UserID, 0);
}
} // namespace
