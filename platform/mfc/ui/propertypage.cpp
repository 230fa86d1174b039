/*
 * Implements a page that a sheet drives through notifications. The sheet has the page load its
 * form into a slot, builds the page window there on first activation, and from then on sends PSN_
 * codes that OnNotify turns into virtual calls and translates back into result codes. Page and
 * sheet point at each other, so each clears the other's pointer when it goes. The handle functions
 * at the end wrap a page together with a copy of its settings.
 */
#include "platform/mfc/ui/propertypage.h"

#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/propertysheet.h"

#include <QVBoxLayout>

CPropertyPage::CPropertyPage() : CDialog(0, nullptr) {}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId, DWORD size) : CDialog(templateId, nullptr)
{
    Construct(templateId, captionId);
    m_psp.dwSize = size;
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId, UINT headerTitleId, UINT headerSubTitleId, DWORD size)
    : CDialog(templateId, nullptr)
{
    Construct(templateId, captionId, headerTitleId, headerSubTitleId);
    m_psp.dwSize = size;
}

CPropertyPage::~CPropertyPage()
{
    // The sheet keeps a plain pointer to the page; without this call it would go on notifying a
    // deleted object.
    if (m_sheet)
        m_sheet->ForgetPage(this);
}

void CPropertyPage::Construct(UINT templateId, UINT captionId, UINT headerTitleId, UINT headerSubTitleId)
{
    m_nIDTemplate = templateId;
    m_nIDHelp = templateId;
    m_psp.templateId = templateId;
    // An id of 0 leaves both text and flag unset. Without PSP_USETITLE the sheet later takes the
    // tab title from the form's window title.
    if (captionId) {
        m_psp.strTitle.LoadString(captionId);
        m_psp.dwFlags |= PSP_USETITLE;
    }
    if (headerTitleId) {
        m_psp.strHeaderTitle.LoadString(headerTitleId);
        m_psp.dwFlags |= PSP_USEHEADERTITLE;
    }
    if (headerSubTitleId) {
        m_psp.strHeaderSubTitle.LoadString(headerSubTitleId);
        m_psp.dwFlags |= PSP_USEHEADERSUBTITLE;
    }
}

QWidget* CPropertyPage::LoadPageForm(QWidget* parent, QString* error)
{
    return qmfc::LoadForm(m_nIDTemplate, parent, error);
}

bool CPropertyPage::CreatePageWindow(QWidget* container)
{
    if (IsPageCreated())
        return true;
    // The sheet's MakeSlot gives the form, or the label standing in for a missing one, this object
    // name. The two strings must stay equal, or no page window is ever built.
    QWidget* form = container->findChild<QWidget*>(QStringLiteral("_qmfc_form"), Qt::FindDirectChildrenOnly);
    if (!form)
        return false;
    Attach(container, true);
    m_modal = false;
    // Notifications are connected before OnInitDialog, so changes made to controls while the page
    // initialises can already reach its handlers.
    qmfc::ConnectNotifications(form, this);
    OnInitDialog();
    return true;
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation comes right after OnInitDialog, so the controls are left as that set
    // them. Later activations reload them from the members.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // Moves the controls into the members; a failed exchange returns FALSE, and the sheet then
    // stays on this page.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    if (m_sheet)
        m_sheet->SendMessage(changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(GetSafeHwnd()));
}

void CPropertyPage::CancelToClose()
{
    if (m_sheet)
        m_sheet->SendMessage(PSM_CANCELTOCLOSE);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CDialog::OnNotify(wParam, lParam, result))
        return TRUE;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications from the sheet itself are decoded below; one from a control on the page
    // could carry the same code and mean something else.
    if (!header || !m_sheet || header->hwndFrom != m_sheet->GetSafeHwnd())
        return FALSE;
    switch (header->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return TRUE;
    // The operations answer TRUE for consent, while the sheet reads a nonzero result as a refusal,
    // hence the inverted values here and for cancel and finish.
    case PSN_KILLACTIVE:
        *result = OnKillActive() ? FALSE : TRUE;
        return TRUE;
    case PSN_APPLY:
        *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
    case PSN_RESET:
        OnReset();
        return TRUE;
    case PSN_QUERYCANCEL:
        *result = OnQueryCancel() ? FALSE : TRUE;
        return TRUE;
    case PSN_WIZNEXT:
        *result = OnWizardNext();
        return TRUE;
    case PSN_WIZBACK:
        *result = OnWizardBack();
        return TRUE;
    case PSN_WIZFINISH:
        *result = OnWizardFinish() ? FALSE : TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A page has no OK or Cancel of its own; only its message map handles commands.
    return CWnd::OnCommand(wParam, lParam);
}

HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* psp, CPropertyPage* page)
{
    if (!psp || !page)
        return nullptr;
    // The settings are copied, so the caller's structure may go away; the page is only pointed to
    // and must outlive the handle's use.
    auto* handle = new PropSheetPageHandle;
    handle->psp = *psp;
    handle->page = page;
    return handle;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE h)
{
    auto* handle = static_cast<PropSheetPageHandle*>(h);
    if (!handle)
        return FALSE;
    // The callback receives the handle's own copy of the settings, so it has to run before the
    // delete.
    if (handle->psp.pfnCallback)
        handle->psp.pfnCallback(nullptr, PSPCB_RELEASE, &handle->psp);
    delete handle;
    return TRUE;
}
