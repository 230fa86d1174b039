// The fax client pages on their own: the conversions between the stored settings and the page,
// the server's restrictions and printers, the letterheads matched by their whole name, and the
// archive interval.
#include "userpagesfixture.h"

#include "users/userids.h"
#include "users/userpropertiesfaxclientgeneral.h"
#include "users/userpropertiesfaxclientmisc.h"
#include "users/userpropertiesfaxclientreporting.h"
#include "users/userpropertiesfaxclientsender.h"
#include "users/userpropertiesfaxclientsendoptions.h"
#include "users/userpropertiesfaxclienttext.h"
#include "console/bindingtable.h"
#include "platform/storeclient/cmfaxclientlocalconfigentry.h"

#include <QComboBox>
#include <QSlider>

namespace {

// Each case runs once per value in the instantiation below, so a page is checked on SQLite and on
// PostgreSQL. The user, the access record, the store, the sheet and the list of message boxes come
// from the base fixture.
class FaxClientPagesTest : public UserPagesTest {
protected:
    // Replaces whatever settings the loaded user had with a copy of the given record, so a test
    // depends only on the fields it sets. The caller owns the user and hands the pages a plain
    // pointer, so it must be kept until the last save.
    std::unique_ptr<CUserData> WithSettings(const FaxClientSettingsRecord& settings)
    {
        auto user = Loaded(anna);
        user->FaxClientSettings = std::make_unique<FaxClientSettingsRecord>(settings);
        return user;
    }
    // The id must belong to a combo box: qobject_cast gives null for another widget, and the
    // callers use the result without a check.
    QComboBox* Combo(CWnd* page, int id) { return qobject_cast<QComboBox*>(page->GetDlgItemWidget(id)); }
};
// The lambda puts the backend's name into the test name in place of an index, so a failure shows
// which store it came from.
INSTANTIATE_TEST_SUITE_P(Backends, FaxClientPagesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

// Letterheads and restrictions as the server would give them.
class LetterheadPage : public CUserPropertiesFaxClientSendOptions {
public:
    // Empty unless a test fills it, which has to happen before the page is given its data and
    // shown.
    QStringList names;

protected:
    QStringList ReadLetterheads() override { return names; }
};
class RestrictedReportingPage : public CUserPropertiesFaxClientReporting {
public:
    // 1 permits and 0 forbids. Everything starts permitted, so a test names only what it takes
    // away.
    int keepFailed = 1, keepSent = 1, attachBoth = 1;

protected:
    // The order is failed, sent, both attachments. All three are plain int pointers, so the
    // compiler would not notice a swap; the wrong check box would be greyed instead.
    void ReadRestrictions(int* a, int* b, int* c) override
    {
        *a = keepFailed;
        *b = keepSent;
        *c = attachBoth;
    }
};

TEST_P(FaxClientPagesTest, RefreshAndRedialInStepsOfThirtySeconds)
{
    FaxClientSettingsRecord s;
    // Stored in milliseconds and shown in seconds: 95000 / 30000 gives 3 whole steps, the label
    // reads 90, and 90000 is saved.
    s.RefreshTime = 95000;
    s.RedialAttempts = 4;
    // This one is stored in seconds, so 100 falls to 90 by the same steps without the factor of a
    // thousand.
    s.RedialInterval = 100;
    s.Priority = 3;
    auto user = WithSettings(s);
    auto* general = NewPage<CUserPropertiesFaxClientGeneral>();
    auto* options = NewPage<LetterheadPage>();
    general->SetData(user.get(), &access);
    options->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({general, options}));
    auto* slider = qobject_cast<QSlider*>(general->GetDlgItemWidget(IDC_FAXCLIENT_REFRESH));
    EXPECT_EQ(slider->value(), 3) << "the whole steps below it";
    CString label;
    general->GetDlgItemText(IDC_FAXCLIENT_REFRESH_LABEL, label);
    EXPECT_EQ(label, CString(L"90"));
    ASSERT_TRUE(sheet->SetActivePage(1));
    options->GetDlgItemText(IDC_FAXCLIENT_INTERVAL_LABEL, label);
    EXPECT_EQ(label, CString(L"90"));
    // Leaving the page comes before saving, the order used throughout these tests. Only the
    // options page is asked here, since the sheet moved off the general page when page 1 was
    // activated.
    ASSERT_TRUE(options->OnKillActive());
    general->SaveToUserData(user.get());
    options->SaveToUserData(user.get());
    EXPECT_EQ(user->FaxClientSettings->RefreshTime, 90000);
    EXPECT_EQ(user->FaxClientSettings->RedialInterval, 90);
    EXPECT_EQ(user->FaxClientSettings->RedialAttempts, 4);
    EXPECT_EQ(user->FaxClientSettings->Priority, 1) << "3 shows and stores as normal";
}

TEST_P(FaxClientPagesTest, PriorityTable)
{
    // Only 2 survives as itself; 0 and 3 lie outside the two choices and become 1. The first pair
    // is spelled out because the element type of the list is deduced from it; the bare braces
    // after it give nothing to deduce from.
    for (const auto& [stored, written] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 1}}) {
        FaxClientSettingsRecord s;
        s.Priority = stored;
        auto user = WithSettings(s);
        // The page is never shown here, so the mapping has to hold between SetData and
        // SaveToUserData alone, without any control.
        CUserPropertiesFaxClientSendOptions page;
        page.SetData(user.get(), &access);
        page.SaveToUserData(user.get());
        EXPECT_EQ(user->FaxClientSettings->Priority, written) << stored;
    }
}

// The priority and "send again" choices are two groups: a choice in one leaves the other's as it
// was, and each is stored as chosen.
TEST_P(FaxClientPagesTest, PriorityAndSendAgainAreChosenApart)
{
    // The second button of each group (the forms' ids; the first is the group's own id).
    constexpr int kHigh = IDC_FAXCLIENT_PRIORITY + 1, kWhenBusy = IDC_FAXCLIENT_REDIAL_MODE + 1,
                  kAfterAnyFailure = IDC_FAXCLIENT_REDIAL_MODE + 2;
    // The clicks are made in the order given; priority and redial are what must be both shown and
    // stored afterwards.
    struct Case {
        int storedPriority, storedRedial;
        std::vector<int> clicks;
        int priority, redial;
    };
    // The first two cases make the same clicks in opposite order and must both end at 2 and 1. The
    // third touches only the redial group, so priority 2 has to stay; the fourth changes both
    // groups away from their stored values.
    for (const Case& c : {Case{1, 0, {kHigh, kWhenBusy}, 2, 1}, Case{1, 0, {kWhenBusy, kHigh}, 2, 1},
                          Case{2, 2, {IDC_FAXCLIENT_REDIAL_MODE}, 2, 0}, Case{2, 1, {IDC_FAXCLIENT_PRIORITY, kAfterAnyFailure}, 1, 2}}) {
        FaxClientSettingsRecord s;
        s.Priority = c.storedPriority;
        s.RedialMode = c.storedRedial;
        auto user = WithSettings(s);
        auto* page = NewPage<LetterheadPage>();
        page->SetData(user.get(), &access);
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        for (int id : c.clicks)
            ASSERT_NO_FATAL_FAILURE(Click(page, id));
        const auto checked = [page](int id) { return qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(id))->isChecked(); };
        EXPECT_EQ(checked(kHigh), c.priority == 2) << c.clicks.front();
        EXPECT_EQ(checked(IDC_FAXCLIENT_PRIORITY), c.priority == 1) << c.clicks.front();
        // Looks at all three buttons, so an old choice that stayed checked beside the new one
        // fails too.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(checked(IDC_FAXCLIENT_REDIAL_MODE + i), c.redial == i) << c.clicks.front() << " " << i;
        ASSERT_TRUE(page->OnKillActive());
        page->SaveToUserData(user.get());
        EXPECT_EQ(user->FaxClientSettings->Priority, c.priority) << c.clicks.front();
        EXPECT_EQ(user->FaxClientSettings->RedialMode, c.redial) << c.clicks.front();
        // Closes the sheet while this round's user still exists, since the page on it was given a
        // pointer to that user. The next round then shows its own page afresh.
        sheet.reset();
    }
}

TEST_P(FaxClientPagesTest, LetterheadsMatchTheWholeName)
{
    FaxClientSettingsRecord s;
    // Differs from the listed name only in case, so it must still match; what is saved is the
    // list's spelling, "Logo".
    s.LetterHeadFirst = L"logo";
    s.LetterHeadFollowing = L"Gone";
    auto user = WithSettings(s);
    auto* page = NewPage<LetterheadPage>();
    // The longer name stands first on purpose: a match by prefix would stop at "Logo2" and never
    // reach "Logo".
    page->names = {QStringLiteral("Logo2"), QStringLiteral("Logo")};
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_EQ(Combo(page, IDC_FAXCLIENT_LETTERHEAD_FIRST)->currentText(), QStringLiteral("Logo"));
    EXPECT_EQ(Combo(page, IDC_FAXCLIENT_LETTERHEAD_NEXT)->currentIndex(), 0);
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    EXPECT_EQ(user->FaxClientSettings->LetterHeadFirst, CString(L"Logo"));
    // A name the list no longer has falls back to entry 0, and the text of that entry is what gets
    // stored, not an empty string.
    EXPECT_EQ(user->FaxClientSettings->LetterHeadFollowing.q(), Text(IDS_FAXCLIENT_NO_LETTERHEAD));
}

TEST_P(FaxClientPagesTest, SenderNumberMatchesTheWholeNumber)
{
    FaxClientSettingsRecord s;
    s.InternalNumber = 20;
    s.StationID = L"PBX";
    auto user = WithSettings(s);
    // 201 comes before 20 so that a search by prefix would pick the wrong number.
    for (const char* n : {"201", "20"}) {
        _InternalNumberDef number;
        number.Number = CString(n);
        number.IsFaxNumber = 1;
        user->InternalNumbers.push_back(number);
    }
    auto* page = NewPage<CUserPropertiesFaxClientSender>();
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    auto* numbers = Combo(page, IDC_FAXCLIENT_SENDER_NUMBER);
    // Two fax numbers and the leading entry for the user's own number, which is stored as 0.
    ASSERT_EQ(numbers->count(), 3);
    EXPECT_EQ(numbers->currentText(), QStringLiteral("20"));
    numbers->setCurrentIndex(0);
    page->SetDlgItemText(IDC_FAXCLIENT_COMPANY, L"Berg & Co");
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    EXPECT_EQ(user->FaxClientSettings->InternalNumber, 0) << "the own number";
    EXPECT_EQ(user->FaxClientSettings->Company, CString(L"Berg & Co"));
    // Editing the company must not disturb the station id, which goes through the page unchanged.
    EXPECT_EQ(user->FaxClientSettings->StationID, CString(L"PBX"));
}

TEST_P(FaxClientPagesTest, ReportingRestrictionsAndModesOutOfRange)
{
    FaxClientSettingsRecord s;
    s.KeepSent = TRUE;
    s.KeepFailed = TRUE;
    s.SucceedConfirmationToEmailEnabled = TRUE;
    // The third mode, counted from 0. With attachBoth at 0 the list has two entries, so 2 comes
    // down to 1, whereas 7 and -1 below, which were never valid choices, go to 0.
    s.SucceedConfirmationToEmailMode = 2;
    s.FailedNotificationToEmailMode = 7;
    s.FailedNotificationToEmailAttachmentFormat = -1;
    auto user = WithSettings(s);
    auto* page = NewPage<RestrictedReportingPage>();
    page->keepSent = 0;
    page->attachBoth = 0;
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_FAXCLIENT_KEEP_SENT)->isEnabled());
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_FAXCLIENT_KEEP_FAILED)->isEnabled());
    EXPECT_EQ(Combo(page, IDC_FAXCLIENT_OK_MAIL_MODE)->count(), 2);
    // No printers: both say so and nothing is stored.
    EXPECT_EQ(Combo(page, IDC_FAXCLIENT_OK_PRINTER_NAME)->currentText(), Text(IDS_FAXCLIENT_NO_PRINTERS));
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_FAXCLIENT_OK_PRINTER)->isEnabled());
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    const FaxClientSettingsRecord& w = *user->FaxClientSettings;
    // Stored as TRUE but forbidden by the server: the page does not just grey the box, it also
    // saves it as off.
    EXPECT_FALSE(w.KeepSent);
    EXPECT_TRUE(w.KeepFailed);
    EXPECT_EQ(w.SucceedConfirmationToEmailMode, 1) << "the third choice is not offered";
    EXPECT_EQ(w.FailedNotificationToEmailMode, 0);
    EXPECT_EQ(w.FailedNotificationToEmailAttachmentFormat, 0);
    // The combo box shows the "no printers" text as its current entry, and that text must not end
    // up stored as a printer's name.
    EXPECT_TRUE(w.SucceedConfirmationPrinterName.IsEmpty());
    EXPECT_TRUE(w.FailedNotificationPrinterName.IsEmpty());
}

TEST_P(FaxClientPagesTest, PrintersByTheirWholeNameWithTheirGateways)
{
    // RETURNING 1 gives the insert a result for Scalar to read. "Office 2" goes in first as the
    // trap for a match by prefix.
    store.Scalar(QStringLiteral(R"(INSERT INTO "fax_printers" ("Name", "Gateway") VALUES ('Office 2', 'gw2'), ('Office', 'gw1') RETURNING 1)"));
    FaxClientSettingsRecord s;
    s.SucceedConfirmationToPrinterEnabled = TRUE;
    s.SucceedConfirmationPrinterName = L"office";
    // An outdated gateway: the saved one has to come from the matched printer, so "old" becomes
    // "gw1".
    s.SucceedConfirmationPrinterGateway = L"old";
    s.FailedNotificationPrinterName = L"Gone";
    auto user = WithSettings(s);
    auto* page = NewPage<CUserPropertiesFaxClientReporting>();
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_EQ(Combo(page, IDC_FAXCLIENT_OK_PRINTER_NAME)->currentText(), QStringLiteral("Office"));
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_FAXCLIENT_OK_PRINTER_NAME)->isEnabled());
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    EXPECT_EQ(user->FaxClientSettings->SucceedConfirmationPrinterName, CString(L"Office"));
    EXPECT_EQ(user->FaxClientSettings->SucceedConfirmationPrinterGateway, CString(L"gw1"));
    // Compared with the first entry of the list itself, so the test does not depend on the order
    // in which the printers are listed.
    EXPECT_EQ(user->FaxClientSettings->FailedNotificationPrinterName,
              CString(Combo(page, IDC_FAXCLIENT_FAIL_PRINTER_NAME)->itemText(0)))
        << "an unknown printer selects the first";
}

TEST_P(FaxClientPagesTest, ServerOfTypeOneHasNoPrinterConfirmations)
{
    // A printer does exist and the stored name matches it, so the disabled controls below can only
    // come from the server type, not from an empty list.
    store.Scalar(QStringLiteral(R"(INSERT INTO "fax_printers" ("Name", "Gateway") VALUES ('Office', 'gw1') RETURNING 1)"));
    access.typeOne = TRUE;
    FaxClientSettingsRecord s;
    s.SucceedConfirmationToPrinterEnabled = TRUE;
    s.SucceedConfirmationPrinterName = L"Office";
    s.SucceedConfirmationPrinterGateway = L"gw1";
    auto user = WithSettings(s);
    auto* page = NewPage<CUserPropertiesFaxClientReporting>();
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    for (int id : {IDC_FAXCLIENT_OK_PRINTER, IDC_FAXCLIENT_FAIL_PRINTER, IDC_FAXCLIENT_OK_PRINTER_NAME,
                   IDC_FAXCLIENT_OK_PRINTER_MODE})
        EXPECT_FALSE(page->GetDlgItemWidget(id)->isEnabled()) << id;
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    // The stored choice was on with a name and a gateway; saving clears all three, not only the
    // check box.
    EXPECT_FALSE(user->FaxClientSettings->SucceedConfirmationToPrinterEnabled);
    EXPECT_TRUE(user->FaxClientSettings->SucceedConfirmationPrinterName.IsEmpty());
    EXPECT_TRUE(user->FaxClientSettings->SucceedConfirmationPrinterGateway.IsEmpty());
}

TEST_P(FaxClientPagesTest, MarginsInHundredthsAndTheDefaults)
{
    FaxClientSettingsRecord s;
    s.TextFontFace = L"Courier";
    // Tenths of a point: 100 is shown as 10, and the default of 140 further down is 14 points.
    s.TextFontSize = 100;
    s.TextMarginLeft = 250;
    // 0.05 on the page. It has to come back as 5, so a small margin survives the trip through text
    // and the truncation.
    s.TextMarginTop = 5;
    auto user = WithSettings(s);
    auto* page = NewPage<CUserPropertiesFaxClientText>();
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    CString text;
    page->GetDlgItemText(IDC_FAXCLIENT_FONT_TEXT, text);
    EXPECT_EQ(text, CString(L"Courier, 10"));
    page->GetDlgItemText(IDC_FAXCLIENT_MARGIN_LEFT, text);
    // Compared as a number, so the count of decimals the page writes does not matter.
    EXPECT_EQ(text.q().toDouble(), 2.5);
    // 1.239 is 123.9 hundredths; the fraction is cut off and not rounded, which gives 123 and not
    // 124.
    page->SetDlgItemText(IDC_FAXCLIENT_MARGIN_RIGHT, L"1.239");
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    EXPECT_EQ(user->FaxClientSettings->TextMarginLeft, 250);
    EXPECT_EQ(user->FaxClientSettings->TextMarginTop, 5);
    EXPECT_EQ(user->FaxClientSettings->TextMarginRight, 123) << "truncated";

    // Too large a margin keeps the page from being left. Nothing is saved at this point, and the
    // defaults clicked next replace the refused text, so leaving works again.
    page->SetDlgItemText(IDC_FAXCLIENT_MARGIN_RIGHT, L"1001");
    EXPECT_FALSE(page->OnKillActive());

    Click(page, IDC_FAXCLIENT_DEFAULTS);
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    const FaxClientSettingsRecord& w = *user->FaxClientSettings;
    EXPECT_EQ(w.TextFontFace, CString(L"Arial"));
    EXPECT_EQ(w.TextFontSize, 140);
    EXPECT_EQ(w.TextFontWeight, 400);
    EXPECT_EQ(w.TextMarginBottom, 100);
}

TEST_P(FaxClientPagesTest, ArchiveIntervalTable)
{
    FaxClientSettingsRecord s;
    s.ArchiveEnabled = TRUE;
    s.ArchiveInterval = 14;
    auto user = WithSettings(s);
    auto* page = NewPage<CUserPropertiesFaxClientMisc>();
    page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    // Accepted are 1 to 360, with both ends in the table. Zero, 361, an empty field and a letter
    // are refused, and a save after that stores 30 and not the 14 the user began with.
    const struct {
        const wchar_t* typed;
        bool leaves;
        int stored;
    } cases[] = {{L"0", false, 30}, {L"361", false, 30}, {L"", false, 30}, {L"x", false, 30}, {L"360", true, 360}, {L"1", true, 1}};
    for (const auto& c : cases) {
        // Emptied for each row, so the list holds just the messages of this attempt: one for a
        // refusal, none otherwise.
        boxes.clear();
        page->SetDlgItemText(IDC_FAXCLIENT_ARCHIVE_DAYS, c.typed);
        EXPECT_EQ(page->OnKillActive(), c.leaves ? TRUE : FALSE) << CString(c.typed).q().toStdString();
        EXPECT_EQ(boxes, c.leaves ? QStringList() : QStringList{Text(IDS_FAXCLIENT_ARCHIVE_DAYS)});
        // Saved even after a refusal, because closing the sheet can still reach the save; the
        // refused text must not get into the record.
        page->SaveToUserData(user.get());
        EXPECT_EQ(user->FaxClientSettings->ArchiveInterval, c.stored) << "stored when the sheet closes anyway";
    }
}

TEST_P(FaxClientPagesTest, WithoutSettingsNothingIsWritten)
{
    auto user = Loaded(anna);
    // A user without a settings record: the save reports success and must not create one.
    user->FaxClientSettings.reset();
    CUserPropertiesFaxClientMisc page;
    page.SetData(user.get(), &access);
    EXPECT_TRUE(page.SaveToUserData(user.get()));
    EXPECT_EQ(user->FaxClientSettings, nullptr);
}

} // namespace

namespace {

// Every field of the stored fax client settings that a page shows is named in a refusal by the
// label of its control on that page, never by the store's name.
TEST_P(FaxClientPagesTest, EveryStoredFieldIsNamedByItsLabel)
{
    auto user = WithSettings(FaxClientSettingsRecord{});
    std::vector<CUserFaxClientPage*> pages = {NewPage<CUserPropertiesFaxClientGeneral>(), NewPage<LetterheadPage>(),
                                              NewPage<CUserPropertiesFaxClientSender>(), NewPage<RestrictedReportingPage>(),
                                              NewPage<CUserPropertiesFaxClientText>(), NewPage<CUserPropertiesFaxClientMisc>()};
    for (CUserFaxClientPage* page : pages) page->SetData(user.get(), &access);
    ASSERT_NO_FATAL_FAILURE(Show({pages[0], pages[1], pages[2], pages[3], pages[4], pages[5]}));
    // Brings up each page once before its labels are read.
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) ASSERT_TRUE(sheet->SetActivePage(i));
    // The loop runs over the store's own definition, so a field added there fails this test until
    // some page names a labelled control for it.
    for (const ZConfigStore::CMZFieldDef& field : ZConfigStore::ZFaxServer::CMFaxClientLocalConfigEntry::Definition().fields) {
        const QString name = QString::fromLatin1(field.name);
        // The one field left out: no page has to give it a label.
        if (name == QLatin1String("UserID")) continue;
        SCOPED_TRACE(name.toStdString());
        CString label;
        // ControlOfList gives 0 on a page that does not have the field, so the pages are tried in
        // turn and the first label that is not empty is kept.
        for (CUserFaxClientPage* page : pages)
            if (const int id = page->ControlOfList(name); id && label.IsEmpty()) label = CBindingTable::Label(page, id);
        EXPECT_FALSE(label.IsEmpty());
    }
}

} // namespace
