/*
 * Edits five filter texts on a property page. SetFilter has to run before the page is initialised,
 * because OnInitDialog fills the kind combo from the names stored there; GetFilter hands out the
 * members, which a saving exchange updates from the controls. The four edits use the data exchange
 * in both directions, while the kind is shown by SelectKind and only read back by the exchange.
 */
#include "server/logperiodpropfilterpage.h"

#include "server/serverids.h"

namespace {
constexpr int FilterFieldLimit = 128;
}

BEGIN_MESSAGE_MAP(CLogPeriodPropFilterPage, CBasePropertyPage)
ON_BN_CLICKED(IDC_FILTER_RESET, &CLogPeriodPropFilterPage::OnReset)
ON_EN_CHANGE(IDC_FILTER_USER, &CLogPeriodPropFilterPage::OnChanged)
ON_EN_CHANGE(IDC_FILTER_ITEM, &CLogPeriodPropFilterPage::OnChanged)
ON_EN_CHANGE(IDC_FILTER_ORIGINAL, &CLogPeriodPropFilterPage::OnChanged)
ON_EN_CHANGE(IDC_FILTER_MODIFIED, &CLogPeriodPropFilterPage::OnChanged)
ON_CBN_SELCHANGE(IDC_FILTER_KIND, &CLogPeriodPropFilterPage::OnChanged)
END_MESSAGE_MAP()

CLogPeriodPropFilterPage::CLogPeriodPropFilterPage() : CBasePropertyPage(IDD_LOG_PERIOD_FILTER) {}

void CLogPeriodPropFilterPage::SetFilter(const CString& user, const CString& item, const CString& kind, const CString& original,
                                         const CString& modified, const std::vector<CString>& kindNames)
{
    m_user = user;
    m_item = item;
    m_kind = kind;
    m_original = original;
    m_modified = modified;
    m_kindNames = kindNames;
}

void CLogPeriodPropFilterPage::GetFilter(CString* user, CString* item, CString* kind, CString* original, CString* modified) const
{
    *user = m_user;
    *item = m_item;
    *kind = m_kind;
    *original = m_original;
    *modified = m_modified;
}

void CLogPeriodPropFilterPage::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILTER_KIND, m_ctlKind);
    DDX_Text(pDX, IDC_FILTER_USER, m_user);
    DDX_Text(pDX, IDC_FILTER_ITEM, m_item);
    DDX_Text(pDX, IDC_FILTER_ORIGINAL, m_original);
    DDX_Text(pDX, IDC_FILTER_MODIFIED, m_modified);
    // Shown by SelectKind: the combo's own string selection would take a prefix.
    if (pDX->m_bSaveAndValidate)
        DDX_CBString(pDX, IDC_FILTER_KIND, m_kind);
}

BOOL CLogPeriodPropFilterPage::OnInitDialog()
{
    // The base call runs the exchange that attaches m_ctlKind, so the combo can be filled only
    // after it.
    CBasePropertyPage::OnInitDialog();
    for (int id : {IDC_FILTER_USER, IDC_FILTER_ITEM, IDC_FILTER_ORIGINAL, IDC_FILTER_MODIFIED})
        if (auto* edit = static_cast<CEdit*>(GetDlgItem(id)))
            edit->SetLimitText(FilterFieldLimit);
    m_ctlKind.ResetContent();
    m_ctlKind.AddString(L"");
    for (const CString& name : m_kindNames)
        m_ctlKind.AddString(name.GetString());
    SelectKind();
    return TRUE;
}

void CLogPeriodPropFilterPage::SelectKind()
{
    // The exact name, without regard to case: a prefix would turn a kind into a longer one.
    int select = 0;
    // Entry 0 is the blank one, so the search starts at 1. Comparing the combo's own texts keeps
    // the index right whatever order the combo holds the names in. An empty or unlisted kind
    // leaves the blank entry chosen.
    for (int i = 1; i < m_ctlKind.GetCount(); ++i) {
        CString text;
        m_ctlKind.GetLBText(i, text);
        if (!m_kind.IsEmpty() && text.CompareNoCase(m_kind) == 0) {
            select = i;
            break;
        }
    }
    m_ctlKind.SetCurSel(select);
}

void CLogPeriodPropFilterPage::OnReset()
{
    m_user.Empty();
    m_item.Empty();
    m_kind.Empty();
    m_original.Empty();
    m_modified.Empty();
    UpdateData(FALSE);
    // The exchange above shows the four edits but not the kind, so the combo is put back to its
    // blank entry by hand.
    m_ctlKind.SetCurSel(0);
    SetModified(TRUE);
}

void CLogPeriodPropFilterPage::OnChanged()
{
    SetModified(TRUE);
}
