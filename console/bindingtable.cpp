#include "console/bindingtable.h"

#include "platform/mfc/ui/wnd.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

void CBindingTable::Exchange(CDataExchange* pDX, void* record) const
{
    for (const Row& row : m_rows) {
        if (!row.controlId || !row.exchange) continue;
        if (pDX->m_bSaveAndValidate && row.readOnly && row.readOnly(record)) continue;
        row.exchange(pDX, record);
    }
}

void CBindingTable::Copy(const void* from, void* to) const
{
    for (const Row& row : m_rows) row.copy(from, to);
}

std::vector<std::string> CBindingTable::Changed(const void* before, const void* after) const
{
    std::vector<std::string> changed;
    for (const Row& row : m_rows)
        if (!row.same(before, after)) changed.emplace_back(row.member);
    return changed;
}

void CBindingTable::ApplyReadOnly(CWnd* page, const void* record) const
{
    if (!page) return;
    for (const Row& row : m_rows) {
        if (!row.controlId || !row.readOnly) continue;
        CWnd* control = page->GetDlgItem(row.controlId);
        if (!control) continue;
        const bool readOnly = row.readOnly(record);
        QWidget* widget = control->GetWidget();
        // An edit stays readable and selectable; other controls are disabled, a radio button
        // with the buttons of its group.
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            control->SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && radio->group()) {
            for (QAbstractButton* r : radio->group()->buttons()) r->setEnabled(!readOnly);
        } else if (radio && radio->parentWidget()) {
            for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                r->setEnabled(!readOnly);
        } else {
            control->EnableWindow(readOnly ? FALSE : TRUE);
        }
    }
}
