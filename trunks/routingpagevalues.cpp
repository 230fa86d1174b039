/*
 * Moves a date and time between a control and a value; an invalid value leaves the control as it
 * is, and another kind of widget is skipped.
 */
#include "trunks/routingpagevalues.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/datetimewidget.h"
#include "platform/mfc/ui/wnd.h"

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
