/*
 * Lets the user choose where the new user's settings come from and, for a copy, which user is the
 * template. OnInitDialog fills the combo from the wizard's user list and keeps the user ID as item
 * data. CheckNext turns the radio choice and the selected item into TemplateUserID.
 */
#include "users/newuserwizardtransferprop.h"

#include "users/newuserwizard.h"
#include "users/userfolder.h"
#include "users/userids.h"

#include <QComboBox>

#include <algorithm>

namespace {
constexpr int kTransferImageSize = 16;
constexpr int kTransferImageGrowth = 20;
constexpr int kFaxUserImage = 7;
constexpr int kTransferUserImage = 4;
constexpr int kOptionCopy = 2;
} // namespace

CNewUserWizardTransferProp::CNewUserWizardTransferProp(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_TRANSFER, IDS_NU_TRANSFER_TITLE, IDS_NU_TRANSFER_SUBTITLE)
{
    // The radio group is stored as an index from its first button, so copying, the third choice,
    // is kOptionCopy = 2.
    m_table.Radio(IDC_NU_OPTION_DEFAULTS, &NewUserWizardValues::SettingsOption, "SettingsOption");
}

// The stable sort keeps equal names in input order, so the first one wins: "bob", "Anna" (ID 7),
// "ANNA" (ID 9) gives Anna with ID 7, then bob. The result points into users, which must outlive
// it. A count of zero or less gives an empty result.
std::vector<const UserSelectionEntry*> CNewUserWizardTransferProp::TemplateChoices(const UserSelectionEntry* users, int count)
{
    std::vector<std::pair<QString, const UserSelectionEntry*>> keyed;
    keyed.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        keyed.emplace_back(users[i].name.q().toUpper(), &users[i]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const UserSelectionEntry*> out;
    for (size_t i = 0; i < keyed.size(); ++i)
        if (i == 0 || keyed[i].first != keyed[i - 1].first)
            out.push_back(keyed[i].second);
    return out;
}

BOOL CNewUserWizardTransferProp::OnInitDialog()
{
    const BOOL result = CNewUserWizardPage::OnInitDialog();
    m_users.SubclassDlgItem(IDC_NU_TEMPLATE, this);
    m_images.Create(IDB_NU_TEMPLATE_IMAGES, kTransferImageSize, kTransferImageGrowth, RGB(0, 255, 0));
    UserSelectionEntry* users = nullptr;
    int count = 0;
    m_wizard->GetUserList(&users, &count);
    const std::vector<const UserSelectionEntry*> choices = TemplateChoices(users, count);
    for (const UserSelectionEntry* user : choices) {
        const int at = m_users.AddString(user->name.GetString());
        m_users.SetItemData(at, static_cast<DWORD_PTR>(user->userId));
        const int image = user->faxType == 1 || user->faxType == 2 ? kFaxUserImage : kTransferUserImage;
        // An entry whose image is not in the list is shown without an icon.
        if (image < m_images.GetImageCount())
            m_users.Combo()->setItemIcon(at, m_images.ExtractIcon(image));
    }
    m_users.SetCurSel(0);
    // With no user to copy from, the copy option is not offered.
    if (choices.empty())
        if (CWnd* copy = GetDlgItem(IDC_NU_OPTION_COPY))
            copy->EnableWindow(FALSE);
    EnableCombo();
    return result;
}

void CNewUserWizardTransferProp::EnableCombo()
{
    m_users.EnableWindow(IsDlgButtonChecked(IDC_NU_OPTION_COPY) ? TRUE : FALSE);
}

BOOL CNewUserWizardTransferProp::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CNewUserWizardPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    // The range test needs the option buttons to have consecutive control IDs, from the defaults
    // to the copy.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_NU_OPTION_DEFAULTS && id <= IDC_NU_OPTION_COPY)
        EnableCombo();
    return handled;
}

BOOL CNewUserWizardTransferProp::CheckNext()
{
    NewUserWizardValues& v = Values();
    const int at = m_users.GetCurSel();
    // The combo keeps its selection while disabled, so the option must be tested too; -1 stands
    // for no template user.
    v.TemplateUserID = v.SettingsOption == kOptionCopy && at >= 0 ? static_cast<int>(m_users.GetItemData(at)) : -1;
    return TRUE;
}
