/*
 * Tidies a public number while it is being typed. The combo sees its own edit-change notification
 * in OnChildNotify, rewrites the text through CleanUpEditText when digits-only is on, and answers
 * FALSE so that the notification still goes on to the parent.
 */
#include "console/controls/publicnumbercombobox.h"

#include "console/util/siphelpers.h"

#include <QComboBox>
#include <QLineEdit>

void CPublicNumberComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    // Only an editable combo has a line edit to attach.
    if (QComboBox* c = Combo(); c && c->lineEdit())
        m_edit.SubclassWindow(c->lineEdit());
}

BOOL CPublicNumberComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    // The clean-up runs before the owner hears of the edit, so that it sees the tidied number.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE && m_edit.IsDigitsOnly())
        CleanUpEditText();
    return FALSE;
}

void CPublicNumberComboBox::CleanUpEditText()
{
    QComboBox* c = Combo();
    if (!c || !c->lineEdit())
        return;
    const QString text = c->lineEdit()->text();
    static const QString allowed = QStringLiteral("0123456789+ ");
    qsizetype keep = 0;
    // Stops at the first other character: "12a3" keeps "12".
    while (keep < text.size() && allowed.contains(text[keep]))
        ++keep;
    CString cleaned(text.left(keep));
    // A number that already has its '+' is left alone, so the caret stays where the user put it.
    if (cleaned.q().contains(u'+'))
        return;
    CString normalised;
    NormalizePhoneNumber(&normalised, cleaned);
    if (normalised.IsEmpty())
        normalised = L"+";
    c->lineEdit()->setText(normalised.q());
    c->lineEdit()->setCursorPosition(static_cast<int>(normalised.GetLength()));
}
