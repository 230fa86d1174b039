// The reporting clients dialog over a real store: which clients may be deactivated, the date
// checks of the deactivation dialog, the row after setting a date, and F5 reading again.
#include "serverdialogfixture.h"

#include "server/serverids.h"
#include "server/viewregisteredsystemsdlg.h"

#include "platform/mfc/ui/datetimewidget.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

namespace {

class ReportingClientsDialogTest : public ServerDialogTest {
protected:
    // Puts a client straight into the store. The flag own marks the server's own entry, and
    // deactivation is in milliseconds since the epoch.
    void AddClient(const QString& name, int status, bool own = false, QVariant deactivation = {})
    {
        const QString id = QString::fromStdWString(GuidToString(NewGuid()));
        // A caller who gives no date passes an invalid QVariant; it is replaced by a null of the
        // column's integer type, so that NULL is bound with a known type.
        if (!deactivation.isValid()) deactivation = QVariant(QMetaType::fromType<qlonglong>());
        Exec(QStringLiteral("INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\", \"DeactivationDate\", "
                            "\"IsServer\") VALUES (?, ?, ?, ?, ?)"),
             {id, name, status, deactivation, own ? 1 : 0});
    }
};

// Finds a row by the name in column 0, or gives -1. Rows are looked up by name because their order
// in the list is not taken for granted.
int RowOf(QmfcListView* list, const QString& name)
{
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->text(row, 0) == name) return row;
    return -1;
}

TEST_F(ReportingClientsDialogTest, OnlyForeignActiveClientsAreDeactivatedFromADayNotPast)
{
    // The five clients cover what decides the button: the server's own entry cannot be deactivated
    // even with status 0, Alpha can, Beta and Gamma with status 2 and 3 cannot, and Delta, which
    // has a date 30 days ahead, is offered reactivation instead.
    AddClient(QStringLiteral("Head office"), 0, true);
    AddClient(QStringLiteral("Alpha"), 0);
    AddClient(QStringLiteral("Beta"), 2);
    AddClient(QStringLiteral("Gamma"), 3);
    AddClient(QStringLiteral("Delta"), 1, false, QDateTime::currentDateTimeUtc().addDays(30).toMSecsSinceEpoch());

    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    // A later month of next year is accepted when its month number is lower than today's.
    const QDate nextYear(today.year() + 1, today.month() > 1 ? today.month() - 1 : 1, 10);
    // The order matters: the date to be refused comes first, the one to be taken last. The driver
    // removes each date as it tries it.
    QList<QDate> tries{yesterday, nextYear};
    QStringList boxes;
    QMap<QString, std::pair<bool, QString>> buttonBefore;
    QString alphaDeactivation, alphaButtonAfter;
    int rowsBefore = 0, rowsAfterF5 = 0;

    CViewRegisteredSystemsDlg dialog;
    dialog.m_pAccess = &access;
    // Handles the clients dialog, the deactivation dialog opened from it and the boxes of both,
    // answering questions with Yes. The inner windows arrive while the click on the deactivation
    // button is still running.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        if (NoteBox(window, &boxes, IDYES)) return;
        if (auto* date = qobject_cast<QmfcDateTime*>(qmfc::FindControl(window, IDC_DEACTIVATE_DATE))) {
            EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" 'Alpha'")));
            qobject_cast<QRadioButton*>(qmfc::FindControl(window, IDC_DEACTIVATE_FROM_DATE))->click();
            qmfc::ProcessPending();
            auto* dlg = qobject_cast<QDialog*>(window);
            // A refused date leaves the dialog open, so the next one is tried in it; an accepted
            // date closes it and ends the loop. If the dialog is still open once the dates run
            // out, it is rejected below so that the test does not hang.
            while (!tries.isEmpty() && dlg->isVisible()) {
                date->setDateTime(QDateTime(tries.takeFirst(), QTime(9, 0)));
                qmfc::ProcessPending();
                qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))->click();
                qmfc::ProcessPending();
            }
            if (dlg->isVisible()) dlg->reject();
            return;
        }
        auto* list = qobject_cast<QmfcListView*>(qmfc::FindControl(window, IDC_CLIENTS_LIST));
        ASSERT_TRUE(list);
        auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDC_CLIENTS_DEACTIVATION));
        rowsBefore = list->model()->rowCount();
        for (const QString& name : {QStringLiteral("Head office"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                    QStringLiteral("Gamma"), QStringLiteral("Delta")}) {
            SelectListRow(list, RowOf(list, name));
            // The button follows the selected row, so its state and text are noted right after
            // each selection.
            buttonBefore[name] = {button->isEnabled(), qmfc::WidgetText(button)};
        }
        // The loop above ended on Delta, so Alpha has to be selected again before the click.
        SelectListRow(list, RowOf(list, QStringLiteral("Alpha")));
        button->click();
        qmfc::ProcessPending();
        // Looked up again, since the list may have been filled anew after the date was set and the
        // old row number may no longer fit.
        const int alpha = RowOf(list, QStringLiteral("Alpha"));
        alphaDeactivation = list->model()->text(alpha, 5);
        SelectListRow(list, alpha);
        alphaButtonAfter = qmfc::WidgetText(button);

        // Written to the store behind the open dialog, so the list can learn of it only by reading
        // again: five rows before, six after F5.
        AddClient(QStringLiteral("Epsilon"), 0);
        QTest::keyClick(list->reportView(), Qt::Key_F5);
        qmfc::ProcessPending();
        rowsAfterF5 = list->model()->rowCount();
        qobject_cast<QDialog*>(window)->accept();
    });
    dialog.DoModal();
    // The driver refers to locals of this test, so it is removed before they go out of scope.
    qmfc::SetModalDriver(nullptr);

    const QString deactivate = LoadText(IDS_CLIENTS_DEACTIVATE).q();
    const QString reactivate = LoadText(IDS_CLIENTS_REACTIVATE).q();
    EXPECT_EQ(rowsBefore, 5);
    EXPECT_FALSE(buttonBefore[QStringLiteral("Head office")].first);
    EXPECT_TRUE(buttonBefore[QStringLiteral("Alpha")].first);
    EXPECT_EQ(buttonBefore[QStringLiteral("Alpha")].second, deactivate);
    EXPECT_FALSE(buttonBefore[QStringLiteral("Beta")].first);
    EXPECT_FALSE(buttonBefore[QStringLiteral("Gamma")].first);
    EXPECT_TRUE(buttonBefore[QStringLiteral("Delta")].first);
    EXPECT_EQ(buttonBefore[QStringLiteral("Delta")].second, reactivate);

    // Yesterday is refused, the later day asked about and taken.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], LoadText(IDS_DEACTIVATE_DATE_PAST).q());
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("Alpha")));
    // Both dates were used up, so the dialog did stay open after yesterday was refused.
    EXPECT_TRUE(tries.isEmpty());
    // The date was entered with 9:00, but %x formats the date alone, so the time of day plays no
    // part in the comparison.
    EXPECT_EQ(alphaDeactivation, COleDateTime(nextYear.year(), nextYear.month(), nextYear.day(), 0, 0, 0).Format(L"%x").q());
    EXPECT_EQ(alphaButtonAfter, reactivate);
    EXPECT_EQ(rowsAfterF5, 6);
}

} // namespace
