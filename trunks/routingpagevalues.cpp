#include "trunks/routingpagevalues.h"

#include "console/controls/listhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/datetimewidget.h"
#include "platform/mfc/ui/wnd.h"

#include <QComboBox>

namespace {
void ExchangeItemData(CDataExchange* pDX, int id, int& value, bool keepWithoutSelection)
{
    pDX->PrepareCtrl(id);
    auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItemWidget(id));
    if (!combo)
        return;
    CComboBox box;
    box.Attach(combo);
    if (pDX->m_bSaveAndValidate) {
        const int sel = box.GetCurSel();
        if (sel >= 0)
            value = static_cast<int>(box.GetItemData(sel));
        else if (!keepWithoutSelection)
            value = 0;
    } else if (FindComboItemByData(&box, static_cast<DWORD_PTR>(value), TRUE) < 0) {
        box.SetCurSel(-1);
    }
    box.Detach();
}
} // namespace

void DDX_CBItemData(CDataExchange* pDX, int id, int& value)
{
    ExchangeItemData(pDX, id, value, false);
}

void DDX_CBItemDataKeep(CDataExchange* pDX, int id, int& value)
{
    ExchangeItemData(pDX, id, value, true);
}

void DDX_RoutingTime(CDataExchange* pDX, int id, QDateTime& value)
{
    pDX->PrepareCtrl(id);
    auto* field = qobject_cast<QmfcDateTime*>(pDX->m_pDlgWnd->GetDlgItemWidget(id));
    if (!field)
        return;
    if (pDX->m_bSaveAndValidate)
        value = field->dateTime();
    else if (value.isValid())
        field->setDateTime(value);
}
