// The line keys page over a real store: typed numbers, the exclusive mark, the count and the
// filter entries.
#include "userpagesfixture.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/linekeyproperties.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// Shows the line keys page for a user with one number, 201, and a chosen count of fresh line keys.
// Tests select a key, type into the number field or change the count, and then call OnKillActive,
// which checks the input and takes it into the page's Keys. Only SaveToUserData carries it on to
// the user.
class LineKeyPageTest : public UserPagesTest {
protected:
    // The loaded line keys are replaced, so the list holds exactly count default settings and
    // LineKeyCount agrees with its size. The number is added before the page is shown, because the
    // filter list and the foreign mark depend on it.
    std::unique_ptr<CUserData> WithLineKeys(int count)
    {
        auto user = Loaded(anna);
        _InternalNumberDef number;
        number.Number = L"201";
        user->InternalNumbers.push_back(number);
        user->OwnNumberCount = 1;
        user->LineKeyCount = count;
        user->LineKeys.clear();
        for (int i = 0; i < count; ++i) user->LineKeys.push_back(std::make_unique<CLineKeySetting>());
        return user;
    }
    CLineKeyProperties* Shown(CUserData* user)
    {
        auto* page = NewPage<CLineKeyProperties>();
        page->m_nEdit = 1;
        EXPECT_TRUE(page->SetData(user, &access));
        Show({page});
        return page;
    }
    static QComboBox* Combo(CWnd* page, int id) { return qobject_cast<QComboBox*>(page->GetDlgItemWidget(id)); }
    // setCurrentIndex alone does not emit activated, so the signal is raised by hand.
    static void SelectKey(CWnd* page, int index)
    {
        Combo(page, IDC_LINEKEY_KEYS)->setCurrentIndex(index);
        emit Combo(page, IDC_LINEKEY_KEYS)->activated(index);
    }
    static void TypeNumber(CWnd* page, const QString& text)
    {
        QComboBox* numbers = Combo(page, IDC_LINEKEY_NUMBER_EDIT);
        // The selection is removed first: in the other order, changing the index would overwrite
        // the typed text.
        numbers->setCurrentIndex(-1);
        numbers->setEditText(text);
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, LineKeyPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(LineKeyPageTest, TypedNumbersAreDigitsOnlyAndForeignUnlessTheUsers)
{
    auto user = WithLineKeys(2);
    auto* page = Shown(user.get());
    struct Case {
        const char* typed;
        bool accepted;
        const wchar_t* stored;
        int foreign;
    };
    // Blanks around the digits are trimmed, so " 123 " is stored as 123. It counts as foreign
    // because the user has only 201; typing 201 itself gives 0. An empty number is refused like
    // one with letters or a plus sign.
    for (const Case c : {Case{"12a", false, L"", 0}, Case{" 123 ", true, L"123", 1}, Case{"201", true, L"201", 0},
                         Case{"", false, L"", 0}, Case{"+49", false, L"", 0}}) {
        // Emptied for each case, so the comparison below sees the boxes of this number alone.
        boxes.clear();
        TypeNumber(page, QString::fromLatin1(c.typed));
        EXPECT_EQ(page->OnKillActive(), c.accepted ? TRUE : FALSE) << c.typed;
        if (c.accepted) {
            // No key has been selected, so the page is showing the first one.
            EXPECT_EQ(page->Keys()[0]->Number, CString(c.stored)) << c.typed;
            EXPECT_EQ(page->Keys()[0]->ForeignNumber, c.foreign) << c.typed;
        } else {
            EXPECT_EQ(boxes, QStringList{Text(IDS_NUMBER_DIGITS_ONLY)}) << c.typed;
        }
    }
}

TEST_P(LineKeyPageTest, OneUserNumberGivesNoOwnExtensionsFilter)
{
    auto user = WithLineKeys(1);
    auto* page = Shown(user.get());
    QComboBox* filter = Combo(page, IDC_LINEKEY_FILTER);
    QStringList texts;
    for (int i = 0; i < filter->count(); ++i) texts << filter->itemText(i);
    // With a single number this filter is left out, while the number itself is still offered
    // together with the user's name.
    EXPECT_FALSE(texts.contains(Text(IDS_FILTER_OWN_EXTENSIONS)));
    EXPECT_TRUE(texts.contains(Text(IDS_FILTER_ALL_CALLS)));
    EXPECT_TRUE(texts.contains(QStringLiteral("201, Anna")));
}

TEST_P(LineKeyPageTest, TheExclusiveMarkMovesToTheLastKeyMarked)
{
    auto user = WithLineKeys(2);
    // The mark starts on the first key, so marking the second must also clear it there; at most
    // one key may carry it.
    user->LineKeys[0]->Option2 = 1;
    auto* page = Shown(user.get());
    SelectKey(page, 1);
    Click(page, IDC_LINEKEY_EXCLUSIVE);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(page->Keys()[0]->Option2, 0);
    EXPECT_EQ(page->Keys()[1]->Option2, 1);
}

TEST_P(LineKeyPageTest, CountAndTimeoutLimits)
{
    auto user = WithLineKeys(5);
    auto* page = Shown(user.get());
    auto* count = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(IDC_LINEKEY_COUNT));
    // The spin box itself has to accept 100, or Qt would clamp the value and the page's own
    // message would never appear.
    count->setValue(100);
    ASSERT_EQ(boxes.size(), 1);
    CString text;
    text.FormatMessage(IDS_LINE_KEY_COUNT_RANGE, 99);
    EXPECT_EQ(boxes[0], text.q());
    EXPECT_EQ(page->KeyCount(), 5);
    count->setValue(3);
    EXPECT_EQ(page->KeyCount(), 3);
    // 4 and 1801 lie outside the allowed range, and each keeps the page from being left.
    for (const char* timeout : {"4", "1801"}) {
        page->SetDlgItemText(IDC_LINEKEY_TIMEOUT, CString(QString::fromLatin1(timeout)).GetString());
        EXPECT_FALSE(page->OnKillActive()) << timeout;
    }
    page->SetDlgItemText(IDC_LINEKEY_TIMEOUT, L"60");
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    EXPECT_EQ(user->LineKeyCount, 3);
    // Lowering the count from 5 to 3 changes only LineKeyCount, so the settings of keys 4 and 5
    // survive.
    EXPECT_EQ(user->LineKeys.size(), 5u) << "the keys behind the count stay";
    EXPECT_EQ(user->LineKeys[0]->Timeout, 60);
}

// The number list and the typed number take turns in the one row beside "Number:".
TEST_P(LineKeyPageTest, TheNumberListAndTheTypedNumberShareOneRow)
{
    auto user = Loaded(anna);
    auto* page = Shown(user.get());
    QWidget* list = page->GetDlgItemWidget(IDC_LINEKEY_NUMBER_LIST);
    QWidget* typed = page->GetDlgItemWidget(IDC_LINEKEY_NUMBER_EDIT);
    ASSERT_TRUE(list && typed);
    auto* grid = list->parentWidget()->findChild<QGridLayout*>();
    ASSERT_TRUE(grid);
    // The rows start with different values because getItemPosition leaves them alone for a widget
    // that is not in the grid; equal start values would let the test pass then.
    int listRow = -1, typedRow = -2, column = 0, span = 0, otherColumn = 0;
    grid->getItemPosition(grid->indexOf(list), &listRow, &column, &span, &span);
    grid->getItemPosition(grid->indexOf(typed), &typedRow, &otherColumn, &span, &span);
    EXPECT_EQ(listRow, typedRow);
    EXPECT_EQ(column, otherColumn);
}
} // namespace
