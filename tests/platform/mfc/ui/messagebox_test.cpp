// Message boxes: buttons in the original order, answers by id, plain text.
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "qtapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Checks message boxes through a modal driver, a callback that gets the box while MessageBoxW is
// running, reads it and answers it. The parameterised test opens one box for each button of a
// type, so every id in the case is tried as the answer. The other tests leave a box unanswered and
// measure how wide it is. A driver stays set until it is replaced, so each test ends by clearing
// it, because some callbacks refer to the test's own locals.
struct BoxCase {
    UINT type;
    std::vector<int> ids;
    int defaultId;
};

class MessageBoxButtons : public ::testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override { EnsureQtApp(); }
    void TearDown() override { qmfc::SetModalDriver(nullptr); }
};

TEST_P(MessageBoxButtons, AnswerTheButtonPressed)
{
    const BoxCase c = GetParam();
    // MB_YESNO is opened twice, once to press IDYES and once to press IDNO.
    for (int pressed : c.ids) {
        std::vector<int> seen;
        int defaultId = 0;
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
            // A failed ASSERT in the lambda leaves only the lambda; the test goes on after
            // MessageBoxW.
            ASSERT_EQ(kind, qmfc::ModalKind::MessageBox);
            auto* box = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : qmfc::MessageBoxButtons(box))
                seen.push_back(qmfc::MessageBoxButtonId(b));
            defaultId = qmfc::MessageBoxButtonId(box->defaultButton());
            // Tags and the ampersand must come back untouched, neither as italics nor as a
            // shortcut mark.
            EXPECT_EQ(box->text(), QStringLiteral("<i>a & b</i>"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            qmfc::MessageBoxButton(box, pressed)->click();
        });
        EXPECT_EQ(MessageBoxW(nullptr, L"<i>a & b</i>", L"Caption", c.type), pressed);
        EXPECT_EQ(seen, c.ids);
        EXPECT_EQ(defaultId, c.defaultId);
    }
}

// The name generator uses the number of the type, so two cases with the same flags would clash.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxButtons,
    ::testing::Values(BoxCase{MB_OK, {IDOK}, IDOK}, BoxCase{MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
                      BoxCase{MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
                      BoxCase{MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
                      BoxCase{MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
                      BoxCase{MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
                      BoxCase{MB_YESNOCANCEL | MB_HELP, {IDYES, IDNO, IDCANCEL, IDHELP}, IDYES}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return "Type" + std::to_string(info.param.type); });

TEST(MessageBoxClose, WithoutAnswerIsCancelOrTheLastButton)
{
    EnsureQtApp();
    // The driver returns without pressing anything, which stands for a box closed unanswered.
    qmfc::SetModalDriver([](QWidget*, qmfc::ModalKind) {});
    EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_YESNO), IDNO);
    qmfc::SetModalDriver(nullptr);
}

TEST(MessageBoxTitle, AShortTextLeavesTheBoxWideEnoughForItsTitle)
{
    EnsureQtApp();
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quadrel Console"));
    int width = 0;
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        w->adjustSize();
        width = w->width();
        // Ends the box without pressing a button; only the measured width matters here.
        static_cast<QMessageBox*>(w)->done(0);
    });
    MessageBoxW(nullptr, L"Saved.", L"Change Log Settings of the Server", MB_OK);
    qmfc::SetModalDriver(nullptr);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The program's name is part of the measured title, which is wider than the text "Saved.".
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Change Log Settings of the Server \u2014 Quadrel Console")));
    // The display name is global to the application, so it is put back for later tests.
    QGuiApplication::setApplicationDisplayName(program);
}

} // namespace
