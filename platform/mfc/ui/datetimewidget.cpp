/*
 * Combines a check box and a date-time editor into one field, where an unchecked box means "none".
 * Toggling the box enables or disables the editor, and both report through changed. The format
 * setters only store their choice and leave applyFormat to work out the display format.
 */
#include "platform/mfc/ui/datetimewidget.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>

QmfcDateTime::QmfcDateTime(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_none = new QCheckBox(this);
    // Checked while hidden, so a field without the "none" option counts as set.
    m_none->setChecked(true);
    m_none->hide();
    m_edit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_edit->setCalendarPopup(true);
    layout->addWidget(m_none);
    layout->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    connect(m_none, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        emit changed();
    });
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &QmfcDateTime::changed);
    applyFormat();
}

void QmfcDateTime::setShowNone(bool on)
{
    m_showNone = on;
    m_none->setVisible(on);
    // Without this, an unchecked box could be hidden and leave the editor disabled, with no way
    // for the user to enable it.
    if (!on)
        m_none->setChecked(true);
}

void QmfcDateTime::setTimeFormat(bool on)
{
    m_time = on;
    m_edit->setCalendarPopup(!on);
    applyFormat();
}

void QmfcDateTime::setLongDateFormat(bool on)
{
    m_long = on;
    applyFormat();
}

void QmfcDateTime::setCustomFormat(const QString& format)
{
    m_custom = format;
    applyFormat();
}

// A custom format wins over the time format, and the time format over the long or short date.
void QmfcDateTime::applyFormat()
{
    const QLocale locale;
    if (!m_custom.isEmpty())
        m_edit->setDisplayFormat(m_custom);
    else if (m_time)
        m_edit->setDisplayFormat(locale.timeFormat(QLocale::ShortFormat));
    else
        m_edit->setDisplayFormat(locale.dateFormat(m_long ? QLocale::LongFormat : QLocale::ShortFormat));
}

bool QmfcDateTime::isNone() const
{
    return m_showNone && !m_none->isChecked();
}

void QmfcDateTime::setNone(bool none)
{
    if (m_showNone)
        m_none->setChecked(!none);
}

QDateTime QmfcDateTime::dateTime() const
{
    return m_edit->dateTime();
}

void QmfcDateTime::setDateTime(const QDateTime& value)
{
    m_edit->setDateTime(value);
    // Giving a date ends the "none" state. If the date differs too, changed is emitted twice.
    if (m_showNone)
        m_none->setChecked(true);
}

void QmfcDateTime::setRange(const QDateTime& low, const QDateTime& high)
{
    m_edit->setDateTimeRange(low, high);
}

QString QmfcDateTime::text() const
{
    return isNone() ? QString() : m_edit->text();
}
