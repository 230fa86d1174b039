/*
 * Edits the hot keys of a user on working copies: loading copies the function keys and then the
 * name keys into one list, and saving writes them back to the user's records. The combo box
 * entries carry indexes into that list, so the selected entry decides which copy the handlers
 * change. An event filter on the capture field feeds key presses into a pending combination, which
 * Assign moves into the selected copy. Loading must come before activation, because activation
 * fills the combo box from the list.
 */
#include "clientcfg/pages/keyboardproppage.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/hotkeytable.h"
#include "console/consoleids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QKeyEvent>
#include <QLineEdit>

BEGIN_MESSAGE_MAP(CKeyboardPropPage, CUserPropertyPage)
ON_CBN_SELCHANGE(IDC_HOTKEY_FUNCTIONS, &CKeyboardPropPage::OnFunctionSelected)
ON_BN_CLICKED(IDC_HOTKEY_ASSIGN, &CKeyboardPropPage::OnAssign)
ON_BN_CLICKED(IDC_HOTKEY_CLEAR, &CKeyboardPropPage::OnClear)
END_MESSAGE_MAP()

namespace {
// The last command of the name key range, itself included.
constexpr int kLastNameKeyCommand = ClientCfg::kNameKeyCommandBase + ClientCfg::kMaxNameKeys - 1;

bool isNameKeyCommand(int command)
{
    return command >= ClientCfg::kNameKeyCommandBase && command <= kLastNameKeyCommand;
}

// Copies the combination alone. Command stays as it is, so a record keeps its function when its
// keys are replaced or blanked with an empty HotKeyStruct.
void copyCombination(HotKeyStruct& to, const HotKeyStruct& from)
{
    to.Alt = from.Alt;
    to.Ctrl = from.Ctrl;
    to.Shift = from.Shift;
    to.KeyData = from.KeyData;
    to.VirtualKey = from.VirtualKey;
}

// Hands the capture field's key events to the page.
class CaptureFilter : public QObject {
public:
    explicit CaptureFilter(CKeyboardPropPage* page) : m_page(page) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        // TRUE from the page stops the event here, so the field does not act on the key itself;
        // FALSE lets it through for normal dialog handling.
        return m_page->OnCaptureKey(*static_cast<QKeyEvent*>(event)) != FALSE;
    }

private:
    CKeyboardPropPage* m_page;
};
} // namespace

CKeyboardPropPage::CKeyboardPropPage() : CUserPropertyPage(IDD_KEYBOARD)
{
    // Assigning may ask whether to take the combination from another function.
    DeclareDialogButtons({IDC_HOTKEY_ASSIGN});
}

CKeyboardPropPage::~CKeyboardPropPage() = default;

BOOL CKeyboardPropPage::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user);
}

BOOL CKeyboardPropPage::SaveToUserData(CUserData* user)
{
    if (user) m_pUser = user;
    return SaveUserData();
}

BOOL CKeyboardPropPage::LoadUserData(CUserData* user)
{
    m_pUser = user;
    if (!user) return FALSE;
    m_hotKeys.clear();
    m_nameKeyIndexes.clear();
    // A missing record still gets a blank entry, so that position i in the list matches slot i of
    // the user's function keys when saving.
    for (const auto& key : user->HotKeys) m_hotKeys.push_back(key ? *key : HotKeyStruct());
    m_nFunctionKeyCount = static_cast<int>(m_hotKeys.size());
    for (size_t i = 0; i < user->NameKeys.size(); ++i) {
        const auto& key = user->NameKeys[i];
        // Name keys without a hot key are skipped, and the original index is noted instead. With 5
        // function keys and name key 1 skipped, name key 2 lands at list position 6 and
        // m_nameKeyIndexes[1] holds 2.
        if (!key || !key->HotKey) continue;
        m_hotKeys.push_back(*key->HotKey);
        m_nameKeyIndexes.push_back(static_cast<int>(i));
    }
    m_nNameKeyHotKeyCount = static_cast<int>(m_nameKeyIndexes.size());
    m_bKeyOption1 = user->ClientConfig.ClientItem70 ? TRUE : FALSE;
    m_bKeyOption2 = user->ClientConfig.ClientItem91 ? TRUE : FALSE;
    return TRUE;
}

BOOL CKeyboardPropPage::SaveUserData()
{
    if (!m_pUser) return FALSE;
    // The slot count is adjusted before the copying, because the user given for saving can differ
    // from the one loaded.
    if (m_nFunctionKeyCount != m_pUser->HotKeyCount) m_pUser->SetHotKeyCount(m_nFunctionKeyCount);
    for (int i = 0; i < m_nFunctionKeyCount && i < static_cast<int>(m_pUser->HotKeys.size()); ++i)
        if (auto& key = m_pUser->HotKeys[static_cast<size_t>(i)]) *key = m_hotKeys[static_cast<size_t>(i)];
    // Each copy goes back to the name key it came from, whatever keys were skipped on loading.
    for (size_t j = 0; j < m_nameKeyIndexes.size(); ++j) {
        const int index = m_nameKeyIndexes[j];
        // The target user may have fewer name keys than the one loaded; copies without a place
        // there are left out.
        if (index >= m_pUser->NameKeyCount || index >= static_cast<int>(m_pUser->NameKeys.size())) continue;
        if (auto& key = m_pUser->NameKeys[static_cast<size_t>(index)]; key && key->HotKey)
            *key->HotKey = m_hotKeys[static_cast<size_t>(m_nFunctionKeyCount) + j];
    }
    m_pUser->ClientConfig.ClientItem70 = m_bKeyOption1;
    m_pUser->ClientConfig.ClientItem91 = m_bKeyOption2;
    return TRUE;
}

void CKeyboardPropPage::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HOTKEY_FUNCTIONS, m_ctlFunctions);
    DDX_Check(pDX, IDC_HOTKEY_OPTION1, m_bKeyOption1);
    DDX_Check(pDX, IDC_HOTKEY_OPTION2, m_bKeyOption2);
}

CString CKeyboardPropPage::FormatHotKey(const HotKeyStruct& key)
{
    CString text;
    const auto join = [&text](UINT id, const wchar_t* separator) {
        CString part;
        part.LoadString(id);
        text = text.IsEmpty() ? part : text + separator + part;
    };
    if (key.Alt) join(IDS_HOTKEY_ALT, L"+");
    if (key.Ctrl) join(IDS_HOTKEY_CTRL, L"+");
    if (key.Shift) join(IDS_HOTKEY_SHIFT, L"+");
    const int vk = key.VirtualKey;
    // A modifier is already named by its flag, so its virtual-key code adds nothing. A combination
    // still without a main key has code 0 and an empty name, which leaves just the modifiers in
    // the text.
    if (vk != CHotKeyTable::VkShift && vk != CHotKeyTable::VkControl && vk != CHotKeyTable::VkAlt) {
        const CString name = CHotKeyTable::KeyName(vk);
        if (!name.IsEmpty()) text = text.IsEmpty() ? name : text + L"+ " + name;
    }
    return text;
}

BOOL CKeyboardPropPage::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    if (QWidget* capture = GetDlgItemWidget(IDC_HOTKEY_CAPTURE)) {
        // installEventFilter does not take ownership, so the page holds the filter in a member.
        m_captureFilter = std::make_unique<CaptureFilter>(this);
        capture->installEventFilter(m_captureFilter.get());
    }
    return TRUE;
}

CString CKeyboardPropPage::FunctionName(const HotKeyStruct& key) const
{
    CString name;
    // Name keys are numbered from 1 for display: the base command itself is shown as 1.
    if (isNameKeyCommand(key.Command)) name.FormatMessage(IDS_KEY_ENTRY, key.Command - ClientCfg::kNameKeyCommandBase + 1);
    // A slot without a function (command 0) has no name: no string is asked for it.
    else if (key.Command > 0) name.LoadString(static_cast<UINT>(key.Command));
    // Drops the mnemonic marker that command texts can contain.
    name.Remove(L'&');
    return name;
}

BOOL CKeyboardPropPage::OnSetActive()
{
    m_ctlFunctions.ResetContent();
    for (size_t i = 0; i < m_hotKeys.size(); ++i) {
        // Name keys wait for the second loop, so they are added after the functions.
        if (isNameKeyCommand(m_hotKeys[i].Command)) continue;
        const CString name = FunctionName(m_hotKeys[i]);
        // The list index travels as item data because the entry position does not match it once
        // unnamed slots are left out or name keys are moved back.
        if (!name.IsEmpty()) m_ctlFunctions.SetItemData(m_ctlFunctions.AddString(name.GetString()), i);
    }
    for (size_t i = 0; i < m_hotKeys.size(); ++i)
        if (isNameKeyCommand(m_hotKeys[i].Command))
            m_ctlFunctions.SetItemData(m_ctlFunctions.AddString(FunctionName(m_hotKeys[i]).GetString()), i);
    m_ctlFunctions.SetCurSel(0);
    // SetCurSel sends no selection message, so the handler is called directly to show the first
    // entry's combination and empty the capture.
    OnFunctionSelected();
    return CUserPropertyPage::OnSetActive();
}

int CKeyboardPropPage::SelectedKey() const
{
    const int entry = m_ctlFunctions.GetCurSel();
    if (entry < 0) return -1;
    const auto index = static_cast<size_t>(m_ctlFunctions.GetItemData(entry));
    // Also turns away an index beyond the current list, so callers can use any result of 0 or more
    // as a subscript.
    return index < m_hotKeys.size() ? static_cast<int>(index) : -1;
}

void CKeyboardPropPage::ClearCapture()
{
    m_capture = HotKeyStruct();
    SetDlgItemText(IDC_HOTKEY_CAPTURE, L"");
}

void CKeyboardPropPage::OnFunctionSelected()
{
    const int key = SelectedKey();
    SetDlgItemText(IDC_HOTKEY_SHOWN, key < 0 ? L"" : FormatHotKey(m_hotKeys[static_cast<size_t>(key)]).GetString());
    ClearCapture();
}

BOOL CKeyboardPropPage::OnCaptureKey(const QKeyEvent& event)
{
    const std::optional<CHotKeyTable::Key> key = CHotKeyTable::FromQtKey(event.key(), event.modifiers());
    // A key without a table entry counts as 0: it can change the modifier flags but never becomes
    // the main key.
    const int vk = key ? key->virtualKey : 0;
    const bool navigation = vk == 0x09 || vk == 0x0D || vk == 0x1B;
    if (event.type() == QEvent::KeyPress) {
        // The flags are taken afresh at each press, while the main key stays until another
        // replaces it or the capture is cleared.
        m_capture.Ctrl = event.modifiers().testFlag(Qt::ControlModifier) ? 1 : 0;
        m_capture.Shift = event.modifiers().testFlag(Qt::ShiftModifier) ? 1 : 0;
        m_capture.Alt = event.modifiers().testFlag(Qt::AltModifier) ? 1 : 0;
        // Backspace erases the capture, so it cannot be captured as a hot key itself.
        if (vk == 0x08) {
            ClearCapture();
            return TRUE;
        }
        if (navigation || vk == 0x20) {
            // Dialog navigation goes on to the field.
            ClearCapture();
            return FALSE;
        }
        // Modifiers live in their flags alone; taking one as the main key would overwrite a key
        // already captured.
        if (key && vk != CHotKeyTable::VkShift && vk != CHotKeyTable::VkControl && vk != CHotKeyTable::VkAlt) {
            m_capture.VirtualKey = vk;
            m_capture.KeyData = CHotKeyTable::KeyData(*key);
        }
        SetDlgItemText(IDC_HOTKEY_CAPTURE, FormatHotKey(m_capture).GetString());
        return TRUE;
    }
    if (navigation) return FALSE;
    // Repeat releases sent while a key is held down must not be judged as the real release.
    if (event.isAutoRepeat()) return TRUE;
    const int selected = SelectedKey();
    const int command = selected < 0 ? 0 : m_hotKeys[static_cast<size_t>(selected)].Command;
    // The rule gets the flags from the last press, not from this release, so it does not matter
    // whether the modifier or the main key goes up first. Ctrl+K stays for Assign, unless the
    // command refuses it; K alone disappears on release.
    if (!CHotKeyTable::KeepsCapture(m_capture.VirtualKey, m_capture.Ctrl, m_capture.Alt, m_capture.Shift, true, command))
        ClearCapture();
    return TRUE;
}

void CKeyboardPropPage::OnAssign()
{
    const int target = SelectedKey();
    // Without a main key there is nothing to assign, and code 0 would match every blank record in
    // the search below.
    if (target < 0 || m_capture.VirtualKey == 0) return;
    // The system-wide hot keys of another program cannot be asked for on this platform: the check
    // is skipped, as the record's SkipLocalHotKeyTest asks.
    int other = -1;
    for (size_t i = 0; i < m_hotKeys.size(); ++i) {
        const HotKeyStruct& k = m_hotKeys[i];
        // KeyData is left out of the comparison: the same virtual key with the same modifiers
        // counts as a clash.
        if (static_cast<int>(i) != target && k.VirtualKey == m_capture.VirtualKey && k.Alt == m_capture.Alt &&
            k.Ctrl == m_capture.Ctrl && k.Shift == m_capture.Shift) {
            other = static_cast<int>(i);
            break;
        }
    }
    if (other >= 0) {
        CString question;
        question.FormatMessage(IDS_HOTKEY_USED, FormatHotKey(m_capture).GetString(),
                               FunctionName(m_hotKeys[static_cast<size_t>(other)]).GetString(),
                               FunctionName(m_hotKeys[static_cast<size_t>(target)]).GetString());
        // On No nothing has been changed yet, and the capture stays in the field.
        if (!SheetBox().AskYesNoIdText(IDS_APP_TITLE, question, FALSE)) return;
        // The other function gives up its combination but stays in the list under its own command.
        copyCombination(m_hotKeys[static_cast<size_t>(other)], HotKeyStruct());
    }
    HotKeyStruct& key = m_hotKeys[static_cast<size_t>(target)];
    key.Assigned = 1;
    // This copy must come before ClearCapture, which blanks m_capture.
    copyCombination(key, m_capture);
    SetDlgItemText(IDC_HOTKEY_SHOWN, FormatHotKey(key).GetString());
    ClearCapture();
    SetModified(TRUE);
}

void CKeyboardPropPage::OnClear()
{
    const int target = SelectedKey();
    if (target < 0) return;
    // Changes the working copy; the user's record follows in SaveUserData.
    copyCombination(m_hotKeys[static_cast<size_t>(target)], HotKeyStruct());
    SetDlgItemText(IDC_HOTKEY_SHOWN, L"");
    ClearCapture();
}
