// Property sheets, wizards and dialogs built from the sample library's forms, driven through the
// modal hook the way the console's tests drive pages.
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/res/resourcelibrary.h"
#include "qtapp.h"
#include "samplepages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <gtest/gtest.h>

// Runs sheets, wizards and dialogs from end to end: a test fills page objects, installs a modal
// driver and calls DoModal, and the driver then acts as the user inside that call. A message box
// or dialog opened by a click calls the same driver again, nested, so drivers tell windows apart
// by their kind. Results are checked in the page members after DoModal returns. Tests that use
// Create have no modal loop and work on the sheet directly. The fixture opens the resource library
// first, since forms and strings come from it.
BEGIN_MESSAGE_MAP(CGeneralPage, CPropertyPage)
    ON_EN_CHANGE(IDC_NAME, &CGeneralPage::OnNameChange)
    ON_CBN_SELCHANGE(IDC_KIND, &CGeneralPage::OnKindChange)
    ON_BN_CLICKED(IDC_ACTIVE, &CGeneralPage::OnActiveClicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNetworkPage, CPropertyPage)
    ON_BN_CLICKED(IDC_OPEN_DETAILS, &CNetworkPage::OnDetails)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, &CNetworkPage::OnListChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST, &CNetworkPage::OnListDoubleClick)
END_MESSAGE_MAP()

namespace {

// Looks through all levels of children and needs both the name and the type to match. A miss is
// reported but null is still returned, so callers that use the result at once rely on the form
// having the widget.
template <class T>
T* find(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Setting the index in code does not emit activated, which Qt keeps for a choice made by the user,
// so it is emitted here by hand.
void choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Demands a visible and enabled button, because click() on a disabled one silently does nothing.
// Pending messages are handled afterwards, so posted work such as the wizard's button flags is
// done when this returns.
void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    button->click();
    qmfc::ProcessPending();
}

class SheetTest : public ::testing::Test {
protected:
    // Runs once for each suite, so also for WizardButtons, which inherits it.
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        QString error;
        // release() hands the library to the static pointer, so it stays open after this function
        // while the tests load their forms from it.
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_SAMPLE_RES), &error).release();
        ASSERT_NE(s_library, nullptr) << error.toStdString();
        CResourceLibrary::SetCurrent(s_library);
        QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
    }
    // Drivers capture locals of the test by reference and must not outlive it, even when an ASSERT
    // ends the test early.
    void TearDown() override { qmfc::SetModalDriver(nullptr); }

    // Answers every message box with OK and remembers its text.
    void answerBox(QWidget* window)
    {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        m_boxes << box->text();
        // The pages pass only MB_ICONERROR, and as MB_OK is zero, their boxes have an OK button.
        box->button(QMessageBox::Ok)->click();
    }

    static CResourceLibrary* s_library;
    QStringList m_boxes;
};
CResourceLibrary* SheetTest::s_library = nullptr;

// The name's limit is 20 characters: a stored name of 24 is shown whole and saved as it is while
// nobody edits it; an edit that leaves it too long is refused.
TEST_F(SheetTest, ALongerStoredTextPassesItsLimitUntilEdited)
{
    const QString stored = QStringLiteral("Reception desk, floor 12");
    ASSERT_GT(stored.size(), 20);
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "as loaded");
        m_boxes.clear();
        // The page and sheet are new in each pass, so the edited pass does not inherit anything
        // from the first.
        CGeneralPage general;
        general.m_name = stored;
        CPropertySheet sheet(IDS_SAMPLE_CAPTION);
        sheet.AddPage(&general);
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
            // The box opens while the click on OK below is still running, so this branch is a
            // nested call of the same driver.
            if (kind == qmfc::ModalKind::MessageBox) {
                answerBox(w);
                return;
            }
            auto* name = find<QLineEdit>(w, "IDC_NAME");
            EXPECT_EQ(name->text(), stored);
            if (edited) {
                // Swaps the last character for a question mark: the text differs from the stored
                // one but is still 24 characters long, 4 over the limit.
                name->setText(stored.left(stored.size() - 1) + QStringLiteral("?"));
                // setText emits only textChanged; textEdited is what marks a change as typed by
                // the user, so it is emitted by hand.
                emit name->textEdited(name->text());
            }
            click(sheet.GetButton(PSBTN_OK));
            // A refused OK leaves the sheet open, and Cancel then ends it. That is why the edited
            // pass expects IDCANCEL and one box.
            if (w->isVisible())
                click(sheet.GetButton(PSBTN_CANCEL));
        });
        const INT_PTR result = sheet.DoModal();
        EXPECT_EQ(result, edited ? IDCANCEL : IDOK);
        EXPECT_EQ(m_boxes.size(), edited ? 1 : 0) << m_boxes.join(u'|').toStdString();
        if (!edited) {
            EXPECT_EQ(general.m_name.q(), stored);
        }
    }
}

TEST_F(SheetTest, PropertySheetPagesSeeWhatWasSetAndApplyReachesEveryPage)
{
    CGeneralPage general;
    general.m_note = L"<b>R&D</b>";
    CNetworkPage network;
    CPropertySheet sheet(IDS_SAMPLE_CAPTION);
    sheet.AddPage(&general);
    sheet.AddPage(&network);

    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
        // Comes from the click on IDC_OPEN_DETAILS further down: the detail dialog runs its own
        // DoModal inside the sheet's driver.
        if (kind == qmfc::ModalKind::Dialog) {
            find<QLineEdit>(w, "IDC_DETAIL")->setText(QStringLiteral("two lines"));
            click(find<QDialogButtonBox>(w, "buttons")->button(QDialogButtonBox::Ok));
            return;
        }
        ASSERT_EQ(kind, qmfc::ModalKind::PropertySheet);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sample properties"));
        // Text from outside shows literally.
        EXPECT_EQ(find<QLabel>(w, "IDC_NOTE")->text(), QStringLiteral("<b>R&D</b>"));
        EXPECT_EQ(find<QLabel>(w, "IDC_NOTE")->textFormat(), Qt::PlainText);
        EXPECT_EQ(find<QLineEdit>(w, "IDC_NAME")->text(), QStringLiteral("Start"));
        // Filling the fields raised change events too, but m_ready was still false, so the page is
        // not marked as modified.
        EXPECT_FALSE(sheet.GetButton(PSBTN_APPLYNOW)->isEnabled());

        // Here the textChanged signal is enough: it reaches OnNameChange, which calls SetModified
        // and so enables Apply.
        find<QLineEdit>(w, "IDC_NAME")->setText(QStringLiteral("Alice"));
        EXPECT_TRUE(sheet.GetButton(PSBTN_APPLYNOW)->isEnabled());
        click(find<QCheckBox>(w, "IDC_ACTIVE"));
        choose(find<QComboBox>(w, "IDC_KIND"), 2);
        // Leaving the first page runs its OnKillActive, which accepts "Alice". The controls of the
        // second page are used only after this switch.
        find<QTabBar>(w, "sheetTabs")->setCurrentIndex(1);
        qmfc::ProcessPending();
        EXPECT_EQ(sheet.GetActiveIndex(), 1);

        find<QLineEdit>(w, "IDC_PORT")->setText(QStringLiteral("8080"));
        click(find<QRadioButton>(w, "IDC_MODE_B"));
        find<QmfcIPAddress>(w, "IDC_ADDRESS")->setText(QStringLiteral("192.168.10.1"));
        // Row 1 carries the data 101, which OnListChanged is expected to store.
        network.m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Checks a row other than the selected one, so the two kinds of state change can be told
        // apart.
        network.m_list.SetCheck(2, TRUE);
        click(find<QPushButton>(w, "IDC_OPEN_DETAILS"));

        click(sheet.GetButton(PSBTN_APPLYNOW));
        EXPECT_EQ(general.m_applyCount, 1);
        EXPECT_EQ(general.m_name, L"Alice");
        EXPECT_FALSE(sheet.GetButton(PSBTN_APPLYNOW)->isEnabled());
        w->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/sample-sheet.png"));
        click(sheet.GetButton(PSBTN_OK));
    });

    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(general.m_name, L"Alice");
    EXPECT_EQ(general.m_active, 1);
    EXPECT_EQ(general.m_kind, 2);
    // One call from Apply and one from OK, although nothing was edited in between.
    EXPECT_EQ(general.m_applyCount, 2);
    // Only a lower bound, as the number of change events for one setText is not fixed here.
    EXPECT_GE(general.m_nameChanges, 1);
    EXPECT_EQ(general.m_kindChanges, 1);
    EXPECT_EQ(general.m_activeClicks, 1);
    EXPECT_EQ(network.m_port, 8080);
    EXPECT_EQ(network.m_mode, 1);
    EXPECT_EQ(network.m_address, 0xC0A80A01u);
    EXPECT_EQ(network.m_detail, L"two lines");
    EXPECT_EQ(network.m_selectedData, 101);
    EXPECT_EQ(network.m_checkChanges, 1);
    // The windows are gone, the page objects stay.
    EXPECT_EQ(general.GetSafeHwnd(), nullptr);
}

TEST_F(SheetTest, RefusedKillActiveKeepsThePageAndFocusesTheNamedControl)
{
    CGeneralPage general;
    CNetworkPage network;
    CPropertySheet sheet(L"Refusal");
    sheet.AddPage(&general);
    sheet.AddPage(&network);
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::MessageBox)
            return answerBox(w);
        auto* name = find<QLineEdit>(w, "IDC_NAME");
        name->clear();
        // The tab bar has already moved when the page refuses, so the sheet has to set the tab
        // back; both indexes are checked for that.
        find<QTabBar>(w, "sheetTabs")->setCurrentIndex(1);
        qmfc::ProcessPending();
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(find<QTabBar>(w, "sheetTabs")->currentIndex(), 0);
        EXPECT_EQ(w->focusWidget(), name);
        // OK is refused the same way and the sheet stays open.
        click(sheet.GetButton(PSBTN_OK));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(general.m_applyCount, 0);
        click(sheet.GetButton(PSBTN_CANCEL));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // One box from the tab change and one from OK. Cancel asks nothing.
    EXPECT_EQ(m_boxes, QStringList({QStringLiteral("A name is needed."), QStringLiteral("A name is needed.")}));
    // The refusal comes before OnApply, so nothing was applied.
    EXPECT_EQ(general.m_applyCount, 0);
}

TEST_F(SheetTest, RangeCheckFailureShowsWhyAndSelectsTheField)
{
    CNetworkPage network;
    CGeneralPage general;
    CPropertySheet sheet(L"Range");
    // The network page goes first, so it is active on opening and its port field exists without a
    // tab change.
    sheet.AddPage(&network);
    sheet.AddPage(&general);
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::MessageBox)
            return answerBox(w);
        auto* port = find<QLineEdit>(w, "IDC_PORT");
        // A valid number above 65535, so the conversion succeeds and the range check fails.
        port->setText(QStringLiteral("70000"));
        click(sheet.GetButton(PSBTN_OK));
        EXPECT_EQ(w->focusWidget(), port);
        EXPECT_EQ(port->selectedText(), QStringLiteral("70000"));
        // Not a number at all: the conversion itself fails, which gives the second, shorter
        // message without a range.
        port->setText(QStringLiteral("abc"));
        click(sheet.GetButton(PSBTN_OK));
        click(sheet.GetButton(PSBTN_CANCEL));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes[0], QStringLiteral("Please enter an integer between 1 and 65535."));
    EXPECT_EQ(m_boxes[1], QStringLiteral("Please enter an integer."));
}

TEST_F(SheetTest, WizardRunsNextBackAndFinishWithHeadersAndButtonsPerPage)
{
    CBitmap watermark;
    CBitmap header;
    ASSERT_TRUE(watermark.LoadBitmap(610));
    ASSERT_TRUE(header.LoadBitmap(609));
    // Title id 0 sets PSP_HIDEHEADER, so this page and the last one show no header; the middle
    // page has a title and shows one.
    CWizardPage welcome(IDD_SAMPLE_WELCOME, 0, 0, PSWIZB_NEXT);
    CDetailsWizardPage details;
    CWizardPage done(IDD_SAMPLE_DONE, 0, 0, PSWIZB_BACK | PSWIZB_FINISH);
    CPropertySheet wizard(IDS_WIZARD_CAPTION, nullptr, 0, watermark, nullptr, header);
    // The wizard style is chosen through the flags, before DoModal builds the window.
    wizard.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    wizard.AddPage(&welcome);
    wizard.AddPage(&details);
    wizard.AddPage(&done);

    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::MessageBox)
            return answerBox(w);
        ASSERT_EQ(kind, qmfc::ModalKind::Wizard);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New item wizard"));
        // On the first page the watermark takes the place of the header; the middle page has it
        // the other way round.
        EXPECT_FALSE(wizard.IsHeaderShown());
        EXPECT_TRUE(wizard.IsWatermarkShown());
        EXPECT_FALSE(wizard.GetButton(PSBTN_BACK)->isEnabled());
        EXPECT_FALSE(wizard.GetButton(PSBTN_FINISH)->isVisible());
        w->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/sample-wizard-welcome.png"));
        click(wizard.GetButton(PSBTN_NEXT));

        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_TRUE(wizard.IsHeaderShown());
        EXPECT_FALSE(wizard.IsWatermarkShown());
        EXPECT_EQ(wizard.GetHeaderTitle(), QStringLiteral("Details"));
        EXPECT_EQ(wizard.GetHeaderSubTitle(), QStringLiteral("Enter the name and level of the new item."));
        EXPECT_TRUE(wizard.GetButton(PSBTN_BACK)->isEnabled());
        EXPECT_TRUE(wizard.GetButton(PSBTN_NEXT)->isEnabled());

        // Next with an empty name: error box, the page stays, the name field has the focus.
        click(wizard.GetButton(PSBTN_NEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_EQ(w->focusWidget(), find<QLineEdit>(w, "IDC_WIZ_NAME"));

        // The empty name was refused above, so the same Next button works from here on.
        find<QLineEdit>(w, "IDC_WIZ_NAME")->setText(QStringLiteral("Branch 7"));
        choose(find<QComboBox>(w, "IDC_WIZ_LEVEL"), 1);
        click(find<QCheckBox>(w, "IDC_WIZ_TRUNK"));
        w->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/sample-wizard-details.png"));
        click(wizard.GetButton(PSBTN_BACK));
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        click(wizard.GetButton(PSBTN_NEXT));
        // Going back and forth must keep what was typed.
        EXPECT_EQ(find<QLineEdit>(w, "IDC_WIZ_NAME")->text(), QStringLiteral("Branch 7"));
        click(wizard.GetButton(PSBTN_NEXT));

        EXPECT_EQ(wizard.GetActiveIndex(), 2);
        EXPECT_FALSE(wizard.IsHeaderShown());
        EXPECT_FALSE(wizard.GetButton(PSBTN_NEXT)->isVisible());
        EXPECT_TRUE(wizard.GetButton(PSBTN_FINISH)->isVisible());
        EXPECT_TRUE(wizard.GetButton(PSBTN_FINISH)->isEnabled());
        EXPECT_EQ(wizard.GetDefaultButtonId(), ID_WIZFINISH);
        w->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/sample-wizard-done.png"));
        click(wizard.GetButton(PSBTN_FINISH));
    });

    // A finished wizard answers ID_WIZFINISH, not IDOK.
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("Enter a name.")});
    EXPECT_EQ(details.m_name, L"Branch 7");
    EXPECT_EQ(details.m_levelIndex, 1);
    EXPECT_EQ(details.m_trunk, 1);
    // Activated once on opening and once more through Back.
    EXPECT_EQ(welcome.m_setActiveCount, 2);
}

TEST_F(SheetTest, WizardCancelAnswersCancel)
{
    CWizardPage welcome(IDD_SAMPLE_WELCOME, 0, 0, PSWIZB_NEXT);
    CPropertySheet wizard(L"Cancel me");
    wizard.SetWizardMode();
    wizard.AddPage(&welcome);
    qmfc::SetModalDriver([&](QWidget*, qmfc::ModalKind) { click(wizard.GetButton(PSBTN_CANCEL)); });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

// Return typed in a page's edit goes to Next, or to Finish on the last page; while neither is
// enabled it does nothing (the wizard and its input stay).
TEST_F(SheetTest, ReturnInAWizardNeverCancelsIt)
{
    // Each case pairs the page's button flags with the expected answer. With PSWIZB_BACK alone
    // Next is disabled, and with PSWIZB_DISABLEDFINISH Finish is, so Return has nothing to press.
    const struct {
        DWORD flags;
        int result; // 0: the wizard stays open
    } cases[] = {{PSWIZB_BACK, 0}, {PSWIZB_DISABLEDFINISH, 0}, {PSWIZB_BACK | PSWIZB_FINISH, ID_WIZFINISH}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        CWizardPage only(IDD_SAMPLE_DETAILS, IDS_DETAILS_TITLE, 0, c.flags);
        CPropertySheet wizard(L"Return");
        wizard.SetWizardMode();
        wizard.AddPage(&only);
        bool open = false;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            QLineEdit* edit = window->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Sent to the edit directly, so no real keyboard focus is needed. The edit passes
            // Return on to the window, where a plain QDialog would click its default button.
            QApplication::sendEvent(edit, &press);
            qmfc::ProcessPending();
            open = window->isVisible();
            // A wizard that stayed open is cancelled by hand, so its result is checked only for
            // the cases that expect one.
            if (open)
                click(wizard.GetButton(PSBTN_CANCEL));
        });
        const INT_PTR result = wizard.DoModal();
        EXPECT_EQ(open, c.result == 0);
        if (c.result) {
            EXPECT_EQ(result, c.result);
        }
    }
}

// A wizard opened by a command is named by the command without its dots.
TEST_F(SheetTest, AWizardsTitleHasNoDots)
{
    // Covers three typed dots, the single ellipsis character and a caption without either, which
    // must stay unchanged.
    for (const auto& [caption, title] : {std::pair{L"New Group...", "New Group"}, std::pair{L"Import\u2026", "Import"},
                                         std::pair{L"Properties", "Properties"}}) {
        CWizardPage only(IDD_SAMPLE_WELCOME, 0, 0, PSWIZB_FINISH);
        CPropertySheet wizard(caption);
        wizard.SetWizardMode();
        wizard.AddPage(&only);
        QString shown;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            shown = window->windowTitle();
            click(wizard.GetButton(PSBTN_CANCEL));
        });
        wizard.DoModal();
        EXPECT_EQ(shown, QString::fromUtf8(title));
    }
}

// A dialog, a sheet and a wizard with a narrow form are as wide as their title, as the window
// manager writes it with the program's name after it: a short form must not leave the title cut.
TEST_F(SheetTest, EveryWindowIsAsWideAsItsTitle)
{
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quadrel Console"));
    const CString title = L"Delete the Location Berlin Headquarters, Second Floor";
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Measures in bold the title, a dash and the program's name together, as the window title is
    // shown.
    const int wanted = QFontMetrics(bold).horizontalAdvance(title.q() + QStringLiteral(" \u2014 Quadrel Console"));
    enum Kind { Dialog, Sheet, Wizard };
    for (const Kind kind : {Dialog, Sheet, Wizard}) {
        SCOPED_TRACE(kind);
        int width = 0;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            // A window nobody sized opens at its size hint.
            if (!window->testAttribute(Qt::WA_Resized))
                window->adjustSize();
            width = window->width();
            EXPECT_EQ(window->windowTitle(), title.q());
            // All three windows are dialogs, so reject() closes each of them alike.
            qobject_cast<QDialog*>(window)->reject();
        });
        if (kind == Dialog) {
            struct CTitledDialog : CDialog {
                CTitledDialog(const CString& t) : CDialog(IDD_SAMPLE_DETAIL_DIALOG), text(t) {}
                BOOL OnInitDialog() override
                {
                    // The title is set before the base call, so it is already known when the
                    // window gets its width.
                    SetWindowText(text);
                    return CDialog::OnInitDialog();
                }
                CString text;
            } dialog(title);
            dialog.DoModal();
        } else {
            // Title id 0 keeps the page's header from adding width, and the same narrow form
            // serves both sheet and wizard.
            CWizardPage only(IDD_SAMPLE_DETAILS, 0, 0, PSWIZB_FINISH);
            CPropertySheet sheet(title);
            if (kind == Wizard)
                sheet.SetWizardMode();
            sheet.AddPage(&only);
            sheet.DoModal();
        }
        EXPECT_GE(width, wanted);
    }
    // Put back for the tests that follow, since the name belongs to the whole application.
    QGuiApplication::setApplicationDisplayName(program);
}

// The page's button flags and the state each wizard button must have for them. A defaultId of 0
// means that no button is the default.
struct ButtonCase {
    DWORD flags;
    bool backEnabled;
    bool nextVisible;
    bool nextEnabled;
    bool finishVisible;
    bool finishEnabled;
    int defaultId;
};

// Takes the library and the clean-up from SheetTest and adds only the parameter.
class WizardButtons : public SheetTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(WizardButtons, FollowThePageFlags)
{
    const ButtonCase c = GetParam();
    CWizardPage only(IDD_SAMPLE_DETAILS, IDS_DETAILS_TITLE, 0, c.flags);
    CPropertySheet wizard(L"Buttons");
    wizard.SetWizardMode();
    wizard.AddPage(&only);
    // Create shows the wizard without a modal loop, so no driver is needed and the checks run in
    // the test itself.
    ASSERT_TRUE(wizard.Create());
    // The page posts its flags when it becomes active; before this call the wizard does not have
    // them yet.
    qmfc::ProcessPending();
    EXPECT_EQ(wizard.GetWizardButtons(), c.flags);
    EXPECT_EQ(wizard.GetButton(PSBTN_BACK)->isEnabled(), c.backEnabled);
    EXPECT_EQ(wizard.GetButton(PSBTN_NEXT)->isVisible(), c.nextVisible);
    EXPECT_EQ(wizard.GetButton(PSBTN_NEXT)->isEnabled(), c.nextEnabled);
    EXPECT_EQ(wizard.GetButton(PSBTN_FINISH)->isVisible(), c.finishVisible);
    EXPECT_EQ(wizard.GetButton(PSBTN_FINISH)->isEnabled(), c.finishEnabled);
    EXPECT_EQ(wizard.GetDefaultButtonId(), c.defaultId);
}

// Either finish flag shows Finish and hides Next; with neither, Next is shown, even where it is
// disabled. With PSWIZB_BACK alone Back works, Next is visible but disabled, and there is no
// default. The flags also name the cases, so each combination may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Positions, WizardButtons,
    ::testing::Values(ButtonCase{PSWIZB_NEXT, false, true, true, false, false, ID_WIZNEXT},                      // first
                      ButtonCase{PSWIZB_BACK | PSWIZB_NEXT, true, true, true, false, false, ID_WIZNEXT},         // middle
                      ButtonCase{PSWIZB_BACK | PSWIZB_FINISH, true, false, false, true, true, ID_WIZFINISH},     // last
                      ButtonCase{PSWIZB_FINISH, false, false, false, true, true, ID_WIZFINISH},                  // single
                      ButtonCase{PSWIZB_DISABLEDFINISH, false, false, false, true, false, 0},                    // single, field empty
                      ButtonCase{PSWIZB_BACK, true, true, false, false, false, 0}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return "Flags" + std::to_string(info.param.flags); });

TEST_F(SheetTest, CustomFinishTextReplacesBackAndNext)
{
    // The page asks for Back and Next and not for Finish, so a visible Finish button can only come
    // from the text.
    CWizardPage only(IDD_SAMPLE_DONE, 0, 0, PSWIZB_BACK | PSWIZB_NEXT);
    CPropertySheet wizard(L"Finish text");
    wizard.SetWizardMode();
    wizard.AddPage(&only);
    ASSERT_TRUE(wizard.Create());
    // Lets the page's posted flags arrive first; handled later, they could change the buttons
    // after the text is set.
    qmfc::ProcessPending();
    CString text;
    text.LoadString(IDS_CREATE_NOW);
    // Hides Back as well, so the wizard can't be walked back from here.
    wizard.SetFinishText(text);
    EXPECT_FALSE(wizard.GetButton(PSBTN_BACK)->isVisible());
    EXPECT_FALSE(wizard.GetButton(PSBTN_NEXT)->isVisible());
    EXPECT_TRUE(wizard.GetButton(PSBTN_FINISH)->isVisible());
    EXPECT_EQ(wizard.GetButton(PSBTN_FINISH)->text(), QStringLiteral("Create now"));
}

// Escape typed in a dialog's edit cancels the dialog, also when its form's top widget is a
// QDialog; opened again, the dialog shows its controls.
TEST_F(SheetTest, EscapeInAnEditCancelsTheDialogWhateverItsFormsClass)
{
    for (const UINT templateId : {IDD_SAMPLE_DETAIL_DIALOG, IDD_SAMPLE_DIALOG_FORM}) {
        // The second opening uses a new CDialog on the same form, which shows whether the first
        // one left the form usable.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(testing::Message() << "form " << templateId << ", opening " << opening);
            CDialog dialog(templateId);
            bool shown = false;
            // Both flags start at the failing value, so a driver that is never called can't pass
            // the test.
            bool open = true;
            qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
                QLineEdit* edit = window->findChild<QLineEdit*>(QStringLiteral("IDC_DETAIL"));
                ASSERT_NE(edit, nullptr);
                shown = edit->isVisible();
                edit->setFocus();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // Goes to the edit, not the window: the key has to find its way up to the dialog.
                QApplication::sendEvent(edit, &press);
                qmfc::ProcessPending();
                open = window->isVisible();
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            EXPECT_TRUE(shown);
            EXPECT_FALSE(open);
        }
    }
}

TEST_F(SheetTest, MissingFormIsAnErrorNamingTheId)
{
    CDialog dialog(4242);
    // No window opens, so no driver is set. -1 tells this failure apart from IDCANCEL, and the id
    // appears only in the error text.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(dialog.GetLastError().contains(QStringLiteral("4242"))) << dialog.GetLastError().toStdString();
}

TEST_F(SheetTest, ModelessSheetAddsAndRemovesPages)
{
    CGeneralPage general;
    CNetworkPage network;
    CPropertySheet sheet(L"Modeless");
    sheet.AddPage(&general);
    ASSERT_TRUE(sheet.Create());
    // Added after the window exists, so the sheet must take in a page while it is running.
    sheet.AddPage(&network);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_TRUE(sheet.SetActivePage(1));
    // The page's window exists once the page has been activated.
    EXPECT_TRUE(network.IsPageCreated());
    // Removes the active page: the sheet falls back to index 0 and the page's window goes, while
    // the page object still belongs to the test.
    sheet.RemovePage(&network);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_FALSE(network.IsPageCreated());
    click(sheet.GetButton(PSBTN_OK));
    // Only the remaining page is asked, and its default name "Start" passes the check.
    EXPECT_EQ(general.m_applyCount, 1);
}

// A page that adds a page to its sheet while it starts.
class CAddingPage : public CNetworkPage {
public:
    BOOL OnInitDialog() override
    {
        CNetworkPage::OnInitDialog();
        // Runs while the sheet is still activating this page, so the list of pages grows in the
        // middle of that step. The base call comes first to set up this page's own list.
        GetSheet()->AddPage(&m_added);
        return TRUE;
    }
    // A member, so the added page lives as long as the page that adds it.
    CGeneralPage m_added;
};

TEST_F(SheetTest, PageThatAddsAPageWhileItStartsIsShown)
{
    CGeneralPage general;
    CAddingPage adding;
    CPropertySheet sheet(L"Growing");
    sheet.AddPage(&general);
    sheet.AddPage(&adding);
    ASSERT_TRUE(sheet.Create());
    // Starts the adding page for the first time, which takes the count from 2 to 3.
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetPageCount(), 3);
    // The new page must not take over: the active index stays at 1 and that page is really on
    // screen.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_TRUE(adding.GetWidget());
    EXPECT_TRUE(adding.GetWidget()->isVisible());
    click(sheet.GetButton(PSBTN_CANCEL));
}

// A sheet opens at the size of its largest page with every tab in view, and its pages grow with it.
TEST_F(SheetTest, SheetOpensAtItsLargestPageWithEveryTabInView)
{
    CGeneralPage general;
    CNetworkPage network;
    CPropertySheet sheet(L"Sized");
    sheet.AddPage(&general);
    sheet.AddPage(&network);
    ASSERT_TRUE(sheet.Create());
    // The window handle is the widget itself here, so the cast gives the sheet's top widget.
    auto* window = static_cast<QWidget*>(sheet.GetSafeHwnd());
    auto* tabs = window->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    // A bar narrower than its size hint would have to scroll or shorten its tabs.
    EXPECT_GE(tabs->width(), tabs->sizeHint().width());
    const QSize grown = window->size() + QSize(200, 100);
    for (int index : {0, 1}) {
        // Activating a page creates its window, so GetWidget is asked only afterwards.
        sheet.SetActivePage(index);
        QWidget* page = sheet.GetPage(index)->GetWidget();
        ASSERT_TRUE(page);
        EXPECT_GE(page->width(), page->sizeHint().width()) << index;
        EXPECT_GE(page->height(), page->sizeHint().height()) << index;
    }
    // The forms lay out with the sheet: a larger sheet gives the page more room.
    const int before = sheet.GetPage(1)->GetWidget()->width();
    window->resize(grown);
    // The layout runs on posted events; without them the page would still have its old width.
    QApplication::processEvents();
    EXPECT_GT(sheet.GetPage(1)->GetWidget()->width(), before);
}

} // namespace
