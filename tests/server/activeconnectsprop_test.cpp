// The active connections page on its form: a cycle outside 5..100 keeps the page with the range
// said, a cycle inside is taken, and switching the refresh off gives 0.
#include "serverdialogfixture.h"

#include "server/activeconnectcommonprop.h"
#include "server/serverids.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

namespace {

using ActiveConnectsPageTest = ServerDialogTest;

// Opens the sheet modally and works inside the driver callback, where the page's controls exist.
// Each try calls OnKillActive directly, and its result tells whether the page may be left.
TEST_F(ActiveConnectsPageTest, CyclesOutsideTheRangeKeepThePage)
{
    auto* page = new CActiveConnectCommonProp;
    page->m_nRefreshCycle = 0;
    CPropertySheet sheet(L"Active Connections");
    sheet.AddPage(page);
    QStringList boxes;
    bool offAtLoad = false;
    QString shownAtLoad;
    struct Try {
        const char* typed;
        bool kept; // the page stays
        int cycle;
    };
    const Try tries[] = {{"4", true, 0}, {"101", true, 0}, {"", true, 0}, {"5", false, 5}, {"100", false, 100}};
    int cycleWhenOff = -1;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // The range messages are modal windows too and come through this same driver. NoteBox
        // takes those, so the code below runs for the sheet.
        if (NoteBox(window, &boxes)) return;
        qmfc::ProcessPending();
        auto* on = window->findChild<QCheckBox*>(QStringLiteral("IDC_REFRESH_ON"));
        auto* spin = window->findChild<QSpinBox*>(QStringLiteral("IDC_REFRESH_CYCLE"));
        ASSERT_TRUE(on && spin);
        offAtLoad = !on->isChecked();
        shownAtLoad = spin->text();
        on->click();
        for (const Try& t : tries) {
            // Goes to the inner line edit because setValue takes a number and could not enter an
            // empty text.
            spin->findChild<QLineEdit*>()->setText(QString::fromLatin1(t.typed));
            // Back to 0 before each try, so an accepted 5 or 100 must come from this call and a
            // refused try must leave 0.
            page->m_nRefreshCycle = 0;
            EXPECT_EQ(page->OnKillActive() != FALSE, !t.kept) << t.typed;
            EXPECT_EQ(page->m_nRefreshCycle, t.cycle) << t.typed;
        }
        on->click();
        page->OnKillActive();
        cycleWhenOff = page->m_nRefreshCycle;
        qobject_cast<QDialog*>(window)->reject();
    });
    sheet.DoModal();
    EXPECT_TRUE(offAtLoad);
    EXPECT_EQ(shownAtLoad, QStringLiteral("5")) << "a cycle of 0 shows the least one";
    // One box each for 4, 101 and the empty text; 5 and 100 pass without one.
    ASSERT_EQ(boxes.size(), 3);
    CString range;
    range.FormatMessage(IDS_REFRESH_RANGE, 5, 100);
    EXPECT_EQ(boxes[0], range.q());
    EXPECT_EQ(cycleWhenOff, 0);
}

} // namespace
