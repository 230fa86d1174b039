/*
 * Finds a QSpinBox by its dialog id and lets a page set, read or refuse a count while signals are
 * blocked, so the page's own writes do not return as changes.
 */
#include "clientcfg/pages/keycountfield.h"

#include "console/consoleids.h"
#include "console/msgbox.h"
#include "platform/mfc/ui/wnd.h"

#include <QSpinBox>

void CKeyCountField::Attach(CWnd* page, int id, int minimum, int maximum, std::function<void(int)> onChange)
{
    auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(id));
    if (!spin) return;
    // Set before connecting, so a value moved by the new range goes unreported.
    spin->setRange(minimum, maximum);
    spin->setKeyboardTracking(false);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [onChange = std::move(onChange)](int value) { onChange(value); });
}

void CKeyCountField::Show(CWnd* page, int id, int count)
{
    auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(id));
    if (!spin) return;
    QSignalBlocker quiet(spin);
    spin->setValue(count);
}

int CKeyCountField::Read(CWnd* page, int id)
{
    auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(id));
    if (!spin) return 0;
    {
        QSignalBlocker quiet(spin);
        // With keyboard tracking off, value() lags behind the typed text until it is interpreted.
        spin->interpretText();
    }
    return spin->value();
}

void CKeyCountField::Refuse(CWnd* page, int id, int oldCount, UINT messageId, int maximum)
{
    Show(page, id, oldCount);
    CString text;
    text.FormatMessage(messageId, maximum);
    CMsgBox(page->GetSafeHwnd()).ShowWarningIdText(IDS_APP_TITLE, text);
    if (QWidget* field = page->GetDlgItemWidget(id)) field->setFocus();
}
