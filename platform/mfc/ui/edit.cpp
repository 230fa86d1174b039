/*
 * Turns the calls of a Windows edit control into calls on the Qt widget beneath, which is looked
 * up anew each time: LineEdit and TextEdit cast the window's widget, and whichever is not null
 * picks the branch. The text limit, the read-only flag and a one-line edit's selection are set
 * through SendMessage instead, while reading them goes to the widget. With neither widget class,
 * the getters fall back to fixed answers.
 */
#include "platform/mfc/ui/edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

QLineEdit* CEdit::LineEdit() const
{
    return qobject_cast<QLineEdit*>(GetWidget());
}

QPlainTextEdit* CEdit::TextEdit() const
{
    return qobject_cast<QPlainTextEdit*>(GetWidget());
}

void CEdit::SetLimitText(UINT maxChars)
{
    SendMessage(EM_LIMITTEXT, maxChars);
}

UINT CEdit::GetLimitText() const
{
    if (QLineEdit* e = LineEdit())
        return static_cast<UINT>(qmfc::TextLimit(e));
    return 32767;
}

void CEdit::SetSel(int start, int end, BOOL)
{
    if (QPlainTextEdit* t = TextEdit()) {
        QTextCursor c = t->textCursor();
        const int length = static_cast<int>(t->toPlainText().size());
        if (start < 0) {
            c.clearSelection();
        } else {
            // Clamped, since QTextCursor refuses a position past the end. In a text of 5
            // characters, SetSel(2, -1) puts the anchor at 2 and the cursor at 5.
            c.setPosition(std::min(start, length));
            c.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
        }
        // textCursor() returned a copy; the widget's own selection changes only here.
        t->setTextCursor(c);
        return;
    }
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (QLineEdit* e = LineEdit()) {
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = e->selectionEnd();
        } else {
            start = end = e->cursorPosition();
        }
    } else if (QPlainTextEdit* t = TextEdit()) {
        start = t->textCursor().selectionStart();
        end = t->textCursor().selectionEnd();
    }
}

DWORD CEdit::GetSel() const
{
    int s = 0;
    int e = 0;
    GetSel(s, e);
    // Each half keeps 16 bits, so positions above 65535 need the overload with two references.
    return MAKELONG(s, e);
}

void CEdit::ReplaceSel(LPCWSTR text, BOOL)
{
    const QString t = text ? QString::fromWCharArray(text) : QString();
    if (QLineEdit* e = LineEdit())
        e->insert(t);
    else if (QPlainTextEdit* p = TextEdit())
        p->insertPlainText(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}

BOOL CEdit::IsReadOnly() const
{
    if (QLineEdit* e = LineEdit())
        return e->isReadOnly();
    if (QPlainTextEdit* t = TextEdit())
        return t->isReadOnly();
    return FALSE;
}

void CEdit::SetPasswordChar(wchar_t ch)
{
    if (QLineEdit* e = LineEdit())
        e->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

wchar_t CEdit::GetPasswordChar() const
{
    QLineEdit* e = LineEdit();
    // The echo mode does not keep the character: SetPasswordChar(L'*') reads back as U+25CF.
    return e && e->echoMode() == QLineEdit::Password ? L'\x25CF' : 0;
}

BOOL CEdit::SetCueBanner(LPCWSTR text)
{
    const QString t = text ? QString::fromWCharArray(text) : QString();
    if (QLineEdit* e = LineEdit())
        e->setPlaceholderText(t);
    else if (QPlainTextEdit* p = TextEdit())
        p->setPlaceholderText(t);
    else
        return FALSE;
    return TRUE;
}

void CEdit::Clear()
{
    if (QLineEdit* e = LineEdit())
        e->del();
    else if (QPlainTextEdit* t = TextEdit())
        t->textCursor().removeSelectedText();
}

int CEdit::GetLineCount() const
{
    // Counts paragraphs: a wrapped one counts once, and an empty text gives 1.
    if (QPlainTextEdit* t = TextEdit())
        return t->document()->blockCount();
    return 1;
}
