// Every form of the product's resource library, shown as the page of a sheet at its natural size:
// the sheet fits a 1280 x 800 screen with its window frame, and no label, button or spin box is
// narrower than its text asks for. The forms are found in the library's sources, so a new form is
// checked without being named here.
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/propertypage.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"
#include "cuttext.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

std::vector<UINT> FormIds()
{
    std::vector<UINT> ids;
    for (const QString& name : QDir(QStringLiteral(QUADREL_SOURCE_DIR "/resources/forms")).entryList({QStringLiteral("*.ui")}))
        ids.push_back(name.chopped(3).toUInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

class FormsFit : public ::testing::TestWithParam<UINT> {
public:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "forms-fit-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUADREL_SOURCE_DIR "/tests/resources/largescreen.json");
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        QString error;
        static std::unique_ptr<CResourceLibrary> library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_LIBRARY), &error);
        ASSERT_NE(library, nullptr) << error.toStdString();
        if (CResourceLibrary::Current() == library.get())
            return;
        CResourceLibrary::SetCurrent(library.get());
    }
};

TEST_P(FormsFit, AsASheetPageItFitsTheScreenAndShowsItsTextsWhole)
{
    const UINT id = GetParam();
    CPropertyPage page(id);
    CPropertySheet sheet(L"Sheet");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create()) << id;
    QWidget* window = sheet.GetWidget();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    const QSize natural = window->sizeHint().expandedTo(window->minimumSizeHint());
    window->resize(natural);
    QApplication::processEvents();
    EXPECT_LE(natural.width() + kWindowFrame.width(), kScreen.width()) << "form " << id;
    EXPECT_LE(natural.height() + kWindowFrame.height(), kScreen.height()) << "form " << id;
    const QStringList cut = CutTexts(window);
    EXPECT_TRUE(cut.isEmpty()) << "form " << id << ": " << cut.join(QStringLiteral("; ")).toStdString();
    sheet.DestroyWindow();
}

// All forms as the pages of one sheet: far more tabs than a screen is wide, and the sheet still
// opens within the smallest screen, its tabs scrolling.
TEST(FormsSheet, ASheetOfEveryFormFitsTheScreen)
{
    FormsFit::SetUpTestSuite();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen && screen->availableGeometry().width() > kScreen.width()) << "run on a screen larger than the one to fit";
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    CPropertySheet sheet(L"Sheet");
    for (const UINT id : FormIds()) {
        pages.push_back(std::make_unique<CPropertyPage>(id));
        sheet.AddPage(pages.back().get());
    }
    ASSERT_TRUE(sheet.Create());
    const QWidget* window = sheet.GetWidget();
    EXPECT_LE(window->width() + kWindowFrame.width(), kScreen.width());
    EXPECT_LE(window->height() + kWindowFrame.height(), kScreen.height());
    sheet.DestroyWindow();
}

// The forms that hold a list a page fills at run time and fits to its rows.
std::vector<UINT> ListFormIds()
{
    FormsFit::SetUpTestSuite();
    std::vector<UINT> ids;
    for (const UINT id : FormIds()) {
        CPropertyPage page(id);
        CPropertySheet sheet(L"Sheet");
        sheet.AddPage(&page);
        if (sheet.Create() && sheet.GetWidget()->findChild<QmfcListView*>())
            ids.push_back(id);
        sheet.DestroyWindow();
    }
    return ids;
}

// A sheet standing against the screen's right edge, whose page's list is filled on its tab with
// rows wider than the sheet (a trunk group's routing records): the sheet widens to show them and
// stays whole on the screen, its buttons too.
TEST(FormsSheet, ASheetWidenedByItsListStaysOnTheScreen)
{
    FormsFit::SetUpTestSuite();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const UINT id : ListFormIds()) {
        SCOPED_TRACE(id);
        CPropertyPage first(FormIds().front());
        CPropertyPage listed(id);
        CPropertySheet sheet(L"Sheet");
        sheet.AddPage(&first);
        sheet.AddPage(&listed);
        ASSERT_TRUE(sheet.Create());
        QWidget* window = sheet.GetWidget();
        QApplication::processEvents();
        window->move(screen.right() + 1 - window->frameGeometry().width(), screen.top());
        QApplication::processEvents();
        sheet.SetActivePage(1);
        QApplication::processEvents();
        CListCtrl list;
        ASSERT_TRUE(list.Attach(window->findChild<QmfcListView*>()));
        for (int c = 0; c < 4; ++c)
            list.InsertColumn(c, L"Column", LVCFMT_LEFT, 40);
        const int row = list.InsertItem(0, CString(QString(60, QLatin1Char('W'))).GetString());
        for (int c = 1; c < 4; ++c)
            list.SetItemText(row, c, CString(QString(30, QLatin1Char('W'))).GetString());
        FitListColumnsToContents(list);
        QApplication::processEvents();
        list.Detach();
        EXPECT_GT(window->width(), 900) << "widened to show the row";
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "the sheet runs off the screen: " << window->frameGeometry().x() << ","
                                                              << window->frameGeometry().width();
        sheet.DestroyWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FormsFit, ::testing::ValuesIn(FormIds()),
                         [](const ::testing::TestParamInfo<UINT>& info) { return std::to_string(info.param); });

} // namespace
