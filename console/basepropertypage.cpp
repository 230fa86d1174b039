/*
 * Connects a property page to whatever runs its sheet. Through the sheet's page callback it ties
 * the page's lifetime to the sheet's release, and it routes Apply to a controller or to the
 * console. Commands from the controls pass through OnCommand, which decides whether they count as
 * an edit; the m_filling flag marks the stretches in which the program itself changes the
 * controls. Notifications from the sheet lead to help and to the first contact with the sheet
 * window.
 */
#include "console/basepropertypage.h"

#include "console/bindingtable.h"
#include "console/sheetcontroller.h"
#include "platform/mmc/propertychange.h"

#include <QListWidget>

#include <algorithm>

namespace {
constexpr UINT kConsoleHelpMessage = 2166;
}

std::function<LPOLESTR(UINT)> CBasePropertyPage::s_getHelpTopicPath;
std::function<HRESULT(LPOLESTR)> CBasePropertyPage::s_propertyHelp;
BOOL CBasePropertyPage::s_helpFilePresent = FALSE;

BEGIN_MESSAGE_MAP(CBasePropertyPage, CPropertyPage)
END_MESSAGE_MAP()

CBasePropertyPage::CBasePropertyPage(UINT templateId) : CPropertyPage(templateId, 0, 52), m_nTemplateId(templateId)
{
    m_psp.dwFlags |= PSP_HASHELP;
}

CBasePropertyPage::~CBasePropertyPage() = default;

void CBasePropertyPage::SetupForConsole(LPARAM param, LONG_PTR notifyHandle, PageReleaseHook releaseHook)
{
    m_bPrepared = TRUE;
    m_nConsole = 1;
    m_nEdit = 1;
    // Call this once per page: a second call would save PropSheetPageCallback as its own
    // predecessor, and it would then call itself without end.
    m_pfnPrevCallback = m_psp.pfnCallback;
    m_psp.pfnCallback = &CBasePropertyPage::PropSheetPageCallback;
    // The callback is static and finds its page again through this value.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    m_lParam = param;
    m_lNotifyHandle = notifyHandle;
    m_pfnReleaseHook = releaseHook;
}

HPROPSHEETPAGE CBasePropertyPage::CreatePageHandle()
{
    if (!m_bPrepared)
        return nullptr;
    return CreatePropertySheetPage(&m_psp, this);
}

UINT CBasePropertyPage::PropSheetPageCallback(HWND hwnd, UINT message, PROPSHEETPAGE* psp)
{
    auto* page = psp ? reinterpret_cast<CBasePropertyPage*>(psp->lParam) : nullptr;
    if (!page)
        return 0;
    // Copied to a local because the page is gone by the time the release is passed on.
    LPFNPSPCALLBACK previous = page->m_pfnPrevCallback;
    // Without a predecessor the answer is 1, since a zero reply to the create message would keep
    // the page from being created.
    if (message != PSPCB_RELEASE)
        return previous ? previous(hwnd, message, psp) : 1;
    // The hook runs while the page still exists, so it may read its members but must not delete
    // it.
    if (page->m_pfnReleaseHook)
        page->m_pfnReleaseHook(page);
    delete page;
    return previous ? previous(hwnd, PSPCB_RELEASE, psp) : 0;
}

// A controller takes precedence over the console notification, and its refusal becomes FALSE,
// which keeps the sheet open. A page with neither succeeds without telling anyone.
BOOL CBasePropertyPage::OnApply()
{
    // The page saves nothing itself: its controller saves the sheet, or the node does when the
    // console delivers the change.
    if (m_controller)
        return m_controller->OnPageApply(this) ? TRUE : FALSE;
    if (m_nConsole)
        MMCPropertyChangeNotify(m_lNotifyHandle, m_lParam);
    return TRUE;
}

void CBasePropertyPage::BindFields(const CBindingTable* table, void* values)
{
    m_fields = table;
    m_fieldValues = values;
}

void CBasePropertyPage::DeclareDialogButtons(std::initializer_list<int> ids)
{
    m_dialogButtons.insert(m_dialogButtons.end(), ids.begin(), ids.end());
}

void CBasePropertyPage::DeclareItemPickers(std::initializer_list<int> ids)
{
    m_itemPickers.insert(m_itemPickers.end(), ids.begin(), ids.end());
}

void CBasePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (m_fields) m_fields->Exchange(pDX, m_fieldValues);
}

BOOL CBasePropertyPage::OnInitDialog()
{
    // The old value is restored instead of false because this runs inside CreatePageWindow, whose
    // own filling must last until the page's whole start is over.
    const bool wasFilling = m_filling;
    m_filling = true;
    const BOOL result = CPropertyPage::OnInitDialog();
    m_filling = wasFilling;
    // Follows the exchange, when the controls and the record agree.
    if (m_fields) m_fields->ApplyReadOnly(this, m_fieldValues);
    return result;
}

bool CBasePropertyPage::CreatePageWindow(QWidget* container)
{
    // Covers what a derived OnInitDialog does after the base version has returned and put the flag
    // back.
    const bool wasFilling = m_filling;
    m_filling = true;
    const bool created = CPropertyPage::CreatePageWindow(container);
    m_filling = wasFilling;
    return created;
}

void CBasePropertyPage::Refill()
{
    if (!GetSafeHwnd()) return;
    m_filling = true;
    UpdateData(FALSE);
    m_filling = false;
    if (m_fields) m_fields->ApplyReadOnly(this, m_fieldValues);
}

void CBasePropertyPage::EmptyEdit(int id)
{
    CWnd* edit = GetSafeHwnd() ? GetDlgItem(id) : nullptr;
    if (!edit) return;
    // Setting the text raises EN_CHANGE, which OnCommand would otherwise take for an edit.
    m_filling = true;
    edit->SetWindowText(L"");
    m_filling = false;
}

namespace {
// A check list's selection only picks the row to read about; its checks are what it holds.
bool IsCheckListSelection(WORD code, LPARAM lParam)
{
    // LBN_SELCHANGE and CBN_SELCHANGE share the value 1 in the Windows API, so without this test
    // moving through a check list would look like a choice in a combo box and offer Apply.
    if (code != LBN_SELCHANGE) return false;
    // Window handles are Qt widgets on this platform, so the cast reveals the kind of list. The
    // first item stands for all of them; an empty list is not taken for a check list.
    const auto* list = qobject_cast<const QListWidget*>(static_cast<QWidget*>(reinterpret_cast<HWND>(lParam)));
    return list && list->count() > 0 && (list->item(0)->flags() & Qt::ItemIsUserCheckable);
}
} // namespace

BOOL CBasePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD code = HIWORD(wParam);
    const bool dialogButton =
        code == BN_CLICKED && std::ranges::find(m_dialogButtons, static_cast<int>(LOWORD(wParam))) != m_dialogButtons.end();
    const bool itemPicked =
        code == CBN_SELCHANGE && std::ranges::find(m_itemPickers, static_cast<int>(LOWORD(wParam))) != m_itemPickers.end();
    // The handlers run with the flag set, because they load the picked item into other controls
    // and those changes come back through this method.
    if (itemPicked) {
        const bool wasFilling = m_filling;
        m_filling = true;
        const BOOL handled = CPropertyPage::OnCommand(wParam, lParam);
        m_filling = wasFilling;
        return handled;
    }
    if ((m_fields || m_applyOnChange) && !m_filling && !dialogButton && !IsCheckListSelection(code, lParam) &&
        (code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == CLBN_CHKCHANGE))
        SetModified(TRUE);
    // The message goes on to the mapped handlers whether or not it counted as a change.
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CBasePropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header) {
        if (header->code == PSN_TRANSLATEACCELERATOR) {
            auto* msg = reinterpret_cast<MSG*>(reinterpret_cast<PSHNOTIFY*>(header)->lParam);
            // F1 needs the help file to be present, while the sheet's Help button below tries in
            // any case.
            if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && s_helpFilePresent)
                ShowPageHelp();
        } else if (header->code == PSN_HELP) {
            ShowPageHelp();
        } else if (header->code == PSN_SETACTIVE && !m_hSheetWnd) {
            // The sheet window is looked up on activation, when the page has its parent. Once the
            // handle is stored this branch is skipped, so the controller is not told again on
            // later page changes.
            CWnd* parent = GetParent();
            m_hSheetWnd = parent ? parent->GetSafeHwnd() : nullptr;
            if (m_controller) m_controller->SheetShown(parent);
        }
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

void CBasePropertyPage::ShowPageHelp()
{
    LPOLESTR topic = s_getHelpTopicPath ? s_getHelpTopicPath(m_nTemplateId) : nullptr;
    if (!topic)
        return;
    // A missing help function is treated like one that answers E_UNEXPECTED: the topic goes to the
    // console window. Other failures end here without a second attempt.
    const HRESULT hr = s_propertyHelp ? s_propertyHelp(topic) : E_UNEXPECTED;
    if (hr == E_UNEXPECTED)
        ShowHelpTopicInConsole(topic);
}

HRESULT ShowHelpTopicInConsole(LPOLESTR topic)
{
    HWND frame = FindWindowByClass(L"MMCMainFrame");
    if (!frame)
        return E_UNEXPECTED;
    // SendMessage returns only after the window has handled the message, so the topic pointer has
    // to stay valid just for this call.
    return static_cast<HRESULT>(SendMessage(frame, kConsoleHelpMessage, 0, reinterpret_cast<LPARAM>(topic)));
}
