/*
 * Tracks the focus of an edit field and decides when its content is checked and how loudly.
 * OnFocusGained opens a visit and OnFocusLeaving ends it by calling the derived class's
 * ValidateOnLeave, which is expected to set m_bValid and call Repaint. Complain reaches the
 * derived ShowHint, which supplies the text to ShowHintText; that in turn marks the visit as
 * already hinted.
 */
#include "console/controls/checkededit.h"

#include "console/controls/controlsids.h"
#include "console/controls/hintballoon.h"
#include "console/controls/invalidcolor.h"
#include "console/controls/validationoptions.h"

#include "platform/mfc/ui/wnd.h"

#include <QApplication>
#include <QLineEdit>

namespace {
// The next control in the tab order after w (itself when there is none).
QWidget* nextTabControl(QWidget* w)
{
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(w->window()) && next->isEnabled()
            && next->window() == w->window() && !next->focusProxy())
            return next;
    }
    return w;
}
} // namespace

void CCheckedEdit::PreSubclassWindow()
{
    CFilterEdit::PreSubclassWindow();
    // A field that already has the focus when it is bound counts as entered.
    if (QWidget* w = GetWidget(); w && w->hasFocus())
        OnFocusGained();
}

void CCheckedEdit::OnFocusGained()
{
    m_bHasFocus = TRUE;
    m_bHintShown = FALSE;
}

void CCheckedEdit::OnFocusLeaving(QWidget* receiver)
{
    // Only the first leave after an entry counts, so a repeated notice does not check twice.
    if (!m_bHasFocus)
        return;
    m_bHasFocus = FALSE;
    // A hint already given during this visit ends the matter: no second check, and the balloon
    // stays up while the user moves on.
    if (m_bHintShown)
        return;
    if (CHintBalloon::Anchor() == GetWidget())
        CHintBalloon::Hide();
    QWidget* self = GetWidget();
    QWidget* target = receiver ? qmfc::ControlOf(receiver) : nullptr;
    // No check when the administrator cancels the dialog or the sheet.
    if (target && self && qmfc::ControlId(target) == IDCANCEL && target->window() == self->window())
        return;
    BOOL showHint = FALSE;
    // The hint is asked for only when the focus moves to the next control in tab order or to OK. A
    // jump elsewhere, or a leave with no receiver, is checked with showHint FALSE.
    if (target && self && target->isVisible() && target->isEnabled()) {
        QWidget* next = qmfc::ControlOf(nextTabControl(self));
        showHint = (next == target || qmfc::ControlId(target) == IDOK) ? TRUE : FALSE;
    }
    ValidateOnLeave(showHint);
}

void CCheckedEdit::OnTextChanged()
{
    if (CHintBalloon::Anchor() == GetWidget())
        CHintBalloon::Hide();
}

void CCheckedEdit::Repaint()
{
    QLineEdit* e = LineEdit();
    if (!e)
        return;
    QPalette pal = e->palette();
    const QPalette standard = QApplication::palette(e);
    const bool red = CValidationOptions::ColorOn() && !m_bValid;
    // The disabled group is left alone. The normal colour is taken from the application's palette,
    // because the field's own may still hold the invalid one.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        pal.setColor(g, QPalette::Base, red ? InvalidFieldColor() : standard.color(g, QPalette::Base));
    e->setPalette(pal);
    e->update();
}

BOOL CCheckedEdit::ShowHintText(const CString& text)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    CString title;
    title.LoadString(IDS_HINT_TITLE);
    CHintBalloon::Show(w, title.q(), text.q());
    // Set even if no balloon came up; only the next OnFocusGained clears it, not a change of the
    // text.
    m_bHintShown = TRUE;
    return CHintBalloon::Current() != nullptr;
}

void CCheckedEdit::Complain()
{
    SetSel(0, -1);
    MessageBeep(static_cast<UINT>(-1));
    ShowHint();
}
