/*
 * Runs the wizard that maps internal numbers or number ranges to public numbers and users. The
 * mode decides which pages appear and in what order; the wizard owns all of them and adds only
 * those of its mode before it runs as a modal dialog. Mode and input data must therefore be set
 * before Run. Afterwards the getters read the entries straight from the page objects, and the run
 * started for a numbers page copies its results back into the caller's structure.
 */
#include "directory/addnumbermappingwizard.h"

#include "console/actctxguard.h"
#include "console/util/numberstring.h"
#include "console/util/siphelpers.h"
#include "directory/addnumbermappingwizardinternalnumberpage.h"
#include "directory/addnumbermappingwizardinternalnumberselectionpage.h"
#include "directory/addnumbermappingwizardinternalnumbersrangepage.h"
#include "directory/addnumbermappingwizardmappingpage.h"
#include "directory/addnumbermappingwizardrangemappingpage.h"
#include "directory/addnumbermappingwizarduserselectionpage.h"
#include "directory/directoryids.h"
#include "store/accesscds.h"
#include "store/storeids.h"
#include "users/usernumberswizardhook.h"

// All pages are created whatever the mode, so the getters can read any of them; a page that was
// not shown just holds its initial values.
CAddNumberMappingWizard::CAddNumberMappingWizard()
    : CPhonebookWizardSheet(IDS_NUMBER_MAPPING_WIZARD),
      m_numberPage(std::make_unique<CAddNumberMappingWizardInternalNumberPage>(this)),
      m_selectionPage(std::make_unique<CAddNumberMappingWizardInternalNumberSelectionPage>(this)),
      m_mappingPage(std::make_unique<CAddNumberMappingWizardMappingPage>(this)),
      m_userPage(std::make_unique<CAddNumberMappingWizardUserSelectionPage>(this)),
      m_rangePage(std::make_unique<CAddNumberMappingWizardInternalNumbersRangePage>(this)),
      m_rangeMappingPage(std::make_unique<CAddNumberMappingWizardRangeMappingPage>(this))
{
}

// Defined here, where the includes make the page classes complete, as deleting them through
// unique_ptr requires.
CAddNumberMappingWizard::~CAddNumberMappingWizard() = default;

// The order of the ids is the order of the pages in the wizard. An unknown mode gives no pages.
std::vector<UINT> CAddNumberMappingWizard::PagesOfMode(int mode)
{
    switch (mode) {
    case NewMapping: return {IDD_NUMBER_MAPPING_INTERNAL_NUMBER, IDD_NUMBER_MAPPING_MAPPING, IDD_NUMBER_MAPPING_USER};
    case NewRange: return {IDD_NUMBER_MAPPING_RANGE, IDD_NUMBER_MAPPING_RANGE_MAPPING, IDD_NUMBER_MAPPING_USER};
    case PageNumber: return {IDD_NUMBER_MAPPING_INTERNAL_NUMBER, IDD_NUMBER_MAPPING_MAPPING};
    case PageRange: return {IDD_NUMBER_MAPPING_RANGE, IDD_NUMBER_MAPPING_RANGE_MAPPING};
    case PagePublicNumber:
    case ChangeMapping: return {IDD_NUMBER_MAPPING_NUMBER_SELECTION, IDD_NUMBER_MAPPING_MAPPING};
    default: return {};
    }
}

BOOL CAddNumberMappingWizard::Run(CWnd* parent, UINT titleId)
{
    (void)parent; // the sheet centres on the console window
    // The window is titled as its pages: a change is not a new mapping.
    if (titleId) {
        m_title.LoadString(titleId);
        SetTitle(m_title.GetString());
    }
    for (UINT id : PagesOfMode(m_mode)) {
        CPropertyPage* page = nullptr;
        switch (id) {
        case IDD_NUMBER_MAPPING_INTERNAL_NUMBER: page = m_numberPage.get(); break;
        case IDD_NUMBER_MAPPING_NUMBER_SELECTION: page = m_selectionPage.get(); break;
        case IDD_NUMBER_MAPPING_MAPPING: page = m_mappingPage.get(); break;
        case IDD_NUMBER_MAPPING_USER: page = m_userPage.get(); break;
        case IDD_NUMBER_MAPPING_RANGE: page = m_rangePage.get(); break;
        case IDD_NUMBER_MAPPING_RANGE_MAPPING: page = m_rangeMappingPage.get(); break;
        default: break;
        }
        if (!page)
            continue;
        if (!m_title.IsEmpty()) {
            // The text takes effect only together with the flag, and both must be set before the
            // page is added.
            page->m_psp.strTitle = m_title;
            page->m_psp.dwFlags |= PSP_USETITLE;
        }
        AddPage(page);
    }
    CActCtxGuard guard(nullptr);
    // Any result other than a cancel counts as finished.
    return DoModal() != IDCANCEL;
}

BOOL CAddNumberMappingWizard::RunForNumbersPage(CWnd* parent, UserNumbersWizardRun& run)
{
    CAddNumberMappingWizard wizard;
    wizard.m_mode = run.mode;
    wizard.m_access = run.access;
    // A run without access is allowed; the list of public numbers is then not filled here.
    if (run.access)
        run.access->ExpandNumberRanges(&wizard.m_publicNumbers);
    wizard.m_internalNumbers = run.numbers;
    wizard.m_fax = run.fax;
    wizard.m_target = run.target;
    // After a cancel the caller's number and visible flag stay as they were.
    if (!wizard.Run(parent, run.titleId))
        return FALSE;
    run.number = wizard.m_numberPage->m_number;
    run.visible = wizard.m_numberPage->m_visible ? TRUE : FALSE;
    return TRUE;
}

BOOL CAddNumberMappingWizard::GetMappingInput(NumberMappingRecord* out) const
{
    if (!out)
        return FALSE;
    *out = NumberMappingRecord();
    // The public number counts only while the mapping page still has it chosen; otherwise the
    // record carries an empty one.
    out->PublicNumber = m_mappingPage->IsChosen(m_chosenPublicNumber) ? m_chosenPublicNumber : CString();
    out->InternalNumber = m_numberPage->m_number;
    out->UserID = m_userPage->m_userId;
    return TRUE;
}

// Each output is optional, and a null pointer skips it. The result is always 1.
int CAddNumberMappingWizard::GetRangeInput(CString* first, CString* last, BOOL* visible, CString* firstPublic, int* userId) const
{
    if (first)
        *first = m_rangePage->m_first;
    // An empty end means a block of one number, so the start is given for both.
    if (last)
        *last = m_rangePage->m_last.IsEmpty() ? m_rangePage->m_first : m_rangePage->m_last;
    if (visible)
        *visible = m_rangePage->m_visible ? TRUE : FALSE;
    if (firstPublic)
        *firstPublic = m_rangeMappingPage->m_firstPublic;
    if (userId)
        *userId = m_userPage->m_userId;
    return 1;
}

BOOL CAddNumberMappingWizard::GetRangeVisible() const
{
    // A fax range is never visible, whatever the page says. GetRangeInput hands out the page's own
    // setting without this rule.
    return m_rangePage->m_visible && !m_fax ? TRUE : FALSE;
}

int CAddNumberMappingWizard::GetRangeCount() const
{
    // A new single mapping counts as one number and a new range by its block; the other modes give
    // 0.
    if (m_mode == NewMapping)
        return 1;
    if (m_mode != NewRange)
        return 0;
    // Copies are trimmed, so the page's fields keep what was entered.
    CString first = m_rangePage->m_first;
    CString last = m_rangePage->m_last;
    first.Trim();
    last.Trim();
    // The return value of the count is not looked at, so the 0 set here is the answer when no
    // count is stored.
    int count = 0;
    CountNumberBlock(first, last.IsEmpty() ? first : last, ACCESS_MAX_NUMBER_BLOCK, &count);
    return count;
}

// Adds the public numbers that end in the internal number to what the combo box already holds and
// returns the index of the first one added, or -1 when none fits. For the internal number 25,
// "+4930125" fits and "+4930126" does not.
int CAddNumberMappingWizard::AddNumbersEndingWith(CComboBox& combo, const CString& internal) const
{
    int first = -1;
    for (const CString& n : m_publicNumbers) {
        // SIP URIs are left out, since they have no trailing extension to compare. The comparison
        // uses the number as stored; only the text shown in the box is normalized.
        if (IsSipUri(n) || n.GetLength() < internal.GetLength() || !n.q().endsWith(internal.q(), Qt::CaseInsensitive))
            continue;
        CString normalized;
        NormalizePhoneNumber(&normalized, n);
        const int index = combo.AddString(normalized.GetString());
        if (first < 0)
            first = index;
    }
    return first;
}
