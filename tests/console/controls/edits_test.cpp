/*
 * Checks the edit controls that filter keystrokes, validate their text, and report errors by a red
 * field and a hint popup. Apart from the options test, a control object is attached to a line edit
 * with SubclassWindow and configured; then the test either sets text and calls Validate itself, or
 * types and moves the focus so that validation runs on its own. A number typed so far that is
 * merely too low is not reported until the focus leaves. Colour and hint also depend on
 * process-wide options, which the fixture resets before each test.
 */
#include "controlsfixture.h"

#include "console/controls/controlsids.h"
#include "console/controls/dtmfedit.h"
#include "console/controls/editnumbers.h"
#include "console/controls/edittext.h"
#include "console/controls/hintballoon.h"
#include "console/controls/invalidcolor.h"
#include "console/controls/publicnumbercomboedit.h"
#include "console/controls/semicolonseparatednumbersedit.h"
#include "console/controls/validationoptions.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Asks for the Active group by name, so the answer does not change when the window loses
// activation.
bool isRed(QLineEdit* e)
{
    return e->palette().color(QPalette::Active, QPalette::Base) == InvalidFieldColor();
}

// An empty string can mean that no hint is showing or that the popup has no label named hintText.
QString hintText()
{
    QWidget* hint = CHintBalloon::Current();
    auto* label = hint ? hint->findChild<QLabel*>(QStringLiteral("hintText")) : nullptr;
    return label ? label->text() : QString();
}

CString loaded(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}
} // namespace

class EditNumbersTest : public ControlsTest {};

TEST_F(EditNumbersTest, RangeFiveToHundred)
{
    struct Case {
        const char* text;
        BOOL final;
        BOOL result;
        BOOL valid;
    };
    // With final FALSE the text is judged as unfinished: "0" is below 5 yet Validate lets it
    // through, although IsValid is already FALSE. "101" fails either way, as further digits only
    // make it larger. Leading zeros are refused too, so "007" fails where "7" passes.
    const Case cases[] = {
        {"7", TRUE, TRUE, TRUE},     {"5", TRUE, TRUE, TRUE},      {"100", TRUE, TRUE, TRUE},
        {"0", TRUE, FALSE, FALSE},   {"0", FALSE, TRUE, FALSE},    {"007", TRUE, FALSE, FALSE},
        {"007", FALSE, FALSE, FALSE}, {"101", TRUE, FALSE, FALSE}, {"101", FALSE, FALSE, FALSE},
        {"", TRUE, FALSE, FALSE},    {"4294967296", TRUE, FALSE, FALSE},
    };
    EditWindow w;
    CEditNumbers edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    ASSERT_TRUE(edit.SetRange(FALSE, 5, 100));
    // Twice the three digits of 100. The spare room lets a value that is too long stand in the
    // field and be marked, but setText still cuts at this length, so "4294967296" is checked as
    // "429496".
    EXPECT_EQ(w.first->maxLength(), 6);
    for (const Case& c : cases) {
        w.first->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit.Validate(c.final, FALSE), c.result) << c.text << " final " << c.final;
        EXPECT_EQ(edit.IsValid(), c.valid) << c.text;
        EXPECT_EQ(isRed(w.first), !c.valid) << c.text;
    }
}

TEST_F(EditNumbersTest, SingleValueAndDigitCount)
{
    EditWindow w;
    CEditNumbers single;
    ASSERT_TRUE(single.SubclassWindow(w.first));
    // A lower bound above the upper one is refused. Equal bounds are allowed and switch the hint
    // to its single-value wording, checked below.
    EXPECT_FALSE(single.SetRange(FALSE, 51, 50));
    ASSERT_TRUE(single.SetRange(FALSE, 50, 50));
    w.first->setText(QStringLiteral("50"));
    EXPECT_TRUE(single.Validate(TRUE, FALSE));
    w.first->setText(QStringLiteral("49"));
    EXPECT_FALSE(single.Validate(TRUE, FALSE));
    CString expected;
    expected.FormatMessage(IDS_HINT_SINGLE_VALUE, L"50");
    EXPECT_EQ(single.GetHintText(), expected);

    CEditNumbers digits;
    ASSERT_TRUE(digits.SubclassWindow(w.second));
    EXPECT_FALSE(digits.SetDigitCount(TRUE, 0));
    ASSERT_TRUE(digits.SetDigitCount(TRUE, 16));
    EXPECT_EQ(w.second->maxLength(), 32);
    struct Case {
        QString text;
        BOOL valid;
    };
    // Here the number of digits counts and not the value: sixteen nines pass, seventeen ones fail,
    // and leading zeros are fine, unlike in a range. The empty text passes because SetDigitCount
    // was given TRUE.
    const Case cases[] = {{QString(), TRUE}, {QStringLiteral("0"), TRUE}, {QString(16, u'9'), TRUE},
                          {QStringLiteral("0000123"), TRUE}, {QString(17, u'1'), FALSE}};
    for (const Case& c : cases) {
        w.second->setText(c.text);
        EXPECT_EQ(digits.Validate(TRUE, FALSE), c.valid) << c.text.toStdString();
    }
    EXPECT_EQ(digits.GetHintText(), loaded(IDS_HINT_DIGITS));
    // A second call replaces the first setting, so the empty field that passed a moment ago must
    // now fail.
    ASSERT_TRUE(digits.SetDigitCount(FALSE, 4));
    w.second->clear();
    EXPECT_FALSE(digits.Validate(TRUE, FALSE));
}

TEST_F(EditNumbersTest, TypingBeyondDigitCountShowsHintAtOnce)
{
    EditWindow w;
    CEditNumbers edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    edit.SetDigitCount(FALSE, 3);
    FocusTo(w.first);
    QTest::keyClicks(w.first, QStringLiteral("123"));
    EXPECT_EQ(CHintBalloon::Current(), nullptr);
    // The fourth digit breaks the limit of 3 and no further typing can mend that, so the hint has
    // to appear while the focus is still in the field.
    QTest::keyClicks(w.first, QStringLiteral("4"));
    EXPECT_FALSE(edit.IsValid());
    EXPECT_EQ(hintText(), loaded(IDS_HINT_DIGITS).q());
}

TEST_F(EditNumbersTest, TypingKeepsDigitsOnly)
{
    EditWindow w;
    CEditNumbers edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    edit.SetRange(TRUE, 0, 1000);
    FocusTo(w.first);
    QTest::keyClicks(w.first, QStringLiteral("1a-2 3."));
    EXPECT_EQ(w.first->text(), QStringLiteral("123"));
}

TEST_F(EditNumbersTest, LeavingChecksUnlessCancelled)
{
    enum Target { Next, Ok, Cancel, Back };
    struct Case {
        Target target;
        bool red;
        bool hint;
    };
    // Moving forward marks the field and shows the hint. Cancel skips the check, so the user can
    // leave with a bad value. Going back marks the field but shows no hint. Next and Ok lead to
    // the same widget, because OK follows the second edit in the tab order.
    const Case cases[] = {{Next, true, true}, {Ok, true, true}, {Cancel, false, false}, {Back, true, false}};
    for (const Case& c : cases) {
        EditWindow w;
        // The field checked is the second one, so that "back" goes to the first.
        CEditNumbers edit;
        ASSERT_TRUE(edit.SubclassWindow(w.second));
        edit.SetRange(FALSE, 100, 32000);
        FocusTo(w.second);
        QTest::keyClicks(w.second, QStringLiteral("99"));
        EXPECT_TRUE(edit.IsValid()) << "typing a value still too small is not yet an error";
        QWidget* to = c.target == Next ? static_cast<QWidget*>(w.ok)
                    : c.target == Ok   ? static_cast<QWidget*>(w.ok)
                    : c.target == Cancel ? static_cast<QWidget*>(w.cancel)
                                         : static_cast<QWidget*>(w.first);
        FocusTo(to);
        EXPECT_EQ(isRed(w.second), c.red) << c.target;
        EXPECT_EQ(CHintBalloon::Current() != nullptr, c.hint) << c.target;
        if (c.hint) {
            CString expected;
            expected.FormatMessage(IDS_HINT_RANGE, L"100", L"32000");
            EXPECT_EQ(hintText(), expected.q());
        }
        // There is one current hint for the whole process, so it is put away before the next round
        // asks whether one is showing.
        CHintBalloon::Hide();
    }
}

TEST_F(EditNumbersTest, TabToNextFieldShowsRedAndHint)
{
    EditWindow w;
    CEditNumbers edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    edit.SetRange(FALSE, 100, 32000);
    FocusTo(w.first);
    QTest::keyClicks(w.first, QStringLiteral("99"));
    FocusTo(w.second);
    EXPECT_TRUE(isRed(w.first));
    ASSERT_NE(CHintBalloon::Current(), nullptr);
    // The hint must point at the field that failed, not at the one that now has the focus.
    EXPECT_EQ(CHintBalloon::Anchor(), w.first);
    const QString path = Screenshot(&w.window, QStringLiteral("editnumbers_invalid"));
    EXPECT_TRUE(QFile::exists(path));
    // Typing again puts the hint away.
    FocusTo(w.first);
    QTest::keyClicks(w.first, QStringLiteral("0"));
    EXPECT_EQ(CHintBalloon::Current(), nullptr);
}

TEST_F(EditNumbersTest, OptionsSwitchColourAndHintApart)
{
    struct Case {
        BOOL colorOn;
        BOOL hintsOn;
    };
    for (const Case& c : {Case{FALSE, TRUE}, Case{TRUE, FALSE}, Case{FALSE, FALSE}}) {
        CValidationOptions::Set(c.colorOn, c.hintsOn, FALSE);
        EditWindow w;
        CEditNumbers edit;
        ASSERT_TRUE(edit.SubclassWindow(w.first));
        edit.SetRange(FALSE, 100, 32000);
        FocusTo(w.first);
        QTest::keyClicks(w.first, QStringLiteral("99"));
        FocusTo(w.second);
        // The options govern only what is displayed; the value 99 is invalid in all three rounds.
        EXPECT_FALSE(edit.IsValid());
        EXPECT_EQ(isRed(w.first), c.colorOn != FALSE);
        EXPECT_EQ(CHintBalloon::Current() != nullptr, c.hintsOn != FALSE);
        CHintBalloon::Hide();
    }
}

TEST_F(EditNumbersTest, PasteKeepsDigits)
{
    struct Case {
        QString clip;
        QString text;
    };
    // Pasted text is filtered first, so "12-34" arrives as 1234. "1234567" is all digits but above
    // 32000, and nothing of it is inserted instead of a shortened number.
    const Case cases[] = {{QStringLiteral("12-34"), QStringLiteral("1234")},
                          {QStringLiteral("abc"), QString()},
                          {QStringLiteral("1234567"), QString()}};
    for (const Case& c : cases) {
        EditWindow w;
        CEditNumbers edit;
        ASSERT_TRUE(edit.SubclassWindow(w.first));
        edit.SetRange(TRUE, 0, 32000);
        FocusTo(w.first);
        QApplication::clipboard()->setText(c.clip);
        QTest::keySequence(w.first, QKeySequence::Paste);
        EXPECT_EQ(w.first->text(), c.text) << c.clip.toStdString();
    }
}

class EditTextTest : public ControlsTest {};

TEST_F(EditTextTest, LimitEmptyAndTidiedText)
{
    EditWindow w;
    CEditText edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    // A limit of zero characters is refused. The accepted limit of 50 gives a maximum length of
    // 100, so the 51-character case below fits into the field and can be marked.
    EXPECT_FALSE(edit.SetLimit(0, FALSE));
    ASSERT_TRUE(edit.SetLimit(50, FALSE));
    EXPECT_EQ(w.first->maxLength(), 100);
    struct Case {
        QString text;
        BOOL valid;
        QString kept;
    };
    // Three blanks tidy to nothing and fail because empty text is not allowed here. Fifty
    // characters pass and fifty-one fail, but GetText still returns the text that is too long,
    // uncut.
    const Case cases[] = {
        {QStringLiteral("   "), FALSE, QString()},
        {QStringLiteral("  North  ,  South  "), TRUE, QStringLiteral("North, South")},
        {QString(50, u'x'), TRUE, QString(50, u'x')},
        {QString(51, u'x'), FALSE, QString(51, u'x')},
    };
    for (const Case& c : cases) {
        w.first->setText(c.text);
        EXPECT_EQ(edit.Validate(FALSE), c.valid) << c.text.toStdString();
        CString kept;
        edit.GetText(&kept);
        EXPECT_EQ(kept.q(), c.kept);
        EXPECT_EQ(edit.IsTextEmpty(), c.kept.isEmpty());
    }
}

TEST_F(EditTextTest, TooLongTextIsRefusedWithTheHint)
{
    EditWindow w;
    CEditText edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    edit.SetLimit(5, FALSE);
    EXPECT_TRUE(edit.SetHintText(IDS_PHONEBOOK_NAME_HINT, TRUE));
    FocusTo(w.first);
    QTest::keyClicks(w.first, QStringLiteral("abcdefg"));
    FocusTo(w.second);
    EXPECT_FALSE(edit.IsValid());
    CString length;
    // The hint joins the field's own text and the length rule with a blank. The number in it is
    // the limit of 5, not the seven characters typed.
    length.FormatMessage(IDS_HINT_LENGTH, 5);
    EXPECT_EQ(hintText(), (loaded(IDS_PHONEBOOK_NAME_HINT) + L" " + length).q());
}

TEST_F(EditTextTest, EmptyAllowedStillReadsTheText)
{
    EditWindow w;
    CEditText edit;
    ASSERT_TRUE(edit.SubclassWindow(w.first));
    // Allowing empty text must not skip reading it: GetText is called without a Validate before it
    // and still returns "a b", with the double blank reduced to one.
    edit.SetLimit(20, TRUE);
    w.first->setText(QStringLiteral("a  b"));
    CString kept;
    edit.GetText(&kept);
    EXPECT_EQ(kept, L"a b");
    w.first->clear();
    EXPECT_TRUE(edit.Validate(FALSE));
    EXPECT_TRUE(edit.IsTextEmpty());
}

class CharFilterTest : public ControlsTest {};

TEST_F(CharFilterTest, TypedCharacters)
{
    struct Case {
        const char* name;
        CFilterEdit* edit;
        QString typed;
        QString kept;
    };
    CSemicolonSeparatedNumbersEdit list;
    CSemicolonSeparatedNumbersEdit ranges;
    ranges.m_bAllowRanges = TRUE;
    CDTMFEdit dtmf;
    CPublicNumberComboEdit free;
    CPublicNumberComboEdit digits;
    digits.SetDigitsOnly(TRUE);
    // The first two rows differ only in m_bAllowRanges, which lets the hyphen through: 2-3 stays a
    // range in one and becomes 23 in the other. The tone edit drops the letter and the comma. With
    // digits only, the combo edit loses the plus and the x but keeps the blank and the dot.
    const Case cases[] = {
        {"list", &list, QStringLiteral("1; 2-3a"), QStringLiteral("1; 23")},
        {"ranges", &ranges, QStringLiteral("1; 2-3a"), QStringLiteral("1; 2-3")},
        {"dtmf", &dtmf, QStringLiteral("*12#a,9"), QStringLiteral("*12#9")},
        {"combo free", &free, QStringLiteral("+49 (0)"), QStringLiteral("+49 (0)")},
        {"combo digits", &digits, QStringLiteral("+49 1.2x"), QStringLiteral("49 1.2")},
    };
    for (const Case& c : cases) {
        QLineEdit e;
        ASSERT_TRUE(c.edit->SubclassWindow(&e));
        QTest::keyClicks(&e, c.typed);
        EXPECT_EQ(e.text(), c.kept) << c.name;
        // The line edit dies at the end of this round while the control object lives on, so they
        // must be parted first.
        c.edit->Detach();
    }
}

class ValidationOptionsTest : public ControlsTest {};

TEST_F(ValidationOptionsTest, ReadFromTheValidationKey)
{
    struct Case {
        int noTooltips; // -1: value missing
        int noColor;
        int visual;
        BOOL colorOn;
        BOOL hintsOn;
        BOOL visualOn;
    };
    // The first two values are negative switches: NoColor 1 turns colour off, NoTooltips 1 turns
    // hints off. In the last row NoTooltips is missing, and then NoColor 1 has no effect either,
    // so colour stays on.
    const Case cases[] = {
        {0, 1, -1, FALSE, TRUE, FALSE},
        {1, 0, 1, TRUE, FALSE, TRUE},
        {-1, 1, 0, TRUE, TRUE, FALSE},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new key for each round makes sure that a value left out is really missing and not left
        // over from the row before. n is raised here already, so a failure in the first row is
        // reported as 1.
        const std::wstring path = L"Software\\QuadrelTest\\Validation" + std::to_wstring(n++);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS);
        auto set = [&](LPCWSTR name, int value) {
            if (value < 0)
                return;
            const DWORD v = static_cast<DWORD>(value);
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
        };
        set(L"NoTooltips", c.noTooltips);
        set(L"NoColor", c.noColor);
        set(L"VisualTestMode", c.visual);
        CValidationOptions::Read(key);
        RegCloseKey(key);
        EXPECT_EQ(CValidationOptions::ColorOn(), c.colorOn) << n;
        EXPECT_EQ(CValidationOptions::HintsOn(), c.hintsOn) << n;
        EXPECT_EQ(CValidationOptions::VisualTestMode(), c.visualOn) << n;
    }
    // Without a key, colour and hints are both on.
    CValidationOptions::Read(nullptr);
    EXPECT_TRUE(CValidationOptions::ColorOn());
    EXPECT_TRUE(CValidationOptions::HintsOn());
}
