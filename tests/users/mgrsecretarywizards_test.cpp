// The manager/secretary wizards over a real store: the setup wizard's page sequence, its user list,
// what Finish changes in both users and the relations it creates, a save that fails half way and
// stores nothing; the removal wizard's links, what Finish removes and a save that fails first.
#include "userpagesfixture.h"
#include "../directory/pagedriving.h"

#include "clientcfg/pages/clientpageids.h"
#include "directory/relationdata.h"
#include "users/mgrsecretaryselectmgr.h"
#include "users/mgrsecretarywizard.h"
#include "users/removemgrsecretarywizard.h"
#include "users/userfolder.h"
#include "users/userids.h"
#include "store/storeids.h"
#include <QMessageBox>

#include <QAbstractItemView>
#include <QLabel>

namespace {

// Drives the setup and removal wizards for a manager and a secretary, mostly over a store on
// SQLite and on PostgreSQL. Page tests set onDialog before they call Run, and that handler presses
// the wizard's buttons while it is open. Step tests fill the wizard's fields by hand, often
// through Between, and call RunStep or RunAll. Stored results are read from freshly loaded users
// and from counts in signal_relations, which tells them apart from the records the wizard changes
// in memory. Anna and Bernd of the base fixture are the usual pair.
class MgrSecretaryWizardTest : public UserPagesTest {
protected:
    void SetUp() override
    {
        UserPagesTest::SetUp();
        // A skip or a fatal failure only leaves the base's SetUp and not this one, so without the
        // check the inserts would run after it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Bernd gets two numbers: the wizards' tests expect 200 to be used as his first, and
        // FindLinks needs 201 as a second one. RETURNING 1 gives Scalar a value to read from an
        // insert.
        for (const auto& [number, user] : {std::pair{"100", anna}, std::pair{"200", bernd}, std::pair{"201", bernd}})
            store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING 1)"),
                         {QString::fromLatin1(number), user});
    }
    // The name is taken as Latin-1, so a name written as UTF-8 needs an entry built by hand, as in
    // BothUserListsAreInNameOrder.
    static UserSelectionEntry Entry(int id, const char* name, int faxType = 0)
    {
        UserSelectionEntry e;
        e.userId = id;
        e.name = CString(QString::fromLatin1(name));
        e.faxType = faxType;
        return e;
    }
    // The condition is pasted into the statement as text, so it must be complete SQL. Without one
    // the whole table is counted: a pair set up in full gives 4 rows.
    int Relations(const QString& where = QStringLiteral("1 = 1"))
    {
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE %1)").arg(where)).toInt();
    }
    static void SetKeys(CUserData& user, std::initializer_list<const wchar_t*> titles)
    {
        // The count is set first because the loop then writes to the keys by index. Two titles
        // give keys dialling 900 and 901, which cannot be mistaken for the 100, 200 and 201 of the
        // two users.
        user.SetNameKeyCount(static_cast<int>(titles.size()));
        int i = 0;
        for (const wchar_t* t : titles) {
            user.NameKeys[static_cast<size_t>(i)]->Title = t;
            user.NameKeys[static_cast<size_t>(i)]->DialNumber = CString(QString::number(900 + i));
            ++i;
        }
    }
    // The titles of the first keys (at most `count`).
    static QStringList Titles(const CUserData& user, int count = 3)
    {
        QStringList out;
        // The smaller bound wins, so a user with a single key yields one title even when two are
        // asked for. Comparisons with a shorter list therefore also show that the key list has not
        // grown.
        for (int i = 0; i < std::min(count, user.NameKeyCount); ++i)
            out << user.NameKeys[static_cast<size_t>(i)]->Title.q();
        return out;
    }
    // The wizard over Anna as manager and the secretary, as after the selection page.
    void Between(MgrSecretaryWizard& wizard, CUserData& manager, CUserData& secretary)
    {
        wizard.m_access = &access;
        wizard.m_manager = &manager;
        wizard.m_managerId = manager.UserID;
        wizard.m_secretary = &secretary;
    }
    // The users the selection page of the running wizard offers.
    static QStringList Offered(QWidget* wizard)
    {
        QStringList names;
        // Names are read from the list's model in row order, so the result can be compared for
        // order as well as content. This works while the selection page is there; the list is used
        // without a null check.
        auto* list = PageControl(wizard, IDC_MSW_USERS)->findChild<QAbstractItemView*>();
        for (int i = 0; i < list->model()->rowCount(); ++i)
            names << list->model()->index(i, 0).data().toString();
        return names;
    }
    // Kind 2 is the manager's entry naming the secretary, and kind 1 the secretary's entry naming
    // the manager. These entries live in the user records and are separate from the rows Relations
    // counts.
    static bool HasRelation(const CUserData& user, int id, int kind)
    {
        for (const auto& r : user.SpecialRelations)
            if (r.UserID == id && r.Kind == kind)
                return true;
        return false;
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, MgrSecretaryWizardTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// The sequence depends on the two choices alone, so no page is opened and no user is loaded. Going
// back must mirror going forward: a page that was passed over on the way to the summary must not
// turn up on the way back.
TEST_P(MgrSecretaryWizardTest, PageSequence)
{
    struct Case {
        BOOL nameKeys, skin;
        int afterIntro, afterNameKeys, beforeSkin, beforeFinal;
    };
    // With the skin chosen and the name keys not, the intro leads to the skin page, and back from
    // there leads to the intro. With neither chosen the intro and the summary are neighbours in
    // both directions.
    for (const Case& c : {Case{TRUE, TRUE, IDD_MSW_NAME_KEYS, IDD_MSW_SKIN, IDD_MSW_NAME_KEYS, IDD_MSW_SKIN},
                          Case{TRUE, FALSE, IDD_MSW_NAME_KEYS, IDD_MSW_FINAL, IDD_MSW_NAME_KEYS, IDD_MSW_NAME_KEYS},
                          Case{FALSE, TRUE, IDD_MSW_SKIN, IDD_MSW_SKIN, IDD_MSW_INTRO, IDD_MSW_SKIN},
                          Case{FALSE, FALSE, IDD_MSW_FINAL, IDD_MSW_FINAL, IDD_MSW_INTRO, IDD_MSW_INTRO}}) {
        MgrSecretaryWizard wizard;
        wizard.m_intro.m_choices.nameKeys = c.nameKeys;
        wizard.m_intro.m_choices.skin = c.skin;
        EXPECT_EQ(wizard.NextPage(IDD_MSW_INTRO), c.afterIntro) << c.nameKeys << c.skin;
        EXPECT_EQ(wizard.NextPage(IDD_MSW_NAME_KEYS), c.afterNameKeys) << c.nameKeys << c.skin;
        // The remaining steps do not depend on the choices, so the expected page is the same in
        // all four cases.
        EXPECT_EQ(wizard.NextPage(IDD_MSW_SKIN), IDD_MSW_FINAL);
        EXPECT_EQ(wizard.PreviousPage(IDD_MSW_SKIN), c.beforeSkin) << c.nameKeys << c.skin;
        EXPECT_EQ(wizard.PreviousPage(IDD_MSW_FINAL), c.beforeFinal) << c.nameKeys << c.skin;
        EXPECT_EQ(wizard.PreviousPage(IDD_MSW_INTRO), IDD_MSW_SELECT);
        EXPECT_EQ(wizard.PreviousPage(IDD_MSW_NAME_KEYS), IDD_MSW_INTRO);
    }
}

// The last argument of Run is TRUE here, so the page's user Anna is the secretary and the list
// offers managers. The other page tests that pass FALSE take her as the manager.
TEST_P(MgrSecretaryWizardTest, ChooseManagerPairsBothUsersAndCreatesTheRelations)
{
    const int carl = AddUser(QStringLiteral("Carl"));
    const int dora = AddUser(QStringLiteral("Dora"));
    auto secretary = Loaded(anna);
    // The stored key makes Anna's first key one that can be replaced, while Bernd's stays empty.
    // The name key page enables its two replace boxes by this difference.
    SetKeys(*secretary, {L"Old"});
    ASSERT_EQ(secretary->Save(), S_OK);
    CRelationData relations(&access, TRUE);
    relations.Load(anna);
    // Anna is not offered herself, Carl is a fax user and Dora is paired with Anna already.
    const std::vector<UserSelectionEntry> entries = {Entry(anna, "Anna"), Entry(bernd, "Bernd"), Entry(carl, "Carl", 1),
                                                     Entry(-1, "Dora")};
    (void)dora;
    QStringList offered;
    onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        // The list is read before the first Next, while the selection page is still shown, and
        // compared after Run has returned.
        offered = Offered(w);
        Press(w, ID_WIZNEXT);  // Bernd, selected first
        Press(w, ID_WIZNEXT);  // name keys, forwarding, voicemail and relations
        EXPECT_TRUE(PageControl(w, IDC_MSW_SECRETARY_REPLACE)->isEnabled()) << "Anna has a first key";
        EXPECT_FALSE(PageControl(w, IDC_MSW_MANAGER_REPLACE)->isEnabled()) << "Bernd's first key is empty";
        Press(w, IDC_MSW_SECRETARY_REPLACE);
        Press(w, ID_WIZNEXT);
        // The skin was not chosen, so the summary has a line less to show. Its text and its icon
        // are both missing from the page, not just empty.
        EXPECT_FALSE(PageControl(w, IDC_MSW_LINE_TEXTS[6])) << "a line with nothing to say is not shown";
        EXPECT_FALSE(PageControl(w, IDC_MSW_LINE_ICONS[6]));
        Press(w, ID_WIZFINISH);
    };
    MgrSecretaryWizard wizard;
    ASSERT_TRUE(wizard.Run(nullptr, secretary.get(), &access, &relations, &entries, TRUE));
    // Of the four entries one is left: Anna is the page's user, Carl has a fax type of 1 and
    // Dora's entry carries the ID -1.
    EXPECT_EQ(offered, QStringList{"Bernd"});
    EXPECT_EQ(boxes, QStringList{Text(IDS_MSW_DONE)});

    auto manager = Loaded(bernd);
    auto stored = Loaded(anna);
    EXPECT_TRUE(HasRelation(*stored, bernd, 1));
    EXPECT_TRUE(HasRelation(*manager, anna, 2));
    // The manager's calls go to the secretary's first number; the secretary's to voicemail.
    EXPECT_EQ(manager->DefaultFwd, 1);
    EXPECT_EQ(manager->DefaultFwdNum, CString(L"100"));
    EXPECT_EQ(manager->FwdOnBusyNumber, CString(L"100"));
    // The forwarding number also goes into the client settings; the removal test expects this item
    // to be emptied again.
    EXPECT_EQ(manager->ClientConfig.ClientItem9.Get(), CString(L"100"));
    EXPECT_EQ(stored->FwdOnBusy, 1);
    EXPECT_EQ(stored->FwdOnBusyNumber, CString(L"voicemail"));
    EXPECT_EQ(stored->FwdOnNoAnswerNumber, CString(L"voicemail"));
    // The manager's new key goes in before its empty ones; the secretary's only key is replaced.
    EXPECT_EQ(Titles(*manager, 2), (QStringList{"Anna", ""}));
    // The keys dial the partner's first number: 100 for Anna, and below 200 for Bernd, not his
    // second number 201.
    EXPECT_EQ(manager->NameKeys[0]->DialNumber, CString(L"100"));
    EXPECT_EQ(Titles(*stored, 2), QStringList{"Bernd"});
    EXPECT_EQ(stored->NameKeys[0]->DialNumber, CString(L"200"));
    // Both relation types both ways, and the page's relation data knows them as stored.
    EXPECT_EQ(Relations(), 4);
    EXPECT_EQ(Relations(QStringLiteral(R"("UserId" = %1 AND "SignalToUserId" = %2)").arg(bernd).arg(anna)), 2);
    // The same relations object was handed to Run and is not loaded again, so the wizard itself
    // must have brought it up to date.
    ASSERT_EQ(relations.Members.size(), 1u);
    EXPECT_EQ(relations.Members[0].PartyID, bernd);
    // 15 is 1 + 2 + 4 + 8, four bits for the four rows counted above. After a removal the same
    // field is expected to be 0.
    EXPECT_EQ(relations.Members[0].StoredBits, 15);
}

// The node's list still holds a user another console deleted: the wizard offers only the users
// the store holds when it opens.
TEST_P(MgrSecretaryWizardTest, AUserDeletedElsewhereIsNotOffered)
{
    const int carl = AddUser(QStringLiteral("Carl"));
    const int dora = AddUser(QStringLiteral("Dora"));
    const std::vector<UserSelectionEntry> entries = {Entry(bernd, "Bernd"), Entry(carl, "Carl"), Entry(dora, "Dora")};
    // The entries were built before this delete, so they still name Carl when the wizard opens.
    store.Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = ? RETURNING 1)"), {carl});
    auto manager = Loaded(anna);
    CRelationData relations(&access, TRUE);
    relations.Load(anna);
    QStringList offered;
    onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        // The handler reads the list and presses nothing, so the wizard ends without Finish and
        // Run returns FALSE.
        offered = Offered(w);
    };
    MgrSecretaryWizard wizard;
    EXPECT_FALSE(wizard.Run(nullptr, manager.get(), &access, &relations, &entries, FALSE));
    // Sorting takes the order out of the comparison, as only the set of names matters here; the
    // order has its own test.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Bernd", "Dora"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Both lists, of managers and of secretaries, in the users list's name order (without regard to
// case, all-digit names by their value), whatever order the node hands them in.
TEST_P(MgrSecretaryWizardTest, BothUserListsAreInNameOrder)
{
    std::vector<UserSelectionEntry> entries;
    // Compared as text, "10" would come before "9"; by value 9 comes first. Ärni, given as UTF-8
    // bytes, is expected after Dora, so the umlaut is not sorted next to a plain A.
    for (const char* name : {"carl", "10", "Dora", "\xc3\x84rni", "9", "Bernd"}) {
        UserSelectionEntry e;
        e.name = CString(QString::fromUtf8(name));
        // Bernd is in the store already and keeps his ID, while the others are added. The
        // string_view makes this a comparison of characters; two plain pointers would be compared
        // by address.
        e.userId = std::string_view(name) == "Bernd" ? bernd : AddUser(e.name.q());
        entries.push_back(e);
    }
    auto user = Loaded(anna);
    // Both rounds use the same user and entries, which works because the handler presses nothing
    // and so stores nothing. The missing relation data is allowed too: Run gets a null pointer for
    // it.
    for (BOOL chooseManager : {TRUE, FALSE}) {
        QStringList offered;
        onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
            if (kind == qmfc::ModalKind::Wizard)
                offered = Offered(w);
        };
        MgrSecretaryWizard wizard;
        EXPECT_FALSE(wizard.Run(nullptr, user.get(), &access, nullptr, &entries, chooseManager));
        EXPECT_EQ(offered, (QStringList{"9", "10", "Bernd", "carl", "Dora", QString::fromUtf8("\xc3\x84rni")})) << chooseManager;
    }
}

TEST_P(MgrSecretaryWizardTest, AFailedSaveStoresNothingOfThePair)
{
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    MgrSecretaryWizard wizard;
    Between(wizard, *manager, *secretary);
    wizard.m_final.m_choices.relations = TRUE;
    wizard.m_final.m_choices.forwarding = TRUE;
    // The secretary's save is refused: another user holds the SIP ID.
    store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "SIPUserID") VALUES ('Carl', 'taken') RETURNING 1)"));
    secretary->SIPLoginAllowed = TRUE;
    secretary->SIPUserID = L"taken";
    // The count is taken after Carl has been inserted, so whatever is added later could only come
    // from the wizard or from the save at the end.
    const QString logBefore = store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toString();
    // The -1 is a marker: if it is still the only element afterwards, the failed run has left the
    // caller's list as it was and has not reported the steps it had to take back.
    std::vector<int> ran{-1};
    int state = 0;
    UINT caption = 0, text = 0;
    CString name;
    EXPECT_FALSE(wizard.RunAll(&state, &caption, &text, &name, &ran));
    EXPECT_EQ(ran, std::vector<int>{-1}) << "no step counts as stored";
    // The state stays at the step that failed. The manager's save comes before it, so at this
    // point that save had already been made and has to be undone.
    EXPECT_EQ(state, MgrSecretaryWizard::StepSaveSecretary);
    EXPECT_EQ(caption, IDS_APP_TITLE);
    EXPECT_EQ(text, IDS_USER_NOT_SAVED);
    // The caption and the text are string IDs; the name is the insert for the text and tells which
    // of the two users was refused.
    EXPECT_EQ(name, CString(L"Bernd"));
    EXPECT_FALSE(wizard.FailureText().IsEmpty()) << "the store's reason";
    // The manager's save went back with the secretary's: no relation, no forwarding, no log entry.
    auto stored = Loaded(anna);
    EXPECT_FALSE(HasRelation(*stored, bernd, 2));
    EXPECT_EQ(stored->DefaultFwd, 0);
    EXPECT_EQ(Relations(), 0);
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toString(), logBefore);
    // Nor does the page's record keep half of the pair for its sheet's next save to store.
    EXPECT_FALSE(HasRelation(*manager, bernd, 2));
    EXPECT_EQ(manager->DefaultFwd, 0);
    // Saving the page's record once more must find nothing left to store. If the wizard had left
    // its changes in the record, this save would write half of the pair, and the log count below
    // would grow.
    EXPECT_EQ(manager->Save(), S_OK);
    EXPECT_FALSE(HasRelation(*Loaded(anna), bernd, 2));
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "change_log")")).toString(), logBefore);
}

// Finish through the pages: a user another console removed after it was chosen is named before
// anything is written, a commit the store refuses stores nothing; the box says what was not stored
// and why, as an error.
TEST_P(MgrSecretaryWizardTest, AFinishThatStoresNothingSaysWhatAndWhy)
{
    // Each case pairs Anna with a secretary of its own.
    const struct {
        const char* name;
        const char* secretary;
        // Runs after the secretary has been read and before Finish, which is the gap in which
        // another console can change the store.
        std::function<void(int secretary)> meanwhile;
        QString step;
    } cases[] = {
        {"secretary removed", "Carla",
         [&](int id) { store.Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = ? RETURNING 1)"), {id}); },
         Format(IDS_MSW_USER_REMOVED, L"Carla").q()},
        {"commit refused", "Dora", [&](int) { store.Refuse(QStringLiteral("INSERT"), QStringLiteral("signal_relations"), true); },
         Text(IDS_MSW_NOT_KEPT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        icons.clear();
        // A new secretary for each case keeps what one case does to its user, such as deleting it,
        // away from the next.
        const int secretary = AddUser(QString::fromLatin1(c.secretary));
        auto manager = Loaded(anna);
        CRelationData relations(&access, TRUE);
        relations.Load(anna);
        const std::vector<UserSelectionEntry> entries = {Entry(secretary, c.secretary)};
        onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard)
                return;
            Press(w, ID_WIZNEXT);  // the secretary, read
            // The first Next has read the secretary into the wizard, so a deletion now goes
            // unnoticed until Finish looks at the store again.
            c.meanwhile(secretary);
            Press(w, ID_WIZNEXT);  // name keys, forwarding, voicemail and relations
            Press(w, ID_WIZNEXT);  // the name keys as offered
            Press(w, ID_WIZFINISH);
        };
        MgrSecretaryWizard wizard;
        // Run returns TRUE although nothing was stored, so its result does not tell success from
        // failure; the box does. The removal wizard differs here and returns FALSE when its Finish
        // fails.
        EXPECT_TRUE(wizard.Run(nullptr, manager.get(), &access, &relations, &entries, FALSE));
        // The refusal stays in force until it is lifted, and it would otherwise reach into the
        // next case.
        store.Allow();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        // The box starts with the pair that was not joined, then a line break and the step that
        // failed. Only this beginning is compared, as more text may follow it.
        const QString head = Format(IDS_MSW_NOT_PAIRED, L"Anna", CString(QString::fromLatin1(c.secretary))).q() + QStringLiteral("\r\n") + c.step;
        EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
        // Raw store wording must not reach the user. 23503 is PostgreSQL's code for a foreign key
        // violation, which is what a deleted user would cause if the rows were written without
        // looking first.
        for (const char* storeWords : {"There is no user", "foreign key", "23503"})
            EXPECT_FALSE(boxes[0].contains(QString::fromLatin1(storeWords))) << boxes[0].toStdString();
        ASSERT_EQ(icons.size(), 1);
        EXPECT_EQ(icons[0], QMessageBox::Critical);
        EXPECT_EQ(Relations(), 0);
        EXPECT_FALSE(HasRelation(*Loaded(anna), secretary, 2));
        EXPECT_EQ(Loaded(anna)->DefaultFwd, 0);
        EXPECT_FALSE(HasRelation(*manager, secretary, 2)) << "the page's record keeps nothing of the pair";
    }
}

// A relation the store refuses is left out; both users and the other relations are stored with
// the one write.
TEST_P(MgrSecretaryWizardTest, ARefusedRelationLeavesTheRestOfThePairStored)
{
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    const int site = access.GetLocalSiteID();
    // The row for type 1 from Anna to Bernd is there beforehand, so the wizard's own insert of the
    // same relation collides with it. The other three go in, and 1 + 3 gives the 4 rows expected
    // at the end.
    store.Scalar(QStringLiteral(R"(INSERT INTO "signal_relations" ("UserId", "SiteId", "SignalToUserId", "SignalToSiteId", "Type", )"
                                R"("LocalUserId", "LocalSignalToUserId") VALUES (?, ?, ?, ?, 1, ?, ?) RETURNING 1)"),
                 {anna, site, bernd, site, anna, bernd});
    MgrSecretaryWizard wizard;
    Between(wizard, *manager, *secretary);
    wizard.m_final.m_choices.relations = TRUE;
    int state = 0;
    UINT caption = 0, text = 0;
    CString name;
    std::vector<int> ran;
    EXPECT_TRUE(wizard.RunAll(&state, &caption, &text, &name, &ran));
    EXPECT_EQ(state, MgrSecretaryWizard::StepDone);
    // The list names the steps in the order they ran: prepare, both saves, the step between and
    // the relations. StepDone is an end state and does not appear in it.
    EXPECT_EQ(ran, (std::vector<int>{MgrSecretaryWizard::StepPrepare, MgrSecretaryWizard::StepSaveManager, MgrSecretaryWizard::StepSaveSecretary,
                                     MgrSecretaryWizard::StepBetweenSaves, MgrSecretaryWizard::StepRelations}));
    EXPECT_TRUE(HasRelation(*Loaded(anna), bernd, 2));
    EXPECT_TRUE(HasRelation(*Loaded(bernd), anna, 1));
    EXPECT_EQ(Relations(), 4) << "the one there before and three new";
}

// Runs the preparation step alone for each case and looks at the records in memory, since nothing
// has been saved by then. The users are loaded afresh each time, so one case's changes do not
// carry over.
TEST_P(MgrSecretaryWizardTest, PreparationEffects)
{
    struct Case {
        const char* what;
        BOOL forwarding, voicemail, nameKeys;
        bool secretaryHasNumbers;
        bool secretaryNoAnswerOn;    // its client's no-answer forwarding is on already
        BOOL managerReplaces;
        int managerKeys;
        QStringList managerTitles;
    };
    const Case cases[] = {
        {"voicemail only where off", FALSE, TRUE, FALSE, true, true, FALSE, 0, {}},
        {"no forwarding without numbers", TRUE, FALSE, FALSE, false, false, FALSE, 0, {}},
        {"insert into a full list", FALSE, FALSE, TRUE, true, false, FALSE, 3, {"Bernd", "K0", "K1"}},
        {"replace the first key", FALSE, FALSE, TRUE, true, false, TRUE, 3, {"Bernd", "K1", "K2"}},
        {"no keys at all", FALSE, FALSE, TRUE, true, false, FALSE, 0, {"Bernd"}},
    };
    for (const Case& c : cases) {
        auto manager = Loaded(anna);
        auto secretary = Loaded(bernd);
        // With no number of the secretary's to forward to, the forwarding choice must leave the
        // manager's DefaultFwd at 0.
        if (!c.secretaryHasNumbers)
            secretary->OwnNumbers.clear();
        // The count is forced for the case: 3 gives a list with no empty key, and 0 gives one that
        // must grow before a key can go in.
        manager->SetNameKeyCount(c.managerKeys);
        for (int i = 0; i < c.managerKeys; ++i)
            manager->NameKeys[static_cast<size_t>(i)]->Title = CString(QStringLiteral("K%1").arg(i));
        if (c.secretaryNoAnswerOn) {
            // The forwarding to 300 is in use already, so the voicemail choice must keep it. The
            // busy forwarding is not in use and does get voicemail.
            secretary->ClientConfig.ClientItem14 = 1;
            secretary->FwdOnNoAnswerNumber = L"300";
        }
        MgrSecretaryWizard wizard;
        Between(wizard, *manager, *secretary);
        wizard.m_final.m_choices.forwarding = c.forwarding;
        wizard.m_final.m_choices.voicemail = c.voicemail;
        wizard.m_final.m_choices.nameKeys = c.nameKeys;
        wizard.m_nameKeys.m_managerReplaces = c.managerReplaces;
        wizard.m_nameKeys.m_secretaryNumber = L"200";
        int state = 0;
        // State 0 is the preparation, and one call moves on to StepSaveManager. The three outputs
        // for an error message may be null.
        ASSERT_TRUE(wizard.RunStep(&state, nullptr, nullptr, nullptr));
        EXPECT_EQ(state, MgrSecretaryWizard::StepSaveManager);
        if (c.voicemail) {
            EXPECT_EQ(secretary->FwdOnNoAnswerNumber, CString(L"300")) << c.what;
            EXPECT_EQ(secretary->FwdOnBusyNumber, CString(L"voicemail")) << c.what;
            EXPECT_EQ(secretary->ClientConfig.ClientItem20, 1) << c.what;
        }
        if (c.forwarding) {
            EXPECT_EQ(manager->DefaultFwd, 0) << c.what;
        }
        // Inserting into K0, K1, K2 gives Bernd, K0, K1: the last key drops out because the count
        // stays 3. Replacing gives Bernd, K1, K2. With no keys at all the list grows to hold
        // Bernd.
        EXPECT_EQ(Titles(*manager), c.managerTitles) << c.what;
        // No case sets the relations choice, yet both records are expected to name each other
        // after each of them.
        EXPECT_TRUE(HasRelation(*manager, bernd, 2)) << c.what;
        EXPECT_TRUE(HasRelation(*secretary, anna, 1)) << c.what;
    }
}

TEST_P(MgrSecretaryWizardTest, SkinCopiedFromAUserFileOrTakenAsShared)
{
    int n = 0;
    const auto addSkin = [&](const char* name, int scope, QVariant userId) {
        // The counter is padded to twelve digits, so the first file's ID ends in 000000000001 and
        // the two files have different IDs. The size of 3 matches the content "abc".
        store.Scalar(QStringLiteral(R"(INSERT INTO "stored_files" ("FileID", "Name", "Category", "Scope", "UserID", "SystemFile", )"
                                    R"("FileSize", "LastModificationUTC", "Content") VALUES (?, ?, 'Skins', ?, ?, 0, 3, 1700000000000, ?) RETURNING 1)"),
                     {QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0')), QString::fromLatin1(name), scope,
                      userId, QByteArray("abc")});
    };
    addSkin("Red.cab", 1, anna);
    // A typed null as user ID makes Blue.cab a file of no user, in contrast to Red.cab, which
    // belongs to Anna.
    addSkin("Blue.cab", 128, QVariant(QMetaType::fromType<int>()));
    const auto skinFiles = [&](int userId) {
        // The comparison with a user ID does not match a null, so the shared file is not counted
        // for Bernd.
        return store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "Category" = 'Skins' AND "UserID" = ?)"), {userId}).toInt();
    };
    struct Case {
        const char* managerSkin;
        const char* secretarySkin;
        BOOL managerToSecretary;
        const char* skinAfter;     // of both users when the skin was given, else unchanged
        int secretaryFiles;
    };
    // Red.cab is Anna's own file and is copied, so Bernd has 1 file afterwards. Blue.cab is
    // shared, so just its name is taken over. Gone.cab does not exist and changes nothing. In
    // R_d.cab the underscore is a wildcard of SQL's LIKE; the name must be compared exactly and
    // not find Red.cab.
    for (const Case& c : {Case{"Red.cab", "Green.cab", TRUE, "Red.cab", 1}, Case{"Red.cab", "Blue.cab", FALSE, "Blue.cab", 0},
                          Case{"Red.cab", "Gone.cab", FALSE, nullptr, 0}, Case{"R_d.cab", "Green.cab", TRUE, nullptr, 0}}) {
        // The first case leaves a copy with Bernd. Without this delete the later cases would count
        // 1 file where they expect 0.
        store.Scalar(QStringLiteral(R"(DELETE FROM "stored_files" WHERE "UserID" = ? RETURNING 1)"), {bernd});
        auto manager = Loaded(anna);
        auto secretary = Loaded(bernd);
        manager->ClientConfig.ClientItem28.Set(CString(QString::fromLatin1(c.managerSkin)));
        secretary->ClientConfig.ClientItem28.Set(CString(QString::fromLatin1(c.secretarySkin)));
        MgrSecretaryWizard wizard;
        Between(wizard, *manager, *secretary);
        wizard.m_final.m_choices.skin = TRUE;
        wizard.m_final.m_managerToSecretary = c.managerToSecretary;
        int state = 0;
        ASSERT_TRUE(wizard.RunStep(&state, nullptr, nullptr, nullptr));
        const QString managerSkin = manager->ClientConfig.ClientItem28.Get().q();
        const QString secretarySkin = secretary->ClientConfig.ClientItem28.Get().q();
        if (c.skinAfter) {
            EXPECT_EQ(managerSkin, QString::fromLatin1(c.skinAfter)) << c.secretarySkin;
            EXPECT_EQ(secretarySkin, QString::fromLatin1(c.skinAfter)) << c.secretarySkin;
        } else {
            EXPECT_EQ(managerSkin, QString::fromLatin1(c.managerSkin)) << "a skin not found stays: " << c.managerSkin;
            EXPECT_EQ(secretarySkin, QString::fromLatin1(c.secretarySkin)) << c.managerSkin;
        }
        // Only the preparation step has run, so a copied skin is in the store before either user
        // is saved.
        EXPECT_EQ(skinFiles(bernd), c.secretaryFiles) << c.secretarySkin;
    }
}

// Equal skins offer no choice and give no summary line; the lines left over show nothing, not even
// an icon; the server-default marker is shown in words, and so is no skin of one's own, which is
// the server's default too.
TEST_P(MgrSecretaryWizardTest, EqualSkinsShowNoSkinLine)
{
    // In the last case the two values differ as text, an empty name against the server default
    // marker, but both mean the server's default and must count as equal.
    const struct {
        const wchar_t* secretarySkin;
        const wchar_t* managerSkin;
        QString shown;
    } cases[] = {{L"Blue", L"Blue", QStringLiteral("Blue")},
                 {ACCESS_SERVER_DEFAULT_SKIN, ACCESS_SERVER_DEFAULT_SKIN, Text(IDS_MSW_SKIN_SERVER_DEFAULT_UNKNOWN)},
                 {L"", L"", Text(IDS_MSW_SKIN_SERVER_DEFAULT_UNKNOWN)},
                 {L"", ACCESS_SERVER_DEFAULT_SKIN, Text(IDS_MSW_SKIN_SERVER_DEFAULT_UNKNOWN)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.secretarySkin).toStdString() + " / " + QString::fromWCharArray(c.managerSkin).toStdString());
        auto secretary = Loaded(anna);
        secretary->ClientConfig.ClientItem28.Set(CString(c.secretarySkin));
        ASSERT_EQ(secretary->Save(), S_OK);
        auto manager = Loaded(bernd);
        manager->ClientConfig.ClientItem28.Set(CString(c.managerSkin));
        ASSERT_EQ(manager->Save(), S_OK);
        // Anna is loaded again so that the wizard starts from what the store gives back for the
        // skin.
        secretary = Loaded(anna);
        const std::vector<UserSelectionEntry> entries = {Entry(bernd, "Bernd")};
        QStringList lines;
        int hidden = 0;
        // Starts as true so that the check after Run fails if the handler did not get as far as
        // the skin page.
        bool radiosEnabled = true;
        QString skin;
        onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard)
                return;
            Press(w, ID_WIZNEXT);
            // These presses toggle the boxes: name keys, forwarding and voicemail are chosen at
            // first and go off, and the skin goes on. The relations are not touched and stay
            // chosen.
            for (int id : {IDC_MSW_NAME_KEYS, IDC_MSW_FORWARDING, IDC_MSW_VOICEMAIL, IDC_MSW_SKIN})
                Press(w, id);
            Press(w, ID_WIZNEXT);
            radiosEnabled = PageControl(w, IDC_MSW_SKIN_TO_SECRETARY)->isEnabled() || PageControl(w, IDC_MSW_SKIN_TO_MANAGER)->isEnabled();
            skin = qobject_cast<QLabel*>(PageControl(w, IDC_MSW_SKIN_NAME))->text();
            Press(w, ID_WIZNEXT);
            for (int line = 0; line < static_cast<int>(std::size(IDC_MSW_LINE_TEXTS)); ++line) {
                auto* text = qobject_cast<QLabel*>(PageControl(w, IDC_MSW_LINE_TEXTS[line]));
                // A line that is not shown has no control, and the cast of a null pointer gives
                // null, so the same test covers both.
                if (text)
                    lines << text->text();
                // A line is shown whole or not at all.
                EXPECT_EQ(!text, !PageControl(w, IDC_MSW_LINE_ICONS[line])) << line;
                hidden += text ? 0 : 1;
            }
            // Back from the summary with only relations and the skin chosen: the skin page, then the intro.
            Press(w, ID_WIZBACK);
            // Finding a control tells which page is shown, since a control of another page gives
            // null. Back must reach the skin page first and skip the name keys, which are off.
            EXPECT_TRUE(PageControl(w, IDC_MSW_SKIN_NAME));
            Press(w, ID_WIZBACK);
            EXPECT_TRUE(PageControl(w, IDC_MSW_SKIN));
            Press(w, IDCANCEL);
        };
        MgrSecretaryWizard wizard;
        EXPECT_FALSE(wizard.Run(nullptr, secretary.get(), &access, nullptr, &entries, TRUE));
        EXPECT_FALSE(radiosEnabled);
        EXPECT_EQ(skin, c.shown);
        CString managerLine, secretaryLine;
        managerLine.FormatMessage(IDS_MSW_LINE_MANAGER, L"Bernd");
        secretaryLine.FormatMessage(IDS_MSW_LINE_SECRETARY, L"Anna");
        // Three lines remain: the two users and the relations. The skin was chosen, but with equal
        // skins there is nothing to pass on, so it gets no line and counts among the hidden ones
        // below.
        EXPECT_EQ(lines, (QStringList{managerLine.q(), secretaryLine.q(), Text(IDS_MSW_LINE_RELATIONS)}));
        EXPECT_EQ(hidden, static_cast<int>(std::size(IDC_MSW_LINE_TEXTS)) - 3);
        EXPECT_EQ(Relations(), 0) << "a cancelled wizard changes nothing";
    }
}

TEST_P(MgrSecretaryWizardTest, AnUnreadableUserKeepsTheSelectionAndTheSameUserIsNotReadAgain)
{
    auto manager = Loaded(anna);
    // No user with the ID 4711 is in the store, so the entry can be chosen but not read. Its name
    // is still needed, as the message takes it from the entries.
    const std::vector<UserSelectionEntry> entries = {Entry(bernd, "Bernd"), Entry(4711, "Ghost")};
    MgrSecretaryWizard wizard;
    // LoadChosenUser is called without Run here, so the fields it works with are filled by hand.
    wizard.m_access = &access;
    wizard.m_entries = &entries;
    wizard.m_manager = manager.get();
    wizard.m_managerId = anna;
    wizard.m_chosenId = 4711;
    EXPECT_FALSE(wizard.LoadChosenUser());
    CString expected;
    expected.FormatMessage(IDS_MSW_NOT_READ, L"Ghost");
    EXPECT_EQ(boxes, QStringList{expected.q()});
    wizard.m_chosenId = bernd;
    ASSERT_TRUE(wizard.LoadChosenUser());
    CUserData* first = wizard.m_secretary;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name, CString(L"Bernd"));
    // Renamed in the store meanwhile: choosing Bernd again keeps the record read before.
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "Name" = 'Berta' WHERE "UserID" = ? RETURNING 1)"), {bernd});
    ASSERT_TRUE(wizard.LoadChosenUser());
    EXPECT_EQ(wizard.m_secretary, first);
    // The same address alone would not prove much, since a new record could be placed where the
    // old one was. The old name shows that the store was not read again.
    EXPECT_EQ(wizard.m_secretary->Name, CString(L"Bernd"));
}

// ---- the removal wizard ----

class RemoveMgrSecretaryTest : public MgrSecretaryWizardTest {
protected:
    // Anna manages Bernd as the setup wizard leaves them.
    void Pair()
    {
        auto manager = Loaded(anna);
        auto secretary = Loaded(bernd);
        MgrSecretaryWizard wizard;
        Between(wizard, *manager, *secretary);
        // Voicemail and skin are not set here, so the links to be dissolved later are the
        // forwardings, the name keys and the relations.
        wizard.m_final.m_choices.forwarding = wizard.m_final.m_choices.nameKeys = wizard.m_final.m_choices.relations = TRUE;
        wizard.m_nameKeys.m_secretaryNumber = L"200";
        wizard.m_nameKeys.m_managerNumber = L"100";
        int state = 0;
        // RunStep returns FALSE both at the end and on a failure, so the loop stops either way and
        // the state checked below tells which it was.
        while (wizard.RunStep(&state, nullptr, nullptr, nullptr)) {
        }
        ASSERT_EQ(state, MgrSecretaryWizard::StepDone);
        ASSERT_EQ(Relations(), 4);
    }
    // Runs the removal wizard with the page user as manager; `drive` acts on the options page before Finish.
    BOOL Remove(CUserData& manager, CUserData& secretary, CRelationData* relations, std::function<void(QWidget*)> drive = {})
    {
        // The handler keeps its own copy of drive, because onDialog outlives this call and a
        // reference to the parameter would dangle.
        onDialog = [drive](QWidget* w, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard)
                return;
            Press(w, ID_WIZNEXT);
            if (drive)
                drive(w);
            Press(w, ID_WIZFINISH);
        };
        RemoveMgrSecretaryWizard wizard;
        // Run takes the secretary before the manager, the reverse of this helper's order. The
        // FALSE at the end says that the page's user is the manager.
        return wizard.Run(nullptr, &secretary, &manager, &access, relations, FALSE);
    }
};
// An instantiation covers one suite and is not inherited, so this class needs its own. The tests
// of the base suite are not run again here.
INSTANTIATE_TEST_SUITE_P(Backends, RemoveMgrSecretaryTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(RemoveMgrSecretaryTest, FindLinks)
{
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    RemoveMgrSecretaryWizard wizard;
    wizard.m_access = &access;
    wizard.m_manager = manager.get();
    wizard.m_secretary = secretary.get();
    // Two users with nothing between them give FALSE, which is also the starting point for the
    // flags checked below.
    EXPECT_FALSE(wizard.FindLinks());
    // A busy forwarding to the secretary's second number; name keys whose titles differ in case.
    manager->FwdOnBusy = 1;
    // 201 is Bernd's second number, so a forwarding counts as a link when it goes to any of his
    // numbers and not just to the first.
    manager->FwdOnBusyNumber = L"201";
    // Both keys dial 900, which belongs to neither user, so they can be recognised by title alone.
    // "Anna" matches exactly and is found; "bernd" differs from "Bernd" in case and is not.
    SetKeys(*manager, {L"bernd"});
    SetKeys(*secretary, {L"Anna"});
    EXPECT_TRUE(wizard.FindLinks());
    EXPECT_TRUE(wizard.m_options.m_forwardingsFound);
    EXPECT_FALSE(wizard.m_options.m_managerKeyFound);
    EXPECT_TRUE(wizard.m_options.m_secretaryKeyFound);
    EXPECT_FALSE(wizard.m_options.m_relationsFound);
}

TEST_P(RemoveMgrSecretaryTest, FinishRemovesTheLinksAndTheFirstPairEntry)
{
    // A failed assertion inside Pair only leaves Pair, so it is wrapped here to end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Pair());
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    // A second entry for the same pair, and a forwarding to another number that stays.
    manager->SpecialRelations.push_back({bernd, 2});
    // 555 is none of Bernd's numbers. This forwarding must outlast the removal, while the default
    // and the busy ones, which lead to him, are switched off.
    manager->FwdOnNoAnswerNumber = L"555";
    manager->ForwardingsChanged = TRUE;
    ASSERT_EQ(manager->Save(), S_OK);
    manager = Loaded(anna);
    CRelationData relations(&access, TRUE);
    relations.Load(anna);
    // Starts as false and is set by the handler, so the check fails if the options page was not
    // reached.
    bool boxesEnabled = false;
    ASSERT_TRUE(Remove(*manager, *secretary, &relations, [&](QWidget* w) {
        boxesEnabled = true;
        for (int id : {IDC_RMS_FORWARDINGS, IDC_RMS_MANAGER_KEY, IDC_RMS_SECRETARY_KEY, IDC_RMS_RELATIONS})
            boxesEnabled = boxesEnabled && PageControl(w, id)->isEnabled();
    }));
    EXPECT_TRUE(boxesEnabled);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    auto m = Loaded(anna);
    auto s = Loaded(bernd);
    EXPECT_EQ(m->DefaultFwd, 0);
    EXPECT_EQ(m->FwdOnBusy, 0);
    EXPECT_EQ(m->FwdOnNoAnswer, 1);
    EXPECT_EQ(m->FwdOnNoAnswerNumber, CString(L"555"));
    EXPECT_EQ(m->ClientConfig.ClientItem9.Get(), CString());
    // The key's title is cleared but the key itself stays; the list does not become shorter.
    EXPECT_EQ(Titles(*m, 1), QStringList{""});
    EXPECT_EQ(Titles(*s, 1), QStringList{""});
    // Two equal entries were stored and one is taken out, so one is left and still names Bernd.
    // His own entry for Anna was single and is gone.
    ASSERT_EQ(m->SpecialRelations.size(), 1u) << "only the first equal entry goes";
    EXPECT_TRUE(HasRelation(*m, bernd, 2));
    EXPECT_FALSE(HasRelation(*s, anna, 1));
    EXPECT_EQ(Relations(), 0);
    // The member is not erased from the page's data: it stays with no stored bits and is marked as
    // removed.
    ASSERT_EQ(relations.Members.size(), 1u);
    EXPECT_EQ(relations.Members[0].StoredBits, 0);
    EXPECT_TRUE(relations.Members[0].Removed);
}

TEST_P(RemoveMgrSecretaryTest, AFailedManagerSaveChangesNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(Pair());
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    CRelationData relations(&access, TRUE);
    relations.Load(anna);
    // A copy is needed for the comparison, because the wizard works on the relations object
    // itself.
    const std::vector<CRelationMember> before = relations.Members;
    // The manager's save is refused: another user holds the SIP ID.
    store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "SIPUserID") VALUES ('Carl', 'taken') RETURNING 1)"));
    manager->SIPLoginAllowed = TRUE;
    manager->SIPUserID = L"taken";
    EXPECT_FALSE(Remove(*manager, *secretary, &relations));
    ASSERT_EQ(boxes.size(), 1);
    const QString head = Format(IDS_RMS_NOT_DISSOLVED, L"Anna", L"Bernd").q() + QStringLiteral("\r\n") + Format(IDS_USER_NOT_SAVED, L"Anna").q();
    EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
    // Just the presence of more text is checked, since the reason comes from the store and its
    // wording can differ between the two backends.
    EXPECT_GT(boxes[0].size(), head.size()) << "with the store's reason";
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(HasRelation(*Loaded(bernd), anna, 1)) << "the secretary is not saved";
    // All 4 rows are still there, and the page's member below keeps its bits, so the page and the
    // store agree after the failure.
    EXPECT_EQ(Relations(), 4) << "no relation is deleted";
    ASSERT_EQ(relations.Members.size(), before.size());
    EXPECT_EQ(relations.Members[0].StoredBits, before[0].StoredBits);
    EXPECT_FALSE(relations.Members[0].Removed);
}

// Finish is one write, the relations' deletion with the two users: a store that refuses it at the
// commit keeps the pair whole, users and relations alike, and the page's relations as they were.
TEST_P(RemoveMgrSecretaryTest, AFinishRefusedAtTheCommitLeavesThePairWhole)
{
    ASSERT_NO_FATAL_FAILURE(Pair());
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    CRelationData relations(&access, TRUE);
    relations.Load(anna);
    const std::vector<CRelationMember> before = relations.Members;
    // With true as the last argument the deletes go through and the commit fails; with false, as
    // in ARelationTheStoreWillNotDeleteLeavesThePairDissolved, the delete itself is refused. Here
    // the page's relations must therefore be right after a write that looked good up to its last
    // step.
    store.Refuse(QStringLiteral("DELETE"), QStringLiteral("signal_relations"), true);
    EXPECT_FALSE(Remove(*manager, *secretary, &relations));
    store.Allow();
    ASSERT_EQ(boxes.size(), 1);
    const QString head = Format(IDS_RMS_NOT_DISSOLVED, L"Anna", L"Bernd").q() + QStringLiteral("\r\n") + Text(IDS_MSW_NOT_KEPT);
    EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(HasRelation(*Loaded(anna), bernd, 2));
    EXPECT_TRUE(HasRelation(*Loaded(bernd), anna, 1));
    EXPECT_EQ(Relations(), 4);
    ASSERT_EQ(relations.Members.size(), before.size());
    EXPECT_EQ(relations.Members[0].StoredBits, before[0].StoredBits);
    EXPECT_FALSE(relations.Members[0].Removed);
}

// A user another console removed while the wizard was open is named at Finish; nothing is written.
TEST_P(RemoveMgrSecretaryTest, ARemovedUserIsNamedAndNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(Pair());
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    // The delete happens on the options page, after both users were loaded and before Finish. The
    // relation data is null, which Run accepts.
    EXPECT_FALSE(Remove(*manager, *secretary, nullptr, [&](QWidget*) {
        store.Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = ? RETURNING 1)"), {bernd});
    }));
    ASSERT_EQ(boxes.size(), 1);
    // The whole text is compared, unlike in the tests above: the missing user is noticed before
    // any write, so there is no reason from the store to add.
    EXPECT_EQ(boxes[0], Format(IDS_RMS_NOT_DISSOLVED, L"Anna", L"Bernd").q() + QStringLiteral("\r\n") + Format(IDS_MSW_USER_REMOVED, L"Bernd").q());
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_EQ(Loaded(anna)->DefaultFwd, 1) << "the manager is not saved: its forwarding stays";
}

// A relation the store will not delete is left, unreported: the pair is still dissolved, and the
// page's relations follow the store.
TEST_P(RemoveMgrSecretaryTest, ARelationTheStoreWillNotDeleteLeavesThePairDissolved)
{
    ASSERT_NO_FATAL_FAILURE(Pair());
    auto manager = Loaded(anna);
    auto secretary = Loaded(bernd);
    CRelationData relations(&access, TRUE);
    relations.Load(anna);
    const std::vector<CRelationMember> before = relations.Members;
    store.Refuse(QStringLiteral("DELETE"), QStringLiteral("signal_relations"), false);
    // Run returns TRUE here, as the refused deletion counts neither as a failed step nor as a
    // reason to undo the two users' saves.
    EXPECT_TRUE(Remove(*manager, *secretary, &relations));
    store.Allow();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(HasRelation(*Loaded(anna), bernd, 2));
    EXPECT_FALSE(HasRelation(*Loaded(bernd), anna, 1));
    // The 4 rows remain although neither user record names the other any more. The page's member
    // keeps its stored bits, since it has to match these rows.
    EXPECT_EQ(Relations(), 4);
    ASSERT_EQ(relations.Members.size(), before.size());
    EXPECT_EQ(relations.Members[0].StoredBits, before[0].StoredBits);
}

// Works on a user record in memory and needs no store, so it is a plain test that runs once and
// not per backend.
TEST(RemoveManagerSecretaryOptions, RemoveFirstNameKeyMovesTheOthersUp)
{
    struct Case {
        std::vector<const wchar_t*> before;
        QStringList after;
    };
    // The number of keys stays the same throughout: A, B, C becomes B, C and an empty key, a
    // single A becomes one empty key, and a user without keys is left without any.
    for (const Case& c : {Case{{}, {}}, Case{{L"A"}, {""}}, Case{{L"A", L"B", L"C"}, {"B", "C", ""}}}) {
        CUserData user;
        user.SetNameKeyCount(static_cast<int>(c.before.size()));
        for (std::size_t i = 0; i < c.before.size(); ++i)
            user.NameKeys[i]->Title = c.before[i];
        CRemoveManagerSecretaryOptions::RemoveFirstNameKey(&user);
        QStringList titles;
        for (int i = 0; i < user.NameKeyCount; ++i)
            titles << user.NameKeys[static_cast<std::size_t>(i)]->Title.q();
        EXPECT_EQ(titles, c.after) << c.before.size();
    }
}

} // namespace
