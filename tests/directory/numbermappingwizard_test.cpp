// The number-mapping wizard without a store: which pages each mode shows, the caller's pending
// numbers, the last public number of a range, the buttons of the mapping page by mode, and ranges
// that are refused at once or appended whole to the caller's list.
#include "../fixtures/widgetsapp.h"

#include "directory/addnumbermappingwizard.h"
#include "directory/addnumbermappingwizardinternalnumberpage.h"
#include "directory/addnumbermappingwizardrangemappingpage.h"
#include "directory/directoryids.h"
#include "pagedriving.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/wnd.h"
#include "store/storeids.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the wizard; `drive` works its window. Message boxes are recorded and answered with `answer`.
void RunWizard(CAddNumberMappingWizard& wizard, const std::function<void(QWidget*)>& drive, QStringList* boxes = nullptr,
               QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    // Qt needs its application object before the first widget. Tests that build the wizard
    // themselves ask for it before that as well.
    WidgetsTestApp();
    // Capturing by reference works because the driver is removed before this function returns.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            if (boxes)
                *boxes << box->text();
            // The asked-for button may not exist in a box, and then its first button is clicked so
            // that the box still closes.
            QAbstractButton* button = box->button(answer);
            (button ? button : box->buttons().first())->click();
            return;
        }
        if (kind == qmfc::ModalKind::Wizard)
            drive(window);
    });
    wizard.Run(nullptr, 0);
    qmfc::SetModalDriver(nullptr);
}

} // namespace

TEST(NumberMappingWizard, EachModeHasItsPages)
{
    struct Case {
        int mode;
        std::vector<UINT> pages;
    };
    // Modes 4 and 5 show the same pages, and 6, a mode outside the table, has to give an empty
    // list.
    for (const Case& c : {Case{0, {9734, 9735, 9736}}, Case{1, {9740, 9741, 9736}}, Case{2, {9734, 9735}}, Case{3, {9740, 9741}},
                          Case{4, {9744, 9735}}, Case{5, {9744, 9735}}, Case{6, {}}})
        EXPECT_EQ(CAddNumberMappingWizard::PagesOfMode(c.mode), c.pages) << c.mode;
}

// The state is a set of flags, and the combination decides. NEW alone is pending new and STORED
// with REMOVED is pending deleted. NEW with REMOVED cancels out and is neither, just like a
// plainly stored number or one that is not in the list.
TEST(NumberMappingWizard, PendingNumbersOfTheCaller)
{
    std::vector<_InternalNumberDef> list(4);
    list[0].Number = L"100";
    list[0].State = NUMBER_STATE_NEW;
    list[1].Number = L"101";
    list[1].State = NUMBER_STATE_STORED | NUMBER_STATE_REMOVED;
    list[2].Number = L"102";
    list[2].State = NUMBER_STATE_NEW | NUMBER_STATE_REMOVED;
    list[3].Number = L"103";
    list[3].State = NUMBER_STATE_STORED;
    struct Case {
        const wchar_t* number;
        bool pendingNew;
        bool pendingDeleted;
    };
    using Page = CAddNumberMappingWizardInternalNumberPage;
    for (const Case& c : {Case{L"100", true, false}, Case{L"101", false, true}, Case{L"102", false, false}, Case{L"103", false, false},
                          Case{L"104", false, false}}) {
        EXPECT_EQ(Page::IsPendingNew(&list, c.number) != FALSE, c.pendingNew) << CString(c.number).q().toStdString();
        EXPECT_EQ(Page::IsPendingDeleted(&list, c.number) != FALSE, c.pendingDeleted) << CString(c.number).q().toStdString();
    }
    // A caller without a list passes null, which counts as nothing pending.
    EXPECT_FALSE(Page::IsPendingNew(nullptr, L"100"));
}

TEST(NumberMappingWizard, LastPublicNumberOfARange)
{
    struct Case {
        const wchar_t* firstPublic;
        const wchar_t* first;
        const wchar_t* last;
        const wchar_t* lastPublic;
    };
    // The distance from first to last is added to the public number: 100 to 109 turns +49 30 100
    // into +4930109, with the blanks gone. +49300099 plus 1 carries over to +49300100 and keeps
    // its zeros. A SIP address cannot be counted up and comes back unchanged.
    for (const Case& c : {Case{L"+49 30 100", L"100", L"109", L"+4930109"}, Case{L"+49300099", L"10", L"11", L"+49300100"},
                          Case{L"0049302000", L"0100", L"0109", L"+0049302009"}, Case{L"sip:desk@example.com", L"1", L"5", L"sip:desk@example.com"},
                          Case{L"+4930100", L"100", L"100", L"+4930100"}}) {
        EXPECT_EQ(CAddNumberMappingWizardRangeMappingPage::LastPublicNumber(c.firstPublic, c.first, c.last).q(), CString(c.lastPublic).q())
            << CString(c.firstPublic).q().toStdString();
    }
}

TEST(NumberMappingWizard, MappingPageButtonsByMode)
{
    struct Case {
        int mode;
        DWORD placeholder;
        DWORD chosen;
    };
    // Mode 0 has a further page, so a chosen number enables Next there, while modes 2 and 4 end on
    // this page with Finish. With the placeholder, mode 2 can still finish, but mode 4 shows
    // Finish disabled.
    for (const Case& c : {Case{0, PSWIZB_BACK, PSWIZB_BACK | PSWIZB_NEXT}, Case{2, PSWIZB_BACK | PSWIZB_FINISH, PSWIZB_BACK | PSWIZB_FINISH},
                          Case{4, PSWIZB_BACK | PSWIZB_DISABLEDFINISH, PSWIZB_BACK | PSWIZB_FINISH}}) {
        WidgetsTestApp();
        CAddNumberMappingWizard wizard;
        wizard.m_mode = c.mode;
        wizard.m_publicNumbers = {L"+4930100", L"+4930200", L"sip:desk@example.com"};
        std::vector<_InternalNumberDef> list(1);
        list[0].Number = L"100";
        list[0].State = NUMBER_STATE_STORED;
        wizard.m_internalNumbers = &list;
        // The target points into the vector, so anything that makes the list grow would leave it
        // dangling.
        if (c.mode == CAddNumberMappingWizard::PageNumber)
            wizard.m_target = &list[0];
        DWORD withPlaceholder = 0;
        DWORD withNumber = 0;
        QStringList offered;
        RunWizard(wizard, [&](QWidget* window) {
            // The letter is there on purpose: the numbers offered below are those for 100, so it
            // has to be dropped from the typed text. The other mode has no internal number to
            // type.
            if (c.mode != CAddNumberMappingWizard::PagePublicNumber)
                Type(window, IDC_NM_NUMBER, QStringLiteral("1a00"));
            Press(window, ID_WIZNEXT);
            auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NM_PUBLIC_COMBO));
            ASSERT_TRUE(combo);
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            // Read before the selection is touched, so it holds the buttons for the number the
            // page chose by itself.
            withNumber = wizard.GetWizardButtons();
            combo->setCurrentIndex(0);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user.
            // Without this line the page would not hear of the placeholder.
            emit combo->activated(0);
            qmfc::ProcessPending();
            withPlaceholder = wizard.GetWizardButtons();
        });
        EXPECT_EQ(withPlaceholder, c.placeholder) << c.mode;
        EXPECT_EQ(withNumber, c.chosen) << c.mode;
        // The numbers that end with the internal number, and every SIP address.
        EXPECT_EQ(offered, (QStringList{"<none>", "sip:desk@example.com", "+4930100"})) << c.mode;
    }
}

TEST(NumberMappingWizard, RangesRefusedAtOnceOrAppendedWhole)
{
    struct Case {
        const char* first;
        const char* last;
        UINT refusal;   // 0: taken
    };
    // Some cases break two rules, and the expected text fixes which one is reported. 0100 to 99
    // differs in width but is called descending, and 0 to 9999999999 differs in width but is
    // called too large. Blanks around a number are dropped.
    for (const Case& c : {Case{"0100", "109", IDS_NUMBER_BLOCK_WIDTHS_DIFFER}, Case{"0100", "99", IDS_NM_RANGE_DESCENDING},
                          Case{"0", "9999999999", IDS_NUMBER_BLOCK_TOO_LARGE},
                          Case{"0100", "01a9", IDS_NM_RANGE_NOT_DIGITS}, Case{"0100", "0109", 0},
                          Case{"  0100 ", " 0109", 0}}) {
        WidgetsTestApp();
        CAddNumberMappingWizard wizard;
        wizard.m_mode = CAddNumberMappingWizard::PageRange;
        // The first number ends with 0100 and so becomes the start of the public range. The second
        // one does not fit.
        wizard.m_publicNumbers = {L"+49302000100", L"+49 30 2000 200"};
        std::vector<_InternalNumberDef> list;
        wizard.m_internalNumbers = &list;
        QStringList boxes;
        QElapsedTimer timer;
        timer.start();
        RunWizard(wizard, [&](QWidget* window) {
            Type(window, IDC_NM_NUMBER, QString::fromLatin1(c.first));
            Type(window, IDC_NM_LAST_NUMBER, QString::fromLatin1(c.last));
            Press(window, ID_WIZNEXT);
            // A refusal has to come at Next, so Finish is pressed only for a range that is taken.
            if (!c.refusal)
                Press(window, ID_WIZFINISH);
        }, &boxes);
        // The huge range has to be refused from its two ends. Building its entries first would
        // take far longer than this bound.
        EXPECT_LT(timer.elapsed(), 5000) << c.first;
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1) << c.last;
            CString expected;
            // The expected text comes from the same resource as the box, so new wording does not
            // break the test. The limit is passed for each refusal, whether or not its text has a
            // place for it.
            expected.FormatMessage(LoadText(c.refusal), ACCESS_MAX_NUMBER_BLOCK);
            EXPECT_EQ(boxes[0].toStdString(), expected.q().toStdString()) << c.first << ".." << c.last;
            // Nothing may be appended when a range is refused, not even its first numbers.
            EXPECT_TRUE(list.empty());
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        // Both ends count, so 0100 to 0109 makes ten entries.
        ASSERT_EQ(list.size(), 10u);
        EXPECT_EQ(list.front().Number.q(), QStringLiteral("0100"));
        EXPECT_EQ(list.back().Number.q(), QStringLiteral("0109"));
        ASSERT_EQ(list.back().PublicNumbers.size(), 1u);
        // The public number moves nine steps with the internal one, from +49302000100 to
        // +49302000109.
        EXPECT_EQ(list.back().PublicNumbers[0].Number.q(), QStringLiteral("+49302000109"));
        EXPECT_EQ(list.back().State, NUMBER_STATE_NEW);
        EXPECT_EQ(list.back().Hide, 0);
    }
}

TEST(NumberMappingWizard, AnEditedNumberIsCheckedAgain)
{
    WidgetsTestApp();
    CAddNumberMappingWizard wizard;
    wizard.m_mode = CAddNumberMappingWizard::PageNumber;
    // Both flags start as the opposite of what is expected, so the test also fails if the driver
    // never runs.
    bool checkedAfterButton = false;
    bool checkedAfterEdit = true;
    RunWizard(wizard, [&](QWidget* window) {
        Type(window, IDC_NM_NUMBER, QStringLiteral("100"));
        Press(window, IDC_NM_CHECK);
        checkedAfterButton = wizard.m_numberPage->m_checked != FALSE;
        // Typing another number has to clear the earlier check, since that answer was given for
        // 100 and not for 101.
        Type(window, IDC_NM_NUMBER, QStringLiteral("101"));
        checkedAfterEdit = wizard.m_numberPage->m_checked != FALSE;
    });
    EXPECT_TRUE(checkedAfterButton);
    EXPECT_FALSE(checkedAfterEdit);
}
