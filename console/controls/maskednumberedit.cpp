/*
 * Restricts typing with a validator built from the digit counts, and converts between numbers and
 * text in the user's locale. SetDigits and PreSubclassWindow both end in ApplyMask, so the counts
 * and the window may come in either order.
 */
#include "console/controls/maskednumberedit.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void CMaskedNumberEdit::SetDigits(int integerDigits, int fractionDigits)
{
    m_integerDigits = integerDigits;
    m_fractionDigits = fractionDigits;
    ApplyMask();
}

void CMaskedNumberEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    ApplyMask();
}

void CMaskedNumberEdit::ApplyMask()
{
    QLineEdit* edit = LineEdit();
    if (!edit) return;
    // Escaped because a '.' separator would otherwise match any character in the pattern.
    const QString separator = QRegularExpression::escape(QLocale().decimalPoint());
    const QString pattern = QStringLiteral("\\d{0,%1}(%2\\d{0,%3})?").arg(m_integerDigits).arg(separator).arg(m_fractionDigits);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

CString CMaskedNumberEdit::Format(double value, int fractionDigits, int shownDigits)
{
    QString text = QString::number(value, 'f', fractionDigits);
    if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        qsizetype end = text.size();
        // Zeros go only past the shown places: 0.5 at 7 places is "0.5000000" and ends as "0.50"
        // with shownDigits 2.
        while (end > point + 1 + shownDigits && text[end - 1] == u'0')
            --end;
        // With shownDigits 0 a whole number loses its point too: "3.000" becomes "3".
        text.truncate(end == point + 1 ? point : end);
    }
    const QString separator = QLocale().decimalPoint();
    text.replace(u'.', separator).replace(u',', separator);
    return CString(text);
}

double CMaskedNumberEdit::Parse(const CString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.q(), &ok);
    return ok ? value : 0.0;
}
