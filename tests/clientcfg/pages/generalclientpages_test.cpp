// The general client pages over a real store: caller list, call recording, general switches and
// login devices.
#include "userpagesfixture.h"

#include "clientcfg/pages/callerlistproperties.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/recordcallsproperties.h"
#include "clientcfg/pages/userpropertiesdialogadmin.h"
#include "clientcfg/pages/userpropertieslogindevice.h"
#include "platform/mfc/ui/checklistbox.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {
// Parameterized by store backend, so each test here runs once on SQLite and once on PostgreSQL.
class GeneralClientPagesTest : public UserPagesTest {
protected:
    // Creates a page, hands it the user and shows it. Tests change the user's data before this
    // call, so that the page starts from those values. SetData is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    template <typename Page>
    Page* Shown(CUserData* user)
    {
        auto* page = NewPage<Page>();
        page->m_nEdit = 1;
        EXPECT_TRUE(page->SetData(user, &access));
        Show({page});
        return page;
    }
    // setText emits textChanged but not textEdited, so a page that listened for the latter would
    // not notice this input.
    static void Type(CWnd* page, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
        ASSERT_TRUE(edit) << id;
        edit->setText(text);
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, GeneralClientPagesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(GeneralClientPagesTest, CallerListLengthsAndTheirLimits)
{
    auto user = Loaded(anna);
    auto* page = Shown<CCallerListProperties>(user.get());
    Type(page, IDC_CALLER_LIST_LENGTH, QStringLiteral("91"));
    // 91 is over the limit, so the page refuses to be left and shows one message. The same page
    // then goes on with valid input.
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(boxes.size(), 1) << "the range message";
    Type(page, IDC_CALLER_LIST_LENGTH, QStringLiteral("0"));
    Type(page, IDC_REDIAL_LIST_LENGTH, QStringLiteral("7"));
    // OnKillActive comes before SaveToUserData throughout these tests: it checks the controls and
    // takes their values into the page, and saving builds on that.
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    auto again = SavedAndReloaded(*user);
    EXPECT_EQ(again->MaxPhoneCallListLen, 0);
    EXPECT_FALSE(again->EnablePhoneCallList) << "a call list of length 0 is off";
    EXPECT_EQ(again->MaxRedialListLen, 7);
}

TEST_P(GeneralClientPagesTest, CallerListSecondsStepByTen)
{
    auto user = Loaded(anna);
    auto* page = Shown<CCallerListProperties>(user.get());
    auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(IDC_CALLER_LIST_SECONDS));
    ASSERT_TRUE(spin);
    struct Step {
        int from;
        int by;
        int to;
    };
    // A step is ten seconds, held between 1 and 3600, and is not rounded to full tens: 10 down
    // would be 0 and becomes 1, 3595 up would be 3605 and becomes 3600, and 1 up gives 11.
    for (const Step s : {Step{10, -1, 1}, Step{5, -1, 1}, Step{11, -1, 1}, Step{60, -1, 50}, Step{60, 1, 70},
                         Step{3595, 1, 3600}, Step{3590, 1, 3600}, Step{1, 1, 11}}) {
        spin->setValue(s.from);
        spin->stepBy(s.by);
        EXPECT_EQ(spin->value(), s.to) << s.from << " by " << s.by;
    }
}

TEST_P(GeneralClientPagesTest, RecordingFolderIsCheckedForItsFormOnly)
{
    struct Case {
        const wchar_t* folder;
        BOOL ok;
    };
    // Accepted are a drive with a backslash, a server with a share, and a path from the root.
    // "C:Calls" is relative to the drive's current folder, "\\srv" lacks the share, and " /x"
    // fails on its leading blank.
    for (const Case c : {Case{L"C:\\Calls", TRUE}, Case{L"d:\\", TRUE}, Case{L"\\\\srv\\share\\calls", TRUE},
                         Case{L"/home/anna/calls", TRUE}, Case{L"Calls", FALSE}, Case{L"C:Calls", FALSE},
                         Case{L"\\\\srv", FALSE}, Case{L"../calls", FALSE}, Case{L"", FALSE}, Case{L" /x", FALSE}})
        EXPECT_EQ(CRecordCallsProperties::IsRecordingFolderForm(c.folder), c.ok) << CString(c.folder).q().toStdString();

    auto user = Loaded(anna);
    user->ClientConfig.ClientItem56 = 1;
    auto* page = Shown<CRecordCallsProperties>(user.get());
    Click(page, IDC_RECORD_FOLDER_OWN);
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_RECORD_FOLDER)->isEnabled());
    // Lies under the temp directory, so its form is absolute although the folder does not exist.
    // The page must accept it and still not create it.
    const QString missing = QDir::temp().filePath(QStringLiteral("quadrel-no-such-folder/calls"));
    Type(page, IDC_RECORD_FOLDER, QStringLiteral("relative\\calls"));
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(boxes.size(), 1);
    Type(page, IDC_RECORD_FOLDER, missing);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_FALSE(QDir(missing).exists()) << "the folder is the client's, never made here";
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    auto again = SavedAndReloaded(*user);
    EXPECT_EQ(again->ClientConfig.ClientItem60.Get().q(), missing);
    EXPECT_EQ(again->ClientConfig.ClientItem57, 1) << "item 57 follows the recording box with the page's edit";
}

TEST_P(GeneralClientPagesTest, RecordingOffClearsAutomaticRecording)
{
    auto user = Loaded(anna);
    user->ClientConfig.ClientItem56 = 1;
    user->ClientConfig.ClientItem64 = 1;
    auto* page = Shown<CRecordCallsProperties>(user.get());
    // Item 56 was 1, so the box starts ticked and this click clears it. That disables the item 64
    // box, and saving then writes zeros for 56, 57 and 64 and an empty folder.
    Click(page, IDC_RECORD_ALLOWED);
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_RECORD_ITEM64)->isEnabled());
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(user->ClientConfig.ClientItem56, 0);
    EXPECT_EQ(user->ClientConfig.ClientItem57, 0);
    EXPECT_EQ(user->ClientConfig.ClientItem64, 0);
    EXPECT_TRUE(user->ClientConfig.ClientItem60.Get().IsEmpty());
}

TEST_P(GeneralClientPagesTest, GeneralSwitchesAndTheOneItemSixtySixAllows)
{
    auto user = Loaded(anna);
    // With item 66 at 0, the item 65 box is disabled and shown unticked although 1 is stored, and
    // saving writes that 0 back.
    user->ClientConfig.ClientItem66 = 0;
    user->ClientConfig.ClientItem65 = 1;
    user->ClientConfig.ClientItem7 = 5;
    // The box means the opposite of the field: TRUE leaves it unticked, and the click below ticks
    // it and so stores FALSE.
    user->SecondCallEnabled = TRUE;
    auto* page = Shown<CUserPropertiesDialogAdmin>(user.get());
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_CLIENT_ITEM65)->isEnabled());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(page->GetDlgItemWidget(IDC_CLIENT_ITEM65))->isChecked());
    Click(page, IDC_CLIENT_NO_SECOND_CALL);
    Click(page, IDC_CLIENT_ITEM72);
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    auto again = SavedAndReloaded(*user);
    EXPECT_FALSE(again->SecondCallEnabled) << "the box is ticked when second calls are off";
    EXPECT_EQ(again->ClientConfig.ClientItem72, 0);
    EXPECT_EQ(again->ClientConfig.ClientItem65, 0);
    EXPECT_EQ(again->ClientConfig.ClientItem7, 5) << "carried through";
}

TEST_P(GeneralClientPagesTest, LoginDeviceMaskBits)
{
    auto user = Loaded(anna);
    user->LoginDeviceType = 0;
    auto* page = Shown<CUserPropertiesLoginDevice>(user.get());
    auto* list = qobject_cast<QListWidget*>(page->GetDlgItemWidget(IDC_LOGIN_KINDS));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 4);
    // Each entry's bit, in the list's order.
    for (int i = 0; i < 4; ++i) {
        // Exactly one entry is ticked at a time, so the mask must equal that entry's bit alone.
        for (int j = 0; j < 4; ++j) list->item(j)->setCheckState(i == j ? Qt::Checked : Qt::Unchecked);
        ASSERT_TRUE(page->OnKillActive());
        EXPECT_EQ(page->Mask, CUserPropertiesLoginDevice::KindBits[i]) << i;
    }
    // The last two bits do not follow the list order: entry 2 is 0x10 and entry 3 is 0x08. A mask
    // worked out by shifting with the index would mix them up.
    EXPECT_EQ(CUserPropertiesLoginDevice::KindBits[2], 0x10);
    EXPECT_EQ(CUserPropertiesLoginDevice::KindBits[3], 0x08);
    Click(page, IDC_LOGIN_USE_SERVER);
    EXPECT_FALSE(list->isEnabled());
    ASSERT_TRUE(page->OnKillActive());
    // The last entry is still ticked from the loop, yet its 0x08 does not show in the mask: using
    // the server replaces the list's bits with 0x01.
    EXPECT_EQ(page->Mask, 0x01);
    EXPECT_TRUE(page->Changed);
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(SavedAndReloaded(*user)->LoginDeviceType, 0x01);
}

TEST_P(GeneralClientPagesTest, TheConferenceUserKeepsItsLoginDevices)
{
    auto user = Loaded(anna);
    // The short name is what makes this the conference user, so it has to be set before the page
    // is shown.
    user->ShortName = L"Conf";
    user->LoginDeviceType = 0x06;
    auto* page = Shown<CUserPropertiesLoginDevice>(user.get());
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_LOGIN_USE_SERVER)->isEnabled());
    // CheckDlgButton changes a box even when it is disabled, so this gets past the greyed control.
    // The page itself has to keep the mask at 0x06 and report no change.
    page->CheckDlgButton(IDC_LOGIN_USE_SERVER, BST_UNCHECKED);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(page->Mask, 0x06);
    EXPECT_FALSE(page->Changed);
}
} // namespace
