/*
 * Turns the text of a filter edit into its read form or tells the user why it is refused. On a
 * save, DDX_NumberFilter fetches the text and hands it to TakeNumberFilter, which converts it
 * through NumberFilterAsTyped. RefuseNumberFilter serves a caller that already holds a refusal;
 * both routes end in ShowRefusal, so the wording is the same.
 */
#include "console/numberfilterinput.h"

#include "console/bindingtable.h"
#include "console/consoleids.h"
#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"

namespace {

void ShowRefusal(CWnd* page, int controlId, const CString& typed, NumberFilterRefusal why)
{
    CMsgBox(page->GetSafeHwnd()).ShowErrorIdText(IDS_APP_TITLE, NumberFilterRefusalText(page, controlId, typed, why));
}

} // namespace

bool TakeNumberFilter(CWnd* page, int controlId, CString& value)
{
    // Text still as loaded skips the conversion, so saving an unedited page neither changes nor
    // refuses its filter.
    if (qmfc::IsLoadedText(page->GetDlgItemWidget(controlId), value.q()))
        return true;
    CString shown;
    // The result goes to a separate string because the refusal box below still needs the typed
    // text.
    const NumberFilterRefusal why = NumberFilterAsTyped(&shown, value);
    if (why == NumberFilterRefusal::None) {
        value = shown;
        return true;
    }
    ShowRefusal(page, controlId, value, why);
    if (CWnd* edit = page->GetDlgItem(controlId))
        edit->SetFocus();
    return false;
}

void DDX_NumberFilter(CDataExchange* pDX, int controlId, CString& value)
{
    DDX_Text(pDX, controlId, value);
    if (!pDX->m_bSaveAndValidate || TakeNumberFilter(pDX->m_pDlgWnd, controlId, value))
        return;
    // Fail leaves by an exception, so the control has to be named to the exchange first.
    pDX->PrepareCtrl(controlId);
    pDX->Fail();
}

void RefuseNumberFilter(CDataExchange* pDX, int controlId, const CString& typed, NumberFilterRefusal why)
{
    ShowRefusal(pDX->m_pDlgWnd, controlId, typed, why);
    pDX->PrepareCtrl(controlId);
    pDX->Fail();
}

CString NumberFilterRefusalText(CWnd* page, int controlId, const CString& typed, NumberFilterRefusal why)
{
    // Stays in force for a reason without a case of its own below.
    UINT reason = IDS_FILTER_WILDCARD_NOT_AT_END;
    switch (why) {
    case NumberFilterRefusal::Blank: reason = IDS_FILTER_BLANK; break;
    case NumberFilterRefusal::UserPattern: reason = IDS_FILTER_USER_PATTERN; break;
    case NumberFilterRefusal::SeveralAts: reason = IDS_FILTER_SEVERAL_ATS; break;
    case NumberFilterRefusal::NoDomain: reason = IDS_FILTER_NO_DOMAIN; break;
    case NumberFilterRefusal::OtherScheme: reason = IDS_FILTER_OTHER_SCHEME; break;
    case NumberFilterRefusal::DomainPattern: reason = IDS_FILTER_DOMAIN_PATTERN; break;
    default: break;
    }
    return CBindingTable::RefusalText(page, controlId, LoadText(reason), &typed);
}
