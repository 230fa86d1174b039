#include "trunks/trunkgrouppagehelpers.h"

#include "console/bindingtable.h"
#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "platform/mfc/ui/wnd.h"
#include "trunks/trunkids.h"

#include <QAbstractScrollArea>


void RefuseInput(CDataExchange* pDX, int controlId, UINT textId)
{
    CMsgBox(pDX->m_pDlgWnd->GetSafeHwnd()).ShowError(IDS_ERROR_CAPTION, textId);
    pDX->PrepareCtrl(controlId);
    pDX->Fail();
}

void DDX_NumberFilter(CDataExchange* pDX, int controlId, CString& value)
{
    DDX_Text(pDX, controlId, value);
    if (!pDX->m_bSaveAndValidate || qmfc::IsLoadedText(pDX->m_pDlgWnd->GetDlgItemWidget(controlId), value.q()))
        return;
    CString shown;
    const NumberFilterRefusal why = NumberFilterAsTyped(&shown, value);
    if (why == NumberFilterRefusal::None) {
        value = shown;
        return;
    }
    RefuseNumberFilter(pDX, controlId, value, why);
}

void RefuseNumberFilter(CDataExchange* pDX, int controlId, const CString& typed, NumberFilterRefusal why)
{
    CMsgBox(pDX->m_pDlgWnd->GetSafeHwnd()).ShowErrorIdText(IDS_ERROR_CAPTION, NumberFilterRefusalText(pDX->m_pDlgWnd, controlId, typed, why));
    pDX->PrepareCtrl(controlId);
    pDX->Fail();
}

CString NumberFilterRefusalText(CWnd* page, int controlId, const CString& typed, NumberFilterRefusal why)
{
    UINT reason = IDS_FILTER_WILDCARD_NOT_AT_END;
    switch (why) {
    case NumberFilterRefusal::Blank: reason = IDS_FILTER_BLANK; break;
    case NumberFilterRefusal::UserPattern: reason = IDS_FILTER_USER_PATTERN; break;
    case NumberFilterRefusal::SeveralAts: reason = IDS_FILTER_SEVERAL_ATS; break;
    case NumberFilterRefusal::NoDomain: reason = IDS_FILTER_NO_DOMAIN; break;
    default: break;
    }
    CString text;
    text.FormatMessage(LoadText(IDS_FILTER_NOT_KEPT).GetString(), CBindingTable::Label(page, controlId).GetString(),
                       typed.GetString(), LoadText(reason).GetString());
    return text;
}

bool IsDialPrefix(const CString& text, bool noDoubleHash)
{
    const QString t = text.q();
    for (QChar c : t)
        if (!c.isDigit() && c != u'#' && c != u'*')
            return false;
    return !(noDoubleHash && t.startsWith(QLatin1String("##")));
}

void FillDtmfCombo(CWnd* page, int id)
{
    CComboBox box;
    if (!page || !box.Attach(page->GetDlgItemWidget(id)))
        return;
    box.ResetContent();
    for (UINT text : {IDS_DTMF_0, IDS_DTMF_1, IDS_DTMF_2, IDS_DTMF_3, IDS_DTMF_4})
        box.AddString(LoadText(text).GetString());
    box.Detach();
}

int NumberOr(const CString& text, int max, int fallback)
{
    int value = 0;
    return CheckNumberInRange(text, &value, 0, max) == NUMBER_IN_RANGE ? value : fallback;
}

void SetupEvenColumns(CListCtrl& list, const std::vector<UINT>& titles)
{
    list.ModifyStyle(0, LVS_SHOWSELALWAYS);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RECT client{};
    list.GetClientRect(&client);
    int inner = client.right - client.left;
    // The widget's rectangle holds the view's frame too; the columns share what is inside it.
    if (const auto* widget = static_cast<const QWidget*>(list.GetSafeHwnd()))
        if (const auto* view = widget->findChild<QAbstractScrollArea*>())
            inner -= 2 * view->frameWidth();
    const int width = titles.empty() ? 0 : inner / static_cast<int>(titles.size());
    int column = 0;
    for (UINT title : titles) {
        list.InsertColumn(column, LoadText(title).GetString(), LVCFMT_LEFT, width);
        ++column;
    }
}

void DisableOkWithoutChangeRight(CPropertyPage* page, CAccessCDS* access)
{
    if (access && !access->HasRight(kTrunksChangeRight))
        if (CPropertySheet* sheet = page->GetSheet())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
}
