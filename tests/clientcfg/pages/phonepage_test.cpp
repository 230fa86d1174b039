// The desk phone page over a real store: the preselected model, the key file written and read back
// with the name keys, and the reset to a model's default keys.
#include "userpagesfixture.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/clientconfigelements.h"
#include "clientcfg/keyfile.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/pages/phonesettingsproppage.h"
#include "clientcfg/phonemodeltable.h"
#include "clientcfg/profilesection.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
// These tests run the phone page of a user's sheet against both databases: which model it
// preselects, what it writes to and reads from a key file, and what a reset does. A test builds a
// record, shows it together with its name-key page, and acts on the page by clicks or direct
// calls. The file dialog is answered by a handler that has to be set before the click that opens
// it. Changes reach the store after the pages are saved to the record and the record is written,
// which the round trip follows to the end.
class PhonePageTest : public UserPagesTest {
protected:
    // The user's phones by model name and name keys by number.
    std::unique_ptr<CUserData> With(int userId, const QStringList& models, const QStringList& numbers)
    {
        auto user = Loaded(userId);
        user->SetPhoneCount(static_cast<int>(models.size()));
        for (int i = 0; i < models.size(); ++i) {
            CPhoneSetting& phone = *user->Phones[static_cast<size_t>(i)];
            phone.ModelName = CString(models[i]);
            phone.SetProgKeyCount(2);
            // The values depend on the phone's place, so a test can tell which phone came back.
            // The first one gets mapping 40 on its second key and tone 7, the second one 41 and 8.
            phone.GetProgKey(1)->Mapping = 40 + i;
            phone.RingingToneExternal = 7 + i;
        }
        user->SetNameKeyCount(static_cast<int>(numbers.size()));
        for (int i = 0; i < numbers.size(); ++i) user->NameKeys[static_cast<size_t>(i)]->DialNumber = CString(numbers[i]);
        return user;
    }
    // The phone page with the name-key page of its sheet, both shown.
    CPhoneSettingsPropPage* Shown(CUserData* user)
    {
        // The member is replaced on each call, so after showing a second user it refers to that
        // user's name keys.
        names = NewPage<CNameKeyProperties>();
        EXPECT_TRUE(names->SetData(user, &access));
        auto* page = NewPage<CPhoneSettingsPropPage>();
        page->SetData(user, &access);
        // No line-key page is passed, as these tests do not touch line keys.
        page->LoadUserData(user, &access, names, nullptr);
        Show({page, names});
        return page;
    }
    QString SelectedModel(CPhoneSettingsPropPage* page)
    {
        return qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_PHONE_MODEL))->currentText();
    }
    bool ExportEnabled(CPhoneSettingsPropPage* page) { return page->GetDlgItemWidget(IDC_PHONE_EXPORT)->isEnabled(); }
    // The file dialog answers with this path.
    void Choose(const QString& path)
    {
        // The path is captured by value because the dialog opens later. The handler stays in place
        // until the next Choose, and it serves saving and opening alike.
        onDialog = [path](QWidget* w, qmfc::ModalKind kind) {
            auto* files = qobject_cast<QFileDialog*>(w);
            if (kind != qmfc::ModalKind::FileDialog || !files) return;
            files->setDirectory(QFileInfo(path).absolutePath());
            // This is the name of the line edit inside Qt's own file dialog, so the dialog must
            // not be the platform's native one.
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
            // accept is a protected slot of QFileDialog, so it is called by name through the meta
            // object.
            QMetaObject::invokeMethod(files, "accept");
        };
    }
    static void WriteFile(const QString& path, const QString& text)
    {
        QFile f(path);
        // WriteOnly empties an existing file. Without text mode the line ends written by the tests
        // stay exactly as given.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    static QStringList Section(const QString& file, const QString& name)
    {
        // The file is read afresh on each call, so the result shows what is on disk. A missing
        // section gives an empty list, just like a section without lines.
        CKeyFile keys;
        keys.Load(file);
        QStringList lines;
        keys.GetSection(name, &lines);
        return lines;
    }
    CNameKeyProperties* names = nullptr;
    // The folder is deleted with the fixture, so the tests do not see each other's files.
    QTemporaryDir dir;
};
INSTANTIATE_TEST_SUITE_P(Backends, PhonePageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(PhonePageTest, PreselectsTheFirstPhonesModel)
{
    auto none = With(anna, {}, {});
    auto* empty = Shown(none.get());
    EXPECT_EQ(SelectedModel(empty), QStringLiteral("ZuzedezAzeru KD20"));
    EXPECT_FALSE(ExportEnabled(empty));
    // Keys can be edited without any phone, since editing them is a way to add one. Exporting
    // needs a phone that already exists.
    EXPECT_TRUE(empty->GetDlgItemWidget(IDC_PHONE_KEYS)->isEnabled());

    auto user = With(bernd, {QStringLiteral("Deskline 3 compact"), QStringLiteral("Panorel 40")}, {});
    auto* page = Shown(user.get());
    EXPECT_EQ(SelectedModel(page), QStringLiteral("Deskline 3 compact"));
    EXPECT_TRUE(ExportEnabled(page));
}

TEST_P(PhonePageTest, KeyFileRoundTrip)
{
    const QString file = dir.filePath(QStringLiteral("anna.key"));
    // The second model is not in the model table, so it exercises the section for unknown models.
    auto user = With(anna, {QStringLiteral("Deskline 2 economy"), QStringLiteral("Gadget 9")}, {QStringLiteral("201"), QStringLiteral("202")});
    auto* page = Shown(user.get());
    Choose(file);
    Click(page, IDC_PHONE_EXPORT);
    ASSERT_TRUE(QFileInfo::exists(file)) << "the file the dialog chose";
    EXPECT_TRUE(Section(file, QStringLiteral("General")).isEmpty()) << "no name keys without the switch";
    EXPECT_TRUE(Section(file, QStringLiteral("NameKey0")).isEmpty());
    // With the switch, into a file whose general section holds other values.
    WriteFile(file, QStringLiteral("[General]\r\nNumberOfUrlKeys=4\r\n"));
    Click(page, IDC_PHONE_EXPORT_NAME_KEYS);
    // The export is called directly below, so the state of the clicked switch has to be copied
    // into the page's members first.
    page->UpdateData(TRUE);
    ASSERT_TRUE(page->ExportTo(CString(file)));
    const CString economy = CPhoneModelTable::TypeCodeOf(CString(L"Deskline 2 economy"));
    EXPECT_FALSE(Section(file, economy.q()).isEmpty());
    EXPECT_FALSE(Section(file, QStringLiteral("unknown")).isEmpty()) << "a model outside the table";
    const QStringList general = Section(file, QStringLiteral("General"));
    // The older entry must survive, which shows that the export merges into an existing general
    // section and does not replace the file.
    EXPECT_TRUE(general.contains(QStringLiteral("NumberOfUrlKeys=4"))) << general.join(u'|').toStdString();
    EXPECT_TRUE(general.contains(QStringLiteral("NumberOfNameKeys=2"))) << general.join(u'|').toStdString();
    // Section numbers count from 0, so this is the second name key.
    EXPECT_FALSE(Section(file, QStringLiteral("NameKey1")).isEmpty());

    // Into a user with four name keys: the file's two replace the first two, the others stay.
    auto other = With(bernd, {}, {QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303"), QStringLiteral("304")});
    auto* target = Shown(other.get());
    Choose(file);
    Click(target, IDC_PHONE_IMPORT);
    EXPECT_TRUE(ExportEnabled(target));
    ASSERT_EQ(names->Keys().size(), 4u);
    // The second number now comes from the file and the third is still the user's own, so the
    // import replaced by position and did not shorten the list.
    EXPECT_EQ(names->Keys()[1]->DialNumber, CString(L"202"));
    EXPECT_EQ(names->Keys()[1]->ImageNumber, 1);
    EXPECT_EQ(names->Keys()[2]->DialNumber, CString(L"303"));
    ASSERT_TRUE(names->SaveToUserData(other.get()));
    ASSERT_TRUE(target->SaveToUserData(other.get()));
    auto again = SavedAndReloaded(*other);
    ASSERT_EQ(again->Phones.size(), 1u) << "the unknown model is not read back";
    EXPECT_EQ(again->Phones[0]->ModelName, CString(L"Deskline 2 economy"));
    // Tone 7 and mapping 40 are the values With gave to the first phone. They have passed through
    // the file, the page, the record and the store.
    EXPECT_EQ(again->Phones[0]->RingingToneExternal, 7);
    EXPECT_EQ(again->Phones[0]->GetProgKey(1)->Mapping, 40);
    EXPECT_EQ(again->NameKeyCount, 4);
}

TEST_P(PhonePageTest, ImportGrowsTheNameKeysWithinTheLimit)
{
    struct Case {
        const char* count;
        size_t keys;
        bool said;
    };
    // The user starts with one name key. A count of 3 grows the list to three, while the huge
    // count is cut at the limit and reported in a message box.
    for (const Case& c : {Case{"3", 3u, false}, Case{"2000000000", size_t(ClientCfg::kMaxNameKeys), true}}) {
        // Messages from the previous round are dropped so that the exact comparison below sees
        // those of this round.
        boxes.clear();
        const QString file = dir.filePath(QStringLiteral("keys%1.key").arg(QLatin1String(c.count)));
        WriteFile(file, QStringLiteral("[General]\r\nNumberOfNameKeys=%1\r\n[NameKey2]\r\nDialNumber=777\r\n").arg(QLatin1String(c.count)));
        auto user = With(anna, {}, {QStringLiteral("201")});
        auto* page = Shown(user.get());
        page->ImportFrom(CString(file));
        ASSERT_EQ(names->Keys().size(), c.keys) << c.count;
        EXPECT_EQ(names->KeyCount(), static_cast<int>(c.keys));
        // The file has a section for the third key alone, so the list must be grown before that
        // key can be filled.
        EXPECT_EQ(names->Keys()[2]->DialNumber, CString(L"777"));
        EXPECT_FALSE(ExportEnabled(page)) << "no phone section in the file";
        if (c.said) {
            CString text;
            text.FormatMessage(IDS_KEY_FILE_NAME_KEYS_CUT, 2000000000, ClientCfg::kMaxNameKeys);
            EXPECT_EQ(boxes, QStringList{text.q()}) << "a cut count is said";
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        }
    }
}

TEST_P(PhonePageTest, ResetGivesTheModelsDefaultKeys)
{
    auto user = With(anna, {QStringLiteral("Deskline 2 standard")}, {});
    // The flags differ from the default so that the check below can tell whether the reset kept
    // them.
    user->Phones[0]->SelfLabelingFlags = 5;
    auto* page = Shown(user.get());
    page->ResetModel(4);
    ClientConfigElements::Tag63Element layout;
    layout.SetDefaultLayout(L"Deskline 2 standard");
    // The reset changes the record as well as the page's copy, unlike the keys sheet, whose OK
    // changes the page's copy alone.
    for (const CPhoneSetting* phone : {user->Phones[0].get(), page->Phones()[0].get()}) {
        ASSERT_EQ(phone->NumberOfProgKeys, layout.NumberOfProgKeys());
        // The phone was built with two keys, so a larger count proves that the list was replaced.
        ASSERT_GT(phone->NumberOfProgKeys, 2);
        EXPECT_EQ(phone->GetProgKey(1)->Mapping, layout.ProgKeys.GetAt(1)->Mapping);
        EXPECT_EQ(phone->GetProgKey(1)->ItspKeyCode, layout.ProgKeys.GetAt(1)->ItspKeyCode);
        EXPECT_EQ(phone->RingingToneExternal, layout.RingingToneExternal);
        EXPECT_EQ(phone->SelfLabelingFlags, 5) << "the labelling state stays";
    }
    // Number 14 has no entry in the model table, so the call must leave the phones as the first
    // reset made them.
    page->ResetModel(14);
    EXPECT_EQ(page->Phones()[0]->NumberOfProgKeys, layout.NumberOfProgKeys()) << "no model outside the table";
}
} // namespace
