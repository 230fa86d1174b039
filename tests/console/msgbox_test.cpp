// CMsgBox: every operation with its style, default button, texts and answer.
#include "console/msgbox.h"
#include "console/consoleids.h"
#include "console/windowhelpers.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"
#include "qtapp.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The sample string holds an insert and two captions behind tabs: with "X" it reads "Question X?",
// "Save", "Discard".
constexpr UINT IDS_QUESTION = 5010;

// What a box looked like while it was open, copied because the box cannot be asked once the call
// has returned.
struct Seen {
    UINT style = 0;
    int defaultId = 0;
    QString caption;
    QString text;
    // The labels in the order in which MessageBoxButtons lists them.
    QStringList buttons;
};

class MsgBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        // Loaded once for the whole suite. The static pointer takes over from the owner, and SetUp
        // makes the library current again for each test.
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_SAMPLE_RES)).release();
        ASSERT_NE(s_library, nullptr);
    }
    void SetUp() override { CResourceLibrary::SetCurrent(s_library); }
    void TearDown() override
    {
        // The driver set by run refers to that call's locals, so it must not be there for a box
        // shown later.
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Shows the box through call, pressing the button that answers id; returns what it showed.
    Seen run(const std::function<void()>& call, int press)
    {
        Seen seen;
        // The driver stands in for the user: it is called with the box while the call under test
        // is still waiting for an answer. Everything is read first and the button clicked last,
        // since the click ends the box.
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
            auto* box = qobject_cast<QMessageBox*>(w);
            seen.style = qmfc::MessageBoxStyle(box);
            seen.defaultId = qmfc::MessageBoxButtonId(box->defaultButton());
            seen.caption = box->windowTitle();
            seen.text = box->text();
            for (QAbstractButton* b : qmfc::MessageBoxButtons(box))
                seen.buttons << b->text();
            // A box may lack the wanted button, for example when IDOK is asked of a Yes/No box;
            // then nothing is clicked here.
            if (QAbstractButton* b = qmfc::MessageBoxButton(box, press))
                b->click();
        });
        // Blocks until the box is closed. The driver runs inside this call, so seen is complete
        // when it returns.
        call();
        return seen;
    }
    static CResourceLibrary* s_library;
};
CResourceLibrary* MsgBoxTest::s_library = nullptr;

struct OpCase {
    const char* name;
    // The marker is -1 because 0 is a real answer, FALSE.
    std::function<int(const CMsgBox&)> op; // the answer, or -1 for operations without one
    UINT style;
    int defaultId;
    const char* caption;
    const char* text;
};

TEST_F(MsgBoxTest, EveryOperationShowsItsStyleAndAnswers)
{
    const wchar_t* insert = L"X";
    // The lambdas below hold this and insert by reference, so both must live as long as the table.
    const CString text(L"free text");
    // The styles add up from the Windows flags: 0x34 is Yes/No (4) with the warning icon (0x30),
    // and 0x134 adds 0x100, which makes the second button, No, the default. The icons alone, 0x40,
    // 0x30 and 0x10, stand for information, warning and error with a single OK button. The tabs of
    // string 5010 stay in the text here, since these operations do not split off captions.
    const OpCase cases[] = {
        {"AskYesNo", [](const CMsgBox& m) { return m.AskYesNo(5001, 5002, FALSE); }, 0x34, IDYES, "Sample properties", "Details"},
        {"AskYesNo default No", [](const CMsgBox& m) { return m.AskYesNo(5001, 5002, TRUE); }, 0x134, IDNO, "Sample properties", "Details"},
        {"AskYesNoIdText", [&](const CMsgBox& m) { return m.AskYesNoIdText(5001, text, TRUE); }, 0x134, IDNO, "Sample properties", "free text"},
        {"AskYesNoStr", [&](const CMsgBox& m) { return m.AskYesNoStr(L"Cap", text, FALSE); }, 0x34, IDYES, "Cap", "free text"},
        {"AskYesNoFormat", [&](const CMsgBox& m) { return m.AskYesNoFormat(5010, 5010, insert); }, 0x34, IDYES, "Question X?\tSave\tDiscard", "Question X?\tSave\tDiscard"},
        {"ShowInfo", [](const CMsgBox& m) { m.ShowInfo(5001, 5002); return -1; }, 0x40, IDOK, "Sample properties", "Details"},
        {"ShowInfoIdText", [&](const CMsgBox& m) { m.ShowInfoIdText(5001, text); return -1; }, 0x40, IDOK, "Sample properties", "free text"},
        {"ShowInfoTextId", [](const CMsgBox& m) { m.ShowInfoTextId(L"Cap", 5002); return -1; }, 0x40, IDOK, "Cap", "Details"},
        {"ShowInfoStr", [&](const CMsgBox& m) { m.ShowInfoStr(L"Cap", text); return -1; }, 0x40, IDOK, "Cap", "free text"},
        {"ShowInfoFormat", [&](const CMsgBox& m) { m.ShowInfoFormat(5001, 5010, insert); return -1; }, 0x40, IDOK, "Sample properties", "Question X?\tSave\tDiscard"},
        {"ShowWarning", [](const CMsgBox& m) { m.ShowWarning(5001, 5002); return -1; }, 0x30, IDOK, "Sample properties", "Details"},
        {"ShowWarningIdText", [&](const CMsgBox& m) { m.ShowWarningIdText(5001, text); return -1; }, 0x30, IDOK, "Sample properties", "free text"},
        {"ShowError", [](const CMsgBox& m) { m.ShowError(5001, 5002); return -1; }, 0x10, IDOK, "Sample properties", "Details"},
        {"ShowErrorIdText", [&](const CMsgBox& m) { m.ShowErrorIdText(5001, text); return -1; }, 0x10, IDOK, "Sample properties", "free text"},
        {"ShowErrorFormat", [&](const CMsgBox& m) { m.ShowErrorFormat(5001, 5010, insert); return -1; }, 0x10, IDOK, "Sample properties", "Question X?\tSave\tDiscard"},
    };
    const CMsgBox box(nullptr);
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = 0;
        Seen seen = run([&] { answer = c.op(box); }, IDYES);
        EXPECT_EQ(seen.style, c.style);
        EXPECT_EQ(seen.defaultId, c.defaultId);
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text));
        if (answer != -1) {
            // The operations turn the button into a truth value: Yes gives TRUE (1), not IDYES
            // (6).
            EXPECT_EQ(answer, TRUE);
            // Anything but Yes is No.
            seen = run([&] { answer = c.op(box); }, IDNO);
            EXPECT_EQ(answer, FALSE);
        }
    }
}

TEST_F(MsgBoxTest, MissingStringGivesAnEmptyText)
{
    // The sample resources have no string 4711. The box still appears, with its caption intact and
    // an empty text.
    const Seen seen = run([] { CMsgBox(nullptr).ShowError(5001, 4711); }, IDOK);
    EXPECT_EQ(seen.text, QString());
    EXPECT_EQ(seen.caption, QStringLiteral("Sample properties"));
}

TEST_F(MsgBoxTest, CustomButtonsRelabelYesNoCancelWithHelpAsFourChoices)
{
    // The part before the first tab is the message, and the four parts after it label the buttons
    // from left to right.
    const CString text(L"Keep the changes?\tSave\tDiscard\tLater\tBack");
    // Lists the id by which a button is found beside the value the call must return.
    struct Press {
        int buttonId;
        int answer;
    };
    // The Cancel button answers IDIGNORE, the Help button IDCANCEL.
    for (const Press p : {Press{IDYES, IDYES}, Press{IDNO, IDNO}, Press{IDIGNORE, IDIGNORE}, Press{IDCANCEL, IDCANCEL}}) {
        int answer = 0;
        const Seen seen = run([&] { answer = MessageBoxCustomButtons(nullptr, text, L"Cap", MB_YESNOCANCEL | MB_HELP); },
                              p.buttonId);
        EXPECT_EQ(seen.text, QStringLiteral("Keep the changes?"));
        // The captions fall on Yes, No, Cancel and Help in that order, so "Later" answers IDIGNORE
        // and "Back" answers IDCANCEL.
        EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Later"),
                                             QStringLiteral("Back")}));
        EXPECT_EQ(answer, p.answer);
    }
}

struct CustomCase {
    UINT type;
    const wchar_t* text;
    QStringList buttons;
};

TEST_F(MsgBoxTest, CustomButtonsFollowTheBoxType)
{
    // The standard labels are read from Qt instead of being written out, since they can differ
    // with style and language.
    const QString ok = QMessageBox().addButton(QMessageBox::Ok)->text();
    const QString cancel = QMessageBox().addButton(QMessageBox::Cancel)->text();
    const QString no = QMessageBox().addButton(QMessageBox::No)->text();
    // Covers captions that do not match the buttons. A missing caption leaves the standard label,
    // and one too many ("Extra") is dropped. An empty one is skipped, not counted: in
    // "Sure?\t\tYes please" the caption goes to the first button and No keeps its own. A text that
    // starts with a tab leaves both standard labels in place.
    const CustomCase cases[] = {
        {MB_OKCANCEL, L"Go?\tStart", {QStringLiteral("Start"), cancel}},
        {MB_ABORTRETRYIGNORE, L"Failed\tStop\tAgain\tSkip",
         {QStringLiteral("Stop"), QStringLiteral("Again"), QStringLiteral("Skip")}},
        {MB_YESNO, L"Sure?\t\tYes please", {QStringLiteral("Yes please"), no}},
        {MB_RETRYCANCEL, L"Busy\tWait\tGive up\tExtra", {QStringLiteral("Wait"), QStringLiteral("Give up")}},
        {MB_OK, L"No tabs at all", {ok}},
        {MB_OKCANCEL, L"\tOnly captions", {ok, cancel}},
    };
    for (const CustomCase& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        const Seen seen = run([&] { MessageBoxCustomButtons(nullptr, c.text, L"Cap", c.type); }, IDOK);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
}

TEST_F(MsgBoxTest, TabsOfAnInsertNeverBecomeButtons)
{
    // Captions have to come from the tabs of the string itself, not from those of the insert.
    // Splitting after the insert was filled in would cut the message to "Question A" and label the
    // buttons "Evil" and "More?".
    const Seen seen = run([] { MessageBoxCustomButtonsId(nullptr, IDS_QUESTION, L"A\tEvil\tMore", L"Cap", MB_YESNO); },
                          IDYES);
    EXPECT_EQ(seen.text, QStringLiteral("Question A\tEvil\tMore?"));
    EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("Save"), QStringLiteral("Discard")}));
}

TEST_F(MsgBoxTest, ErrorCodeBoxIsCutToItsBuffer)
{
    const Seen seen = run([] { ShowErrorCodeBox(1157, L"Registration failed"); }, IDOK);
    // The message is followed by a period, a line break and the code in decimal.
    EXPECT_EQ(seen.text, QStringLiteral("Registration failed.\n ErrorCode = 1157"));
    EXPECT_EQ(seen.caption, QStringLiteral("Error"));
    EXPECT_EQ(seen.style, MB_ICONERROR);
    const std::wstring longText(200, L'x');
    const Seen cut = run([&] { ShowErrorCodeBox(5, longText.c_str()); }, IDOK);
    // The text stops at 99 characters, which leaves room for a terminator in 100. The 200 letters
    // alone fill that, so the error code at the end is lost.
    EXPECT_EQ(cut.text.size(), 99);
}

} // namespace
