// The hot keys page over a real store: capturing keys in the field, assigning and moving a
// combination, and writing the name keys' hot keys back to their own keys.
#include "userpagesfixture.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/keyboardproppage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Opens the keyboard page on a user loaded from the store and drives it as a person would: pick a
// function in the list, press keys in the capture field, click assign. A test prepares its user
// first and then calls Shown, so the page starts from finished data. Results are read from the
// page's Capture and HotKeys, or from the user once OnKillActive and SaveToUserData have run in
// that order.
class HotKeyPageTest : public UserPagesTest {
protected:
    // The user stays owned by the test. SetData is checked with EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    CKeyboardPropPage* Shown(CUserData* user)
    {
        auto* page = NewPage<CKeyboardPropPage>();
        page->m_nEdit = 1;
        EXPECT_TRUE(page->SetData(user, &access));
        Show({page});
        return page;
    }
    // Key i dials 100 + i and carries the command kNameKeyCommandBase + i, so three keys dial 100,
    // 101 and 102. The loop relies on SetNameKeyCount having created each key together with its
    // hot key object.
    std::unique_ptr<CUserData> WithNameKeys(int count)
    {
        auto user = Loaded(anna);
        user->SetNameKeyCount(count);
        for (int i = 0; i < count; ++i) {
            user->NameKeys[static_cast<size_t>(i)]->DialNumber = CString(QString::number(100 + i));
            user->NameKeys[static_cast<size_t>(i)]->HotKey->Command = ClientCfg::kNameKeyCommandBase + i;
        }
        return user;
    }
    // Presses and releases a key in the capture field; answers whether the press was swallowed.
    static bool Type(CWnd* page, int qtKey, Qt::KeyboardModifiers modifiers)
    {
        QWidget* field = page->GetDlgItemWidget(IDC_HOTKEY_CAPTURE);
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
        (void)field;
        auto* keyboard = static_cast<CKeyboardPropPage*>(page);
        // The events go straight to the page's handler, so neither focus nor Qt's event delivery
        // plays a part. The page passed in must really be a CKeyboardPropPage, as the cast does
        // not check it.
        const bool taken = keyboard->OnCaptureKey(press) != FALSE;
        // The release is what drops a combination that may not be kept; without it a plain A would
        // stay in the capture.
        keyboard->OnCaptureKey(release);
        return taken;
    }
    static QString Field(CWnd* page) { return qobject_cast<QLineEdit*>(page->GetDlgItemWidget(IDC_HOTKEY_CAPTURE))->text(); }
    static void SelectEntry(CWnd* page, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_HOTKEY_FUNCTIONS));
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the person, not for setCurrentIndex, so it
        // is raised by hand.
        emit combo->activated(index);
    }
};
// Each test runs once per database, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, HotKeyPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(HotKeyPageTest, TheCaptureFieldKeepsWhatAReleaseAllows)
{
    auto user = WithNameKeys(1);
    auto* page = static_cast<CKeyboardPropPage*>(Shown(user.get()));
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool kept;
    };
    // The same page serves all cases, so a refused key must also displace what was kept before it:
    // F1 alone has to clear the Ctrl+A of the case before.
    for (const Case c : {Case{Qt::Key_A, Qt::NoModifier, false}, Case{Qt::Key_A, Qt::ControlModifier, true},
                         Case{Qt::Key_F1, Qt::NoModifier, false}, Case{Qt::Key_F1, Qt::ShiftModifier, true},
                         Case{Qt::Key_5, Qt::KeypadModifier, true}}) {
        Type(page, c.key, c.modifiers);
        EXPECT_EQ(page->Capture().VirtualKey != 0, c.kept) << c.key;
        EXPECT_EQ(Field(page).isEmpty(), !c.kept) << c.key;
    }
    Type(page, Qt::Key_F11, Qt::ControlModifier);
    // F11 is virtual key 122, and its key data holds scan code 0x57 in the third byte above a
    // repeat count of 1.
    EXPECT_EQ(page->Capture().VirtualKey, 122);
    EXPECT_EQ(page->Capture().KeyData, 0x00570001);
    EXPECT_EQ(Field(page), Text(IDS_HOTKEY_CTRL) + QStringLiteral("+ F11"));
    EXPECT_TRUE(Type(page, Qt::Key_Backspace, Qt::NoModifier)) << "Backspace is swallowed";
    EXPECT_EQ(page->Capture().VirtualKey, 0);
    // Something has to be captured first, or the empty capture after Tab would prove nothing.
    Type(page, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(Type(page, Qt::Key_Tab, Qt::NoModifier)) << "Tab moves on";
    EXPECT_EQ(page->Capture().VirtualKey, 0);
}

TEST_P(HotKeyPageTest, NameKeysFollowTheFunctionsAndKeepTheirOwnHotKeys)
{
    auto user = WithNameKeys(3);
    // The second name key has no object: the third keeps its own hot key all the same.
    user->NameKeys[1].reset();
    auto* page = Shown(user.get());
    auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_HOTKEY_FUNCTIONS));
    ASSERT_GE(combo->count(), 2);
    CString last;
    // Entries are shown without the mnemonic mark, so the & is taken out of the expected text too.
    last.FormatMessage(IDS_KEY_ENTRY, 3);
    last.Remove(L'&');
    EXPECT_EQ(combo->itemText(combo->count() - 1), last.q());
    SelectEntry(page, combo->count() - 1);
    Type(page, Qt::Key_F9, Qt::ControlModifier);
    Click(page, IDC_HOTKEY_ASSIGN);
    // OnKillActive comes before the save, as it does when a page is left; a refusal ends the test
    // here.
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    // 0x78 is F9. It must arrive at index 2: a page that counted only the existing objects would
    // aim at index 1, which is null.
    EXPECT_EQ(user->NameKeys[2]->HotKey->VirtualKey, 0x78);
    EXPECT_EQ(user->NameKeys[2]->HotKey->Ctrl, 1);
    EXPECT_EQ(user->NameKeys[0]->HotKey->VirtualKey, 0);
}

TEST_P(HotKeyPageTest, ACombinationInUseMovesOnlyWhenConfirmed)
{
    auto user = WithNameKeys(2);
    auto* page = static_cast<CKeyboardPropPage*>(Shown(user.get()));
    auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_HOTKEY_FUNCTIONS));
    // The name keys close the list, so with two of them the last two entries are key 1 and key 2.
    const int first = combo->count() - 2, second = combo->count() - 1;
    SelectEntry(page, first);
    Type(page, Qt::Key_F9, Qt::AltModifier);
    Click(page, IDC_HOTKEY_ASSIGN);
    SelectEntry(page, second);
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    answers = {IDNO};
    Type(page, Qt::Key_F9, Qt::AltModifier);
    Click(page, IDC_HOTKEY_ASSIGN);
    // One box in total shows that the first assignment, of a free combination, asked nothing.
    ASSERT_EQ(boxes.size(), 1);
    // Held by reference, so the checks after the second attempt read the page's current keys.
    const auto& keys = page->HotKeys();
    EXPECT_EQ(keys[keys.size() - 1].VirtualKey, 0);
    EXPECT_EQ(keys[keys.size() - 2].VirtualKey, 0x78);
    answers = {IDYES};
    Type(page, Qt::Key_F9, Qt::AltModifier);
    Click(page, IDC_HOTKEY_ASSIGN);
    EXPECT_EQ(keys[keys.size() - 1].VirtualKey, 0x78);
    EXPECT_EQ(keys[keys.size() - 1].Alt, 1);
    EXPECT_EQ(keys[keys.size() - 2].VirtualKey, 0) << "the other function lost it";
}
// What the page asked the resource library for and it does not hold (it says so as a warning).
QStringList missingStrings;
// Qt takes a plain function as message handler, which can capture nothing, so the previous handler
// and the collected texts live at namespace scope.
QtMessageHandler passOn = nullptr;
// Recognises the warning by its wording and still hands each message to the previous handler, so
// the log stays complete.
void CollectMissingStrings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("is not in the resource library")))
        missingStrings << message;
    if (passOn)
        passOn(type, context, message);
}

// A slot without a function (command 0, or none at all) is left out of the list without asking
// the resource library for a string 0.
TEST_P(HotKeyPageTest, ASlotWithoutAFunctionAsksForNoString)
{
    auto user = WithNameKeys(1);
    user->HotKeys.push_back(nullptr);
    user->HotKeys.push_back(std::make_unique<HotKeyStruct>());
    // The list outlives a test, so the run on the other backend could have left entries in it.
    missingStrings.clear();
    // Installed before the page is built, since filling the list already looks up strings.
    passOn = qInstallMessageHandler(CollectMissingStrings);
    auto* page = Shown(user.get());
    auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_HOTKEY_FUNCTIONS));
    // Each entry is selected as well, to catch lookups made only when a function is chosen.
    for (int i = 0; i < combo->count(); ++i)
        SelectEntry(page, i);
    // Put back before the checks, so that a failing one cannot leave the collector installed.
    qInstallMessageHandler(passOn);
    EXPECT_TRUE(missingStrings.isEmpty()) << missingStrings.join(u'\n').toStdString();
    CString last;
    last.FormatMessage(IDS_KEY_ENTRY, 1);
    last.Remove(L'&');
    EXPECT_EQ(combo->itemText(combo->count() - 1), last.q()) << "the name key is listed";
}
} // namespace
