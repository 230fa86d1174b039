// The URL keys page over a real store: the count, its limit and what reaches the user's keys.
#include "userpagesfixture.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/urlkeyproperties.h"

#include <QSpinBox>

namespace {
// Each test runs once per store backend, and the instance carries the backend's name, so a failure
// tells which store it came from.
class UrlKeyPageTest : public UserPagesTest {};
INSTANTIATE_TEST_SUITE_P(Backends, UrlKeyPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(UrlKeyPageTest, KeysAndTheirCount)
{
    auto user = Loaded(anna);
    // Five keys to begin with, so that lowering the count to 3 further down has two to drop.
    user->SetUrlKeyCount(5);
    auto* page = NewPage<CUrlKeyProperties>();
    page->m_nEdit = 1;
    ASSERT_TRUE(page->SetData(user.get(), &access));
    Show({page});
    page->SetDlgItemText(IDC_URLKEY_COMMAND, L"https://intranet.example/phone");
    page->SetDlgItemText(IDC_URLKEY_TITLE, L"Intranet");
    auto* count = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(IDC_URLKEY_COUNT));
    // One past the limit: the page answers with a single message box whose text names 99.
    count->setValue(100);
    ASSERT_EQ(boxes.size(), 1);
    CString text;
    text.FormatMessage(IDS_URL_KEY_COUNT_RANGE, 99);
    EXPECT_EQ(boxes[0], text.q());
    count->setValue(3);
    EXPECT_EQ(page->Keys().size(), 3u) << "the surplus keys go at once";
    ASSERT_TRUE(page->OnKillActive());
    ASSERT_TRUE(page->SaveToUserData(user.get()));
    // The checks read a user loaded again from the store, so they see what was written and not the
    // page's or the first object's copy.
    auto again = SavedAndReloaded(*user);
    ASSERT_EQ(again->UrlKeyCount, 3);
    EXPECT_EQ(again->UrlKeys[0]->CommandLine, CString(L"https://intranet.example/phone"));
    EXPECT_EQ(again->UrlKeys[0]->Title, CString(L"Intranet"));
}
} // namespace
