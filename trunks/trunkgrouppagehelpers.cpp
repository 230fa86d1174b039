/*
 * Gives the trunk-group pages common input checks and control setup. IsDialPrefix and NumberOr
 * just judge a text and show nothing, while RefuseInput reports the failure and ends the running
 * exchange. The setup functions work on controls that exist already, so they belong after the
 * window's creation.
 */
#include "trunks/trunkgrouppagehelpers.h"

#include "console/bindingtable.h"
#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "store/pagefields.h"
#include "platform/mfc/ui/wnd.h"
#include "trunks/trunkids.h"

#include <QAbstractScrollArea>


// Fail throws, so nothing after a call runs. A caller first has to release what it holds, such as
// an attached combo box.
void RefuseInput(CDataExchange* pDX, int controlId, UINT textId)
{
    CMsgBox(pDX->m_pDlgWnd->GetSafeHwnd()).ShowError(IDS_ERROR_CAPTION, textId);
    pDX->PrepareCtrl(controlId);
    pDX->Fail();
}

bool IsDialPrefix(const CString& text, bool noDoubleHash)
{
    const QString t = text.q();
    for (QChar c : t)
        if (!c.isDigit() && c != u'#' && c != u'*')
            return false;
    // With noDoubleHash "##1" is refused, while "#1#" passes; without it both pass.
    return !(noDoubleHash && t.startsWith(QLatin1String("##")));
}

void FillDtmfCombo(CWnd* page, int id)
{
    CComboBox box;
    if (!page || !box.Attach(page->GetDlgItemWidget(id)))
        return;
    // Emptying the box first keeps a second call from listing the modes twice.
    box.ResetContent();
    // The words the change log reads a trunk group's DTMF mode as.
    for (const QString& text : CPageFields::Choices("port_bundles", "DTMFMode"))
        box.AddString(CString(text).GetString());
    box.Detach();
}

int NumberOr(const CString& text, int max, int fallback)
{
    int value = 0;
    // With max 10, "10" gives 10, while "11" gives the fallback.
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
    // A client area 302 wide with a frame of 1 leaves 300, so four titles get 75 each. The test
    // for no titles avoids a division by zero.
    const int width = titles.empty() ? 0 : inner / static_cast<int>(titles.size());
    int column = 0;
    for (UINT title : titles) {
        list.InsertColumn(column, LoadText(title).GetString(), LVCFMT_LEFT, width);
        ++column;
    }
}

void DisableOkWithoutChangeRight(CPropertyPage* page, CAccessCDS* access)
{
    // Without a store the button is left as it is.
    if (access && !access->HasRight(kTrunksChangeRight))
        if (CPropertySheet* sheet = page->GetSheet())
            if (CWnd* ok = sheet->GetDlgItem(IDOK))
                ok->EnableWindow(FALSE);
}
