// The caller list, call recording and line key pages in the user's Skins and Tones sheet, opened
// from the console sheet's main page and saving at every Apply: a value changed, applied, put back
// and applied again is stored as put back, and a change of one control writes only its item.
#include "loadeduser.h"
#include "usernodefixture.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/linekeysetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

class SkinSheetPagesTest : public UserNodeTest {
protected:
    // Anna's record as stored, changed by `change` and saved, before the console sheet opens.
    void Store(const std::function<void(CUserData&)>& change)
    {
        auto user = LoadedUser(*server->GetAccessCDS(), anna);
        change(*user);
        ASSERT_EQ(user->Save(), S_OK) << server->GetAccessCDS()->GetLastErrorText().q().toStdString();
    }
    std::unique_ptr<CUserData> Stored() { return LoadedUser(*server->GetAccessCDS(), anna); }
    // Shows the tab whose page holds the named control; that control, null when no page has it.
    template <typename W>
    static W* OnItsTab(QWidget* sheet, const char* name)
    {
        auto* tabs = sheet->findChild<QTabBar*>();
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            for (W* w : sheet->findChildren<W*>(QString::fromLatin1(name)))
                if (w->isVisible()) return w;
        }
        return nullptr;
    }
    static void ApplyModal(QWidget* sheet)
    {
        auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
        ASSERT_TRUE(apply);
        EXPECT_TRUE(apply->isEnabled()) << "a change offers Apply";
        apply->click();
        qmfc::ProcessPending();
    }
    // Opens the Skins and Tones sheet from the console sheet; `drive` runs while it is open.
    void InSkinsSheet(std::function<void(QWidget*)> drive)
    {
        boxes.clear();
        ASSERT_EQ(OpenSheet(anna), 5);
        onModalSheet = std::move(drive);
        Press(IDC_USER_SKINS_SHEET);
        ASSERT_EQ(modalTitles.size(), 1);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    }
    // Anna's stored client configuration (null without one) and the change log's size.
    QVariant StoredConfig()
    {
        return fixture->Scalar(QStringLiteral(R"(SELECT "Data" FROM "user_client_config" WHERE "UserID" = ?)"), {anna});
    }
    int Logged() { return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); }
    // Internal numbers of Anna's, for her keys to name.
    void AddNumbers(std::initializer_list<const char*> numbers)
    {
        for (const char* n : numbers)
            fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber") VALUES (?, ?, 0) RETURNING 1)"),
                            {QString::fromLatin1(n), anna});
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, SkinSheetPagesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

void SetNumber(QWidget* control, int value)
{
    if (auto* spin = qobject_cast<QSpinBox*>(control)) spin->setValue(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(QString::number(value));
    else if (auto* spinEdit = control ? control->findChild<QLineEdit*>() : nullptr) spinEdit->setText(QString::number(value));
    qmfc::ProcessPending();
}

TEST_P(SkinSheetPagesTest, CallerListNumberChangedAppliedAndPutBackIsStoredAsPutBack)
{
    struct Case {
        const char* control;
        int CUserData::*member;
        int* (*item)(CUserData&);
        int held;
        int changed;
    };
    const auto item55 = [](CUserData& u) { return &u.ClientConfig.ClientItem55; };
    for (const Case c : {Case{"IDC_CALLER_LIST_LENGTH", &CUserData::MaxPhoneCallListLen, nullptr, 20, 30},
                         Case{"IDC_REDIAL_LIST_LENGTH", &CUserData::MaxRedialListLen, nullptr, 20, 35},
                         Case{"IDC_CALLER_LIST_SECONDS", nullptr, +item55, 60, 120}}) {
        SCOPED_TRACE(c.control);
        modalTitles.clear();
        Connect();
        const auto value = [&c](CUserData& u) { return c.member ? u.*c.member : *c.item(u); };
        ASSERT_NO_FATAL_FAILURE(Store([&](CUserData& u) {
            (c.member ? u.*c.member : *c.item(u)) = c.held;
            u.ClientConfig.ClientItem54 = 5; // a switch held as 5 reads as ticked and stays
        }));
        InSkinsSheet([&](QWidget* w) {
            auto* control = OnItsTab<QWidget>(w, c.control);
            ASSERT_TRUE(control);
            SetNumber(control, c.changed);
            ApplyModal(w);
            EXPECT_EQ(value(*Stored()), c.changed);
            SetNumber(control, c.held);
            ApplyModal(w);
            EXPECT_EQ(value(*Stored()), c.held) << "put back after an Apply";
        });
        auto stored = Stored();
        EXPECT_EQ(value(*stored), c.held) << "after OK";
        EXPECT_EQ(stored->ClientConfig.ClientItem54, 5);
    }
}

TEST_P(SkinSheetPagesTest, RecordingBoxChangedWritesOnlyItsItem)
{
    struct Case {
        const char* control;
        int held56, held57, held64;
        int want56, want57, want64;
    };
    // Item 57 follows the recording box with any edit of the page; one already in step stays as held.
    for (const Case c : {Case{"IDC_RECORD_ITEM64", 5, 0, 0, 5, 1, 1}, Case{"IDC_RECORD_ITEM64", 5, 3, 0, 5, 3, 1},
                         Case{"IDC_RECORD_ALLOWED", 0, 3, 0, 1, 3, 0}, Case{"IDC_RECORD_ALLOWED", 5, 3, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::string(c.control) + " held " + std::to_string(c.held56));
        modalTitles.clear();
        Connect();
        ASSERT_NO_FATAL_FAILURE(Store([&](CUserData& u) {
            u.ClientConfig.ClientItem56 = c.held56;
            u.ClientConfig.ClientItem57 = c.held57;
            u.ClientConfig.ClientItem64 = c.held64;
            u.ClientConfig.ClientItem60.Set(L"/srv/calls");
        }));
        InSkinsSheet([&](QWidget* w) {
            auto* box = OnItsTab<QCheckBox>(w, c.control);
            ASSERT_TRUE(box);
            ASSERT_TRUE(box->isEnabled());
            box->click();
            qmfc::ProcessPending();
            ApplyModal(w);
        });
        auto stored = Stored();
        EXPECT_EQ(stored->ClientConfig.ClientItem56, c.want56);
        EXPECT_EQ(stored->ClientConfig.ClientItem57, c.want57);
        EXPECT_EQ(stored->ClientConfig.ClientItem64, c.want64);
        EXPECT_EQ(stored->ClientConfig.ClientItem60.Get(), CString(L"/srv/calls"));
    }
}

TEST_P(SkinSheetPagesTest, LineKeyNumberPickedAppliedAndPickedBackIsStoredAsPickedBack)
{
    AddNumbers({"201", "202", "203", "204", "205"});
    Connect();
    ASSERT_NO_FATAL_FAILURE(Store([](CUserData& u) {
        u.LineKeyCount = 2;
        u.LineKeys.clear();
        for (int i = 0; i < 2; ++i) u.LineKeys.push_back(std::make_unique<CLineKeySetting>());
        u.LineKeys[0]->Number = L"205";
    }));
    ASSERT_EQ(Stored()->LineKeys.size(), 2u);
    ASSERT_EQ(Stored()->LineKeys[0]->Number, CString(L"205"));
    // Each step picks the number's entry for key 1 and applies; the store holds that number.
    InSkinsSheet([&](QWidget* w) {
        QComboBox* numbers = OnItsTab<QComboBox>(w, "IDC_LINEKEY_NUMBER_LIST");
        if (!numbers) numbers = OnItsTab<QComboBox>(w, "IDC_LINEKEY_NUMBER_EDIT");
        ASSERT_TRUE(numbers);
        // The held entry ("205, Anna") is shown from its start, not cut at its front.
        ASSERT_TRUE(numbers->lineEdit());
        EXPECT_TRUE(numbers->currentText().startsWith(QStringLiteral("205")));
        EXPECT_EQ(numbers->lineEdit()->cursorPosition(), 0);
        for (const char* pick : {"203", "205", "203"}) {
            SCOPED_TRACE(pick);
            const int entry = numbers->findText(QString::fromLatin1(pick), Qt::MatchStartsWith);
            ASSERT_GE(entry, 0);
            numbers->setCurrentIndex(entry);
            emit numbers->activated(entry);
            qmfc::ProcessPending();
            ApplyModal(w);
            auto stored = Stored();
            ASSERT_FALSE(stored->LineKeys.empty());
            EXPECT_EQ(stored->LineKeys[0]->Number.q().toStdString(), pick);
        }
    });
}

TEST_P(SkinSheetPagesTest, TheSkinTabVisitedAndOkWritesNothing)
{
    // Without a record, then with an empty, an unknown and the server-default skin name.
    for (const wchar_t* skin : {static_cast<const wchar_t*>(nullptr), L"", L"Gone.cab", ACCESS_SERVER_DEFAULT_SKIN}) {
        SCOPED_TRACE(skin ? CString(skin).q().toStdString() : std::string("no client configuration"));
        modalTitles.clear();
        Connect();
        if (skin) ASSERT_NO_FATAL_FAILURE(Store([skin](CUserData& u) {
            u.ClientConfig.ClientItem28.Set(skin);
            u.ClientConfig.ClientItem54 = 1; // a record is stored, whatever the default skin name
        }));
        const QVariant before = StoredConfig();
        ASSERT_EQ(before.isNull(), skin == nullptr);
        const int logged = Logged();
        InSkinsSheet([&](QWidget* w) {
            auto* skins = OnItsTab<QComboBox>(w, "IDC_SKIN_COMBO");
            ASSERT_TRUE(skins);
            if (skin)
                EXPECT_EQ(skins->currentText(),
                          CString(skin) != ACCESS_SERVER_DEFAULT_SKIN ? QString::fromWCharArray(skin) : skins->itemText(0));
        });
        EXPECT_EQ(StoredConfig(), before);
        EXPECT_EQ(Logged(), logged);
    }
}

TEST_P(SkinSheetPagesTest, AKeyBothConsolesChangedIsRefusedByItsLabelAndCancelLeavesNothingToApply)
{
    AddNumbers({"201", "202"});
    InstallTestStrings({{IDS_CLIENTITEM_LINEKEY, QStringLiteral("Line key %1!d!")}});
    Connect();
    ASSERT_NO_FATAL_FAILURE(Store([](CUserData& u) {
        u.SetLineKeyCount(2);
        u.LineKeys[0]->Number = L"201";
        u.LineKeys[1]->Number = L"202";
        // Keys with values: a page that shows them is no edit by itself.
        u.SetNameKeyCount(2);
        u.NameKeys[0]->DialNumber = L"201";
        u.NameKeys[0]->Title = L"Anna";
        u.SetUrlKeyCount(1);
        u.UrlKeys[0]->CommandLine = L"https://example.com";
    }));
    ASSERT_EQ(OpenSheet(anna), 5);
    QVariant theirs;
    sheetAnswer = "sheetCancel";
    onModalSheet = [&](QWidget* w) {
        // Another console retitles line key 1 after the keys sheet read it.
        ASSERT_NO_FATAL_FAILURE(Store([](CUserData& u) { u.LineKeys[0]->Title = L"theirs"; }));
        theirs = StoredConfig();
        auto* title = OnItsTab<QLineEdit>(w, "IDC_LINEKEY_TITLE");
        ASSERT_TRUE(title);
        title->setText(QStringLiteral("mine"));
        qmfc::ProcessPending();
        ApplyModal(w);
    };
    Press(IDC_USER_KEYS_SHEET);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("The field \"Line key 1\" of ")) && boxes[0].contains(QStringLiteral(" was changed by ")))
        << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("Data"))) << boxes[0].toStdString();
    EXPECT_EQ(StoredConfig(), theirs);
    // Opened again after Cancel, neither sheet offers Apply before an edit.
    boxes.clear();
    for (const int sheet : {IDC_USER_KEYS_SHEET, IDC_USER_SKINS_SHEET}) {
        SCOPED_TRACE(sheet);
        bool applyOffered = true;
        onModalSheet = [&](QWidget* w) {
            for (QTabBar* tabs = w->findChild<QTabBar*>(); tabs && tabs->currentIndex() + 1 < tabs->count();) {
                tabs->setCurrentIndex(tabs->currentIndex() + 1);
                QApplication::processEvents();
            }
            auto* apply = w->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
            applyOffered = apply && apply->isEnabled();
        };
        Press(sheet);
        EXPECT_FALSE(applyOffered);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(StoredConfig(), theirs);
}

// Choosing which name, line or URL key a page shows is no edit: it offers no Apply and OK stores
// nothing; a title typed for the key chosen then is an edit.
TEST_P(SkinSheetPagesTest, PickingTheKeyAPageShowsOffersNoApply)
{
    AddNumbers({"201", "202"});
    Connect();
    ASSERT_NO_FATAL_FAILURE(Store([](CUserData& u) {
        u.SetNameKeyCount(2);
        u.NameKeys[0]->DialNumber = L"201";
        u.NameKeys[1]->DialNumber = L"202";
        u.NameKeys[1]->Title = L"Bernd";
        u.SetLineKeyCount(2);
        u.LineKeys[0]->Number = L"201";
        u.LineKeys[1]->Number = L"299";
        u.SetUrlKeyCount(2);
        u.UrlKeys[0]->CommandLine = L"https://example.com";
        u.UrlKeys[1]->CommandLine = L"https://example.org";
    }));
    const QVariant before = StoredConfig();
    const int logged = Logged();
    const struct {
        const char* picker;
        const char* title;
    } pages[] = {{"IDC_NAMEKEY_KEYS", "IDC_NAMEKEY_TITLE"}, {"IDC_LINEKEY_KEYS", "IDC_LINEKEY_TITLE"}, {"IDC_URLKEY_KEYS", "IDC_URLKEY_TITLE"}};
    ASSERT_EQ(OpenSheet(anna), 5);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.picker);
        for (const bool typed : {false, true}) {
            bool applyOffered = !typed;
            sheetAnswer = typed ? "sheetCancel" : "sheetOk";
            onModalSheet = [&](QWidget* w) {
                auto* keys = OnItsTab<QComboBox>(w, p.picker);
                ASSERT_TRUE(keys);
                ASSERT_GE(keys->count(), 2);
                keys->setCurrentIndex(1);
                emit keys->activated(1);
                qmfc::ProcessPending();
                if (typed) {
                    auto* title = w->findChild<QLineEdit*>(QLatin1String(p.title));
                    ASSERT_TRUE(title);
                    title->setText(QStringLiteral("mine"));
                    qmfc::ProcessPending();
                }
                auto* apply = w->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
                applyOffered = apply && apply->isEnabled();
            };
            Press(IDC_USER_KEYS_SHEET);
            EXPECT_EQ(applyOffered, typed);
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(StoredConfig(), before);
    EXPECT_EQ(Logged(), logged);
}

} // namespace
