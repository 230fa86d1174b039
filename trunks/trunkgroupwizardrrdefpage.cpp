/*
 * Turns the chosen routing option and its semicolon-separated numbers into the first routing
 * records. The radio buttons decide which number field is enabled and whether Next is offered. On
 * leaving, OnKillActive runs the data exchange, which checks the number filters, and then
 * BuildRecords fills m_records. While the page is shown the controls can be ahead of the members,
 * so the enable and button rules read the controls.
 */
#include "trunks/trunkgroupwizardrrdefpage.h"

#include "console/util/siphelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/trunkrecords.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkgroupwizard.h"
#include "trunks/trunkids.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace {

RoutingRecord NewRoute(int id, const CString& filter, BOOL grant)
{
    RoutingRecord r;
    r.RoutedNumbersEntryID = id;
    r.Enabled = TRUE;
    r.GrantAccess = grant;
    r.NumberFilter = filter;
    r.Priority = kNewRoutePriority;
    return r;
}

// Appends one granting record for each part that is not blank. IDs continue from the records
// already in out: after one blocking record, "12; ;34" gives two records with the IDs -2 and -3,
// as the blank part uses up no ID.
void AppendList(std::vector<RoutingRecord>* out, const CString& numbers)
{
    for (const QString& part : numbers.q().split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Shown as a read of the stored filter shows it; the page refused what the store cannot keep.
        CString filter;
        if (NumberFilterAsTyped(&filter, CString(trimmed)) != NumberFilterRefusal::None)
            continue;
        out->push_back(NewRoute(-static_cast<int>(out->size()) - 1, filter, TRUE));
    }
}

const CString kEveryNumber = L"+";

} // namespace

CTrunkGroupWizardRrDefPage::CTrunkGroupWizardRrDefPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardPage(wizard, IDD_TGW_ROUTING, IDS_TGW_ROUTING_TITLE, IDS_TGW_ROUTING_SUB, BackBySequence)
{
}

// Works from its arguments alone, without the controls. For kRouteOnlyList the record blocking
// every number comes first as -1, so the listed numbers start at -2. A choice without a case here
// gives no records.
std::vector<RoutingRecord> CTrunkGroupWizardRrDefPage::BuildRecords(int choice, const CString& numbers,
                                                                    const CString& onlyNumbers)
{
    std::vector<RoutingRecord> out;
    switch (choice) {
    case kRouteAll: out.push_back(NewRoute(-1, kEveryNumber, TRUE)); break;
    case kRouteList: AppendList(&out, numbers); break;
    case kRouteEmpty: out.push_back(NewRoute(-1, CString(), TRUE)); break;
    case kRouteOnlyList:
        out.push_back(NewRoute(-1, kEveryNumber, FALSE));
        AppendList(&out, onlyNumbers);
        break;
    default: break;
    }
    return out;
}

BOOL CTrunkGroupWizardRrDefPage::OnInitDialog()
{
    // A link between sites routes by its own rules: no record is proposed.
    if (m_wizard->Kind() == TRUNK_KIND_LINK)
        m_choice = kRouteNone;
    // The base call shows m_choice in the radio buttons, so the choice must be settled before it;
    // the enable rule reads those buttons and so comes after it.
    const BOOL result = CTrunkGroupWizardPage::OnInitDialog();
    ApplyEnableRule();
    return result;
}

BOOL CTrunkGroupWizardRrDefPage::OnSetActive()
{
    const BOOL result = CTrunkGroupWizardPage::OnSetActive();
    ApplyEnableRule();
    return result;
}

// The position of the checked button is taken as the kRoute value, so the order of
// IDC_TGW_ROUTE_CHOICES has to match those constants. With no button checked, m_choice answers
// instead.
int CTrunkGroupWizardRrDefPage::ShownChoice() const
{
    for (int i = 0; i < static_cast<int>(std::size(IDC_TGW_ROUTE_CHOICES)); ++i)
        if (IsDlgButtonChecked(IDC_TGW_ROUTE_CHOICES[i]))
            return i;
    return m_choice;
}

void CTrunkGroupWizardRrDefPage::ApplyEnableRule()
{
    const int choice = ShownChoice();
    if (CWnd* list = GetDlgItem(IDC_TGW_ROUTE_NUMBERS))
        list->EnableWindow(choice == kRouteList);
    if (CWnd* only = GetDlgItem(IDC_TGW_ROUTE_ONLY_NUMBERS))
        only->EnableWindow(choice == kRouteOnlyList);
    // Next depends on the choice as well, since each list choice looks at its own field.
    UpdateButtons();
}

DWORD CTrunkGroupWizardRrDefPage::Buttons()
{
    const int choice = ShownChoice();
    CString numbers;
    if (choice == kRouteList)
        GetDlgItemText(IDC_TGW_ROUTE_NUMBERS, numbers);
    else if (choice == kRouteOnlyList)
        GetDlgItemText(IDC_TGW_ROUTE_ONLY_NUMBERS, numbers);
    // Separators alone give no record: "only these numbers" would then block every number.
    const bool missing =
        (choice == kRouteList || choice == kRouteOnlyList) && QString(numbers.q()).remove(QLatin1Char(';')).trimmed().isEmpty();
    // A list of " ; ; " is only blanks once the separators are removed, so Next is withheld; "12;"
    // still holds a number and lets it through.
    return missing ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT;
}

BOOL CTrunkGroupWizardRrDefPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    // A click on a choice can change which field is in use, while typing in a field affects only
    // the buttons.
    if (HIWORD(wParam) == BN_CLICKED &&
        std::find(std::begin(IDC_TGW_ROUTE_CHOICES), std::end(IDC_TGW_ROUTE_CHOICES), id) != std::end(IDC_TGW_ROUTE_CHOICES))
        ApplyEnableRule();
    else if (HIWORD(wParam) == EN_CHANGE && (id == IDC_TGW_ROUTE_NUMBERS || id == IDC_TGW_ROUTE_ONLY_NUMBERS))
        UpdateButtons();
    return result;
}

BOOL CTrunkGroupWizardRrDefPage::OnKillActive()
{
    // When the exchange fails the page stays, and m_records keeps its earlier content.
    if (!UpdateData(TRUE))
        return FALSE;
    // Rebuilt as a whole each time the page is left, so coming back and choosing differently
    // leaves no earlier records behind.
    m_records = BuildRecords(m_choice, m_numbers, m_onlyNumbers);
    return CTrunkGroupWizardPage::OnKillActive();
}

void CTrunkGroupWizardRrDefPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TGW_ROUTE_CHOICE, m_choice);
    DDX_Text(pDX, IDC_TGW_ROUTE_NUMBERS, m_numbers);
    DDX_Text(pDX, IDC_TGW_ROUTE_ONLY_NUMBERS, m_onlyNumbers);
    // Filters are checked only when saving and only for the list in use, so text left in the other
    // field cannot hold the page.
    if (!pDX->m_bSaveAndValidate || (m_choice != kRouteList && m_choice != kRouteOnlyList))
        return;
    const int id = m_choice == kRouteList ? IDC_TGW_ROUTE_NUMBERS : IDC_TGW_ROUTE_ONLY_NUMBERS;
    for (const QString& part : (m_choice == kRouteList ? m_numbers : m_onlyNumbers).q().split(QLatin1Char(';'))) {
        CString shown;
        const CString typed(part.trimmed());
        // Blank parts pass because AppendList skips them too. Both use NumberFilterAsTyped, so the
        // check here has to stay in line with the one there, or numbers would be dropped silently.
        const NumberFilterRefusal why = typed.IsEmpty() ? NumberFilterRefusal::None : NumberFilterAsTyped(&shown, typed);
        if (why != NumberFilterRefusal::None)
            RefuseNumberFilter(pDX, id, typed, why);
    }
}
