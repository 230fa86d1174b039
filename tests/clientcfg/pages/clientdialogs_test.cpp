/*
 * Runs modal dialogs without a user. SetModalDriver installs a callback that receives the dialog's
 * window while DoModal is running; it finds controls by id, reads or changes them, and clicks a
 * button to end the dialog. The driver therefore has to be in place before DoModal, and what it
 * captured is checked after DoModal returns. The last test opens no dialog and compares string
 * resources instead.
 */
#include "../../fixtures/resourcelibrarytest.h"
#include "clientcfg/clientconfig.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/phonekeyfunctiontable.h"
#include "clientcfg/pages/overwritefiledlg.h"
#include "clientcfg/pages/startrecordingwavdialog.h"
#include "platform/mfc/ui/modalhook.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {
class ClientDialogsTest : public ResourceLibraryTest {
protected:
    // Finds a control by its "controlId" property. A widget without that property reads as 0, so
    // an id of 0 would match the first such widget.
    static QWidget* Control(QWidget* window, int id)
    {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->property("controlId").toInt() == id) return w;
        return nullptr;
    }
    static QPushButton* Button(QWidget* window, QDialogButtonBox::StandardButton which)
    {
        auto* box = window->findChild<QDialogButtonBox*>();
        return box ? box->button(which) : nullptr;
    }
};

TEST_F(ClientDialogsTest, OverwriteDialogShowsTheQuestionAndAnswersTheTypedName)
{
    QString shownMessage, shownName;
    bool okIsDefault = false;
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        auto* message = qobject_cast<QLabel*>(Control(w, IDC_OVERWRITE_MESSAGE));
        auto* name = qobject_cast<QLineEdit*>(Control(w, IDC_OVERWRITE_FILE_NAME));
        ASSERT_TRUE(message && name);
        shownMessage = message->text();
        shownName = name->text();
        // Typed after shownName was taken, so the test can tell the name the dialog opened with
        // from the one it hands back on OK.
        name->setText(QStringLiteral("other.wav"));
        okIsDefault = Button(w, QDialogButtonBox::Ok)->isDefault();
        Button(w, QDialogButtonBox::Ok)->click();
    });
    COverwriteFileDlg dlg;
    dlg.FileName = L"ring.wav";
    dlg.Message = L"The name is taken.";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownMessage, QStringLiteral("The name is taken."));
    EXPECT_EQ(shownName, QStringLiteral("ring.wav"));
    EXPECT_TRUE(okIsDefault);
    EXPECT_EQ(dlg.FileName, CString(L"other.wav"));
}

TEST_F(ClientDialogsTest, OverwriteDialogKeepsTheNameOnCancelAndLimitsItsLength)
{
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        auto* name = qobject_cast<QLineEdit*>(Control(w, IDC_OVERWRITE_FILE_NAME));
        ASSERT_TRUE(name);
        // QLineEdit cuts text at its maximum length, even when it is set from code, so the 400
        // characters may not come back in full.
        name->setText(QString(400, u'x'));
        EXPECT_LE(name->text().size(), kOverwriteFileNameMax);
        Button(w, QDialogButtonBox::Cancel)->click();
    });
    COverwriteFileDlg dlg;
    dlg.FileName = L"ring.wav";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The field was overwritten before Cancel, so this fails if the dialog copies its text back on
    // any answer but OK.
    EXPECT_EQ(dlg.FileName, CString(L"ring.wav"));
}

TEST_F(ClientDialogsTest, StartRecordingDialogAnswersOkOrCancel)
{
    for (auto [button, result] : {std::pair{QDialogButtonBox::Ok, IDOK}, std::pair{QDialogButtonBox::Cancel, IDCANCEL}}) {
        // The button is captured as a named copy because a structured binding cannot be captured
        // directly before C++20.
        qmfc::SetModalDriver([button = button](QWidget* w, qmfc::ModalKind) { Button(w, button)->click(); });
        CStartRecordingWavDialog dlg;
        EXPECT_EQ(dlg.DoModal(), result);
    }
}

// A client function that a desk phone key and a hot key both invoke has one name on both pages.
TEST_F(ClientDialogsTest, AHotKeysFunctionIsNamedAsTheDeskPhonesKey)
{
    // Counts the compared rows. Without it the test would pass with nothing checked if the two
    // tables had no function in common.
    int shared = 0;
    for (const PhoneKeyFunction& row : CPhoneKeyFunctionTable::Rows()) {
        if (std::find(std::begin(CClientConfig::kDefaultHotKeyCommands), std::end(CClientConfig::kDefaultHotKeyCommands),
                      row.FunctionId) == std::end(CClientConfig::kDefaultHotKeyCommands))
            continue;
        ++shared;
        CString function, key;
        // The function id doubles as the id of its string resource, while the phone key's row
        // names its text separately in TextId.
        function.LoadString(static_cast<UINT>(row.FunctionId));
        key.LoadString(row.TextId);
        EXPECT_EQ(function.q(), key.q()) << row.FunctionId;
    }
    EXPECT_GT(shared, 0);
}

} // namespace
