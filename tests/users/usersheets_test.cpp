// A user's sheets in process over a real store: the console sheet the users node builds (its
// pages, the fax user, a second open, every Apply saving, a refused save kept open (also a name
// only case apart from another's and a public number another user owns), the row after a save) and the modal sheets of the main page (titles, pages, write-back rules, OK off without
// right 1, the fax client settings a sheet prepares).
#include "platform/storeclient/cmzexternaltracesource.h"
#include "usernodefixture.h"

namespace {

using UserSheetsTest = UserNodeTest;

// Runs each TEST_P of this suite once per backend, with the backend's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Backends, UserSheetsTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// The fax user's request ends in a console box, with no pages and no sheet recorded for its entry.
// Anna's then builds five, and her cache entry points to the first page of that very sheet.
TEST_P(UserSheetsTest, TheConsoleSheetHasFivePagesOnceAndNoneForTheFaxUser)
{
    Connect();
    EXPECT_EQ(OpenSheet(fax), 0);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, QStringLiteral("S%1").arg(IDS_FAX_USER_NO_SHEET));
    EXPECT_EQ(CUserFolder::OpenSheetOf(Entry(fax)), nullptr);

    ASSERT_EQ(OpenSheet(anna), 5);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Entry(anna)->sheet->firstPage, sheet->GetPage(0));
    // A second request brings the open sheet forward and builds nothing.
    HPROPSHEETPAGE_VALUE handle = nullptr;
    UserItem* item = folder->FindUserItemById(anna);
    EXPECT_FALSE(folder->CreateResultPage(item->value, 0, reinterpret_cast<LPARAM>(item), 1, &handle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(Open());
}

TEST_P(UserSheetsTest, EveryApplySavesAndARefusedSaveKeepsTheSheetForTheNextApply)
{
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    CUserData* user = SheetRecord();
    ASSERT_TRUE(user);
    // Two rounds, because the second Apply has to work on a sheet that has already saved once,
    // with the same record still in use.
    for (const wchar_t* text : {L"first", L"second"}) {
        user->Comment = text;
        Apply();
        EXPECT_EQ(Comment(anna), QString::fromWCharArray(text));
        // The console's notification comes back to the node: the row is updated and re-sorted.
        EXPECT_EQ(folder->OnPropertyChange(Open()->block.value), FolderFlags::ItemUpdateSort);
        EXPECT_EQ(folder->OnPropertyChange(Open()->block.value), 0u) << "handed out once";
    }
    LPCWSTR shown = nullptr;
    ASSERT_TRUE(folder->GetResultText(CUserFolder::ColComment, folder->FindUserItemById(anna)->value, &shown));
    EXPECT_EQ(QString::fromWCharArray(shown), QStringLiteral("second"));

    // A location the store does not know: the save is refused with the store's text.
    user->Comment = L"third";
    // The comment and the bad location go into the same save. The store must still hold "second"
    // afterwards, which shows that a refused save leaves no part of itself behind.
    user->LocationID = 99999;
    boxes.clear();
    Apply();
    // The failure is the sheet's own box, not the console's.
    EXPECT_TRUE(console.boxes.empty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Anna was not saved.\n\n")));
    // The reason's wording is the store's and may differ between backends, so only its presence
    // after the fixed heading is checked.
    EXPECT_GT(boxes[0].size(), QStringLiteral("Anna was not saved.\n\n").size());
    EXPECT_EQ(Comment(anna), QStringLiteral("second"));
    EXPECT_TRUE(Open()) << "the sheet stays";
    // Only the location is put right. The comment "third" is still in the record from the refused
    // Apply and is stored without being entered again.
    user->LocationID = 0;
    Apply();
    EXPECT_EQ(Comment(anna), QStringLiteral("third")) << "the next Apply saves";
}

TEST_P(UserSheetsTest, ANameOnlyCaseApartOrAnOwnedPublicNumberKeepsTheSheetWithTheStoresText)
{
    AddUser(QStringLiteral("Bernd"), QString(), 103);
    // Internal number 501 goes to Bernd (103) and 502 to Anna (101); the public number is then
    // hung on 501, so the internal numbers have to come first. RETURNING 1 gives Scalar a value to
    // read from an INSERT.
    for (const char* sql : {R"(INSERT INTO "internal_numbers" ("InternalNumberID", "Number", "UserID") VALUES (501, '301', 103), (502, '302', 101) RETURNING 1)",
                            R"(INSERT INTO "public_numbers" ("InternalNumberID", "Number") VALUES (501, '+4930300') RETURNING 1)"})
        fixture->Scalar(QString::fromUtf8(sql));
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    CUserData* user = SheetRecord();
    ASSERT_TRUE(user);
    // Looks number 302 up again on every call, so that no reference into the list is held across
    // an Apply, which may rebuild it.
    const auto own = [user]() -> _InternalNumberDef& {
        auto n = std::find_if(user->InternalNumbers.begin(), user->InternalNumbers.end(),
                              [](const _InternalNumberDef& d) { return d.Number.q() == QStringLiteral("302"); });
        EXPECT_NE(n, user->InternalNumbers.end());
        return *n;
    };
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<void()> undo;
        const char* reason;
    } cases[] = {
        {"renamed to Bernd's name in other case", [user] { user->Name = L"BERND"; }, [user] { user->Name = L"Anna"; },
         "without regard to case"},
        {"Bernd's public number",
         [&own] {
             // The public number is marked new and tied to Anna's internal number, which is itself
             // marked changed. The number's text is the one Bernd already has.
             own().PublicNumbers.push_back({L"+4930300", 0, own().InternalNumberID, 0, NUMBER_STATE_NEW});
             own().State |= NUMBER_STATE_CHANGED;
         },
         [&own] { own().PublicNumbers.clear(); },
         "belongs to another user or group"},
    };
    // Each case makes one bad edit, expects one refusal with the matching reason, takes the edit
    // back and applies again. boxes is not cleared between the two Applies, so a size that is
    // still 1 means that the second raised no box.
    for (const Case& c : cases) {
        boxes.clear();
        c.edit();
        Apply();
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_TRUE(boxes[0].contains(QStringLiteral(" was not saved.\n\n"))) << c.what;
        EXPECT_TRUE(boxes[0].contains(QLatin1String(c.reason))) << c.what << ": " << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("CONTEXT"))) << c.what << ": no trigger function's context";
        EXPECT_TRUE(Open()) << c.what << ": the sheet stays";
        c.undo();
        user->Comment = L"saved";
        Apply();
        EXPECT_EQ(boxes.size(), 1) << c.what << ": the next Apply saves";
        EXPECT_EQ(Comment(anna), QStringLiteral("saved")) << c.what;
        user->Comment = L"";
    }
    // After both cases Anna has her old name, and the public number exists once, as the row
    // inserted for Bernd.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "Name" FROM "users" WHERE "UserID" = ?)"), {anna}).toString(), QStringLiteral("Anna"));
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" WHERE "Number" = '+4930300')")).toInt(), 1);
}

TEST_P(UserSheetsTest, TheRowShowsTheSavedListsCutAndTheFaxForwardings)
{
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    CUserData* user = SheetRecord();
    ASSERT_TRUE(user);
    // The second value decides how a forwarding is shown: 0 gives "Fax Client", 1 gives the
    // address, a slash and the format. The row joins the two with a comma.
    user->FaxForwardings = {{0, 0, CString(), CString()}, {0, 1, CString(L"PDF"), CString(L"a@b.example")}};
    Apply();
    UserCacheEntry* entry = Entry(anna);
    ASSERT_TRUE(entry && entry->row);
    EXPECT_EQ(QString::fromWCharArray(entry->row->FaxForwarding), QStringLiteral("Fax Client, a@b.example/PDF"));
    // A long list is cut to 100 characters with an ellipsis.
    CUserData many;
    // This record is never saved; the row is filled from it directly. Its forty numbers of four
    // digits, joined by ", ", would take 40 * 4 + 39 * 2 = 238 characters, well over the limit of
    // 100.
    many.UserID = anna;
    many.Name = L"Anna";
    for (int i = 0; i < 40; ++i) {
        _InternalNumberDef n;
        n.Number = CString(QString::number(1000 + i));
        many.InternalNumbers.push_back(n);
    }
    folder->UpdateRowFromUserData(entry, many);
    const QString internal = QString::fromWCharArray(entry->row->InternalNumbers);
    EXPECT_LE(internal.size(), 100);
    EXPECT_TRUE(internal.startsWith(QStringLiteral("1000, 1001")));
    EXPECT_TRUE(internal.endsWith(QStringLiteral("..."))) << internal.toStdString();
}

TEST_P(UserSheetsTest, TheMainPageOpensTheAdministrationSheetOverTheSheetsRecord)
{
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    CUserData* user = SheetRecord();
    // The codecs start as the reverse of what fax type 1 requires, so both flags have to flip if
    // the rule is applied and handed back. That lets the test tell Cancel, which leaves them
    // alone, from OK.
    user->FaxType = 1;
    user->CodecG711 = FALSE;
    user->CodecG729 = TRUE;
    sheetAnswer = "sheetCancel";
    Press(IDC_USER_ADMIN_SHEET);
    ASSERT_EQ(modalTitles, QStringList{QStringLiteral("Administration of Anna")});
    EXPECT_EQ(modalTabs, 8);
    EXPECT_TRUE(modalOkEnabled);
    EXPECT_FALSE(user->CodecG711) << "Cancel hands nothing back";
    EXPECT_TRUE(user->CodecG729);

    sheetAnswer = "sheetOk";
    Press(IDC_USER_ADMIN_SHEET);
    EXPECT_TRUE(user->CodecG711) << "a fax user of type 1 needs G.711";
    EXPECT_FALSE(user->CodecG729);
    // Folds three columns into one number: fax type 1 gives 100, G.711 on gives 10 and G.729 off
    // gives 0, together 110. The test has not called Apply, so the values can only have been
    // stored by the nested sheet's OK.
    EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT "CodecG711" * 10 + "CodecG729" + "FaxType" * 100 FROM "users" WHERE "UserID" = ?)"), {anna}).toInt(), 110)
        << "OK saved the console sheet's record at once";

    // Without fax set-up the fax client sheet is not offered; call routing is not confirmed.
    EXPECT_FALSE(Enabled(IDC_USER_FAX_CLIENT_SHEET));
    EXPECT_FALSE(Enabled(IDC_USER_RULE_EDITOR));
    EXPECT_TRUE(Enabled(IDC_USER_REDIRECTION));
}

// The rule is tested on a bare record, without a store or a sheet. From G.711 off and G.729 on,
// type 1 swaps the two, type 2 ends with both off, and types 0 and 3 come out as they went in.
// T.38 stays on in all four cases.
TEST(UserAdminSheetRule, FaxTypesSetTheirCodecs)
{
    const struct {
        int faxType;
        BOOL g711, g729;
    } cases[] = {{0, FALSE, TRUE}, {1, TRUE, FALSE}, {2, FALSE, FALSE}, {3, FALSE, TRUE}};
    for (const auto& c : cases) {
        CUserData user;
        user.FaxType = c.faxType;
        user.CodecG711 = FALSE;
        user.CodecG729 = TRUE;
        user.CodecT38 = TRUE;
        CUserPropAdminSheet::ApplyFaxCodecRule(user);
        EXPECT_EQ(user.CodecG711, c.g711) << c.faxType;
        EXPECT_EQ(user.CodecG729, c.g729) << c.faxType;
        EXPECT_TRUE(user.CodecT38);
    }
}

// Without right 1 the sheets can still be opened and read: the console sheet has its five pages
// and the numbers sheet its two tabs. What is off is OK in both sheets and the redirection button,
// which is enabled in the test with a plain Connect().
TEST_P(UserSheetsTest, WithoutRightOneTheSheetsShowButOkIsOff)
{
    Connect({0});
    ASSERT_EQ(OpenSheet(anna), 5);
    EXPECT_FALSE(sheet->GetButton(PSBTN_OK)->isEnabled());
    EXPECT_FALSE(Enabled(IDC_USER_REDIRECTION));
    Press(IDC_USER_NUMBERS_SHEET);
    EXPECT_EQ(modalTabs, 2);
    EXPECT_FALSE(modalOkEnabled);
}

// Counts in the table itself, so a test sees whether PrepareSettings wrote a row, whatever the
// record in memory says.
int FaxSettingsRows(StoreFixture& fixture, int userId)
{
    return fixture.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fax_client_settings" WHERE "UserID" = ?)"), {userId}).toInt();
}

// PrepareSettings succeeds here although it stores nothing, so its result does not tell whether
// the user has settings. Callers must expect FaxClientSettings to be null after a successful call.
TEST_P(UserSheetsTest, TheFaxClientSheetWritesNoDefaultsWithoutRightOne)
{
    Connect({0});
    CUserData user;
    user.UserID = anna;
    CString error;
    CUserPropFaxClientSheet sheet(IDS_FAX_CLIENT_SHEET, nullptr, &user, server->GetAccessCDS());
    EXPECT_TRUE(sheet.PrepareSettings(&error)) << "the sheet shows, over no settings";
    EXPECT_EQ(FaxSettingsRows(*fixture, anna), 0);
    EXPECT_EQ(user.FaxClientSettings, nullptr);
}

// The first call finds no settings, stores one row of defaults and hands them to the record as
// well.
TEST_P(UserSheetsTest, TheFaxClientSheetWritesDefaultsOnlyForAUserWithoutSettings)
{
    Connect();
    CUserData user;
    user.UserID = anna;
    CString error;
    CUserPropFaxClientSheet first(IDS_FAX_CLIENT_SHEET, nullptr, &user, server->GetAccessCDS());
    EXPECT_TRUE(first.PrepareSettings(&error)) << error.q().toStdString();
    EXPECT_EQ(FaxSettingsRows(*fixture, anna), 1);
    ASSERT_TRUE(user.FaxClientSettings);
    EXPECT_EQ(user.FaxClientSettings->TextFontFace.q(), QStringLiteral("Arial"));

    // Settings that exist are read, never overwritten with defaults.
    fixture->Scalar(QStringLiteral(R"(UPDATE "fax_client_settings" SET "TextFontSize" = 99 WHERE "UserID" = ? RETURNING 1)"), {anna});
    // A new record holds no settings of its own, so the 99 can only come from the store. It was
    // set there by hand, to show up if defaults were written a second time; the row count must
    // also stay at 1.
    CUserData again;
    again.UserID = anna;
    CUserPropFaxClientSheet second(IDS_FAX_CLIENT_SHEET, nullptr, &again, server->GetAccessCDS());
    EXPECT_TRUE(second.PrepareSettings(&error));
    ASSERT_TRUE(again.FaxClientSettings);
    EXPECT_EQ(again.FaxClientSettings->TextFontSize, 99);
    EXPECT_EQ(FaxSettingsRows(*fixture, anna), 1);
}

TEST_P(UserSheetsTest, TheNumbersSheetTracesTheNumbersAlsoAfterCancel)
{
    Connect();
    ASSERT_EQ(OpenSheet(anna), 5);
    QStringList traces;
    // The sink is in place before tracing is switched on. It writes to the local list by
    // reference, so it has to be removed before the test ends; tracing is switched off first.
    ZConfigStore::CMZExternalTraceSource::SetSink([&traces](const QString&, const QString&, const QString& line) { traces << line; });
    CUserData::SetNumberTraceEnabled(true);
    sheetAnswer = "sheetCancel";
    Press(IDC_USER_NUMBERS_SHEET);
    CUserData::SetNumberTraceEnabled(false);
    ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
    EXPECT_EQ(modalTabs, 2);
    EXPECT_FALSE(traces.filter(QStringLiteral("InternalNumber"), Qt::CaseInsensitive).isEmpty()) << traces.join(u'\n').toStdString();
}

} // namespace
