#include "clientcfg/pages/keycountfield.h"

#include "platform/mfc/ui/wnd.h"

#include <QSpinBox>

void CKeyCountField::Attach(CWnd* page, int id, int minimum, int maximum, std::function<void(int)> onChange)
{
    auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(id));
    if (!spin) return;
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
        spin->interpretText();
    }
    return spin->value();
}
