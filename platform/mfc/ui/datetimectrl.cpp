/*
 * Gives callers one way to read and set a date or time, whether the window holds a QmfcDateTime or
 * a bare QDateTimeEdit. The calls look for the first through Field, since only it has the "none"
 * state, and otherwise use Editor; with neither widget they report failure.
 */
#include "platform/mfc/ui/datetimectrl.h"

#include "platform/mfc/ui/datetimewidget.h"

#include <QDateTimeEdit>

QmfcDateTime* CDateTimeCtrl::Field() const
{
    return qobject_cast<QmfcDateTime*>(GetWidget());
}

QDateTimeEdit* CDateTimeCtrl::Editor() const
{
    if (QmfcDateTime* f = Field())
        return f->editor();
    return qobject_cast<QDateTimeEdit*>(GetWidget());
}

// value is written only when the answer is GDT_VALID.
DWORD CDateTimeCtrl::GetTime(QDateTime& value) const
{
    if (QmfcDateTime* f = Field()) {
        if (f->isNone())
            return GDT_NONE;
        value = f->dateTime();
        return GDT_VALID;
    }
    if (QDateTimeEdit* e = Editor()) {
        value = e->dateTime();
        return GDT_VALID;
    }
    return GDT_ERROR;
}

BOOL CDateTimeCtrl::SetTime(const QDateTime* value)
{
    QDateTimeEdit* e = Editor();
    if (!e)
        return FALSE;
    QmfcDateTime* f = Field();
    QSignalBlocker quietEdit(e);
    if (!value || !value->isValid()) {
        if (!f || !f->showNone())
            return FALSE;
        // Mutes the field's changed signal only. Its check box still signals, so the editor is
        // still disabled.
        QSignalBlocker quiet(f);
        f->setNone(true);
        return TRUE;
    }
    if (f) {
        QSignalBlocker quiet(f);
        f->setDateTime(*value);
    } else {
        e->setDateTime(*value);
    }
    return TRUE;
}

BOOL CDateTimeCtrl::SetFormat(LPCWSTR format)
{
    const QString f = format ? QString::fromWCharArray(format) : QString();
    if (QmfcDateTime* field = Field()) {
        field->setCustomFormat(f);
        return TRUE;
    }
    if (QDateTimeEdit* e = Editor()) {
        // A bare editor ignores an empty format, while the field above goes back to the locale's.
        if (!f.isEmpty())
            e->setDisplayFormat(f);
        return TRUE;
    }
    return FALSE;
}

// A null pointer leaves that limit as it is.
BOOL CDateTimeCtrl::SetRange(const QDateTime* low, const QDateTime* high)
{
    QDateTimeEdit* e = Editor();
    if (!e)
        return FALSE;
    if (low)
        e->setMinimumDateTime(*low);
    if (high)
        e->setMaximumDateTime(*high);
    return TRUE;
}
