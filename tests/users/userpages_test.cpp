// The pages of a user's administration sheet and the rights page on their own, over a real store:
// what the administrator types, the checks when a page is left (with their texts), and what the
// pages write into the user record.
#include "userpagesfixture.h"

#include "console/bindingtable.h"
#include "console/controls/accountnames.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/picker/iaccountdirectory.h"
#include "store/storeids.h"
#include "users/userids.h"
#include "users/userpropertiesadmin.h"
#include "users/userpropertiesadminenh.h"
#include "users/userpropertiesauthentication.h"
#include "users/userpropertiescallintrusion.h"
#include "users/userpropertiesh323.h"
#include "users/userpropertiesphone.h"
#include "users/userpropertiesrights.h"
#include "users/userpropertiessip.h"

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Accounts of this computer play the server's: root and daemon exist on every system.
CString Sid(const wchar_t* account)
{
    // The outcome of the conversion is not looked at here, so a test that depends on the account
    // has to assert itself that the SID is not empty, as the owner account test does.
    CString sid;
    AccountNameToSidString(&sid, account);
    return sid;
}
// The way back from a SID to a name. Running the expected text through the same conversion lets a
// test compare a list entry without fixing the form in which the system writes the name.
CString Shown(const CString& sid)
{
    CString name;
    SidStringToAccountName(&name, sid);
    return name;
}

// Adds two shortcuts to the common fixture. A test loads a record, hands it to a page with
// SetData, shows the page, works its controls, and then calls OnKillActive for the checks and
// SaveToUserData for the writing.
class UserAdminPagesTest : public UserPagesTest {
protected:
    // Answers the account dialog with the name typed.
    void TypeAccount(const QString& name)
    {
        // The name is captured by value because the handler runs long after TypeAccount has
        // returned, when a click opens the dialog. It stays installed until another one replaces
        // it, so a second click on the button is answered with the same name. A failed ASSERT in
        // it leaves only the lambda, not the test.
        onDialog = [name](QWidget* w, qmfc::ModalKind) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("IDC_NT_ACCOUNT_NAME"));
            ASSERT_TRUE(edit);
            edit->setText(name);
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
    }
    // The temporary CString lives until the end of the full expression, so the pointer from
    // GetString stays valid for the whole call.
    void SetText(CWnd* page, int id, const QString& text)
    {
        page->SetDlgItemText(id, CString(text).GetString());
    }
};
// The tests of this class run once per backend. The last argument puts the backend's name into the
// test name, so a failure tells which store it came from.
INSTANTIATE_TEST_SUITE_P(Backends, UserAdminPagesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// One page goes through all the names. A refused name leaves the page open with exactly one box,
// and the next round types over it.
TEST_P(UserAdminPagesTest, NameChecksInTheirOrder)
{
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropertiesAdmin>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    // A fatal failure inside a called function leaves only that function. The macro ends the test
    // as well, so the lines below do not work on a page that was not shown.
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    // Bernd is the name of another user and is refused, while Anna is the edited user's own name
    // and has to pass. An empty text stands for a name that is accepted without a box.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"", Text(IDS_USER_NAME_EMPTY)},
        {"   ", Text(IDS_USER_NAME_BLANK)},
        {"Anna@home", Text(IDS_USER_NAME_RESERVED_CHARS)},
        {"An/na", Text(IDS_USER_NAME_RESERVED_CHARS)},
        {"Bernd", Format(IDS_USER_NAME_TAKEN, L"Bernd").q()},
        {"Anna", {}},
        {"Anna Berg", {}},
    };
    for (const auto& c : cases) {
        // The fixture collects the texts of the message boxes, so the list is emptied before each
        // round to compare only what this name caused.
        boxes.clear();
        SetText(page, IDC_ADMIN_NAME, QString::fromUtf8(c.name));
        // OnKillActive returns TRUE when the page may be left and FALSE when it holds the
        // administrator back.
        EXPECT_EQ(page->OnKillActive(), c.text.isEmpty() ? TRUE : FALSE) << c.name;
        EXPECT_EQ(boxes, c.text.isEmpty() ? QStringList() : QStringList{c.text}) << c.name;
    }
    // The control still holds the last name of the table, which was accepted, so that one is
    // written to the record.
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(user->Name, CString(L"Anna Berg"));
}

TEST_P(UserAdminPagesTest, OwnerAccountShownChosenRefusedAndHandedToTheAuthenticationPage)
{
    const CString rootSid = Sid(L"root");
    const CString daemonSid = Sid(L"daemon");
    ASSERT_FALSE(rootSid.IsEmpty());
    ASSERT_FALSE(daemonSid.IsEmpty());
    // RETURNING 1 makes the UPDATE give back a row, so that Scalar has a value to read. The owner
    // is written straight into the store because the refusal below has to find it there, in a
    // record this test never loads.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "ADOwnerSID" = ? WHERE "UserID" = ? RETURNING 1)"), {rootSid.q(), bernd});
    auto user = Loaded(anna);
    // Set in the loaded record only. No account is expected to stand behind this SID, so the page
    // has no name to show for it.
    user->ADOwner = L"S-1-5-21-1-2-3-999";
    auto* admin = NewPage<CUserPropertiesAdmin>();
    auto* auth = NewPage<CUserPropertiesAuthentication>();
    ASSERT_TRUE(admin->SetData(user.get(), &access));
    EXPECT_EQ(admin->Account(), CString(L"S-1-5-21-1-2-3-999")) << "a SID that no longer resolves shows as text";
    ASSERT_TRUE(auth->SetData(user.get(), &access));
    // The link through which an account chosen on the first page reaches the list of the second.
    // It has to be in place before the button is clicked.
    admin->SetAuthenticationPage(auth);
    // With the picker unusable the button leads to the dialog with a plain name field, which is
    // the one TypeAccount answers.
    admin->m_picker.SetUsable(FALSE);
    ASSERT_NO_FATAL_FAILURE(Show({admin, auth}));

    // root owns Bernd: refused with the owner's name, nothing taken.
    TypeAccount(QStringLiteral("root"));
    Click(admin, IDC_ADMIN_CHOOSE_ACCOUNT);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], Format(IDS_ACCOUNT_OWNS_USER, L"root", L"Bernd").q());
    // The refusal comes before anything is changed, so the account shown earlier is still there.
    EXPECT_EQ(admin->Account(), CString(L"S-1-5-21-1-2-3-999"));

    // daemon is free: taken, and in the authentication page's list before that page was shown.
    TypeAccount(QStringLiteral("daemon"));
    Click(admin, IDC_ADMIN_CHOOSE_ACCOUNT);
    // The boxes were not cleared since the refusal, so a count that is still 1 means that taking
    // daemon raised no box of its own.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(admin->Account(), CString(L"daemon"));
    EXPECT_EQ(auth->Accounts(), QStringList{QStringLiteral("daemon")});
    // Chosen again: listed once.
    Click(admin, IDC_ADMIN_CHOOSE_ACCOUNT);
    EXPECT_EQ(auth->Accounts().size(), 1);

    // The first page is asked for its checks before the second one is activated, the same order as
    // when the administrator changes tabs.
    ASSERT_TRUE(admin->OnKillActive());
    ASSERT_TRUE(sheet->SetActivePage(1));
    // The account came in while this page had no window yet. Now that it is shown, its controls
    // have to reflect what was handed over: Windows log-on ticked and the account listed.
    EXPECT_EQ(auth->IsDlgButtonChecked(IDC_AUTH_WINDOWS), BST_CHECKED);
    auto* list = qobject_cast<QListWidget*>(auth->GetDlgItemWidget(IDC_AUTH_ACCOUNTS));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("daemon"));

    ASSERT_TRUE(auth->OnKillActive());
    // Each page writes its own part of the same record: the administration page the owner, the
    // authentication page the account list and the log-on switch.
    admin->SaveToUserData(user.get());
    auth->SaveToUserData(user.get());
    EXPECT_EQ(user->ADOwner, daemonSid) << "stored as the account's SID";
    // The list shows account names, but the record holds SIDs, so the name is converted back on
    // saving.
    EXPECT_EQ(user->NTAccounts, QStringList{daemonSid.q()});
    EXPECT_TRUE(user->WindowsLoginAllowed);
}

TEST_P(UserAdminPagesTest, AccountDialogTakesOnlyAnAccountTheServerKnows)
{
    auto user = Loaded(anna);
    auto* admin = NewPage<CUserPropertiesAdmin>();
    ASSERT_TRUE(admin->SetData(user.get(), &access));
    admin->m_picker.SetUsable(FALSE);
    ASSERT_NO_FATAL_FAILURE(Show({admin}));
    // Counts the runs of the handler. If the dialog never opened, the expectations inside the
    // lambda would not run and could not fail, so the count is checked after the click.
    int tries = 0;
    // Capturing by reference is fine here because the dialog is modal: the handler runs during the
    // Click below, while the locals still exist.
    onDialog = [&](QWidget* w, qmfc::ModalKind) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("IDC_NT_ACCOUNT_NAME"));
        ASSERT_TRUE(edit);
        auto* dialog = qobject_cast<QDialog*>(w);
        auto* ok = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled()) << "OK waits for a name";
        // The doubled backslash is one character in the typed text, so the name reads as a
        // computer and an account on it.
        edit->setText(QStringLiteral("PBX1\\nosuchaccount"));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        ++tries;
        // QDialog sets its result to 1 when it is accepted, so a 0 after the click on OK means
        // that OK did not close it.
        EXPECT_EQ(dialog->result(), 0) << "an unknown account keeps the dialog open";
        // The dialog is still open after the refusal and has to be ended here, otherwise the modal
        // loop, and with it the Click below, would not return.
        dialog->reject();
    };
    Click(admin, IDC_ADMIN_CHOOSE_ACCOUNT);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(boxes, QStringList{Format(IDS_ACCOUNT_UNKNOWN, L"PBX1\\nosuchaccount").q()});
    // Cancelling after the refusal leaves the page as it was loaded, without an account.
    EXPECT_TRUE(admin->Account().IsEmpty());
}

TEST_P(UserAdminPagesTest, LocationOutsideTheListAndProfilesAreKeptFaxTypeGoesBackAtOnce)
{
    // The ID is kept because the second half of the test picks Berlin and compares the stored
    // location with it.
    const int berlin = store.Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")")).toInt();
    store.Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Aachen') RETURNING "LocationID")"));
    auto user = Loaded(anna);
    // Neither 4711 nor 4712 is expected among the entries of the lists, so the page has to carry
    // both values without an entry that stands for them.
    user->LocationID = 4711;
    user->LocationName = L"Gone";
    user->AdminProfileID = 4712;
    // The fax type of a conference user is disabled, so the flag is cleared to make sure that the
    // list can be used here.
    user->ConferenceUser = FALSE;
    auto* page = NewPage<CUserPropertiesAdmin>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* locations = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_ADMIN_LOCATION));
    ASSERT_TRUE(locations);
    // At least two, because the store may hold locations of its own beside the two added above.
    EXPECT_GE(locations->count(), 2);
    // Index -1 is Qt's value for no selection. If the first entry were selected instead, the save
    // below would move the user to that location.
    EXPECT_EQ(locations->currentIndex(), -1) << "no location is picked for the administrator";
    auto* faxTypes = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_ADMIN_FAX_TYPE));
    ASSERT_TRUE(faxTypes);
    ASSERT_EQ(faxTypes->count(), 3);
    faxTypes->setCurrentIndex(2);
    ASSERT_TRUE(page->OnKillActive());
    // Written when the page is left, before SaveToUserData. The page thus changes the record it
    // was given in SetData, and pages sharing that record can read the new type.
    EXPECT_EQ(user->FaxType, 2) << "the other pages see the fax type at once";
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    // Nobody touched the two lists, so saving has to put back the IDs that they could not show.
    EXPECT_EQ(user->LocationID, 4711);
    EXPECT_EQ(user->AdminProfileID, 4712);
    // Expected together with fax type 2, although no control for this codec was touched.
    EXPECT_TRUE(user->CodecT38);

    // Once an entry is picked, its ID and its name replace the ones kept so far, as the two checks
    // on the location below show.
    locations->setCurrentIndex(locations->findText(QStringLiteral("Berlin")));
    Click(page, IDC_ADMIN_ACTIVE);
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(user->LocationID, berlin);
    EXPECT_EQ(user->LocationName, CString(L"Berlin"));
    // The record stores the opposite of the box: the click takes the tick from the active box, and
    // Locked becomes TRUE.
    EXPECT_TRUE(user->Locked);
}

// A user without a location or administration profile (as some of the demo users) reads so on
// the page, as on the Rights page, and saving leaves both as they are; a user with them shows them.
TEST_P(UserAdminPagesTest, AdministrationPageNamesLocationAndProfileAlsoWhenTheUserHasNone)
{
    const int berlin = store.Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")")).toInt();
    store.Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Aachen') RETURNING "LocationID")"));
    const int helpdesk = store.AddProfile(QStringLiteral("Helpdesk"), {});
    // Both columns are set to NULL explicitly, so the test does not depend on what the fixture
    // gave Anna.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "LocationID" = NULL, "AdminProfileID" = NULL WHERE "UserID" = ? RETURNING 1)"), {anna});
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "LocationID" = ?, "AdminProfileID" = ? WHERE "UserID" = ? RETURNING 1)"), {berlin, helpdesk, bernd});
    // The same text serves for a missing location and a missing profile.
    const QString none = Text(IDS_RIGHTS_NO_PROFILE);
    const struct {
        int user;
        QString location;
        QString profile;
    } cases[] = {{anna, none, none}, {bernd, QStringLiteral("Berlin"), QStringLiteral("Helpdesk")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        auto user = Loaded(c.user);
        // The values as loaded are noted before the page gets the record. The test compares with
        // them afterwards and so does not need to know what a NULL column becomes in the record.
        const int location = user->LocationID, profile = user->AdminProfileID;
        auto* page = NewPage<CUserPropertiesAdmin>();
        ASSERT_TRUE(page->SetData(user.get(), &access));
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        auto* locations = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_ADMIN_LOCATION));
        auto* profiles = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_ADMIN_ADMIN_PROFILE));
        ASSERT_TRUE(locations && profiles);
        EXPECT_EQ(locations->currentText(), c.location);
        EXPECT_EQ(profiles->currentText(), c.profile);
        // This checks both directions: Anna's list has to contain the entry, and Bernd's list must
        // not.
        EXPECT_EQ(locations->findText(none) >= 0, c.location == none) << "(none) is offered only to a user without one";
        ASSERT_TRUE(page->OnKillActive());
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_EQ(user->LocationID, location);
        EXPECT_EQ(user->AdminProfileID, profile);
        // The sheet is destroyed before the record, which ends with this round and whose address
        // the page was given.
        sheet.reset();
    }
}

TEST_P(UserAdminPagesTest, ConferenceUserKeepsNameAndFaxType)
{
    auto user = Loaded(anna);
    // The flag is set before SetData, because the page decides from the record it is given which
    // controls can be used.
    user->ConferenceUser = TRUE;
    auto* page = NewPage<CUserPropertiesAdmin>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_ADMIN_NAME)->isEnabled());
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_ADMIN_FAX_TYPE)->isEnabled());
}

TEST_P(UserAdminPagesTest, NoAccountQuestionIsAskedOnce)
{
    auto user = Loaded(anna);
    // The list starts with an account and the own log-on is off, so removing the account leaves
    // the user with no way to log on. This is the situation the question is about.
    user->NTAccounts = {Sid(L"root").q()};
    user->WindowsLoginAllowed = TRUE;
    user->QuadrelLoginAllowed = FALSE;
    auto* page = NewPage<CUserPropertiesAuthentication>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* list = qobject_cast<QListWidget*>(page->GetDlgItemWidget(IDC_AUTH_ACCOUNTS));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), Shown(Sid(L"root")).q()) << "resolved from the SID";
    list->setCurrentRow(0);
    Click(page, IDC_AUTH_REMOVE);
    EXPECT_EQ(list->count(), 0);

    // The answers for the coming message boxes. Yes means that the administrator wants to add an
    // account, so the page must stay open.
    answers = {IDYES};
    EXPECT_FALSE(page->OnKillActive()) << "Yes: add an account now";
    EXPECT_EQ(boxes, QStringList{Text(IDS_AUTH_NO_ACCOUNT)});
    EXPECT_TRUE(page->OnKillActive()) << "never asked again";
    // The count still stands at 1, so the second attempt passed without another box although the
    // list is still empty.
    EXPECT_EQ(boxes.size(), 1);
    page->SaveToUserData(user.get());
    // The emptied list is written as it is; the question warns but does not bring the removed
    // account back.
    EXPECT_TRUE(user->NTAccounts.isEmpty());
}

// The log-on switches are the same as in the test before. The difference is that no account was
// there when the page was loaded, so none was taken away and there is nothing to ask about.
TEST_P(UserAdminPagesTest, UserWithoutAccountsIsNeverAsked)
{
    auto user = Loaded(anna);
    user->WindowsLoginAllowed = TRUE;
    user->QuadrelLoginAllowed = FALSE;
    auto* page = NewPage<CUserPropertiesAuthentication>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(UserAdminPagesTest, PasswordChecksWithAStoredPassword)
{
    {
        // This record lives only in the inner block. It stores a password the regular way, through
        // NewValue and a save, so that the record loaded afterwards knows one from the store.
        auto user = Loaded(anna);
        user->QuadrelLoginAllowed = TRUE;
        user->QuadrelPassword.NewValue = L"first secret";
        SavedAndReloaded(*user);
    }
    auto user = Loaded(anna);
    ASSERT_TRUE(user->QuadrelPassword.IsSet);
    auto* page = NewPage<CUserPropertiesAuthentication>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* password = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(IDC_AUTH_PASSWORD));
    EXPECT_TRUE(password->text().isEmpty()) << "the stored password is never shown";
    // The placeholder is the only sign that a password is stored, because the field itself stays
    // empty.
    EXPECT_FALSE(password->placeholderText().isEmpty());

    // Kept as stored.
    EXPECT_TRUE(page->OnKillActive());
    // Two empty fields mean that the stored password is kept, so saving must not mark it as
    // changed.
    page->SaveToUserData(user.get());
    EXPECT_FALSE(user->QuadrelPassword.Changed());

    // The second row differs only in the case of the last letter, so the comparison has to be case
    // sensitive. The first row shows that an empty confirmation has a text of its own and is not
    // reported as a mismatch.
    const struct {
        const char* typed;
        const char* confirm;
        QString text;
    } cases[] = {
        {"new secret", "", Text(IDS_AUTH_CONFIRM_EMPTY)},
        {"new secret", "new secreT", Text(IDS_PASSWORD_MISMATCH)},
        {"new secret", "new secret", {}},
    };
    for (const auto& c : cases) {
        boxes.clear();
        page->SetDlgItemText(IDC_AUTH_PASSWORD, CString(c.typed).GetString());
        page->SetDlgItemText(IDC_AUTH_CONFIRM, CString(c.confirm).GetString());
        EXPECT_EQ(page->OnKillActive(), c.text.isEmpty() ? TRUE : FALSE) << c.confirm;
        EXPECT_EQ(boxes, c.text.isEmpty() ? QStringList() : QStringList{c.text});
    }
    page->SaveToUserData(user.get());
    // Only the password of the last row passed the checks, and it is still in the fields when the
    // page is saved.
    EXPECT_EQ(user->QuadrelPassword.NewValue, CString(L"new secret"));

    // Removed: the own log-on then needs a new one.
    page->SetDlgItemText(IDC_AUTH_PASSWORD, L"");
    // Emptying the fields alone would again mean keeping the stored password. The removal needs
    // the button that is clicked next.
    page->SetDlgItemText(IDC_AUTH_CONFIRM, L"");
    Click(page, IDC_AUTH_REMOVE_PASSWORD);
    boxes.clear();
    // The own log-on is still allowed and now has neither a stored nor a new password, so the page
    // refuses to be left.
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(boxes, QStringList{Text(IDS_AUTH_PASSWORD_EMPTY)});
    // The click switches the own log-on off. Without it no password is needed, and the page can be
    // left.
    Click(page, IDC_AUTH_OWN);
    EXPECT_TRUE(page->OnKillActive());
    // The earlier save left a new password in the first record. A freshly loaded one carries no
    // such value, so what reaches the store below is the removal alone.
    auto reloaded = Loaded(anna);
    page->SaveToUserData(reloaded.get());
    EXPECT_TRUE(reloaded->QuadrelPassword.Remove);
    auto after = SavedAndReloaded(*reloaded);
    EXPECT_FALSE(after->QuadrelPassword.IsSet);
}

TEST_P(UserAdminPagesTest, SipChecksInTheirOrder)
{
    // A server whose own mode asks for no authentication.
    store.Scalar(QStringLiteral(R"(UPDATE "global_config" SET "SIPAuthMode" = 0 RETURNING 1)"));
    // The table was changed directly, so the configuration is read through the access object
    // before the page gets its data from it.
    ServerSettingsRecord settings;
    ASSERT_EQ(access.GetServerConfiguration(&settings, TRUE), 0);
    auto user = Loaded(anna);
    user->SIPLoginAllowed = TRUE;
    // The edited user has an ID of its own, so the refusals below come from what is typed and not
    // from the loaded record.
    user->SIPUserID = L"anna";
    auto* page = NewPage<CUserPropertiesSIP>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    // Bernd's ID is "bernd"; the record edited here is skipped.
    page->SetSipIdCheck([&](const CString& id, CUserData* editing, CString* owner) {
        // The page passes on the record it was given in SetData, so that a check can leave the
        // user's own ID out of the search.
        EXPECT_EQ(editing, user.get());
        // The comparison ignores case, so BERND is found as taken. The expected box quotes the ID
        // as it was typed and names the owner as the check returned it.
        if (id.CompareNoCase(L"bernd") == 0) {
            *owner = L"Bernd";
            return FALSE;
        }
        return TRUE;
    });
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* mode = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_SIP_MODE));
    ASSERT_EQ(mode->count(), 3);
    // The first four rows use mode index 0 and fail on the ID. The rows with index 2 have a good
    // ID and fail on the authentication: first the characters of the name, then a missing name or
    // password, then the confirmation. The last two rows pass, and with index 1 an empty name and
    // password are accepted.
    const struct {
        const char* id;
        const char* name;
        const char* password;
        const char* confirm;
        int modeIndex;
        QString text;
    } cases[] = {
        {"", "", "", "", 0, Text(IDS_SIP_ID_EMPTY)},
        {"BERND", "", "", "", 0, Format(IDS_SIP_ID_TAKEN, L"BERND", L"Bernd").q()},
        {"an na", "", "", "", 0, Text(IDS_SIP_ID_CHARS)},
        {"anna@pbx", "", "", "", 0, Text(IDS_SIP_ID_CHARS)},
        {"anna", "a@b", "pw", "pw", 2, Text(IDS_SIP_AUTH_NAME_CHARS)},
        {"anna", "", "pw", "pw", 2, Text(IDS_SIP_AUTH_MISSING)},
        {"anna", "Anna Berg", "", "", 2, Text(IDS_SIP_AUTH_MISSING)},
        {"anna", "Anna Berg", "pw", "px", 2, Text(IDS_PASSWORD_MISMATCH)},
        {"anna", "Anna Berg", "pw", "pw", 2, {}},
        {"anna", "", "", "", 1, {}},
    };
    for (const auto& c : cases) {
        // Every round sets all five controls, so no value of an earlier row can decide the result
        // of a later one.
        boxes.clear();
        mode->setCurrentIndex(c.modeIndex);
        page->SetDlgItemText(IDC_SIP_USER_ID, CString(c.id).GetString());
        page->SetDlgItemText(IDC_SIP_AUTH_NAME, CString(c.name).GetString());
        page->SetDlgItemText(IDC_SIP_PASSWORD, CString(c.password).GetString());
        page->SetDlgItemText(IDC_SIP_CONFIRM, CString(c.confirm).GetString());
        EXPECT_EQ(page->OnKillActive(), c.text.isEmpty() ? TRUE : FALSE) << c.id << " " << c.name;
        EXPECT_EQ(boxes, c.text.isEmpty() ? QStringList() : QStringList{c.text}) << c.id << " " << c.name;
    }
    // The server's default mode without authentication (the store's default is not 1).
    mode->setCurrentIndex(0);
    // The password fields are still empty from the last row. With the name emptied too, only the
    // mode decides whether the page may be left.
    page->SetDlgItemText(IDC_SIP_AUTH_NAME, L"");
    boxes.clear();
    EXPECT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    // The position in the list is not the stored value: index 0 is stored as 2 here, and the test
    // on stored values below has index 1 written as 0.
    EXPECT_EQ(user->SIPAuthMode, 2);
    EXPECT_EQ(user->SIPUserID, CString(L"anna"));
}

TEST_P(UserAdminPagesTest, SipSwitchedOffKeepsItsValuesUnchecked)
{
    auto user = Loaded(anna);
    user->SIPLoginAllowed = TRUE;
    // These values would be refused if the log-on were on: the ID counts as taken, and there is a
    // name without a password.
    user->SIPUserID = L"bernd";
    user->SIPAuthMode = 1;
    user->SIPUserName = L"x";
    auto* page = NewPage<CUserPropertiesSIP>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    // This check refuses every ID, so leaving the page can succeed only if its answer does not
    // count while SIP is off.
    page->SetSipIdCheck([](const CString&, CUserData*, CString*) { return FALSE; });
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    // SIP was allowed in the record, so one click switches it off.
    Click(page, IDC_SIP_ALLOWED);
    for (int id : {IDC_SIP_USER_ID, IDC_SIP_MODE, IDC_SIP_AUTH_NAME, IDC_SIP_PASSWORD, IDC_SIP_CONFIRM})
        EXPECT_FALSE(page->GetDlgItemWidget(id)->isEnabled()) << id;
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(boxes.isEmpty());
    page->SaveToUserData(user.get());
    // Only the switch changes in the record. ID, name, mode and password are kept, so switching
    // SIP on again later finds them.
    EXPECT_FALSE(user->SIPLoginAllowed);
    EXPECT_EQ(user->SIPUserID, CString(L"bernd"));
    EXPECT_EQ(user->SIPUserName, CString(L"x"));
    EXPECT_EQ(user->SIPAuthMode, 1);
    EXPECT_FALSE(user->SIPPassword.Changed());
}

// FormatAddress is static and works on text alone, so this test needs neither a store nor a window
// and runs only once.
TEST(UserPhoneAddress, Formats)
{
    // A full address has 12 hexadecimal digits. The six of abcdef are filled up with six zeros on
    // the left, which gives 00-00-00-AB-CD-EF and sets the padded flag. Thirteen digits, the
    // letter G and a blank are refused, while hyphens are accepted.
    const struct {
        const char* typed;
        bool valid;
        const char* formatted;
        bool padded;
    } cases[] = {
        {"00a0b1c2d3e4", true, "00-A0-B1-C2-D3-E4", false},
        {"00-a0-b1-c2-d3-e4", true, "00-A0-B1-C2-D3-E4", false},
        {"abcdef", true, "00-00-00-AB-CD-EF", true},
        {"00a0b1c2d3e4f", false, "", false},
        {"00a0b1c2d3eG", false, "", false},
        {"00 a0", false, "", false},
    };
    for (const auto& c : cases) {
        CString formatted;
        BOOL padded = FALSE;
        EXPECT_EQ(CUserPropertiesPhone::FormatAddress(CString(c.typed), &formatted, &padded), c.valid ? TRUE : FALSE) << c.typed;
        // For a refused address only the return value counts; the other two results are not
        // compared.
        if (c.valid) {
            EXPECT_EQ(formatted, CString(c.formatted)) << c.typed;
            EXPECT_EQ(padded, c.padded ? TRUE : FALSE) << c.typed;
        }
    }
}

TEST_P(UserAdminPagesTest, PhoneAddressChecks)
{
    // Bernd's address is the one that a typed 1 turns into after padding, which is what the taken
    // case relies on.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "AutoLoginPhone" = '00-00-00-00-00-01' WHERE "UserID" = ? RETURNING 1)"), {bernd});
    auto user = Loaded(anna);
    user->AutoLoginPhone = L"00-00-00-AB-CD-EF";
    auto* page = NewPage<CUserPropertiesPhone>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    // A padded address is shown to the administrator for confirmation: with No the page stays,
    // with Yes it is left and the padded form is stored. The row with 1 expects only the box about
    // the taken address, so that check comes before the question. The last row has 12 digits once
    // the hyphens are left out, so there is nothing to pad.
    const struct {
        const char* typed;
        int answer;
        bool leaves;
        QString text;
        const char* stored;
    } cases[] = {
        {"00a0b1c2d3e4", IDOK, true, {}, "00-A0-B1-C2-D3-E4"},
        {"a0b1c2", IDNO, false, Format(IDS_PHONE_ADDRESS_PADDED, L"00-00-00-A0-B1-C2").q(), nullptr},
        {"a0b1c2", IDYES, true, Format(IDS_PHONE_ADDRESS_PADDED, L"00-00-00-A0-B1-C2").q(), "00-00-00-A0-B1-C2"},
        {"00a0b1c2d3e4f", IDOK, false, Text(IDS_PHONE_ADDRESS_INVALID), nullptr},
        {"00a0b1c2d3eG", IDOK, false, Text(IDS_PHONE_ADDRESS_INVALID), nullptr},
        {"1", IDYES, false, Format(IDS_PHONE_ADDRESS_TAKEN, L"00-00-00-00-00-01", L"Bernd").q(), nullptr},
        // The user's own address, however written, is not looked up.
        {"0000-00ab-cdef", IDOK, true, {}, "00-00-00-AB-CD-EF"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // The answers are replaced in every round, so one that was not used cannot answer a box of
        // the next row.
        answers = {c.answer};
        page->SetDlgItemText(IDC_PHONE_ADDRESS, CString(c.typed).GetString());
        EXPECT_EQ(page->OnKillActive(), c.leaves ? TRUE : FALSE) << c.typed;
        EXPECT_EQ(boxes, c.text.isEmpty() ? QStringList() : QStringList{c.text}) << c.typed;
        // Rows without a stored value are those where the page was held back, and nothing is saved
        // for them.
        if (c.stored) {
            page->SaveToUserData(user.get());
            EXPECT_EQ(user->AutoLoginPhone, CString(c.stored)) << c.typed;
        }
    }
}

TEST_P(UserAdminPagesTest, PinTypedGeneratedAndKept)
{
    {
        // Bernd's PIN goes through a regular save, so the check of the page meets it in the form
        // in which the store keeps PINs.
        auto b = Loaded(bernd);
        b->LanPhonePin.NewValue = L"4711";
        SavedAndReloaded(*b);
    }
    auto user = Loaded(anna);
    // The record combines a fax type with G.729 as the only codec. The page has to resolve this
    // contradiction, and it does so in favour of the fax.
    user->FaxType = 1;
    user->CodecG711 = FALSE;
    user->CodecG729 = TRUE;
    auto* page = NewPage<CUserPropertiesPhone>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_PHONE_G729_ONLY), BST_UNCHECKED) << "a fax user cannot use G.729 only";
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_PHONE_G729_ONLY)->isEnabled());

    page->SetDlgItemText(IDC_PHONE_PIN, L"4711");
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(boxes, QStringList{Text(IDS_PIN_TAKEN)});
    // The PIN box has a caption of its own, unlike the refusal on the rights page, which uses the
    // application title.
    EXPECT_EQ(captions, QStringList{Text(IDS_PIN_CAPTION)});

    Click(page, IDC_PHONE_GENERATE_PIN);
    CString generated;
    // The PIN is not known beforehand, so it is read back from the control and compared later with
    // what the record and the store hold.
    page->GetDlgItemText(IDC_PHONE_PIN, generated);
    EXPECT_FALSE(generated.IsEmpty()) << "the generated PIN is shown";
    boxes.clear();
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(boxes.isEmpty());
    page->SaveToUserData(user.get());
    EXPECT_EQ(user->LanPhonePin.NewValue, generated);
    // G.711 was off in the record. As the G.729-only box is unticked and disabled for a fax user,
    // saving switches G.711 on and leaves G.729 on.
    EXPECT_TRUE(user->CodecG711);
    EXPECT_TRUE(user->CodecG729);

    auto saved = SavedAndReloaded(*user);
    // After a save the record says only that a PIN exists. NewValue is the way in for a new one
    // and is empty after loading.
    EXPECT_TRUE(saved->LanPhonePin.IsSet);
    EXPECT_TRUE(saved->LanPhonePin.NewValue.IsEmpty()) << "never read back";
    // The store now counts the generated PIN as used, which shows that it was really saved, even
    // though it cannot be read back.
    EXPECT_FALSE(access.IsPinUnused(generated.GetString()));
}

// The G.729-only box over the two codecs hands back only a change of its own: a G.711-only user
// stays so through a phone page never shown, or shown and left alone; a G.729-only user switched
// back gets G.711 again.
TEST_P(UserAdminPagesTest, APhonePageLeftAloneKeepsTheCodecs)
{
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "CodecG711" = 1, "CodecG729" = 0 WHERE "UserID" = ? RETURNING 1)"), {anna});
    // In the first round the page never gets a window, so saving has to manage with what SetData
    // gave it. In the second the controls exist but nobody touches them.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        auto user = Loaded(anna);
        auto* page = NewPage<CUserPropertiesPhone>();
        ASSERT_TRUE(page->SetData(user.get(), &access));
        if (shown) {
            ASSERT_NO_FATAL_FAILURE(Show({page}));
        }
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_TRUE(user->CodecG711);
        EXPECT_FALSE(user->CodecG729);
        auto saved = SavedAndReloaded(*user);
        // The G.729-only box is unticked both for G.711 alone and for both codecs. If the page
        // wrote the codecs from the box alone, this user would gain G.729.
        EXPECT_FALSE(saved->CodecG729) << "the store keeps G.711 only";
    }
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "CodecG711" = 0, "CodecG729" = 1 WHERE "UserID" = ? RETURNING 1)"), {anna});
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropertiesPhone>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_PHONE_G729_ONLY), BST_CHECKED);
    // The box was ticked, so the click clears it. G.711 is added to the record and G.729 stays,
    // which makes both codecs available.
    Click(page, IDC_PHONE_G729_ONLY);
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_TRUE(user->CodecG711);
    EXPECT_TRUE(user->CodecG729);
}

TEST_P(UserAdminPagesTest, H323AliasNeededWithLogOn)
{
    auto user = Loaded(anna);
    // Starting with the log-on off shows the alias field disabled first; the click then enables it
    // and makes an alias necessary.
    user->H323LoginAllowed = FALSE;
    auto* page = NewPage<CUserPropertiesH323>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_H323_ALIAS)->isEnabled());
    Click(page, IDC_H323_ALLOWED);
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_H323_ALIAS)->isEnabled());
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(boxes, QStringList{Text(IDS_H323_ALIAS_EMPTY)});
    page->SetDlgItemText(IDC_H323_ALIAS, L"anna");
    EXPECT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    EXPECT_TRUE(user->H323LoginAllowed);
    EXPECT_EQ(user->H323Alias, CString(L"anna"));
}

TEST_P(UserAdminPagesTest, IntrusionNumbersCheckedAndWrittenAsChecked)
{
    // Both numbers belong to Bernd. For this page it matters only that they are internal numbers,
    // not whose they are.
    for (const char* n : {"100", "101"})
        store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING 1)"),
                     {QString::fromLatin1(n), bernd});
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropertiesCallIntrusion>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    // Semicolon and comma both separate numbers, blanks within a number are dropped and empty
    // parts are skipped, so this text gives 100 and 101.
    page->SetDlgItemText(IDC_INTRUSION_NUMBERS, L"100; 1 01,,");
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(boxes.isEmpty());
    page->SaveToUserData(user.get());
    ASSERT_EQ(user->IntrusionNumbers.size(), 2u);
    EXPECT_EQ(user->IntrusionNumbers[0].InternalNumber, CString(L"100"));
    EXPECT_EQ(user->IntrusionNumbers[1].InternalNumber, CString(L"101")) << "written as it was checked";
    // The page enters the number only; -1 stands where the ID of the internal number would be.
    EXPECT_EQ(user->IntrusionNumbers[1].InternalNumberID, -1);

    page->SetDlgItemText(IDC_INTRUSION_NUMBERS, L"100; 102");
    EXPECT_FALSE(page->OnKillActive());
    // Only the number that is not found is named, not the whole list.
    EXPECT_EQ(boxes, QStringList{Format(IDS_INTRUSION_NOT_INTERNAL, L"102").q()});

    // The refused text was never saved to the record, which still holds 100 and 101 from the save
    // before.
    auto saved = SavedAndReloaded(*user);
    ASSERT_EQ(saved->IntrusionNumbers.size(), 2u);
    EXPECT_EQ(saved->IntrusionNumbers[1].InternalNumber, CString(L"101"));
}

TEST_P(UserAdminPagesTest, MailboxVerifiedAsTheMailServerNamesIt)
{
    // The display name of the first mailbox differs from its account, while that of the second is
    // the same. This decides which of the two success texts appears.
    store.Scalar(QStringLiteral(R"(INSERT INTO "mailboxes" ("MailboxID", "Account", "DisplayName") VALUES ('mb-1', 'anna', 'Anna Berg'), ('mb-2', 'bernd', 'bernd') RETURNING 1)"));
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropertiesAdminEnh>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_MAILBOX_VERIFY)->isEnabled()) << "nothing to verify";
    // Accounts are found whatever their case. ANNA is replaced by the display name Anna Berg, and
    // the box names it because it differs. BERND becomes bernd, a difference in case only, so the
    // plain text is enough. An unknown account stays as typed with an empty mailbox ID, and the
    // page can still be left.
    const struct {
        const wchar_t* typed;
        QString text;
        const wchar_t* account;
        const wchar_t* id;
    } cases[] = {
        {L"nobody", Text(IDS_MAILBOX_NOT_FOUND), L"nobody", L""},
        {L"ANNA", Format(IDS_MAILBOX_FOUND_AS, L"Anna Berg").q(), L"Anna Berg", L"mb-1"},
        {L"BERND", Text(IDS_MAILBOX_FOUND), L"bernd", L"mb-2"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        page->SetDlgItemText(IDC_MAILBOX_ACCOUNT, c.typed);
        // Typing is enough to enable the button, which was disabled while the field was empty.
        EXPECT_TRUE(page->GetDlgItemWidget(IDC_MAILBOX_VERIFY)->isEnabled());
        Click(page, IDC_MAILBOX_VERIFY);
        EXPECT_EQ(boxes, QStringList{c.text});
        ASSERT_TRUE(page->OnKillActive());
        page->SaveToUserData(user.get());
        EXPECT_EQ(user->ExchangeMailbox, CString(c.account));
        EXPECT_EQ(user->ExchangeMailboxID, CString(c.id));
    }
}

TEST_P(UserAdminPagesTest, StoredValuesTheListsDoNotHoldAreKeptUntilOneIsChosen)
{
    // Each row brings its own way to prepare the record, to create the page and to reach the
    // field, so one loop serves pages of different types. The SIP row switches the log-on off
    // because the checks on ID and password would otherwise hold the page back.
    const struct {
        const char* what;
        std::function<void(CUserData&)> store;
        std::function<CUserPropertyPage*()> page;
        int combo;
        int CUserData::*value;
        int stored;
        // What the administrator then picks, and what it writes.
        int pick;
        // What is written is the value behind the entry and not its index: in the SIP list index 1
        // writes 0.
        int picked;
    } cases[] = {
        {"SIP mode", [](CUserData& u) { u.SIPLoginAllowed = FALSE; u.SIPAuthMode = 3; }, [this] { return NewPage<CUserPropertiesSIP>(); }, IDC_SIP_MODE,
         &CUserData::SIPAuthMode, 3, 1, 0},
        {"recording codec", [](CUserData& u) { u.RecordingCodec = 4711; }, [this] { return NewPage<CUserPropertiesAdminEnh>(); },
         IDC_MAILBOX_CODEC, &CUserData::RecordingCodec, 4711, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto user = Loaded(anna);
        c.store(*user);
        CUserPropertyPage* page = c.page();
        ASSERT_TRUE(page->SetData(user.get(), &access));
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(c.combo));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentIndex(), -1) << "no entry stands for a value the list does not hold";
        ASSERT_TRUE(page->OnKillActive());
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_EQ((*user).*c.value, c.stored) << "kept while nobody chose another";
        // From here on the list has a selection, and its value replaces the one that was kept.
        combo->setCurrentIndex(c.pick);
        ASSERT_TRUE(page->OnKillActive());
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_EQ((*user).*c.value, c.picked);
    }
}

// What the sheet controller asks after another console's save was refused: which of the fields the
// administrator changed the store now holds otherwise, named as the user record names them.
TEST_P(UserAdminPagesTest, PagesTellWhichChangedFieldAnotherConsoleChangedMeanwhile)
{
    // One text field per page. The member pointer changes the field in the second record, and the
    // name is the one that the page's binding row has to bear.
    const struct {
        std::function<CUserPropertyPage*()> page;
        int control;
        CString CUserData::*member;
        const char* name;
    } cases[] = {
        {[this] { return NewPage<CUserPropertiesAdmin>(); }, IDC_ADMIN_COMMENT, &CUserData::Comment, "Comment"},
        {[this] { return NewPage<CUserPropertiesSIP>(); }, IDC_SIP_USER_ID, &CUserData::SIPUserID, "SIPUserID"},
        {[this] { return NewPage<CUserPropertiesPhone>(); }, IDC_PHONE_ADDRESS, &CUserData::AutoLoginPhone, "AutoLoginPhone"},
        {[this] { return NewPage<CUserPropertiesH323>(); }, IDC_H323_ALIAS, &CUserData::H323Alias, "H323Alias"},
        {[this] { return NewPage<CUserPropertiesAdminEnh>(); }, IDC_MAILBOX_ACCOUNT, &CUserData::ExchangeMailbox, "ExchangeMailbox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = Loaded(anna);
        CUserPropertyPage* page = c.page();
        ASSERT_TRUE(page->SetData(user.get(), &access));
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        page->SetDlgItemText(c.control, L"mine");
        // UpdateData takes the text from the control into the page without running the checks.
        // OnKillActive could not be used for all rows, because "mine" is no valid phone address.
        ASSERT_TRUE(page->UpdateData(TRUE));
        // A second record of the same user plays the state that the other console has saved. Only
        // the one field differs from what the page was loaded with.
        auto theirs = Loaded(anna);
        (*theirs).*c.member = L"theirs";
        // The comparison partner is a page of the same kind that only got its data and is never
        // shown.
        CUserPropertyPage* fresh = c.page();
        ASSERT_TRUE(fresh->SetData(theirs.get(), &access));
        // Exactly one control is expected. A field that neither side changed must not be reported,
        // nor one that was changed on one side only.
        EXPECT_EQ(page->ControlsChangedMeanwhile(*fresh), std::vector<int>{c.control});
        // The same value on both sides is no conflict.
        (*theirs).*c.member = L"mine";
        CUserPropertyPage* same = c.page();
        ASSERT_TRUE(same->SetData(theirs.get(), &access));
        EXPECT_TRUE(page->ControlsChangedMeanwhile(*same).empty());
        ASSERT_TRUE(page->Bindings());
        // The names are compared as text, because two equal literals need not have the same
        // address.
        bool named = false;
        for (const CBindingTable::Row& row : page->Bindings()->Rows())
            named = named || (row.controlId == c.control && QLatin1String(row.member) == QLatin1String(c.name));
        EXPECT_TRUE(named) << "the row bears the record's name, as the store's refusal does";
    }
}

// Two chains depend on each other: position 2 needs 1 and 1 needs 0, and position 8 needs 7. The
// other positions stand alone.
TEST(UserRights, Dependencies)
{
    using Flags = std::array<int, CUserPropertiesRights::Positions>;
    // Loaded flags.
    Flags f{0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
    // Loaded flags are only ever cleared, never added. Position 0 is off, so 1 and 2 go, and 7 is
    // off, so 8 goes. In the second set 0 is on but 1 is off, so only 2 goes, while 7 and 8 stay.
    CUserPropertiesRights::ApplyDependencies(f);
    EXPECT_EQ(f, (Flags{0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1}));
    f = {1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    CUserPropertiesRights::ApplyDependencies(f);
    EXPECT_EQ(f, (Flags{1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}));

    // Clicks: row, new state, flags after.
    const struct {
        // A click works in both directions. Switching 2 on also switches on 1 and 0, and switching
        // 0 off clears 1 and 2. Switching 1 off clears 2 but leaves 0. The last row asks for
        // position 11 to be switched off, and it stays on, as no click may change it.
        int row;
        int checked;
        Flags before;
        Flags after;
    } cases[] = {
        {0, 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {2, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {1, 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {7, 0, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {8, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
        {3, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {11, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        // The function changes the flags in place, so it works on a copy and the table stays as it
        // is.
        Flags f2 = c.before;
        CUserPropertiesRights::ApplyRowChange(f2, c.row, c.checked);
        EXPECT_EQ(f2, c.after) << "row " << c.row;
    }
}

TEST_P(UserAdminPagesTest, RightsPageCarriesTheHiddenPositionAndClearsItem65)
{
    // Two profiles with room for one user each: Bernd has the first, Anna the second.
    const int full = store.Scalar(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name", "MaxUsers") VALUES ('Full', 1) RETURNING "FeatureProfileID")")).toInt();
    const int own = store.Scalar(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name", "MaxUsers") VALUES ('Own', 1) RETURNING "FeatureProfileID")")).toInt();
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "FeatureProfileID" = ? WHERE "UserID" = ? RETURNING 1)"), {full, bernd});
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "FeatureProfileID" = ? WHERE "UserID" = ? RETURNING 1)"), {own, anna});
    // Loaded after the updates, so that the record carries the profile the user already occupies.
    auto user = Loaded(anna);
    ASSERT_EQ(user->FeatureProfileID, own);
    // Set in the record before SetData, so the page takes them over as its starting flags.
    user->ClientConfig.ClientItem90 = 1;
    user->ClientConfig.ClientItem66 = 1;
    user->ClientConfig.ClientItem65 = 1;
    user->ClientConfig.ClientItem103 = 1;
    auto* page = NewPage<CUserPropertiesRights>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* list = qobject_cast<QListWidget*>(page->GetDlgItemWidget(IDC_RIGHTS_LIST));
    // The list has one entry per row, but the page keeps more positions than rows. A position
    // without a row has to travel through the page unseen.
    ASSERT_EQ(list->count(), CUserPropertiesRights::Rows);
    // Row 3 cleared by the administrator.
    list->setCurrentRow(3);
    list->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page->Flags()[3], 0);
    ASSERT_TRUE(page->OnKillActive()) << "the user's own full profile is never refused";
    EXPECT_TRUE(boxes.isEmpty());
    // Row 3 stands for this item. Its new state reaches the record as soon as the page is left,
    // before SaveToUserData.
    EXPECT_EQ(user->ClientConfig.ClientItem66, 0);
    EXPECT_EQ(user->ClientConfig.ClientItem65, 1) << "leaving the page leaves item 65";
    EXPECT_EQ(user->ClientConfig.ClientItem103, 1);
    page->SaveToUserData(user.get());
    // Only the save clears this item, so a page that is left without saving does not touch it.
    EXPECT_EQ(user->ClientConfig.ClientItem65, 0);
    EXPECT_EQ(user->ClientConfig.ClientItem103, 1) << "the hidden position survives";

    auto* features = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_RIGHTS_FEATURE_PROFILE));
    features->setCurrentIndex(features->findText(QStringLiteral("Full")));
    // findText gives -1 for an entry that is missing. Without this check the refusal below might
    // be about something other than the full profile.
    ASSERT_GE(features->currentIndex(), 0);
    // Bernd already takes the only place of this profile, so Anna cannot change to it.
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(boxes, QStringList{Text(IDS_FEATURE_PROFILE_FULL)});
    EXPECT_EQ(captions, QStringList{Text(IDS_APP_TITLE)});
}

// A user without a rights or feature profile reads so on the page (not a blank choice), and
// saving without picking one keeps none; a user with profiles shows them.
TEST_P(UserAdminPagesTest, RightsPageNamesTheProfilesAlsoWhenTheUserHasNone)
{
    const int profile = store.Scalar(QStringLiteral(R"(INSERT INTO "access_profiles" ("Name") VALUES ('Night') RETURNING "ProfileID")")).toInt();
    const int features = store.Scalar(QStringLiteral(R"(INSERT INTO "feature_profiles" ("Name") VALUES ('Basic') RETURNING "FeatureProfileID")")).toInt();
    // Only Bernd gets profiles. Anna keeps what the fixture gave her, which has to be none for her
    // row to hold.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "ProfileID" = ?, "FeatureProfileID" = ? WHERE "UserID" = ? RETURNING 1)"),
                 {profile, features, bernd});
    const QString none = Text(IDS_RIGHTS_NO_PROFILE);
    const struct {
        int user;
        QString rights;
        QString features;
    } cases[] = {{anna, none, none}, {bernd, QStringLiteral("Night"), QStringLiteral("Basic")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights.toStdString());
        auto user = Loaded(c.user);
        auto* page = NewPage<CUserPropertiesRights>();
        ASSERT_TRUE(page->SetData(user.get(), &access));
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        EXPECT_EQ(qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_RIGHTS_PROFILE))->currentText(), c.rights);
        EXPECT_EQ(qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_RIGHTS_FEATURE_PROFILE))->currentText(), c.features);
        // Noted after loading and compared after saving, so that showing the entry for no profile
        // cannot turn into a stored value.
        const int before = user->ProfileID;
        ASSERT_TRUE(page->SaveToUserData(user.get()));
        EXPECT_EQ(user->ProfileID, before);
        // Ends the sheet and its page before the record of this round goes.
        sheet.reset();
    }
}

TEST_P(UserAdminPagesTest, RightsPageOffersApplyForACheckNotForPickingARow)
{
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropertiesRights>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* list = qobject_cast<QListWidget*>(page->GetDlgItemWidget(IDC_RIGHTS_LIST));
    QAbstractButton* apply = sheet->GetButton(PSBTN_APPLYNOW);
    ASSERT_TRUE(list && apply);
    // A precondition of the test: if the button were enabled from the start, the later check would
    // prove nothing.
    ASSERT_FALSE(apply->isEnabled());
    // Picking a row only shows what it means.
    list->setCurrentRow(2);
    EXPECT_FALSE(apply->isEnabled());
    // The state is turned round instead of set to a fixed value. Setting the state that the row
    // already has would be no change, and the button would stay disabled.
    list->item(2)->setCheckState(list->item(2)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    EXPECT_TRUE(apply->isEnabled());
}

} // namespace
