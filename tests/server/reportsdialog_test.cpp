// The reports dialog over a real store: rows sorted by a send date with the reports that have no
// such document first, sending again (a report without documents says so) and a report made now.
#include "serverdialogfixture.h"

#include "server/serverids.h"
#include "server/viewreportsdlg.h"

#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

namespace {

class ReportsDialogTest : public ServerDialogTest {
protected:
    // Times are milliseconds since the epoch, as the values in the test below show. The row goes
    // straight into the table, so a report can exist without a document, which the dialog has to
    // cope with.
    void AddReport(const QString& id, qlonglong generated)
    {
        Exec(QStringLiteral("INSERT INTO \"reports\" (\"ReportID\", \"GenerationDate\") VALUES (?, ?)"), {id, generated});
    }
    // The report must have been added under the same key, since ReportID is what ties the two rows
    // together. Recipient is written as 0 for all of these documents.
    void AddDocument(const QString& report, const QString& id, qlonglong firstSent)
    {
        Exec(QStringLiteral("INSERT INTO \"report_documents\" (\"ReportDocID\", \"ReportID\", \"SendDateFirst\", \"Recipient\") "
                            "VALUES (?, ?, ?, 0)"),
             {id, report, firstSent});
    }
};

// Reads the model from top to bottom, so the result follows the row order at the moment of the
// call. Taken before and after a sort, two such lists show how the rows moved.
QStringList Column(QmfcListView* list, int column)
{
    QStringList out;
    for (int row = 0; row < list->model()->rowCount(); ++row) out << list->model()->text(row, column);
    return out;
}

TEST_F(ReportsDialogTest, SortsBySendDateResendsAndCreatesAReport)
{
    const QString january = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    const QString february = QStringLiteral("{00000000-0000-0000-0000-000000000002}");
    const QString march = QStringLiteral("{00000000-0000-0000-0000-000000000003}");
    AddReport(january, 1704888000000LL);
    AddReport(february, 1707566400000LL);
    AddReport(march, 1710072000000LL);
    // January is sent one day (86,400,000 ms) after it was generated and March one day before.
    // February gets no document, so by send date the order is February, January, March.
    AddDocument(january, QStringLiteral("{00000000-0000-0000-0000-000000000011}"), 1704974400000LL);
    AddDocument(march, QStringLiteral("{00000000-0000-0000-0000-000000000031}"), 1709985600000LL);

    CViewReportsDlg dialog;
    dialog.m_pAccess = &access;
    QStringList boxes;
    QStringList byGeneration, bySendDate, sendDates;
    bool resendWithoutSelection = true;
    // The driver is called for the dialog and again for the message boxes its buttons open, so it
    // first tells the two apart. A box is noted and answered at once, otherwise the click that
    // opened it would not return.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            qmfc::MessageBoxButton(box, IDOK)->click();
            return;
        }
        auto* list = qobject_cast<QmfcListView*>(qmfc::FindControl(window, IDC_REPORTS_LIST));
        ASSERT_TRUE(list);
        auto* resend = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDC_REPORTS_RESEND));
        list->selectionModel()->clearSelection();
        qmfc::ProcessPending();
        resendWithoutSelection = resend->isEnabled();
        byGeneration = Column(list, 0);
        Q_EMIT list->reportView()->header()->sectionClicked(1);
        qmfc::ProcessPending();
        bySendDate = Column(list, 0);
        sendDates = Column(list, 1);
        // The February report has no documents.
        SelectListRow(list, 0);
        resend->click();
        qmfc::ProcessPending();
        // Row 1 after the sort is January, which has a document, so this click gives the
        // confirmation.
        SelectListRow(list, 1);
        resend->click();
        qmfc::ProcessPending();
        qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDC_REPORTS_CREATE_NOW))->click();
        qmfc::ProcessPending();
        qobject_cast<QDialog*>(window)->accept();
    });
    dialog.DoModal();
    // The driver refers to locals of this test and must not stay installed after it.
    qmfc::SetModalDriver(nullptr);

    EXPECT_FALSE(resendWithoutSelection);
    ASSERT_EQ(byGeneration.size(), 3);
    EXPECT_FALSE(byGeneration.contains(QString()));
    // With the rows first in the order January, February, March, index 1 is February: it moves to
    // the front and the other two keep their order.
    EXPECT_EQ(bySendDate, QStringList({byGeneration[1], byGeneration[0], byGeneration[2]}));
    ASSERT_EQ(sendDates.size(), 3);
    EXPECT_TRUE(sendDates[0].isEmpty());
    EXPECT_FALSE(sendDates[1].isEmpty());
    const QString requested = LoadText(IDS_REPORTS_REQUESTED).q();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_FALSE(boxes[0].isEmpty());
    EXPECT_NE(boxes[0], requested);
    EXPECT_EQ(boxes[1], requested);
    EXPECT_EQ(boxes[2], requested);
}

} // namespace
