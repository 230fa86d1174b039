/*
 * Watches a line edit through an event filter object and turns its events into the virtual hooks
 * of CFilterEdit. PreSubclassWindow installs the filter; key presses, pastes and focus changes
 * then reach the hooks from eventFilter. Text changes can arrive twice, as a reflected EN_CHANGE
 * and as Qt's signal, and m_changeSeen makes OnTextChanged run once for both.
 */
#include "console/controls/filteredit.h"

#include "platform/mfc/ui/modalhook.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

void MessageBeep(UINT)
{
    QApplication::beep();
}

class CFilterEdit::Filter : public QObject {
public:
    // The edit is the parent and deletes the filter with itself. The owner is a plain pointer, so
    // ~CFilterEdit must delete the filter first.
    Filter(CFilterEdit* owner, QLineEdit* edit) : QObject(edit), m_owner(owner), m_edit(edit)
    {
        // For an edit without an owner; with one, the reflected EN_CHANGE came first.
        m_changed = connect(edit, &QLineEdit::textChanged, this, [this] {
            if (m_owner->m_changeSeen)
                m_owner->m_changeSeen = false;
            else
                m_owner->OnTextChanged();
        });
    }
    ~Filter() override { disconnect(m_changed); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The paste is done here so that OnPasted sees the new text. The key is consumed even
            // when read-only, or the edit would handle it again.
            if (key->matches(QKeySequence::Paste)) {
                if (!m_edit->isReadOnly()) {
                    m_edit->paste();
                    m_owner->OnPasted();
                }
                return true;
            }
            const QString text = key->text();
            // Arrow keys carry no text, Backspace gives 0x08 and Ctrl+A 0x01; these go to the edit
            // without being offered.
            if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
                return false;
            // One refused character drops the whole key press.
            for (QChar c : text)
                if (!m_owner->OnCharTyped(static_cast<wchar_t>(c.unicode())))
                    return true;
            return false;
        }
        case QEvent::ContextMenu: {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            QPointer<QMenu> menu = m_edit->createStandardContextMenu();
            QAction* chosen = qmfc::RunPopupMenu(menu, menuEvent->globalPos());
            // The action belongs to the menu, so its name is read before the menu is deleted.
            const bool pasted = chosen && chosen->objectName() == QLatin1String("edit-paste");
            delete menu.data();
            if (pasted)
                m_owner->OnPasted();
            return true;
        }
        case QEvent::FocusIn:
            m_owner->OnFocusGained();
            return false;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening a popup or switching windows does not count as leaving the field.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                return false;
            // The edit handles its own loss of focus first; the check follows.
            m_edit->removeEventFilter(this);
            QCoreApplication::sendEvent(m_edit, event);
            m_edit->installEventFilter(this);
            m_owner->OnFocusLeaving(QApplication::focusWidget());
            return true;
        }
        default:
            return false;
        }
    }

private:
    CFilterEdit* m_owner;
    QLineEdit* m_edit;
    QMetaObject::Connection m_changed;
};

CFilterEdit::CFilterEdit() = default;

CFilterEdit::~CFilterEdit()
{
    // Null when the edit was destroyed first and took the filter along.
    delete m_filter.data();
}

void CFilterEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    // A repeated call must not leave two filters reporting the same events.
    delete m_filter.data();
    if (QLineEdit* e = LineEdit()) {
        auto* filter = new Filter(this, e);
        e->installEventFilter(filter);
        m_filter = filter;
    }
}

BOOL CFilterEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_filter) {
        // Set only while a filter exists, since its textChanged handler is what clears the flag.
        m_changeSeen = true;
        OnTextChanged();
    }
    return FALSE;
}

BOOL CFilterEdit::OnCharTyped(wchar_t)
{
    return TRUE;
}
