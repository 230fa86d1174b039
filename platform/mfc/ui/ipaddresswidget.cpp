/*
 * Builds an IPv4 entry from four line edits with dots between them and converts their texts to and
 * from a 32-bit number or dotted text. The line edits hold the value itself; only the range of
 * each field is stored beside them. Typing a third digit or a dot holds the field to its range and
 * moves the focus on, while values set by the program go straight into the fields.
 */
#include "platform/mfc/ui/ipaddresswidget.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

QmfcIPAddress::QmfcIPAddress(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(3);
        e->setAlignment(Qt::AlignCenter);
        // The validator only limits typing to 0..255; the field's own range is applied by
        // clampField.
        e->setValidator(new QIntValidator(0, 255, e));
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        e->installEventFilter(this);
        // textEdited comes from the user's typing, not from setText, so filling the fields by
        // program moves no focus.
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (t.size() == 3 && i < 3) {
                clampField(i);
                m_fields[static_cast<std::size_t>(i + 1)]->setFocus();
                m_fields[static_cast<std::size_t>(i + 1)]->selectAll();
            }
        });
        // Catches fields left with fewer than three digits, and the last field, which has no next
        // one.
        connect(e, &QLineEdit::editingFinished, this, [this, i] { clampField(i); });
        connect(e, &QLineEdit::textChanged, this, &QmfcIPAddress::changed);
        m_fields[static_cast<std::size_t>(i)] = e;
        layout->addWidget(e);
        if (i < 3)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
    }
    // Focus given to the whole widget lands in the first field.
    setFocusProxy(m_fields[0]);
}

bool QmfcIPAddress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 3; ++i) {
            // A dot is taken here, before the line edit sees it, and acts as a step to the next
            // field, even from an empty one. In the last field it goes the normal way.
            if (watched == m_fields[static_cast<std::size_t>(i)] && key->text() == QStringLiteral(".")) {
                clampField(i);
                m_fields[static_cast<std::size_t>(i + 1)]->setFocus();
                m_fields[static_cast<std::size_t>(i + 1)]->selectAll();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QmfcIPAddress::clampField(int index)
{
    QLineEdit* e = m_fields[static_cast<std::size_t>(index)];
    // An empty field stays empty, or it would no longer count as blank.
    if (e->text().isEmpty())
        return;
    const int v = e->text().toInt();
    // With a range of 100..200, a typed 5 becomes 100 and 250 becomes 200. std::clamp needs low <=
    // high, which setFieldRange keeps.
    const int clamped = std::clamp(v, m_low[static_cast<std::size_t>(index)], m_high[static_cast<std::size_t>(index)]);
    if (clamped != v)
        e->setText(QString::number(clamped));
}

int QmfcIPAddress::address(std::uint32_t* value) const
{
    std::uint32_t v = 0;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const QString t = m_fields[static_cast<std::size_t>(i)]->text();
        if (!t.isEmpty())
            ++count;
        // A blank field adds 0 but isn't counted: 10, blank, 0, 1 gives 0x0A000001 and a count of
        // 3.
        v = (v << 8) | static_cast<std::uint32_t>(t.toInt() & 0xFF);
    }
    if (value)
        *value = v;
    return count;
}

void QmfcIPAddress::setAddress(std::uint32_t value)
{
    setFields(static_cast<int>((value >> 24) & 0xFF), static_cast<int>((value >> 16) & 0xFF),
              static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
}

void QmfcIPAddress::setFields(int f0, int f1, int f2, int f3)
{
    const int values[4] = {f0, f1, f2, f3};
    // Only the low byte is kept, so 300 becomes 44; the field's range is not applied here.
    for (int i = 0; i < 4; ++i)
        m_fields[static_cast<std::size_t>(i)]->setText(QString::number(values[i] & 0xFF));
}

bool QmfcIPAddress::isBlank() const
{
    for (QLineEdit* e : m_fields)
        if (!e->text().isEmpty())
            return false;
    return true;
}

void QmfcIPAddress::clear()
{
    for (QLineEdit* e : m_fields)
        e->clear();
}

void QmfcIPAddress::setFieldRange(int field, int low, int high)
{
    if (field < 0 || field > 3)
        return;
    // Swapped bounds are put in order and cut to 0..255: low 300, high 10 gives 10..255. The
    // present text is then held to the new range.
    m_low[static_cast<std::size_t>(field)] = std::clamp(std::min(low, high), 0, 255);
    m_high[static_cast<std::size_t>(field)] = std::clamp(std::max(low, high), 0, 255);
    clampField(field);
}

void QmfcIPAddress::setFieldFocus(int field)
{
    if (field >= 0 && field < 4) {
        m_fields[static_cast<std::size_t>(field)]->setFocus();
        m_fields[static_cast<std::size_t>(field)]->selectAll();
    }
}

QString QmfcIPAddress::text() const
{
    if (isBlank())
        return {};
    QStringList parts;
    // Once one field is filled, blank ones are written as 0.
    for (QLineEdit* e : m_fields)
        parts << QString::number(e->text().toInt());
    return parts.join(QLatin1Char('.'));
}

void QmfcIPAddress::setText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // Text without exactly four parts, the empty string included, blanks all fields. A part that
    // is no number becomes 0.
    if (parts.size() != 4) {
        clear();
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_fields[static_cast<std::size_t>(i)]->setText(QString::number(parts[i].trimmed().toInt() & 0xFF));
}
