// The users node's menus, toolbar, commands and deletion in process over a real store: states by
// rights, the fax user, log-off only with its right, the modal sheets over a freshly read user
// (OK saves, Cancel writes nothing, a refused read opens nothing, the log-off question after the
// numbers), key files imported and exported, and deleting users with their questions.
#include "console/quadreloptions.h"
#include "directory/relationdata.h"
#include "directory/scopepaneadminprofile.h"
#include "users/userpropertiesrelation.h"
#include "usernodefixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using UserCommandsTest = UserNodeTest;

// Each test below runs once per backend, so its SQL has to be accepted by SQLite and PostgreSQL
// alike.
INSTANTIATE_TEST_SUITE_P(Backends, UserCommandsTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// One menu entry as GetMenuItem reported it. The tests read flags 0 as usable and 3 as grayed,
// which is MF_GRAYED (1) together with MF_DISABLED (2).
struct Item {
    UINT command;
    long flags;
};

// The items of a menu level (0: top level), as the console reads them.
QList<Item> Menu(CUserFolder& folder, LPARAM item, UINT submenu = 0)
{
    QList<Item> items;
    // The level's length is not known beforehand: the index runs on until GetMenuItem returns
    // false. A level without items gives an empty list.
    for (int i = 0;; ++i) {
        LPCWSTR text = nullptr, status = nullptr;
        // command goes both ways: it carries the submenu's ID into the call and the item's ID out
        // of it. It is therefore set afresh for each index; reusing the last value would ask for
        // the wrong level.
        long command = static_cast<long>(submenu), flags = 0;
        if (!folder.GetMenuItem(item, i, &text, &status, &command, &flags)) break;
        // Just the low 16 bits are kept as the command ID, so the comparison with the ID_
        // constants does not depend on the upper half.
        items.append({static_cast<UINT>(command & 0xFFFF), flags});
    }
    return items;
}

// Looks through the top level and the three submenus and returns the flags of the first item with
// this command. An item found nowhere gives -1, so an absent entry is not mistaken for a usable
// one, whose flags are 0.
long StateOf(CUserFolder& folder, LPARAM item, UINT command)
{
    for (UINT submenu : {0u, ID_USER_PROPERTIES_MENU, ID_CLIENT_SETTINGS_MENU, ID_DIRECTORY_MENU})
        for (const Item& i : Menu(folder, item, submenu))
            if (i.command == command) return i.flags;
    return -1;
}

TEST_P(UserCommandsTest, MenusAndToolbarFollowTheRights)
{
    // Each row gives the rights to connect with, the flags expected for four commands and the
    // toolbar mask. Adding right 1 to right 0 opens the new user and import commands and sets
    // toolbar bits 1 and 21: 0xFCE0005 becomes 0xFEE0007. The last row also opens log-off and the
    // directory export and sets bits 8, 9 and 16, which gives 0xFEF0307.
    const struct {
        std::initializer_list<int> roles;
        long newUser, logOff, importKeys, exportDirectory;
        DWORD toolbar;
    } cases[] = {
        {{0}, 3, 3, 3, 3, 0x8000005u | 0x7CE0000u},
        {{0, 1}, 0, 3, 0, 3, 0x8000007u | 0x7CE0000u | (1u << 21)},
        {{0, 1, 7, 9, 10, 36}, 0, 0, 0, 0, 0x8000007u | 0x7CE0000u | (1u << 21) | (1u << 16) | (1u << 8) | (1u << 9)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Once is enough: the log-on is in the store and outlasts the later Connect calls. Without
        // it the menu would have no log-off item and StateOf would return -1 instead of 3 or 0.
        if (n++ == 0) LogOn(anna);
        Connect(c.roles);
        const QList<Item> node = Menu(*folder, 0);
        ASSERT_EQ(node.size(), 2);
        EXPECT_EQ(node[0].command, ID_NEW_USER);
        EXPECT_EQ(node[0].flags, c.newUser);
        EXPECT_EQ(node[1].command, ID_EXPORT_USER_LIST);
        EXPECT_EQ(StateOf(*folder, Value(anna), ID_LOG_OFF_USER), c.logOff);
        EXPECT_EQ(StateOf(*folder, Value(anna), ID_IMPORT_CLIENT_SETTINGS), c.importKeys);
        EXPECT_EQ(StateOf(*folder, Value(anna), ID_DIRECTORY_EXPORT), c.exportDirectory);
        EXPECT_EQ(StateOf(*folder, Value(anna), ID_USER_RULE_EDITOR), 3) << "no call routing confirmed";
        EXPECT_EQ(StateOf(*folder, Value(anna), ID_USER_FAX_CLIENT), 3) << "no fax set-up";
        EXPECT_EQ(folder->GetToolbarState(Value(anna)), c.toolbar);
        // For the item value -2 the mask is the same in all three cases, so it does not follow the
        // rights as Anna's does.
        EXPECT_EQ(folder->GetToolbarState(static_cast<LPARAM>(-2)), 0x8000005u);
    }
}

TEST_P(UserCommandsTest, TheFaxUserIsGrayedAndALoggedOffUserHasNoLogOffItem)
{
    Connect();
    // Each item of all four levels is checked, not a chosen few, so an entry added to a menu later
    // must be grayed for the fax user as well.
    for (UINT submenu : {0u, ID_USER_PROPERTIES_MENU, ID_CLIENT_SETTINGS_MENU, ID_DIRECTORY_MENU})
        for (const Item& i : Menu(*folder, Value(fax), submenu)) EXPECT_EQ(i.flags, 3) << i.command;
    const QList<Item> top = Menu(*folder, Value(anna));
    // Nobody logged Anna on in this test, so the log-off entry is left out and the secretary entry
    // moves up to index 0. The counts here and below change whenever an entry is added to a menu.
    ASSERT_EQ(top.size(), 6);
    EXPECT_EQ(top[0].command, ID_USER_MGR_SECRETARY) << "not logged on: the table starts at its second entry";
    EXPECT_EQ(Menu(*folder, Value(anna), ID_USER_PROPERTIES_MENU).size(), 11);
    EXPECT_EQ(Menu(*folder, Value(anna), ID_CLIENT_SETTINGS_MENU).size(), 2);
    EXPECT_EQ(Menu(*folder, Value(anna), ID_DIRECTORY_MENU).size(), 3);
    // While the user's console sheet is open the menu is empty.
    ASSERT_EQ(OpenSheet(anna), 5);
    EXPECT_TRUE(Menu(*folder, Value(anna)).isEmpty());
}

TEST_P(UserCommandsTest, LogOffAsksAndNeedsItsRight)
{
    LogOn(anna);
    Connect({0, 1});
    // Anna is logged on, so the missing right is the one thing that can stop the command. The
    // empty box list shows that the right is tested before the question is put.
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_LOG_OFF_USER, nullptr), 0u);
    EXPECT_TRUE(console.boxes.isEmpty()) << "refused without right 36, nothing asked";

    // Connecting again with right 36 added gives a folder with the new rights; the log-on made
    // above still stands in the store.
    Connect({0, 1, 36});
    console.answers = {IDYES};
    FolderInsertion out;
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_LOG_OFF_USER, &out), FolderFlags::CmdUpdateItem);
    ASSERT_EQ(console.boxes.size(), 1);
    // Logging off is not done by the console itself: it leaves a row in server_requests that names
    // the user as its target.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "server_requests" WHERE "TargetID" = ?)"), {anna}).toInt(), 1)
        << "the server is asked to log the user off";
    LPCWSTR text = nullptr;
    folder->GetResultText(CUserFolder::ColLoginTime, Value(anna), &text);
    // A string without a text installed by InstallTestStrings reads as "S" and its resource ID, so
    // tests can compare IDs without depending on wording.
    EXPECT_EQ(QString::fromWCharArray(text), QStringLiteral("S%1").arg(IDS_USER_LOCKED)) << "the row shows the user logged off";
}

TEST_P(UserCommandsTest, AContextMenuSheetSavesOnOkAndWritesNothingOnCancel)
{
    // A fax user of type 1 with G.729 only: the administration sheet's OK sets G.711 and saves.
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "FaxType" = 1, "CodecG711" = 0, "CodecG729" = 1 WHERE "UserID" = ? RETURNING 1)"),
                    {anna});
    Connect();
    const auto codecs = [this] {
        // Packs both columns into one number, G.711 as the tens and G.729 as the units: 1 means
        // G.729 alone, 10 means G.711 alone, 11 would mean both.
        return fixture->Scalar(QStringLiteral(R"(SELECT "CodecG711" * 10 + "CodecG729" FROM "users" WHERE "UserID" = ?)"), {anna}).toInt();
    };
    sheetAnswer = "sheetCancel";
    // The result tells the list whether to refresh the row: 0 after Cancel, CmdUpdateItem after an
    // OK that saved.
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_ADMIN, nullptr), 0u);
    EXPECT_EQ(modalTitles.size(), 1);
    EXPECT_EQ(modalTabs, 8);
    EXPECT_EQ(codecs(), 1) << "Cancel writes nothing";

    sheetAnswer = "sheetOk";
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_ADMIN, nullptr), FolderFlags::CmdUpdateItem);
    EXPECT_EQ(codecs(), 10) << "OK saved the record with G.711 on and G.729 off";
    // Every sheet of the menu opens over the user, each with its pages.
    const struct {
        UINT command;
        int tabs;
    } sheets[] = {{ID_USER_KEYS, 6}, {ID_USER_SKINS, 11}, {ID_USER_NUMBERS, 2}, {ID_USER_FAX_CLIENT, 6},
                  {ID_USER_MGR_SECRETARY, 1}, {ID_USER_RIGHTS, 1}, {ID_USER_INFO, 1}};
    for (const auto& c : sheets) {
        // Cleared before each command, so a sheet that fails to open is seen as 0 pages and not as
        // the count left by the sheet before it.
        modalTabs = 0;
        folder->OnCommand(Value(anna), c.command, nullptr);
        EXPECT_EQ(modalTabs, c.tabs) << c.command;
    }

    // The fax user gets no sheet, except the fax client's.
    modalTitles.clear();
    // The refusal comes before any sheet is built: the command returns 0, no modal title is
    // recorded, and the console shows a box instead.
    EXPECT_EQ(folder->OnCommand(Value(fax), ID_USER_SKINS, nullptr), 0u);
    EXPECT_TRUE(modalTitles.isEmpty());
    EXPECT_EQ(console.boxes.last().text, QStringLiteral("S%1").arg(IDS_FAX_USER_NO_SHEET));
}

// A sheet of the list's menu refused at Apply: the field another console changed is named by its
// label and the user as the list names it, not as the store names the row.
TEST_P(UserCommandsTest, AContextMenuSheetNamesAFieldAnotherConsoleChangedByItsLabel)
{
    InstallTestStrings({{IDS_USER_NOT_SAVED, QStringLiteral("The user %1 could not be saved.")}, {IDS_SHEET_ITEM_USER, QStringLiteral("user %1")}});
    Connect();
    // The name is taken from the store before the sheet opens. The sheet types another name into
    // its own field later, and the messages must still use this one.
    const QString listed = fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "users" WHERE "UserID" = ?)"), {anna}).toString();
    QStringList shown;
    onModalSheet = [&](QWidget* w) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
        // A failed ASSERT in this callback leaves the callback alone, not the test. The test body
        // goes on, and its check of shown.size() then fails as well.
        ASSERT_TRUE(sheet);
        CPropertyPage* page = sheet->GetPage(0);
        ASSERT_TRUE(page && page->GetSafeHwnd());
        // Another console changes the comment after this sheet read the user.
        fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "Comment" = 'theirs' WHERE "UserID" = ? RETURNING 1)"), {anna});
        // This edit collides with the change just written to the store. The name typed on the next
        // line is there to prove that the message does not pick up an unsaved name.
        page->SetDlgItemText(IDC_ADMIN_COMMENT, L"mine");
        page->SetDlgItemText(IDC_ADMIN_NAME, L"Typed name");
        auto* apply = w->findChild<QPushButton*>(QStringLiteral("sheetApply"));
        ASSERT_TRUE(apply && apply->isEnabled());
        // Marks where the box list stood, so that shown holds the boxes of this Apply and nothing
        // from before it.
        const qsizetype before = boxes.size();
        apply->click();
        QApplication::processEvents();
        shown = boxes.mid(before);
    };
    // The edits are still pending after the refusal; leaving with Cancel keeps the sheet from
    // trying to save them a second time.
    sheetAnswer = "sheetCancel";
    folder->OnCommand(Value(anna), ID_USER_ADMIN, nullptr);
    onModalSheet = nullptr;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("The user %1 could not be saved.").arg(listed))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("The field \"Comment\" of user %1 was changed by ").arg(listed))) << shown[0].toStdString();
    // The refusal must hold in the store too: the other console's comment is still there, not
    // "mine".
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("theirs"));
}

// The users node's Fax Client Settings command: an Apply without an edit writes nothing, one edit
// writes its one column; a commit the store refuses stores nothing and keeps the sheet open, and the
// next Apply stores the edit; another console's change of the field is refused, and stays.
TEST_P(UserCommandsTest, TheFaxClientCommandWritesItsEditAloneAndARefusedCommitNothing)
{
    InstallTestStrings({{IDS_USER_NOT_SAVED, QStringLiteral("The user %1 could not be saved.")}, {IDS_SHEET_ITEM_USER, QStringLiteral("user %1")}});
    Connect();
    const auto company = [this] {
        return fixture->Scalar(QStringLiteral(R"(SELECT "Company" FROM "fax_client_settings" WHERE "UserID" = ?)"), {anna}).toString();
    };
    // The change log serves as the write counter: an unchanged count means that nothing was
    // stored, and one column written adds one row.
    const auto logged = [this] { return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toInt(); };
    // Set inside the callback. If the command opened no sheet, none of the checks in there would
    // run and the test would pass without this flag.
    bool ran = false;
    onModalSheet = [&](QWidget* w) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
        ASSERT_TRUE(sheet);
        // The page has to be made active first; the check of GetSafeHwnd below relies on its
        // window being there before its fields are filled.
        sheet->SetActivePage(1);
        QApplication::processEvents();
        CPropertyPage* sender = sheet->GetPage(1);
        auto* apply = w->findChild<QPushButton*>(QStringLiteral("sheetApply"));
        ASSERT_TRUE(sender && sender->GetSafeHwnd() && apply);
        ran = true;
        const QString stored = company();
        const int before = logged();
        // Without an edit Apply may be disabled, which is fine. If it is enabled, clicking it must
        // still write nothing.
        if (apply->isEnabled()) apply->click();
        QApplication::processEvents();
        EXPECT_EQ(logged(), before) << "an Apply without an edit wrote";

        // Refused at the commit: nothing stored, the sheet still open; then stored.
        sender->SetDlgItemText(IDC_FAXCLIENT_COMPANY, L"Mine Ltd");
        // The refusal is in force for one click. Allow has to be called before the next Apply,
        // which would otherwise be refused as well.
        fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("fax_client_settings"), true);
        qsizetype shown = boxes.size();
        apply->click();
        QApplication::processEvents();
        fixture->Allow();
        EXPECT_EQ(boxes.size(), shown + 1);
        EXPECT_EQ(company(), stored);
        EXPECT_EQ(logged(), before);
        EXPECT_TRUE(w->isVisible());
        // Nothing is typed again before this click: the sheet itself must have kept the edit over
        // the refused commit for it to be stored now.
        apply->click();
        QApplication::processEvents();
        EXPECT_EQ(company(), QStringLiteral("Mine Ltd")) << boxes.join(u'|').toStdString();
        EXPECT_EQ(logged(), before + 1);

        // Another console's change of the same field.
        fixture->Scalar(QStringLiteral(R"(UPDATE "fax_client_settings" SET "Company" = 'Theirs' WHERE "UserID" = ? RETURNING 1)"), {anna});
        // The sheet last stored "Mine Ltd", while the store now holds "Theirs". The new edit
        // therefore meets a value the sheet never read, and Apply must refuse it.
        sender->SetDlgItemText(IDC_FAXCLIENT_COMPANY, L"Mine again");
        shown = boxes.size();
        apply->click();
        QApplication::processEvents();
        ASSERT_EQ(boxes.size(), shown + 1);
        EXPECT_TRUE(boxes.last().contains(QStringLiteral("was changed by"))) << boxes.last().toStdString();
        EXPECT_EQ(company(), QStringLiteral("Theirs"));
    };
    // "Mine again" is still pending when the callback ends, and Cancel discards it.
    sheetAnswer = "sheetCancel";
    folder->OnCommand(Value(anna), ID_USER_FAX_CLIENT, nullptr);
    onModalSheet = nullptr;
    EXPECT_TRUE(ran);
}

TEST_P(UserCommandsTest, TheRelationsSheetSavesOnOkAndWritesNothingOnCancel)
{
    InstallTestStrings({{IDS_RELATIONS_SHEET, QStringLiteral("Relations of %1")}});
    const int clara = AddUser(QStringLiteral("Clara"), QString());
    Connect();
    CAccessCDS* access = server->GetAccessCDS();
    SignalRelationRecord toClara{0, anna, 0, 1, clara, 0, 1, 1};
    // The relation is written directly through the access object, so the sheet has exactly one row
    // to list and remove. A result of 0 means it was stored.
    ASSERT_EQ(access->AddUserSignalRelation(&toClara), 0);
    // Loads a new CRelationData at each call, so the count comes from the store and not from what
    // the open sheet holds.
    const auto parties = [access, this] {
        CRelationData stored(access, TRUE);
        stored.Load(anna);
        return stored.Members.size();
    };
    // Stays at -1 if the callback never reaches the page, which sets that case apart from a page
    // that lists 0 rows.
    int listed = -1;
    // The same callback serves both openings. The second one finds the row again because the
    // cancelled removal was not stored.
    onModalSheet = [&listed](QWidget* w) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
        auto* page = sheet ? dynamic_cast<CUserPropertiesRelation*>(sheet->GetPage(0)) : nullptr;
        ASSERT_TRUE(page && page->GetSafeHwnd());
        listed = page->List().GetItemCount();
        // RemoveSelected works on the selection, so the row is selected first. The removal stays
        // in the page until Apply or OK stores it, as the count after Cancel shows.
        page->SelectRow(0);
        page->RemoveSelected();
    };
    sheetAnswer = "sheetCancel";
    folder->OnCommand(Value(anna), ID_USER_RELATIONS, nullptr);
    ASSERT_EQ(modalTitles.size(), 1);
    EXPECT_EQ(modalTitles[0], QStringLiteral("Relations of Anna"));
    EXPECT_EQ(modalTabs, 1);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(parties(), 1u) << "Cancel writes nothing";

    sheetAnswer = "sheetOk";
    folder->OnCommand(Value(anna), ID_USER_RELATIONS, nullptr);
    EXPECT_TRUE(console.boxes.isEmpty());
    EXPECT_EQ(parties(), 0u) << "OK saved the removal";
}

// An Apply the store refuses at its commit leaves the sheet with the removal it did not store, so
// that OK stores it.
TEST_P(UserCommandsTest, TheRelationsSheetKeepsARemovalItsRefusedApplyDidNotStore)
{
    InstallTestStrings({{IDS_RELATIONS_SHEET, QStringLiteral("Relations of %1")}});
    const int clara = AddUser(QStringLiteral("Clara"), QString());
    Connect();
    CAccessCDS* access = server->GetAccessCDS();
    SignalRelationRecord toClara{0, anna, 0, 1, clara, 0, 1, 1};
    ASSERT_EQ(access->AddUserSignalRelation(&toClara), 0);
    const auto parties = [access, this] {
        CRelationData stored(access, TRUE);
        stored.Load(anna);
        return stored.Members.size();
    };
    size_t afterRefusal = 0;
    QStringList refusal;
    onModalSheet = [&](QWidget* w) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
        auto* page = sheet ? dynamic_cast<CUserPropertiesRelation*>(sheet->GetPage(0)) : nullptr;
        ASSERT_TRUE(page && page->GetSafeHwnd());
        page->SelectRow(0);
        page->RemoveSelected();
        // The DELETE is refused at the commit, not when it is issued, so the sheet gets through
        // its whole save before it learns of the failure. That is the moment at which it could
        // wrongly drop its pending removal.
        fixture->Refuse(QStringLiteral("DELETE"), QStringLiteral("signal_relations"), true);
        auto* apply = w->findChild<QPushButton*>(QStringLiteral("sheetApply"));
        ASSERT_TRUE(apply && apply->isEnabled());
        const qsizetype shown = boxes.size();
        apply->click();
        QApplication::processEvents();
        refusal = boxes.mid(shown);
        // Lifted while the sheet is still open: the OK that closes it has to be able to store the
        // removal.
        fixture->Allow();
        afterRefusal = parties();
    };
    // OK is the second attempt. The removal is not repeated by hand, so the final count of 0
    // depends on the page having kept it.
    sheetAnswer = "sheetOk";
    folder->OnCommand(Value(anna), ID_USER_RELATIONS, nullptr);
    EXPECT_EQ(afterRefusal, 1u) << "the refused Apply stored nothing";
    EXPECT_EQ(refusal.size(), 1) << "the refusal is shown over the sheet: " << refusal.join(u'|').toStdString();
    EXPECT_EQ(parties(), 0u) << "OK stored the removal";
}

// A typed secret is handed to the store once: an Apply refused at the commit keeps it for the
// next Apply, which stores it; the field then shows "set" and a later Apply or OK writes it no more.
TEST_P(UserCommandsTest, ATypedSecretIsStoredOnceAndKeptOverARefusedApply)
{
    // Describes one secret: where it is typed and which SQL expression shows that it was stored.
    // The PIN's expression joins two columns, so a change of either is seen; COALESCE is needed
    // because joining with NULL would make the whole result NULL.
    struct Case {
        const char* name;
        int page;            // the page of the administration sheet
        int edit, confirm;   // the secret's edits (confirm 0: none)
        const char* typed;
        const char* column;  // the store's columns of the secret
    } const cases[] = {
        {"own password", 1, IDC_AUTH_PASSWORD, IDC_AUTH_CONFIRM, "Secret-pass-1", R"("QuadrelPassword")"},
        {"desk phone PIN", 4, IDC_PHONE_PIN, 0, "480516", R"(COALESCE("LanPhonePin", '') || COALESCE("PINHash", ''))"},
    };
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "QuadrelLoginAllowed" = 1 WHERE "UserID" = ? RETURNING 1)"), {anna});
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = [&] {
            return fixture->Scalar(QStringLiteral(R"(SELECT %1 FROM "users" WHERE "UserID" = ?)").arg(QLatin1String(c.column)), {anna})
                .toString();
        };
        // The comparisons below ask whether the stored value differs from this one, not what it
        // is, so the test does not depend on the form in which a secret is kept.
        const QString before = stored();
        QStringList refusal, later;
        QString afterRefusal, afterApply;
        CString shownAfterApply;
        onModalSheet = [&](QWidget* w) {
            auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
            ASSERT_TRUE(sheet);
            sheet->SetActivePage(c.page);
            QApplication::processEvents();
            CPropertyPage* page = sheet->GetPage(c.page);
            ASSERT_TRUE(page && page->GetSafeHwnd());
            // A secret with a confirmation needs the same text in both edits. The PIN has none,
            // and its 0 is skipped.
            for (int id : {c.edit, c.confirm})
                if (id) page->SetDlgItemText(id, CString(QString::fromLatin1(c.typed)).GetString());
            auto* apply = w->findChild<QPushButton*>(QStringLiteral("sheetApply"));
            ASSERT_TRUE(apply && apply->isEnabled());
            // First click: refused at the commit. Allow then clears the way, and the second click
            // must store the secret without its being typed again.
            fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("users"), true);
            qsizetype shown = boxes.size();
            apply->click();
            QApplication::processEvents();
            fixture->Allow();
            refusal = boxes.mid(shown);
            afterRefusal = stored();
            shown = boxes.size();
            apply->click();
            QApplication::processEvents();
            afterApply = stored();
            // Read after the stored Apply: the edit must be empty by then. Text left in it would
            // be a secret still waiting to be written.
            page->GetDlgItemText(c.edit, shownAfterApply);
            later = boxes.mid(shown);
        };
        sheetAnswer = "sheetOk";
        folder->OnCommand(Value(anna), ID_USER_ADMIN, nullptr);
        onModalSheet = nullptr;
        EXPECT_EQ(refusal.size(), 1) << "the refused Apply says so";
        EXPECT_EQ(afterRefusal, before) << "the refused Apply stored nothing";
        EXPECT_NE(afterApply, before) << "the next Apply stored the secret kept over the refusal";
        EXPECT_TRUE(later.isEmpty()) << later.join(u'|').toStdString();
        EXPECT_TRUE(shownAfterApply.IsEmpty()) << "the stored secret is shown as set, not as typed";
        // The sheet has closed with OK by now. The same value as after the second Apply shows that
        // closing did not change the stored secret again.
        EXPECT_EQ(stored(), afterApply) << "OK after the stored Apply hands the secret no more";
        EXPECT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        // The count above covers the whole list, so the refusal of this case must be gone before
        // the next one begins.
        boxes.clear();
    }
}

TEST_P(UserCommandsTest, AReadTheStoreRefusesOpensNoSheet)
{
    Connect();
    // Deleted after Connect: the list still shows Anna while the store no longer has her. The
    // command has to notice this when it reads the user afresh.
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = ? RETURNING 1)"), {anna});
    EXPECT_EQ(folder->OnCommand(Value(anna), ID_USER_ADMIN, nullptr), 0u);
    EXPECT_TRUE(modalTitles.isEmpty());
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_TRUE(console.boxes[0].text.startsWith(QStringLiteral("S%1").arg(IDS_USER_NOT_READ)));
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "users" WHERE "UserID" = ?)"), {anna}).toInt(), 0)
        << "nothing was saved back";
}

TEST_P(UserCommandsTest, TheNumbersSheetAsksAboutLoggingOffUnlessTheOptionSaysNo)
{
    LogOn(anna);
    Connect();
    // No leaves Anna logged on. The second opening would therefore ask again if the option did not
    // prevent it.
    console.answers = {IDNO};
    folder->OnCommand(Value(anna), ID_USER_NUMBERS, nullptr);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, QStringLiteral("S%1").arg(IDS_LOG_OFF_AFTER_NUMBERS));

    QuadrelOptions::Get().confirmLogOff = FALSE;
    folder->OnCommand(Value(anna), ID_USER_NUMBERS, nullptr);
    // The options are shared by the whole process, so they are put back at once; otherwise later
    // tests would run without the question.
    QuadrelOptions::Reset();
    EXPECT_EQ(console.boxes.size(), 1) << "not asked again";
    EXPECT_EQ(modalTitles.size(), 2);
}

TEST_P(UserCommandsTest, KeyFilesImportAndExportWithoutTouchingTheStoreOnExport)
{
    Connect();
    QTemporaryDir dir;
    // Cancelled at the warning: no file dialog.
    boxAnswers = {QMessageBox::Cancel};
    folder->OnCommand(Value(anna), ID_IMPORT_CLIENT_SETTINGS, nullptr);
    EXPECT_EQ(fileDialogs, 0);

    const auto stored = [this] {
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "user_client_config" WHERE "UserID" = ?)"), {anna}).toInt();
    };
    const int before = stored();
    // The file dialog answers with this path. The same file is written here and read back by the
    // import at the end.
    filePath = dir.filePath(QStringLiteral("anna.key"));
    folder->OnCommand(Value(anna), ID_EXPORT_CLIENT_SETTINGS, nullptr);
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_TRUE(QFile::exists(filePath));
    EXPECT_EQ(stored(), before) << "exporting writes nothing";
    EXPECT_TRUE(console.boxes.isEmpty());

    // An unwritable place: the system's text.
    filePath = dir.filePath(QStringLiteral("missing/anna.key"));
    folder->OnCommand(Value(anna), ID_EXPORT_CLIENT_SETTINGS, nullptr);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_FALSE(console.boxes[0].text.isEmpty());

    // Import replaces the keys and saves the user.
    filePath = dir.filePath(QStringLiteral("anna.key"));
    boxAnswers = {QMessageBox::Ok};
    folder->OnCommand(Value(anna), ID_IMPORT_CLIENT_SETTINGS, nullptr);
    // Three dialogs: the export, the export to the missing folder and this import. The import
    // cancelled at its warning opened none.
    EXPECT_EQ(fileDialogs, 3);
    // Still the one box of the failed export, so the import reported no error.
    EXPECT_EQ(console.boxes.size(), 1);
}

TEST_P(UserCommandsTest, DeletingSeveralUsersAsksOnceAndGoesOnAfterNo)
{
    const int carl = AddUser(QStringLiteral("Carl"), QString());
    const int dora = AddUser(QStringLiteral("Dora"), QString());
    LogOn(carl);
    Connect();
    // OnDelete writes into this array: an entry set to 0 stays in the list, and one left non-zero
    // was deleted.
    LPARAM items[] = {Value(anna), Value(carl), Value(dora)};
    // Yes to the question, No to the logged-on user's refusal.
    console.answers = {IDYES, IDNO};
    // One refused user does not spoil the result: DeleteItems is returned because Anna and Dora
    // are gone, and the array tells which rows to drop.
    EXPECT_EQ(folder->OnDelete(3, items), FolderFlags::DeleteItems);
    ASSERT_EQ(console.boxes.size(), 2);
    // The low four bits of a box style hold its buttons, and 3 is MB_YESNOCANCEL. Cancel is
    // offered because further users are still waiting.
    EXPECT_EQ(console.boxes[1].style & 0xF, 3u) << "Yes, No and Cancel";
    EXPECT_NE(items[0], 0);
    EXPECT_EQ(items[1], 0) << "Carl is logged on and stays";
    EXPECT_NE(items[2], 0) << "Dora is deleted after No";
    EXPECT_EQ(folder->FindUserItemById(anna), nullptr);
    // Of four users Anna and Dora are gone; Carl and the fax user remain.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "users")")).toInt(), 2);
}

// A user another writer stored without a name, or with one that shows as nothing (blanks, line
// breaks, control and format characters), is asked about by its key, as the change log names it.
TEST_P(UserCommandsTest, TheDeleteQuestionNamesAUserWithoutANameByItsKey)
{
    InstallTestStrings({{IDS_DELETE_USER_QUESTION, QStringLiteral("Delete the user %1?")}});
    // An expected name left empty stands for the user's key. The last row shows that one visible
    // character is enough: the name is then used as stored, control character included. Its
    // literal is written in two pieces because the D of Dora is a hex digit and would be read as
    // part of the \x escape.
    const struct {
        QString stored, asked;  // asked: empty for the user's key
    } cases[] = {
        {QString(QLatin1String("")), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\r\n \n"), QString()},
        {QStringLiteral("\x01\x1f\x7f"), QString()},
        {QString::fromUtf16(u"\u200b\u0085\u2028\u00ad"), QString()},
        {QStringLiteral("Carl"), QStringLiteral("Carl")},
        {QStringLiteral("\x01" "Dora"), QStringLiteral("\x01" "Dora")},
    };
    std::vector<int> ids;
    // The users are added before Connect, so the folder lists them all, and ids keeps the order of
    // cases, which lets both share one index.
    for (const auto& c : cases)
        ids.push_back(AddUser(c.stored, QString()));
    Connect();
    for (size_t i = 0; i < std::size(cases); ++i) {
        LPARAM items[] = {Value(ids[i])};
        console.boxes.clear();
        // No keeps the user, so the loop tests the question alone and deletes nothing.
        console.answers = {IDNO};
        EXPECT_EQ(folder->OnDelete(1, items), 0u);
        ASSERT_FALSE(console.boxes.isEmpty());
        const QString name = cases[i].asked.isEmpty() ? QString::number(ids[i]) : cases[i].asked;
        EXPECT_TRUE(console.boxes[0].text.startsWith(QStringLiteral("Delete the user %1?").arg(name))) << console.boxes[0].text.toStdString();
    }
}

TEST_P(UserCommandsTest, CancelStopsTheDeletion)
{
    const int carl = AddUser(QStringLiteral("Carl"), QString());
    const int dora = AddUser(QStringLiteral("Dora"), QString());
    LogOn(carl);
    Connect();
    LPARAM items[] = {Value(carl), Value(dora)};
    // Yes answers the opening question and Cancel the refusal for Carl, who is logged on. Compare
    // the test before, where No at the same point goes on to Dora.
    console.answers = {IDYES, IDCANCEL};
    EXPECT_EQ(folder->OnDelete(2, items), 0u);
    // Dora was never reached, yet her entry must be 0 too; left non-zero it would read as a
    // deleted row.
    EXPECT_EQ(items[1], 0);
    EXPECT_TRUE(folder->FindUserItemById(dora)) << "Dora stays after Cancel";
}

TEST_P(UserCommandsTest, OneUserAConferenceUserAndAnotherListLosingTheRow)
{
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "ConferenceUser" = 1 WHERE "UserID" = ? RETURNING 1)"), {anna});
    const int location = fixture->Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Hall') RETURNING "LocationID")")).toInt();
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "LocationID" = ? WHERE "UserID" = ? RETURNING 1)"), {location, anna});
    Connect();
    // A second list of the same server, limited to one location. It is added as a child of the
    // server so that a deletion in the main list can reach it.
    auto byLocation = std::make_unique<CUserFolder>(&root, server.get(), 2, location);
    server->AddChild(byLocation.get());
    UINT_PTR cursor = 0;
    FolderResultRecord* record = nullptr;
    int image = 0;
    // Reading the results to their end fills the list; until then FindUserItemById could not be
    // expected to find Anna.
    while (byLocation->GetNextResultItem(&cursor, &record, &image)) {}
    ASSERT_TRUE(byLocation->FindUserItemById(anna));

    // No to the conference question keeps the user.
    LPARAM items[] = {Value(anna)};
    console.answers = {IDYES, IDNO};
    EXPECT_EQ(folder->OnDelete(1, items), 0u);
    ASSERT_EQ(console.boxes.size(), 2);
    EXPECT_EQ(console.boxes[1].text, QStringLiteral("S%1").arg(IDS_DELETE_CONFERENCE_USER));
    EXPECT_TRUE(folder->FindUserItemById(anna));

    // The refused deletion may have set the entry to 0, so it is filled again before the second
    // try.
    items[0] = Value(anna);
    console.answers = {IDYES, IDYES};
    EXPECT_EQ(folder->OnDelete(1, items), FolderFlags::DeleteItems);
    EXPECT_EQ(byLocation->FindUserItemById(anna), nullptr) << "the location's list loses the row too";
    // The folder belongs to the unique_ptr here, and the server was given a plain pointer, so it
    // is taken out before the folder is destroyed.
    server->RemoveChild(byLocation.get());

    // A single user's refusal is an OK box.
    LogOn(fax);
    items[0] = Value(fax);
    console.answers = {IDYES};
    EXPECT_EQ(folder->OnDelete(1, items), 0u);
    // Button bits 0 are MB_OK: with a single user there is nothing to go on with, so no choice is
    // offered. The icon bits 0x10 on the next line are the error icon.
    EXPECT_EQ(console.boxes.last().style & 0xF, 0u);
    EXPECT_EQ(console.boxes.last().style & 0xF0, 0x10u);
}

// The fax user is kept, and the box says which user and why, in the resource library's words.
TEST_P(UserCommandsTest, TheFaxUserIsKeptSayingWhy)
{
    QString text;
    // Takes the real text out of the resource library and installs it as a test string; without
    // that the box would show "S" and the ID, and the wording could not be checked.
    ASSERT_TRUE(s_library->LoadString(IDS_DELETE_USER_PROTECTED, &text));
    InstallTestStrings({{IDS_DELETE_USER_PROTECTED, text}});
    Connect();
    LPARAM items[] = {Value(fax)};
    // The second answer is for the box with the refusal, which offers no choice.
    console.answers = {IDYES, IDOK};
    EXPECT_EQ(folder->OnDelete(1, items), 0u);
    ASSERT_EQ(console.boxes.size(), 2);
    EXPECT_TRUE(console.boxes[1].text.startsWith(QStringLiteral("Fax Service cannot be deleted: the fax server "))) << console.boxes[1].text.toStdString();
    EXPECT_EQ(console.boxes[1].style & 0xF0, 0x10u) << "the error icon";
    EXPECT_TRUE(folder->FindUserItemById(fax));
}

TEST_P(UserCommandsTest, AdministrationProfileNodesFollowADeletedOrMovedUser)
{
    const int desk = fixture->AddProfile(QStringLiteral("desk"), {});
    const int hall = fixture->AddProfile(QStringLiteral("hall"), {});
    const int bernd = AddUser(QStringLiteral("Bernd"), QString());
    // Both users start in the desk profile, set before the nodes are listed, so one can be deleted
    // and the other moved away.
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "AdminProfileID" = ? WHERE "UserID" IN (?, ?) RETURNING 1)"), {desk, anna, bernd});
    Connect();
    // Builds a profile's node, adds it to the server and reads its results to the end, so that its
    // members are loaded. The caller owns the node and has to remove it from the server before it
    // is destroyed.
    const auto listed = [this](int profileId, const QString& name) {
        AdminProfileListItem record;
        record.AdminProfileID = profileId;
        record.Name = CString(name);
        auto node = std::make_unique<CScopePaneAdminProfile>(&root, server.get(), record);
        server->AddChild(node.get());
        UINT_PTR cursor = 0;
        FolderResultRecord* row = nullptr;
        int image = 0;
        while (node->GetNextResultItem(&cursor, &row, &image)) {}
        return node;
    };
    auto deskNode = listed(desk, QStringLiteral("desk"));
    auto hallNode = listed(hall, QStringLiteral("hall"));
    ASSERT_TRUE(deskNode->FindMember(anna));
    ASSERT_TRUE(deskNode->FindMember(bernd));

    LPARAM items[] = {Value(bernd)};
    console.answers = {IDYES};
    EXPECT_EQ(folder->OnDelete(1, items), FolderFlags::DeleteItems);
    EXPECT_EQ(deskNode->FindMember(bernd), nullptr) << "the deleted user leaves the profile's list";

    // Saved with another profile: gone from the old one's list, in the new one's at its next listing.
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "AdminProfileID" = ? WHERE "UserID" = ? RETURNING 1)"), {hall, anna});
    CUserData saved;
    saved.UserID = anna;
    saved.AdminProfileID = hall;
    // Stands for what follows a save: the folder gets the user with the new profile, and the old
    // profile's node must drop the row without being listed again.
    folder->MoveUserAfterChange(&saved);
    EXPECT_EQ(deskNode->FindMember(anna), nullptr);
    // A new listing starts with the cursor at 0. The hall node was last read when it had no
    // members, so Anna shows up once it is read again.
    UINT_PTR cursor = 0;
    FolderResultRecord* row = nullptr;
    int image = 0;
    while (hallNode->GetNextResultItem(&cursor, &row, &image)) {}
    EXPECT_TRUE(hallNode->FindMember(anna));
    server->RemoveChild(deskNode.get());
    server->RemoveChild(hallNode.get());
}

TEST_P(UserCommandsTest, TheSipUserIdIsCheckedOverEveryUserOfTheServer)
{
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "SIPUserID" = 'Anna.Long-Id@pbx' WHERE "UserID" = ? RETURNING 1)"), {anna});
    Connect();
    // A list that does not show Anna still finds her ID.
    CUserFolder empty(&root, server.get(), 2, 4711);
    // This local hides the fixture's fax, which holds the fax user's ID; hence the this-> on the
    // next line.
    CUserData fax;
    fax.UserID = this->fax;
    // editing is the user whose sheet asks; with null no user is left out of the search. The
    // stored ID is Anna.Long-Id@pbx: the first row equals it but for letter case and is taken,
    // while the second lacks "@pbx" and is free.
    const struct {
        const wchar_t* id;
        CUserData* editing;
        BOOL free;
    } cases[] = {
        {L"anna.long-id@PBX", &fax, FALSE}, // another user's ID in other letter case
        {L"Anna.Long-Id", &fax, TRUE},      // the whole ID counts
        {L"Anna.Long-Id@pbx", nullptr, FALSE},
    };
    for (const auto& c : cases) {
        CString id(c.id), owner;
        EXPECT_EQ(empty.IsSipUserIdFree(&id, c.editing, &owner), c.free) << QString::fromWCharArray(c.id).toStdString();
        // The owner's name is checked just for an ID that is taken; a free one has no owner to
        // name.
        if (!c.free) {
            EXPECT_EQ(owner.q(), QStringLiteral("Anna"));
        }
    }
    CUserData self;
    self.UserID = anna;
    // The ID matches Anna's own but for letter case, and she is the one being edited, so it counts
    // as free.
    CString own(L"ANNA.LONG-ID@PBX"), owner;
    EXPECT_TRUE(empty.IsSipUserIdFree(&own, &self, &owner)) << "the user's own ID";
}

TEST_P(UserCommandsTest, AUserPastedIntoALocationMovesThere)
{
    const int hall = fixture->Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Hall') RETURNING "LocationID")")).toInt();
    Connect();
    void* copy = nullptr;
    // CopyItem hands over an allocated record that the caller has to release, which std::free does
    // below, after the last paste that reads it.
    ASSERT_TRUE(folder->CopyItem(Value(anna), &copy));
    CUserFolder byLocation(&root, server.get(), 2, hall);
    EXPECT_EQ(folder->Paste(0, copy, TRUE, nullptr), 0u) << "the list of all users takes no paste";
    // With TRUE the folder is asked whether it would take the record; with FALSE, as below, it
    // carries out the move and the user's LocationID changes.
    EXPECT_EQ(byLocation.Paste(0, copy, TRUE, nullptr), FolderFlags::PasteAccepted);
    LONG_PTR removed = 0;
    // The result is masked because the actual paste may return further flags beside PasteAccepted.
    EXPECT_EQ(byLocation.Paste(0, copy, FALSE, &removed) & FolderFlags::PasteAccepted, FolderFlags::PasteAccepted);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "LocationID" FROM "users" WHERE "UserID" = ?)"), {anna}).toInt(), hall);
    // Called after the paste with the number of users pasted; the entries read next must then
    // include Anna, though this folder was never listed by hand.
    byLocation.OnPasted(1);
    std::vector<UserSelectionEntry> entries;
    EXPECT_EQ(byLocation.GetUserSelectionEntries(&entries), 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].userId, anna);
    EXPECT_EQ(entries[0].name.q(), QStringLiteral("Anna"));
    EXPECT_EQ(byLocation.Paste(0, copy, TRUE, nullptr), 0u) << "a user already listed is refused";
    std::free(copy);
    // A record too short to be a user's is not read.
    DWORD shortRecord[2] = {8, 1};
    EXPECT_EQ(byLocation.Paste(0, shortRecord, TRUE, nullptr), 0u);
}

} // namespace
