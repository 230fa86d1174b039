// The console's page base: Apply notifies the console once per Apply, release deletes prepared
// pages once; the wizard sheet keeps Cancel from becoming the default button.
#include "console/basepropertypage.h"
#include "console/propertysheetenh.h"
#include "console/windowhelpers.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mmc/propertychange.h"
#include "platform/res/resourcelibrary.h"
#include "qtapp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr UINT IDD_SAMPLE_GENERAL = 101;
constexpr UINT IDD_SAMPLE_DONE = 203;

// Handle and parameter of each notification in call order. Like the other globals here it outlives
// a test, so SetUp clears it.
std::vector<std::pair<LONG_PTR, LPARAM>> g_notifications;
HRESULT recordChange(LONG_PTR handle, LPARAM param)
{
    g_notifications.emplace_back(handle, param);
    return S_OK;
}

std::vector<CBasePropertyPage*> g_released;
int g_deleted = 0;

class CountedPage : public CBasePropertyPage {
public:
    explicit CountedPage(UINT id) : CBasePropertyPage(id) {}
    // The count is how a test sees that the sheet has deleted a page it made with new.
    ~CountedPage() override { ++g_deleted; }
};

void releaseHook(CBasePropertyPage* page)
{
    g_released.push_back(page);
    EXPECT_EQ(g_deleted, 0); // the hook runs before the page is deleted
}

class BasePageTest : public ::testing::Test {
protected:
    // The library is opened once and held by a plain pointer for the whole suite; SetUp only makes
    // it current.
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_SAMPLE_RES)).release();
        ASSERT_NE(s_library, nullptr);
    }
    void SetUp() override
    {
        CResourceLibrary::SetCurrent(s_library);
        g_notifications.clear();
        g_released.clear();
        g_deleted = 0;
        // From here on the pages' notifications land in g_notifications.
        SetPropertyChangeHook(&recordChange);
    }
    void TearDown() override
    {
        // The hook, the modal driver and the current library are process-wide. The driver captures
        // locals of the test by reference, so it must not stay installed for the next one.
        SetPropertyChangeHook(nullptr);
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    static CResourceLibrary* s_library;
};
CResourceLibrary* BasePageTest::s_library = nullptr;

TEST_F(BasePageTest, ConsolePageNotifiesOncePerApplyAndIsReleasedOnce)
{
    auto* first = new CountedPage(IDD_SAMPLE_GENERAL);
    auto* second = new CountedPage(IDD_SAMPLE_DONE);
    EXPECT_EQ(first->CreatePageHandle(), nullptr); // not prepared yet
    // The first argument comes back as the notification's parameter and the second as its handle,
    // so this page reports (77, 0x1234).
    first->SetupForConsole(0x1234, 77, &releaseHook);
    second->SetupForConsole(0x5678, 77, nullptr);
    EXPECT_EQ(first->m_nConsole, 1);
    EXPECT_EQ(first->m_nEdit, 1);
    EXPECT_EQ(first->m_psp.dwSize, 52u);
    EXPECT_TRUE(first->m_psp.dwFlags & PSP_HASHELP);
    {
        CPropertySheet sheet(L"Console sheet");
        sheet.AddPage(first->CreatePageHandle());
        sheet.AddPage(second->CreatePageHandle());
        // DoModal hands the live sheet to this driver, which stands in for the user. An ASSERT
        // that fails in here leaves only the lambda, not the test.
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
            EXPECT_EQ(first->m_hSheetWnd, static_cast<HWND>(w));
            w->findChild<QLineEdit*>(QStringLiteral("IDC_NAME"))->setText(QStringLiteral("x"));
            sheet.SetActivePage(1);
            // click() does nothing on a disabled button, so Apply is enabled by hand first.
            sheet.GetButton(PSBTN_APPLYNOW)->setEnabled(true);
            sheet.GetButton(PSBTN_APPLYNOW)->click();
            // Both pages have been active by now, and one click on Apply brings one entry from
            // each.
            ASSERT_EQ(g_notifications.size(), 2u);
            sheet.GetButton(PSBTN_OK)->click();
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        // Both pages are gone as soon as DoModal returns, while the sheet object still exists.
        // Neither pointer may be followed after this; the check of g_released compares first only
        // as an address.
        EXPECT_EQ(g_deleted, 2);
    }
    // Two pages, Apply then OK: each page told the console twice, with its own parameter.
    ASSERT_EQ(g_notifications.size(), 4u);
    EXPECT_EQ(g_notifications[0], (std::pair<LONG_PTR, LPARAM>(77, 0x1234)));
    EXPECT_EQ(g_notifications[1], (std::pair<LONG_PTR, LPARAM>(77, 0x5678)));
    // Only the first page was given a release hook; the second passed null and is deleted without
    // one.
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], first);
    EXPECT_EQ(g_deleted, 2);
}

TEST_F(BasePageTest, WizardPageApplyOnlyAnswersTrue)
{
    // SetupForConsole is not called, so OnApply has no console to tell and the list stays empty.
    CountedPage page(IDD_SAMPLE_DONE);
    EXPECT_TRUE(page.OnApply());
    EXPECT_TRUE(g_notifications.empty());
    // A page never prepared is not deleted by the release callback.
    PROPSHEETPAGE psp = page.m_psp;
    // The callback works on a copy of the page's structure with lParam cleared. The page itself is
    // on the stack, so a delete from the callback would be fatal.
    psp.lParam = 0;
    EXPECT_EQ(CBasePropertyPage::PropSheetPageCallback(nullptr, PSPCB_RELEASE, &psp), 0u);
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(BasePageTest, HelpGoesToTheTopicOfTheTemplate)
{
    std::vector<UINT> asked;
    // The hook returns a non-const pointer that is used after the hook has ended, hence a writable
    // array with static lifetime.
    static wchar_t topic[] = L"pages/general.html";
    CBasePropertyPage::s_getHelpTopicPath = [&](UINT id) -> LPOLESTR {
        asked.push_back(id);
        return id == IDD_SAMPLE_GENERAL ? topic : nullptr;
    };
    std::vector<std::wstring> shown;
    CBasePropertyPage::s_propertyHelp = [&](LPOLESTR t) {
        shown.emplace_back(t);
        return S_OK;
    };
    // With no help file, a help notification is still answered but F1 is not.
    CBasePropertyPage::s_helpFilePresent = FALSE;
    CBasePropertyPage page(IDD_SAMPLE_GENERAL);
    CPropertySheet sheet(L"Help");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    PSHNOTIFY nm;
    nm.hdr.hwndFrom = sheet.GetSafeHwnd();
    nm.hdr.code = PSN_HELP;
    // Three messages follow from here and two topics are shown: this one, and the F1 sent after
    // s_helpFilePresent becomes TRUE. The F1 sent before that adds nothing.
    page.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    // F1 needs the help file found at start-up.
    MSG f1;
    f1.message = WM_KEYDOWN;
    f1.wParam = VK_F1;
    // The same structure is used again for F1: the key message travels in lParam, and only the
    // code tells the page which kind of notification it has.
    nm.hdr.code = PSN_TRANSLATEACCELERATOR;
    nm.lParam = reinterpret_cast<LPARAM>(&f1);
    page.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    CBasePropertyPage::s_helpFilePresent = TRUE;
    page.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"pages/general.html", L"pages/general.html"}));
    // Without a console window the fallback has nowhere to go.
    EXPECT_EQ(ShowHelpTopicInConsole(topic), E_UNEXPECTED);
    // These hooks are shared by all pages and capture locals by reference, so they have to be
    // cleared before the test returns.
    CBasePropertyPage::s_getHelpTopicPath = nullptr;
    CBasePropertyPage::s_propertyHelp = nullptr;
    CBasePropertyPage::s_helpFilePresent = FALSE;
}

TEST_F(BasePageTest, WizardSheetKeepsCancelFromBecomingTheDefault)
{
    CBasePropertyPage page(IDD_SAMPLE_DONE);
    CPropertySheetEnh wizard(L"Wizard", nullptr, 0, nullptr, nullptr, nullptr);
    // The wizard style is set before Create, which builds the sheet from these flags.
    wizard.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    wizard.AddPage(&page);
    ASSERT_TRUE(wizard.Create());
    wizard.SetWizardButtons(PSWIZB_NEXT);
    EXPECT_EQ(wizard.GetDefaultButtonId(), ID_WIZNEXT);
    // With m_bKeepCancelFromDefault not set yet, Cancel does become the default, which shows that
    // the later refusal comes from that member.
    wizard.SendMessage(DM_SETDEFID, IDCANCEL);
    EXPECT_EQ(wizard.GetDefaultButtonId(), IDCANCEL);
    wizard.m_bKeepCancelFromDefault = TRUE;
    // Makes Next the default again after the step above moved it to Cancel.
    wizard.SetWizardButtons(PSWIZB_NEXT);
    // The message is answered with TRUE, as if done, though the default stays on Next.
    EXPECT_EQ(wizard.SendMessage(DM_SETDEFID, IDCANCEL), TRUE);
    EXPECT_EQ(wizard.GetDefaultButtonId(), ID_WIZNEXT);
    // Only Cancel is held back; another button can still become the default.
    wizard.SendMessage(DM_SETDEFID, IDOK);
    EXPECT_EQ(wizard.GetDefaultButtonId(), IDOK);
    EXPECT_STREQ(CPropertySheetEnh::GetRuntimeClassName(), "CPropertySheetEnh");
    EXPECT_STREQ(CBasePropertyPage::GetRuntimeClassName(), "CBasePropertyPage");
}

TEST(WindowHelpers, EnableAllChildWindowsReachesNestedControls)
{
    EnsureQtApp();
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* group = new QGroupBox(&page);
    auto* inner = new QVBoxLayout(group);
    auto* check = new QCheckBox(group);
    inner->addWidget(check);
    auto* edit = new QLineEdit(&page);
    layout->addWidget(group);
    layout->addWidget(edit);
    // The second argument means disable: TRUE turns the controls off and FALSE turns them on.
    EnableAllChildWindows(&page, TRUE);
    // isEnabledTo leaves the group's own state out. Plain isEnabled would be false just because
    // the group is disabled and would not show that the nested check box was reached.
    EXPECT_FALSE(check->isEnabledTo(group));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(group->isEnabled());
    EnableAllChildWindows(&page, FALSE);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    // A null page is accepted and does nothing.
    EnableAllChildWindows(nullptr, TRUE);
}

TEST(WindowHelpers, TransparencySetsOnlyTheOpacity)
{
    EnsureQtApp();
    QWidget window;
    EXPECT_TRUE(SetWindowTransparency(&window, 0xC8));
    // 0xC8 is 200 of 255, about 0.784; the tolerance leaves room for rounding.
    EXPECT_NEAR(window.windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_TRUE(SetWindowTransparency(&window, 255));
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
    EXPECT_FALSE(SetWindowTransparency(nullptr, 10));
}

TEST(WindowHelpers, CentringNeedsTheConsoleWindow)
{
    EnsureQtApp();
    CWnd dialog;
    QWidget dialogWidget;
    dialog.Attach(&dialogWidget);
    EXPECT_FALSE(CenterOnConsoleWindow(nullptr));
    // There is a dialog now but still no console window to centre on, so the answer stays FALSE.
    EXPECT_FALSE(CenterOnConsoleWindow(&dialog));
    QWidget frame;
    // The frame is not passed to CenterOnConsoleWindow. The call that failed above succeeds once a
    // shown window carries this class name.
    frame.setProperty("windowClass", QStringLiteral("MMCMainFrame"));
    frame.setGeometry(100, 100, 800, 600);
    frame.show();
    dialogWidget.resize(200, 100);
    EXPECT_TRUE(CenterOnConsoleWindow(&dialog));
    EXPECT_EQ(dialogWidget.frameGeometry().center(), frame.frameGeometry().center());
    // dialogWidget is destroyed before dialog, in reverse order of declaration, so the wrapper
    // lets go of it first.
    dialog.Detach();
}

} // namespace
