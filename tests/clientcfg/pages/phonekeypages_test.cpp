// The desk phone key pages over a real store: key codes, labels, a key's own sheet with its key type
// and single-key pages, key modules, the busy lamp field, and the model's keys sheet of the phone
// page with what its OK and Cancel leave behind.
#include "userpagesfixture.h"

#include "clientcfg/clientconfigelements.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/pages/phonebusylampfieldproppage.h"
#include "clientcfg/pages/phonekeyfunctiontable.h"
#include "clientcfg/pages/phonekeypagelayout.h"
#include "clientcfg/pages/phonekeysmoduleproppage.h"
#include "clientcfg/pages/phonekeysproppage.h"
#include "clientcfg/pages/phonekeytypeproppage.h"
#include "clientcfg/pages/phonesettingsproppage.h"
#include "users/userids.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace {
using PageDef = PhoneKeyPageDef;

// These tests build phone key pages over a fixture-owned phone and key lists, click their buttons
// and check what the phone holds afterwards. A click on a key button opens a modal sheet, and the
// handler set in SetUp passes that sheet to a callback which plays the user while the sheet is
// open. A test therefore sets its callback before the click and reads the outcome after the click
// returns. Pages point into the fixture's data, so phone and lists are filled before a page is
// shown. The derived fixture further down opens the same pages from a user's phone page, where one
// modal sheet opens above another.
class PhoneKeyPagesTest : public UserPagesTest {
protected:
    void SetUp() override
    {
        UserPagesTest::SetUp();
        // The callbacks are looked up when a sheet opens, so a test can swap them between two
        // clicks. Other modal kinds, such as message boxes, pass through untouched. An ASSERT in
        // here ends just this lambda; the test goes on and its later checks run.
        onDialog = [this](QWidget* w, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::PropertySheet) return;
            // This finds the sheet object that already belongs to the widget. A widget without one
            // gives null, which the ASSERT reports.
            auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(w));
            ASSERT_TRUE(sheet);
            // The first page tells the two sheets apart: the sheet of one key starts with the key
            // type page, the sheet of a whole phone model starts with the phone's key page.
            if (auto* type = dynamic_cast<CPhoneKeytypePropPage*>(sheet->GetPage(0))) {
                keySheetTitles << w->windowTitle();
                if (onKeySheet) onKeySheet(*sheet, *type);
            } else {
                keysSheetTitles << w->windowTitle();
                if (onKeysSheet) onKeysSheet(*sheet);
            }
        };
    }

    // A phone of a model with keys given as (code, kind, value).
    static std::unique_ptr<CPhoneSetting> Phone(std::initializer_list<std::array<int, 3>> keys,
                                                const CString& model = CString(L"Deskline 2 standard"))
    {
        auto phone = std::make_unique<CPhoneSetting>();
        phone->ModelName = model;
        // The entries have to exist before GetProgKey can hand them out, so the count comes first.
        // Example: {101, 2, 2} becomes an entry with key code 101, kind 2 (line key) and value 2,
        // which is the third line key because values count from 0.
        phone->SetProgKeyCount(static_cast<int>(keys.size()));
        int p = 0;
        for (const auto& k : keys) {
            CProgKeySetting* key = phone->GetProgKey(p++);
            key->ItspKeyCode = k[0];
            key->SortOfKey = k[1];
            key->Mapping = k[2];
        }
        return phone;
    }
    template <typename List>
    static List Keys(std::initializer_list<const wchar_t*> titles)
    {
        List keys;
        for (const wchar_t* title : titles) {
            // The element type is taken from the list's own unique_ptr, so one helper builds both
            // name-key and line-key lists. Apart from the title, an entry keeps its default
            // values.
            keys.push_back(std::make_unique<typename List::value_type::element_type>());
            keys.back()->Title = title;
        }
        return keys;
    }
    // A key page of its own in a sheet, over the test's phone and key lists.
    template <typename Page>
    Page* ShownPage(std::unique_ptr<Page> page)
    {
        // The raw pointer is taken before the move, after which the fixture's page list owns the
        // page.
        Page* p = page.get();
        // Init must come before Show, and phone must be set by then. The page receives the plain
        // pointer that phone holds at this moment, so a test that assigns a new phone shows a new
        // page for it.
        p->Init(user.get(), &access, phone.get(), &nameKeys, &lineKeys);
        pages.push_back(std::move(page));
        Show({p});
        return p;
    }
    CPhoneKeysPropPage* MainPage(int firstKeyCode = 100, int mask = 3)
    {
        // Twelve phone keys and no module keys. With the default first code of 100, control 1331
        // stands for key code 100 and control 1342 for 111.
        return ShownPage(std::make_unique<CPhoneKeysPropPage>(IDD_PHONE_KEYS_DESKLINE2, IDB_PHONE_DESKLINE2, IDC_PHONE_KEY_FIRST,
                                                              12, IDC_PHONE_MODULE_KEY_FIRST, 0, CString(L"Phone"), 0, mask,
                                                              firstKeyCode));
    }
    static QString ButtonText(CWnd* page, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(id));
        // A button text carries a literal ampersand doubled, so it is folded back before
        // comparing. A missing button yields a marker text with its id and not an empty string,
        // because KeyLabels expects empty texts for some keys and would otherwise pass without the
        // button.
        return button ? button->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QStringLiteral("<no button %1>").arg(id);
    }
    // A key's entry text without its mnemonic ("Line key 3") for its 1-based number.
    static QString Numbered(UINT id, int number)
    {
        // The resource text has a FormatMessage placeholder for the number. Removing the
        // ampersands lets the result be compared with labels that carry no mnemonic.
        return Text(id).replace(QStringLiteral("%1!d!"), QString::number(number)).remove(u'&');
    }
    static QComboBox* Combo(CWnd* page, int id) { return qobject_cast<QComboBox*>(page->GetDlgItemWidget(id)); }
    // The rows the key type page offers, by their texts.
    std::vector<int> OfferedRows(CPhoneKeytypePropPage& page)
    {
        std::vector<int> rows;
        QComboBox* combo = Combo(&page, IDC_PHONE_KEY_FUNCTION);
        // The combo is translated back into row numbers of the function table by text, in the
        // order the combo lists them. A missing combo gives an empty list, which then fails the
        // comparison in the test.
        for (int i = 0; combo && i < combo->count(); ++i)
            for (int r = 0; r < static_cast<int>(CPhoneKeyFunctionTable::Rows().size()); ++r)
                if (combo->itemText(i) == Text(CPhoneKeyFunctionTable::Rows()[static_cast<size_t>(r)].TextId)) rows.push_back(r);
        return rows;
    }
    void ChooseRow(CPhoneKeytypePropPage& page, int row)
    {
        QComboBox* combo = Combo(&page, IDC_PHONE_KEY_FUNCTION);
        ASSERT_TRUE(combo);
        // The entry is searched by text because rows the mask leaves out shift the positions. With
        // mask 0 row 5 is missing, so row 6 sits at combo index 5.
        const int index = combo->findText(Text(CPhoneKeyFunctionTable::Rows()[static_cast<size_t>(row)].TextId));
        ASSERT_GE(index, 0) << "row " << row << " not offered";
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is sent by hand for the page to react.
        emit combo->activated(index);
    }
    static void ChooseIndex(CPhoneKeytypePropPage& page, int index)
    {
        QComboBox* combo = Combo(&page, IDC_PHONE_KEY_INDEX);
        // The index combo must be enabled, so callers first choose row 1 or 2, a line key or a
        // name key. The index counts from 0.
        ASSERT_TRUE(combo && combo->isEnabled());
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Press(CPropertySheet& sheet, int button)
    {
        QAbstractButton* b = sheet.GetButton(button);
        // click() on a disabled button does nothing, which would leave the sheet open without any
        // hint. The check turns that into a reported failure.
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
    }
    static CProgKeySetting* KeyWithCode(const CPhoneSetting& phone, int code)
    {
        // The search goes by key code because an entry's position says nothing about its button:
        // entries are appended and move up when an earlier one is removed. The result is null when
        // no entry has the code, and callers use that to check that a key is gone.
        for (int p = 0; p < phone.NumberOfProgKeys; ++p)
            if (phone.GetProgKey(p)->ItspKeyCode == code) return phone.GetProgKey(p);
        return nullptr;
    }

    // The pages shown by ShownPage work directly on phone, nameKeys and lineKeys, so the tests
    // read results from these members.
    std::unique_ptr<CUserData> user;
    std::unique_ptr<CPhoneSetting> phone;
    CNameKeyProperties::KeyList nameKeys;
    CLineKeyProperties::KeyList lineKeys;
    // The first list collects titles of sheets for a single key, the second those of sheets for a
    // whole phone model, in the order they opened.
    QStringList keySheetTitles, keysSheetTitles;
    std::function<void(CPropertySheet&, CPhoneKeytypePropPage&)> onKeySheet;
    std::function<void(CPropertySheet&)> onKeysSheet;
};
INSTANTIATE_TEST_SUITE_P(Backends, PhoneKeyPagesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(PhoneKeyPagesTest, KeyCodesOfTheButtons)
{
    const CString t(L"t");
    // Neither Init nor Show is needed here: the codes follow from the constructor arguments alone.
    // These are the first key control and key count, the first module key control and count, the
    // module number and the first key code.
    CPhoneKeysPropPage panorel(IDD_PHONE_KEYS_PANOREL40, 0, 1331, 12, 1343, 0, t, 0, 3, 108);
    CPhoneKeysPropPage kd60(IDD_PHONE_KEYS_KD60, 0, 1331, 12, 1343, 7, t, 0, 3, 100);
    CPhoneKeysModulePropPage module2(IDD_PHONE_KEY_MODULE, 0, 0, 1331, 0, 1331, 16, t, 2, 3);
    CPhoneKeysModulePropPage module3(IDD_PHONE_KEY_MODULE, 0, 0, 1331, 0, 1331, 16, t, 3, 3);
    CPhoneBusyLampFieldPropPage lamps(t, 1331, 5, 18);
    struct Case {
        const CPhoneKeysPropPage* page;
        UINT control;
        int code;
    };
    // Phone keys count on from the first code: 1335 - 1331 + 108 = 112. Module keys start at 0x101
    // for module 0 and move up by 0x200 per module, so module 2 starts at 0x501 and the sixteenth
    // key of module 3 is 0x710. A control outside the page's ranges gives 0, as with 1343 on a
    // page without module keys, 1350 after seven of them, or the lamp field's control after its 5
    // * 18 = 90.
    for (const Case& c : {Case{&panorel, 1335, 112}, Case{&panorel, 1331, 108}, Case{&panorel, 1343, 0},
                          Case{&kd60, 1342, 111}, Case{&kd60, 1343, 0x101}, Case{&kd60, 1349, 0x107}, Case{&kd60, 1350, 0},
                          Case{&module2, 1331, 0x501}, Case{&module3, 1331, 0x701}, Case{&module3, 1346, 0x710},
                          Case{&module3, 1347, 0}, Case{&lamps, 1331 + 2 * 18, 293}, Case{&lamps, 1331 + 90, 0}})
        EXPECT_EQ(c.page->KeyCodeOfControl(c.control), c.code) << c.control;
}

TEST_P(PhoneKeyPagesTest, KeyLabels)
{
    user = Loaded(anna);
    // Codes 100 to 106 belong to controls 1331 to 1337. Value 77 is no known function and value 9
    // lies beyond the three line keys, so they test the two kinds of stray value. Kind 4 is
    // neither function, line key nor name key. Code 107 is left out to cover a key without an
    // entry.
    phone = Phone({{100, 1, 16}, {101, 1, 77}, {102, 2, 2}, {103, 2, 1}, {104, 3, 0}, {105, 2, 9}, {106, 4, 0}});
    lineKeys = Keys<CLineKeyProperties::KeyList>({L"", L"Boss", L""});
    nameKeys = Keys<CNameKeyProperties::KeyList>({L"Anna"});
    CPhoneKeysPropPage* page = MainPage();
    struct Case {
        int control;
        QString label;
    };
    const QString none = Text(IDS_NO_KEY_FUNCTION);
    // An unknown function value reads like a key without a function, while a line key outside the
    // list and a key of an unknown kind get an empty label. The title follows the number only if
    // it is not empty: line key 3 stands alone, line key 2 adds Boss.
    for (const Case& c : {Case{1331, Text(40281)}, Case{1332, none}, Case{1333, Numbered(IDS_LINE_KEY_ENTRY, 3)},
                          Case{1334, Numbered(IDS_LINE_KEY_ENTRY, 2) + QStringLiteral(", Boss")},
                          Case{1335, Numbered(IDS_KEY_ENTRY, 1) + QStringLiteral(", Anna")}, Case{1336, QString()},
                          Case{1337, QString()}, Case{1338, none}}) {
        EXPECT_EQ(QString(page->GetKeyLabel(static_cast<UINT>(c.control)).q()).remove(u'&'), c.label) << c.control;
        EXPECT_EQ(ButtonText(page, c.control), c.label) << "the button shows its label: " << c.control;
    }
}

TEST_P(PhoneKeyPagesTest, FeatureMaskDecidesTheOfferedFunctions)
{
    user = Loaded(anna);
    phone = Phone({});
    struct Case {
        int mask;
        std::vector<int> rows;
    };
    // The two masks differ both ways: rows 5, 10 and 19 need the mask, whereas row 3 is offered
    // without it and disappears with mask 3.
    for (const Case& c : {Case{0, {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22}},
                          Case{3, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}}}) {
        std::vector<int> offered;
        // The callback is set anew in each round because it refers to a local variable of that
        // round. It presses no button, so the sheet closes without OK.
        onKeySheet = [&](CPropertySheet&, CPhoneKeytypePropPage& type) { offered = OfferedRows(type); };
        CPhoneKeysPropPage* page = MainPage(100, c.mask);
        Click(page, 1331);
        EXPECT_EQ(offered, c.rows) << "mask " << c.mask;
        EXPECT_EQ(phone->NumberOfProgKeys, 0) << "a cancelled key sheet stores nothing";
    }
    EXPECT_EQ(keySheetTitles.value(0), Text(IDS_PHONE_KEY_SHEET));
}

TEST_P(PhoneKeyPagesTest, KeyTypeChoicesStoreKindAndValue)
{
    user = Loaded(anna);
    lineKeys = Keys<CLineKeyProperties::KeyList>({L"", L"Boss", L"Desk"});
    nameKeys = Keys<CNameKeyProperties::KeyList>({L"Anna", L"Bernd"});
    // Key code 100 is left out on purpose, so that control 1331 starts without an entry. The
    // others cover a line key, a function key and an entry of kind 0.
    phone = Phone({{101, 2, 2}, {102, 1, 19}, {103, 0, 0}});
    CPhoneKeysPropPage* page = MainPage();

    // A key without a setting: row 1 (a line key) and then row 0 leave no single-key page.
    int pagesLeft = -1;
    onKeySheet = [&](CPropertySheet& sheet, CPhoneKeytypePropPage& type) {
        EXPECT_EQ(sheet.GetPageCount(), 1);
        ChooseRow(type, 1);
        EXPECT_TRUE(page->LineKeyPageShown());
        EXPECT_EQ(sheet.GetPageCount(), 2);
        // The addresses are compared because the sheet has to show the main page's own line-key
        // page, the object the later checks read from.
        EXPECT_EQ(sheet.GetPage(1), &page->LineKeyPage());
        ChooseRow(type, 0);
        pagesLeft = sheet.GetPageCount();
        Press(sheet, PSBTN_OK);
    };
    Click(page, 1331);
    EXPECT_EQ(pagesLeft, 1);
    const CProgKeySetting* added = KeyWithCode(*phone, 100);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->SortOfKey, 1);
    // OK on row 0 for a key without an entry still adds one, of kind 1 with value 255, and its
    // button reads as having no function. The count goes from 3 to 4.
    EXPECT_EQ(added->Mapping, 255);
    EXPECT_EQ(phone->NumberOfProgKeys, 4);
    EXPECT_EQ(ButtonText(page, 1331), Text(IDS_NO_KEY_FUNCTION));

    // A line key opens at its own index; going over to a name key starts at 0, back keeps the index.
    struct Seen {
        // The start values show whether the callback ran at all. An empty combo would report index
        // -1, so -2 can only mean that nothing was recorded.
        int row = -1;
        int lineCurrent = 0;
        int index = -2;
    } seen;
    onKeySheet = [&](CPropertySheet& sheet, CPhoneKeytypePropPage& type) {
        QComboBox* function = Combo(&type, IDC_PHONE_KEY_FUNCTION);
        seen.row = function ? function->currentIndex() : -1;
        // CurrentKey counts from 1 while the stored value counts from 0, so value 2 appears as 3.
        // Zero stands for a page that is not shown.
        seen.lineCurrent = page->LineKeyPageShown() ? page->LineKeyPage().CurrentKey : 0;
        seen.index = Combo(&type, IDC_PHONE_KEY_INDEX)->currentIndex();
        ChooseRow(type, 2);
        // Row 2 is the name key, stored as kind 3, and row 1 the line key, stored as kind 2. The
        // type page remembers the line key's value 2 while the other kind is chosen.
        EXPECT_EQ(type.Kind, 3);
        EXPECT_EQ(type.Value, 0);
        EXPECT_TRUE(page->NameKeyPageShown());
        EXPECT_FALSE(page->LineKeyPageShown());
        ChooseRow(type, 1);
        EXPECT_EQ(type.Value, 2) << "the key's own line key again";
        ChooseIndex(type, 1);
        EXPECT_EQ(page->LineKeyPage().CurrentKey, 2) << "the line-key page opens at the chosen key";
        Press(sheet, PSBTN_OK);
    };
    Click(page, 1332);
    // Combo index and table row agree here because mask 3 drops row 3, which lies behind rows 0 to
    // 2.
    EXPECT_EQ(seen.row, 1);
    EXPECT_EQ(seen.lineCurrent, 3);
    EXPECT_EQ(seen.index, 2);
    EXPECT_EQ(KeyWithCode(*phone, 101)->SortOfKey, 2);
    EXPECT_EQ(KeyWithCode(*phone, 101)->Mapping, 1);
    EXPECT_EQ(ButtonText(page, 1332), Numbered(IDS_LINE_KEY_ENTRY, 2) + QStringLiteral(", Boss"));

    // A function key chosen anew, then Cancel: nothing changes.
    onKeySheet = [&](CPropertySheet& sheet, CPhoneKeytypePropPage& type) {
        ChooseRow(type, 22);
        Press(sheet, PSBTN_CANCEL);
    };
    Click(page, 1333);
    EXPECT_EQ(KeyWithCode(*phone, 102)->Mapping, 19);

    // A stored key of kind 0 left at kind 0 goes, and the keys after it move up.
    onKeySheet = [&](CPropertySheet& sheet, CPhoneKeytypePropPage&) { Press(sheet, PSBTN_OK); };
    Click(page, 1334);
    EXPECT_EQ(KeyWithCode(*phone, 103), nullptr);
    // The phone had four entries after the first step added code 100 at the end. Removing code 103
    // leaves three, and code 100 moves from the last place to the one before.
    EXPECT_EQ(phone->NumberOfProgKeys, 3);
    EXPECT_TRUE(KeyWithCode(*phone, 100)) << "the key after it stays";
}

TEST_P(PhoneKeyPagesTest, NameKeyEditedInItsSingleKeyPageReachesTheList)
{
    user = Loaded(anna);
    nameKeys = Keys<CNameKeyProperties::KeyList>({L"Anna", L"Bernd"});
    // Kind 3 with value 1 is the second name key, Bernd, so the sheet opens with a single-key page
    // beside the key type page.
    phone = Phone({{100, 3, 1}});
    CPhoneKeysPropPage* page = MainPage();
    onKeySheet = [&](CPropertySheet& sheet, CPhoneKeytypePropPage&) {
        ASSERT_EQ(sheet.GetPageCount(), 2);
        // The name-key page is brought to the front before its controls are read and edited.
        sheet.SetActivePage(1);
        CNameKeyProperties& names = page->NameKeyPage();
        EXPECT_FALSE(names.GetDlgItemWidget(IDC_NAMEKEY_KEYS)->isEnabled()) << "one key only";
        auto* title = qobject_cast<QLineEdit*>(names.GetDlgItemWidget(IDC_NAMEKEY_TITLE));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("Bernd"));
        title->setText(QStringLiteral("Berta"));
        Press(sheet, PSBTN_OK);
    };
    Click(page, 1331);
    // OK writes the title into the list the page was given in Init, and the button label is then
    // built anew from that list.
    EXPECT_EQ(nameKeys[1]->Title, CString(L"Berta"));
    EXPECT_EQ(ButtonText(page, 1331), Numbered(IDS_KEY_ENTRY, 2) + QStringLiteral(", Berta"));
}

TEST_P(PhoneKeyPagesTest, LampFieldShowsOneColumn)
{
    user = Loaded(anna);
    // The field has columns 0 to 4, so 5 is the first number above the range and -1 lies below it.
    // Both are shown as column 0, and the stored number is left as it is.
    for (int stored : {5, -1}) {
        phone = Phone({});
        phone->SelectedLampFieldCol = stored;
        auto* lamps = ShownPage(std::make_unique<CPhoneBusyLampFieldPropPage>(CString(L"Lamps"), IDC_PHONE_KEY_FIRST, 5, 18));
        EXPECT_EQ(lamps->Column(), 0) << stored;
        EXPECT_TRUE(lamps->IsDlgButtonChecked(IDC_PHONE_LAMP_COLUMN_FIRST)) << stored;
        EXPECT_EQ(phone->SelectedLampFieldCol, stored) << "showing changes nothing";
    }
    // The phone is replaced, so a new page is shown for it; the earlier pages belong to earlier
    // phones. Key 293 is the first key of column 2.
    phone = Phone({{293, 1, 13}});
    auto* lamps = ShownPage(std::make_unique<CPhoneBusyLampFieldPropPage>(CString(L"Lamps"), IDC_PHONE_KEY_FIRST, 5, 18));
    EXPECT_EQ(ButtonText(lamps, 1331), Text(IDS_NO_KEY_FUNCTION));
    Click(lamps, IDC_PHONE_LAMP_COLUMN_FIRST + 2);
    // The column is stored in the phone as soon as it is clicked, without any OK. The same
    // eighteen buttons then stand for other keys, so 1331 changes from an empty key to key 293.
    EXPECT_EQ(phone->SelectedLampFieldCol, 2);
    EXPECT_EQ(ButtonText(lamps, 1331), Text(40277)) << "the label of key 293";
    onKeySheet = [&](CPropertySheet& sheet, CPhoneKeytypePropPage& type) {
        EXPECT_EQ(type.Kind, 1);
        EXPECT_EQ(type.Value, 13);
        // Row 7 is stored as function value 19. The entry of key 293 is changed in place, which
        // keeps the count at 1.
        ChooseRow(type, 7);
        Press(sheet, PSBTN_OK);
    };
    Click(lamps, 1331);
    EXPECT_EQ(phone->NumberOfProgKeys, 1);
    EXPECT_EQ(KeyWithCode(*phone, 293)->Mapping, 19);
}

TEST_P(PhoneKeyPagesTest, ModuleLabellingSetsTheModulesBit)
{
    user = Loaded(anna);
    phone = Phone({});
    // Each module has one bit at the position of its number. The value 1 marks module 0 as
    // self-labelling and leaves module 2 on paper labels.
    phone->SelfLabelingFlags = 1;
    const auto shownModule = [this](int number) {
        return ShownPage(std::make_unique<CPhoneKeysModulePropPage>(IDD_PHONE_KEY_MODULE, IDB_PHONE_MODULE_PAPER_LABELS,
                                                                    IDB_PHONE_MODULE_SELF_LABELLING, IDC_PHONE_KEY_FIRST, 0,
                                                                    IDC_PHONE_KEY_FIRST, 16, CString(L"Module"), number, 3));
    };
    const auto picture = [](CWnd* page) {
        auto* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(IDC_PHONE_PICTURE));
        return label ? label->pixmap().toImage() : QImage();
    };
    // The pictures are compared as images because QImage compares by content, which QPixmap does
    // not offer.
    const auto bitmap = [](UINT id) {
        CBitmap b;
        b.LoadBitmap(id);
        return b.Pixmap().toImage();
    };
    auto* module = shownModule(2);
    EXPECT_TRUE(module->IsDlgButtonChecked(IDC_PHONE_PAPER_LABELS));
    EXPECT_EQ(picture(module), bitmap(IDB_PHONE_MODULE_PAPER_LABELS));
    Click(module, IDC_PHONE_SELF_LABELLING);
    // Module 2 owns bit 2, so 1 becomes 1 + 4 = 5, and the bit of module 0 must survive.
    EXPECT_EQ(phone->SelfLabelingFlags, 5);
    EXPECT_EQ(picture(module), bitmap(IDB_PHONE_MODULE_SELF_LABELLING));
    // The sixteen module keys are controls 1331 to 1346. Self-labelling disables the last three,
    // and 1343 is checked as the last one that stays usable.
    for (int id : {1344, 1345, 1346}) EXPECT_FALSE(module->GetDlgItemWidget(id)->isEnabled()) << id;
    EXPECT_TRUE(module->GetDlgItemWidget(1343)->isEnabled());
    Click(module, IDC_PHONE_PAPER_LABELS);
    EXPECT_EQ(phone->SelfLabelingFlags, 1);
    EXPECT_TRUE(module->GetDlgItemWidget(1346)->isEnabled());

    auto* first = shownModule(0);
    EXPECT_TRUE(first->IsDlgButtonChecked(IDC_PHONE_SELF_LABELLING)) << "module 0's bit is set";
    EXPECT_FALSE(first->GetDlgItemWidget(1344)->isEnabled());
    // Number 40 lies beyond the bits of the flags, so the click must leave the value alone and not
    // disturb another module's bit.
    auto* beyond = shownModule(40);
    Click(beyond, IDC_PHONE_SELF_LABELLING);
    EXPECT_EQ(phone->SelfLabelingFlags, 1) << "no bit for module 40";
}

TEST_P(PhoneKeyPagesTest, PagesOfEachModel)
{
    // One row holds the expected layout of a model: the main page's template, picture, key counts,
    // mask and first key code, then the numbers of the module pages with the numbers for their
    // titles, and whether a lamp field follows.
    struct Case {
        int model;
        UINT templateId, bitmap, keys, moduleKeys;
        int mask, firstCode;
        std::vector<int> moduleNumbers, moduleTitles;
        bool lampField;
    };
    // Models 14 and -1 stand for numbers without a layout of their own and get the same page as
    // model 1. Model 6 has seven module keys on its main page, which take module number 0, so its
    // module pages start at 1 and the titles equal the numbers. On the other models with modules
    // the title is the number plus one.
    for (const Case& c : {Case{0, 596, 603, 8, 0, 0, 100, {}, {}, false}, Case{1, 594, 604, 12, 0, 1, 100, {}, {}, false},
                          Case{14, 594, 604, 12, 0, 1, 100, {}, {}, false}, Case{-1, 594, 604, 12, 0, 1, 100, {}, {}, false},
                          Case{3, 594, 604, 12, 0, 3, 100, {}, {}, false},
                          Case{4, 594, 604, 12, 0, 3, 100, {0, 1, 2, 3}, {1, 2, 3, 4}, false},
                          Case{5, 595, 601, 19, 0, 3, 100, {0, 1, 2, 3}, {1, 2, 3, 4}, false},
                          Case{6, 614, 605, 12, 7, 3, 100, {1, 2, 3}, {1, 2, 3}, false}, Case{7, 617, 613, 12, 0, 1, 100, {}, {}, false},
                          Case{9, 617, 613, 12, 0, 3, 100, {0, 1, 2, 3}, {1, 2, 3, 4}, false},
                          Case{10, 618, 617, 18, 0, 3, 100, {0, 1, 2, 3}, {1, 2, 3, 4}, false},
                          Case{11, 654, 657, 6, 0, 3, 108, {0, 1}, {1, 2}, true}, Case{12, 655, 658, 8, 0, 3, 108, {0, 1}, {1, 2}, true},
                          Case{13, 653, 659, 9, 0, 3, 108, {0, 1}, {1, 2}, true}}) {
        const std::vector<PageDef> pagesOf = CPhoneKeyPageLayout::PagesOf(c.model, false);
        // The main page comes first, then the modules, then the lamp field if there is one. Model
        // 11 gives 1 + 2 + 1 = 4 pages. The ASSERT protects the indexing below.
        ASSERT_EQ(pagesOf.size(), 1 + c.moduleNumbers.size() + (c.lampField ? 1 : 0)) << c.model;
        const PageDef& main = pagesOf[0];
        EXPECT_EQ(main.TemplateId, c.templateId) << c.model;
        EXPECT_EQ(main.Bitmap, c.bitmap) << c.model;
        EXPECT_EQ(main.KeyCount, c.keys) << c.model;
        EXPECT_EQ(main.ModuleKeyCount, c.moduleKeys) << c.model;
        EXPECT_EQ(main.FeatureMask, c.mask) << c.model;
        EXPECT_EQ(main.FirstKeyCode, c.firstCode) << c.model;
        // Ctrl and Shift show the phone's key numbers, except on a Panorel.
        EXPECT_EQ(CPhoneKeyPageLayout::PagesOf(c.model, true)[0].Bitmap, c.lampField ? c.bitmap : IDB_PHONE_OUTLINE) << c.model;
        for (size_t m = 0; m < c.moduleNumbers.size(); ++m) {
            const PageDef& module = pagesOf[1 + m];
            EXPECT_EQ(module.ModuleNumber, c.moduleNumbers[m]) << c.model;
            EXPECT_EQ(module.TitleNumber, c.moduleTitles[m]) << c.model;
            EXPECT_EQ(module.TemplateId, c.lampField ? 656u : 597u) << c.model;
            EXPECT_EQ(module.ModuleKeyCount, c.lampField ? 12u : 16u) << c.model;
            // Every module page starts at the same control id, which works because each module has
            // a page of its own.
            EXPECT_EQ(module.FirstModuleKey, 1331u);
            EXPECT_EQ(CPhoneKeyPageLayout::PagesOf(c.model, true)[1 + m].Bitmap, module.Bitmap) << "only the phone's picture";
        }
        if (c.lampField) {
            EXPECT_EQ(pagesOf.back().PageKind, PageDef::Kind::LampField);
        }
    }
}

// The phone page of a user sheet with the sheet's name-key and line-key pages.
class PhoneKeysSheetTest : public PhoneKeyPagesTest {
protected:
    CPhoneSettingsPropPage* Shown(CUserData* u)
    {
        // The key list pages are loaded first because the phone page takes pointers to them in
        // LoadUserData.
        names = NewPage<CNameKeyProperties>();
        EXPECT_TRUE(names->SetData(u, &access));
        lines = NewPage<CLineKeyProperties>();
        EXPECT_TRUE(lines->SetData(u, &access));
        auto* page = NewPage<CPhoneSettingsPropPage>();
        page->SetData(u, &access);
        page->LoadUserData(u, &access, names, lines);
        // The line-key page is loaded but left out of the sheet, so tests can check how a page
        // that was never shown takes part in saving.
        Show({page, names});
        return page;
    }
    std::unique_ptr<CUserData> WithKeys()
    {
        auto u = Loaded(anna);
        u->SetNameKeyCount(2);
        u->NameKeys[0]->Title = L"Anna";
        u->NameKeys[1]->Title = L"Bernd";
        // The count and the vector are separate fields here and have to be kept equal by hand: two
        // titles below, two in the count.
        u->LineKeyCount = 2;
        u->LineKeys.clear();
        for (const wchar_t* title : {L"Desk", L"Hall"}) {
            u->LineKeys.push_back(std::make_unique<CLineKeySetting>());
            u->LineKeys.back()->Title = title;
        }
        return u;
    }
    static void SelectModel(CPhoneSettingsPropPage* page, const QString& model)
    {
        auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_PHONE_MODEL));
        ASSERT_TRUE(combo);
        // findText gives -1 for a model that is not in the list, which would clear the selection.
        // The ASSERT after it catches that.
        combo->setCurrentIndex(combo->findText(model));
        ASSERT_EQ(combo->currentText(), model);
    }
    // On the keys sheet: a click on the phone's first key gives it this function row.
    void FirstKeyGets(int row, int sheetButton = PSBTN_OK)
    {
        // Row and button are captured by value because the callbacks run long after this method
        // has returned.
        onKeySheet = [this, row](CPropertySheet& sheet, CPhoneKeytypePropPage& type) {
            ChooseRow(type, row);
            Press(sheet, PSBTN_OK);
        };
        onKeysSheet = [this, sheetButton](CPropertySheet& sheet) {
            auto* main = dynamic_cast<CPhoneKeysPropPage*>(sheet.GetPage(0));
            ASSERT_TRUE(main);
            keysSheetPages = sheet.GetPageCount();
            // The click comes back only when the inner sheet has closed, so the inner OK is done
            // before the outer button is pressed. The inner sheet is closed with OK in either
            // case, which means that PSBTN_CANCEL tests whether the outer Cancel drops a key that
            // was already accepted.
            Click(main, IDC_PHONE_KEY_FIRST);
            Press(sheet, sheetButton);
        };
    }
    CNameKeyProperties* names = nullptr;
    CLineKeyProperties* lines = nullptr;
    // Holds the page count of the keys sheet opened last; zero shows that none was opened.
    int keysSheetPages = 0;
};
INSTANTIATE_TEST_SUITE_P(Backends, PhoneKeysSheetTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(PhoneKeysSheetTest, OkAddsThePhoneAndCancelLeavesNone)
{
    auto u = WithKeys();
    auto* page = Shown(u.get());
    ASSERT_TRUE(page->GetDlgItemWidget(IDC_PHONE_KEYS)->isEnabled());
    SelectModel(page, QStringLiteral("Deskline 2 standard"));

    // The key is accepted in its own sheet and the keys sheet is then cancelled. No phone may
    // remain, and the export button stays disabled because there is nothing to export.
    FirstKeyGets(7, PSBTN_CANCEL);
    Click(page, IDC_PHONE_KEYS);
    EXPECT_EQ(keysSheetTitles.value(0), Format(IDS_PHONE_KEYS_SHEET, L"Deskline 2 standard").q());
    EXPECT_EQ(keysSheetPages, 5) << "the phone and four key modules";
    EXPECT_TRUE(page->Phones().empty());
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_PHONE_EXPORT)->isEnabled());

    FirstKeyGets(7);
    Click(page, IDC_PHONE_KEYS);
    ASSERT_EQ(page->Phones().size(), 1u);
    const CPhoneSetting& added = *page->Phones()[0];
    EXPECT_EQ(added.ModelName, CString(L"Deskline 2 standard"));
    // A layout built separately from the same model name serves as the expected value for what a
    // new phone starts with.
    ClientConfigElements::Tag63Element layout;
    layout.SetDefaultLayout(L"Deskline 2 standard");
    EXPECT_EQ(added.RingingToneExternal, layout.RingingToneExternal) << "a new phone starts from the model's layout";
    ASSERT_TRUE(KeyWithCode(added, 100));
    EXPECT_EQ(KeyWithCode(added, 100)->SortOfKey, 1);
    EXPECT_EQ(KeyWithCode(added, 100)->Mapping, 19);
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_PHONE_EXPORT)->isEnabled());

    // Saved with the sheet's pages, the phone reaches the store.
    ASSERT_TRUE(names->SaveToUserData(u.get()));
    ASSERT_TRUE(lines->SaveToUserData(u.get()));
    ASSERT_TRUE(page->SaveToUserData(u.get()));
    // The pages have written to the record by now; this step writes the record to the store and
    // reads it back, so the check covers the whole way.
    auto again = SavedAndReloaded(*u);
    ASSERT_EQ(again->Phones.size(), 1u);
    EXPECT_EQ(KeyWithCode(*again->Phones[0], 100)->Mapping, 19);
}

TEST_P(PhoneKeysSheetTest, OkUpdatesTheModelsEntryInPlace)
{
    auto u = WithKeys();
    // The chosen model is the second phone, so the test fails if the page picks an entry by
    // position and not by model name.
    u->SetPhoneCount(2);
    u->Phones[0]->ModelName = L"Panorel 40";
    u->Phones[1]->ModelName = L"Deskline 3 compact";
    u->Phones[1]->SetProgKeyCount(1);
    u->Phones[1]->GetProgKey(0)->ItspKeyCode = 100;
    u->Phones[1]->GetProgKey(0)->SortOfKey = 1;
    u->Phones[1]->GetProgKey(0)->Mapping = 12;
    auto* page = Shown(u.get());
    SelectModel(page, QStringLiteral("Deskline 3 compact"));
    FirstKeyGets(20);
    Click(page, IDC_PHONE_KEYS);
    ASSERT_EQ(page->Phones().size(), 2u);
    EXPECT_EQ(page->Phones()[1]->NumberOfProgKeys, 1);
    // Row 20 is stored as value 38. The page edits its own copies of the phones, which is why the
    // record below still holds 12.
    EXPECT_EQ(page->Phones()[1]->GetProgKey(0)->Mapping, 38);
    EXPECT_EQ(u->Phones[1]->GetProgKey(0)->Mapping, 12) << "the record changes only when the user sheet saves";
    EXPECT_EQ(keysSheetPages, 1);
}

TEST_P(PhoneKeysSheetTest, OkHandsTheEditedKeyListsToTheirPages)
{
    auto u = WithKeys();
    auto* page = Shown(u.get());
    SelectModel(page, QStringLiteral("Panorel 60"));
    // This is the starting state for the check after OK: an inactive page turns active by being
    // handed a list, though the user never opened it.
    ASSERT_TRUE(lines->Inactive) << "the line-key page was never shown";
    onKeySheet = [this](CPropertySheet& sheet, CPhoneKeytypePropPage& type) {
        ChooseRow(type, 2);
        // Index 1 is the second name key, Bernd, which is then renamed on its single-key page.
        ChooseIndex(type, 1);
        sheet.SetActivePage(1);
        auto* title = qobject_cast<QLineEdit*>(sheet.GetPage(1)->GetDlgItemWidget(IDC_NAMEKEY_TITLE));
        ASSERT_TRUE(title);
        title->setText(QStringLiteral("Berta"));
        Press(sheet, PSBTN_OK);
    };
    onKeysSheet = [this](CPropertySheet& sheet) {
        keysSheetPages = sheet.GetPageCount();
        EXPECT_EQ(sheet.GetPage(keysSheetPages - 1)->m_psp.strTitle.q(), Text(IDS_LAMP_FIELD_TITLE));
        Click(sheet.GetPage(0), IDC_PHONE_KEY_FIRST);
        // The key's own sheet has been accepted by now, yet the title is unchanged in the user
        // sheet's page. The keys sheet works on copies of the lists until its own OK.
        EXPECT_EQ(names->Keys()[1]->Title, CString(L"Bernd")) << "the page's list waits for OK";
        Press(sheet, PSBTN_OK);
    };
    Click(page, IDC_PHONE_KEYS);
    EXPECT_EQ(keysSheetPages, 4) << "the phone, two key modules and the lamp field";
    EXPECT_EQ(names->Keys()[1]->Title, CString(L"Berta"));
    EXPECT_FALSE(lines->Inactive) << "the line-key page saves the list it was handed";
    ASSERT_EQ(page->Phones().size(), 1u);
    // On this model the first key has code 108, not 100. Kind 3 is the name key, and its value 1
    // is checked after reloading.
    EXPECT_EQ(KeyWithCode(*page->Phones()[0], 108)->SortOfKey, 3);

    ASSERT_TRUE(names->SaveToUserData(u.get()));
    ASSERT_TRUE(lines->SaveToUserData(u.get()));
    ASSERT_TRUE(page->SaveToUserData(u.get()));
    auto again = SavedAndReloaded(*u);
    EXPECT_EQ(again->NameKeys[1]->Title, CString(L"Berta"));
    ASSERT_EQ(again->LineKeys.size(), 2u);
    // The untouched line keys must come back complete, which shows that handing over the list did
    // not lose or reorder them.
    EXPECT_EQ(again->LineKeys[1]->Title, CString(L"Hall"));
    ASSERT_EQ(again->Phones.size(), 1u);
    EXPECT_EQ(KeyWithCode(*again->Phones[0], 108)->Mapping, 1);
}

TEST_P(PhoneKeysSheetTest, KeyNumbersPictureOnlyOffPanorel)
{
    auto u = WithKeys();
    auto* page = Shown(u.get());
    std::vector<UINT> shown;
    onKeysSheet = [&](CPropertySheet& sheet) {
        auto* main = dynamic_cast<CPhoneKeysPropPage*>(sheet.GetPage(0));
        ASSERT_TRUE(main);
        shown.push_back(main->Bitmap());
        auto* picture = qobject_cast<QLabel*>(main->GetDlgItemWidget(IDC_PHONE_PICTURE));
        EXPECT_TRUE(picture && !picture->pixmap().isNull());
        Press(sheet, PSBTN_CANCEL);
    };
    // EditKeys is called directly because its second argument stands for the held Ctrl and Shift
    // keys. Model 3 switches to the outline picture, while model 12 shows the same picture with
    // and without them. Each sheet is cancelled, so no phone is added.
    page->EditKeys(3, true);
    page->EditKeys(12, true);
    page->EditKeys(12, false);
    EXPECT_EQ(shown, (std::vector<UINT>{IDB_PHONE_OUTLINE, IDB_PHONE_PANOREL60, IDB_PHONE_PANOREL60}));
    EXPECT_TRUE(page->Phones().empty());
}
} // namespace
