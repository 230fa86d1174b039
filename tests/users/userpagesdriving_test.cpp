// The user pages in their sheets as the administrator drives them: the console sheet's main page
// opens the administration sheet, the user is renamed and gets a SIP user ID and a new desk-phone
// PIN, which the nested sheet's OK stores at once through the console sheet (the PIN sealed); the
// numbers sheet removes a number, gone from the store after its OK; the relations page adds and
// removes parties, stored by the next Apply.
#include "usernodefixture.h"

#include "directory/relationdata.h"
#include "store/grouprecords.h"
#include "users/userpropertiesrelation.h"
#include "users/userpropnumberspage.h"

#include <map>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCheckBox>

namespace {

using UserPagesDrivingTest = UserNodeTest;

INSTANTIATE_TEST_SUITE_P(Backends, UserPagesDrivingTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

void ShowTab(QWidget* sheet, int index)
{
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(index);
    QApplication::processEvents();
}

template <typename W>
W* Control(QWidget* sheet, const char* name)
{
    for (W* w : sheet->findChildren<W*>(QString::fromLatin1(name)))
        if (w->isVisible())
            return w;
    return nullptr;
}

TEST_P(UserPagesDrivingTest, AdministrationSheetRenamesSetsSipAndASealedPin)
{
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    onModalSheet = [](QWidget* w) {
        auto* name = Control<QLineEdit>(w, "IDC_ADMIN_NAME");
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("Anna Berg"));
        ASSERT_NO_FATAL_FAILURE(ShowTab(w, 2));
        auto* sip = Control<QCheckBox>(w, "IDC_SIP_ALLOWED");
        ASSERT_TRUE(sip);
        sip->click();
        Control<QLineEdit>(w, "IDC_SIP_USER_ID")->setText(QStringLiteral("anna.berg"));
        Control<QComboBox>(w, "IDC_SIP_MODE")->setCurrentIndex(1);
        ASSERT_NO_FATAL_FAILURE(ShowTab(w, 4));
        auto* pin = Control<QLineEdit>(w, "IDC_PHONE_PIN");
        ASSERT_TRUE(pin);
        pin->setText(QStringLiteral("9876543"));
    };
    Press(IDC_USER_ADMIN_SHEET);
    ASSERT_EQ(modalTitles.size(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    CUserData* user = SheetRecord();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->Name, CString(L"Anna Berg"));
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("Anna Berg")) << "the nested sheet's OK saves at once";

    // The console sheet's Apply afterwards keeps them.
    Apply();
    EXPECT_TRUE(console.boxes.isEmpty());
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("Anna Berg"));
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "SIPUserID" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(),
              QStringLiteral("anna.berg"));
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "SIPLoginAllowed" FROM "users" WHERE "UserID" = ?)"), {anna}).toInt(), 1);
    const QString sealed = fixture->Scalar(QStringLiteral(R"(SELECT "LanPhonePin" FROM "users" WHERE "UserID" = ?)"), {anna}).toString();
    EXPECT_FALSE(sealed.isEmpty());
    EXPECT_FALSE(sealed.contains(QStringLiteral("9876543"))) << "stored sealed";
    EXPECT_FALSE(server->GetAccessCDS()->IsPinUnused(L"9876543"));
    // The row shows the new name.
    UserCacheEntry* entry = Entry(anna);
    ASSERT_TRUE(entry && entry->row);
    EXPECT_EQ(QString::fromWCharArray(entry->row->Name), QStringLiteral("Anna Berg"));
}

TEST_P(UserPagesDrivingTest, NumbersSheetRemovesANumber)
{
    for (const char* n : {"200", "201"})
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING 1)"),
                        {QString::fromLatin1(n), anna});
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    onModalSheet = [](QWidget* w) {
        auto* list = Control<QWidget>(w, "IDC_NUMBERS_INTERNAL");
        ASSERT_TRUE(list);
        auto* view = list->findChild<QAbstractItemView*>();
        ASSERT_TRUE(view && view->model()->rowCount() == 2);
        for (int row = 0; row < 2; ++row)
            if (view->model()->index(row, 1).data().toString() == QStringLiteral("200"))
                view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Control<QPushButton>(w, "IDC_NUMBERS_REMOVE")->click();
        EXPECT_EQ(view->model()->rowCount(), 1);
    };
    Press(IDC_USER_NUMBERS_SHEET);
    ASSERT_EQ(modalTitles.size(), 1);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '200')")).toInt(), 0)
        << "the nested sheet's OK saves at once";
    Apply();
    EXPECT_TRUE(console.boxes.isEmpty());
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '200')")).toInt(), 0);
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '201')")).toInt(), 1);
}

TEST_P(UserPagesDrivingTest, RelationsPageAddsAndRemovesPartiesWithTheNextApply)
{
    const int bernd = AddUser(QStringLiteral("Bernd"), QString());
    const int clara = AddUser(QStringLiteral("Clara"), QString());
    Connect();
    CAccessCDS* access = server->GetAccessCDS();
    SignalRelationRecord toClara{0, anna, 0, 1, clara, 0, 1, 1};
    ASSERT_EQ(access->AddUserSignalRelation(&toClara), 0);
    ASSERT_EQ(OpenSheet(anna), 5);
    sheet->SetActivePage(1);
    QApplication::processEvents();
    auto* page = dynamic_cast<CUserPropertiesRelation*>(sheet->GetPage(1));
    ASSERT_TRUE(page && page->GetSafeHwnd());
    ASSERT_EQ(page->List().GetItemCount(), 1);

    // Bernd added (both relations to him wanted), then his type 2 relation cleared; Clara removed.
    CArray<SelectionListElement> chosen;
    chosen.Add({1, bernd, CString(L"Bernd"), CString(), CString(), 0});
    page->AddParties(chosen);
    ASSERT_EQ(page->List().GetItemCount(), 2);
    EXPECT_EQ(page->List().GetItemText(0, 0), CString(L"Bernd"));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(page->Rows().GetCheck(row) != 0, CRelationsPage::RowBits[row] == 1 || CRelationsPage::RowBits[row] == 2);
    page->Rows().SetCheck(2, BST_UNCHECKED); // the row of bit 2
    page->SelectRow(1);
    page->RemoveSelected();
    page->SelectRow(0);
    page->Rows().SetCheck(3, BST_CHECKED); // bit 8, written back when the page is left
    sheet->SetActivePage(0);
    QApplication::processEvents();

    Apply();
    EXPECT_TRUE(console.boxes.isEmpty());
    CRelationData stored(access, TRUE);
    stored.Load(anna);
    std::map<int, int> bits;
    for (const CRelationMember& m : stored.Members)
        bits[m.PartyID] = m.StoredBits;
    EXPECT_EQ(bits, (std::map<int, int>{{bernd, 1 | 8}}));
    // The page follows the store after the save: Clara is gone, Bernd listed once.
    EXPECT_EQ(page->List().GetItemCount(), 1);
}

// The console sheet's Apply stores the user and its relations as one: a party the relations page
// added and another console deleted meanwhile refuses the Apply, and neither the user's change nor
// any relation is stored; the sheet keeps its input. With that party taken out, the next Apply
// stores both (the user's change compared with what the sheet read, not with the refused Apply).
TEST_P(UserPagesDrivingTest, AnApplyWhoseRelationsFailStoresNothingAndTheNextStoresAll)
{
    InstallTestStrings({{IDS_USER_NOT_SAVED, QStringLiteral("%1 was not saved.")},
                        {IDS_RELATION_USER_GONE, QStringLiteral("The user %1 was removed by another console.")}});
    const int bernd = AddUser(QStringLiteral("Bernd"), QString());
    const int dora = AddUser(QStringLiteral("Dora"), QString());
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    sheet->SetActivePage(1);
    QApplication::processEvents();
    auto* page = dynamic_cast<CUserPropertiesRelation*>(sheet->GetPage(1));
    ASSERT_TRUE(page && page->GetSafeHwnd());
    CArray<SelectionListElement> chosen;
    chosen.Add({1, bernd, CString(L"Bernd"), CString(), CString(), 0});
    chosen.Add({1, dora, CString(L"Dora"), CString(), CString(), 0});
    page->AddParties(chosen);
    ASSERT_EQ(page->List().GetItemCount(), 2);
    sheet->SetActivePage(0);
    QApplication::processEvents();
    CUserData* user = SheetRecord();
    ASSERT_TRUE(user);
    user->Comment = L"on leave";
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = ? RETURNING 1)"), {dora});
    const auto comment = [&] {
        return fixture->Scalar(QStringLiteral(R"(SELECT COALESCE("Comment", '') FROM "users" WHERE "UserID" = ?)"), {anna}).toString();
    };
    const auto relations = [&] {
        return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "signal_relations" WHERE "UserId" = ? OR "SignalToUserId" = ?)"),
                               {anna, anna}).toInt();
    };

    Apply();
    ASSERT_EQ(boxes.size() + console.boxes.size(), 1) << boxes.join(u'|').toStdString();
    // The refusal names the party another console removed, in the console's words.
    const QString refusal = boxes.isEmpty() ? console.boxes.front().text : boxes.front();
    EXPECT_TRUE(refusal.contains(QStringLiteral("The user Dora was removed by another console"))) << refusal.toStdString();
    for (const char* storeWords : {"foreign key", "FOREIGN KEY", "23503", "fkey"})
        EXPECT_FALSE(refusal.contains(QString::fromLatin1(storeWords))) << refusal.toStdString();
    EXPECT_EQ(comment(), QString());
    EXPECT_EQ(relations(), 0);
    EXPECT_EQ(page->List().GetItemCount(), 2) << "the sheet keeps its input";

    boxes.clear();
    console.boxes.clear();
    for (int row = 0; row < page->List().GetItemCount(); ++row)
        if (page->List().GetItemText(row, 0) == CString(L"Dora")) {
            page->SelectRow(row);
            page->RemoveSelected();
        }
    ASSERT_EQ(page->List().GetItemCount(), 1);
    Apply();
    EXPECT_TRUE(boxes.isEmpty() && console.boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(comment(), QStringLiteral("on leave"));
    CRelationData stored(server->GetAccessCDS(), TRUE);
    stored.Load(anna);
    ASSERT_EQ(stored.Members.size(), 1u);
    EXPECT_EQ(stored.Members[0].PartyID, bernd);
    EXPECT_NE(stored.Members[0].StoredBits, 0);
}

} // namespace
