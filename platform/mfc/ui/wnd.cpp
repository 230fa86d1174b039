/*
 * Lets code written against window handles and messages work on Qt widgets. A handle is the
 * widget's address, and a dynamic property on the widget leads back to the one CWnd attached to
 * it. A message enters at SendMessage, passes through WindowProc and OnWndMsg to the message maps,
 * and reaches DefWindowProc, which acts on the widget, if no map entry takes it. The qmfc helpers
 * find controls by id and read or write text by widget type, and both the CWnd methods and the
 * handle functions at the end build on them.
 */
#include "platform/mfc/ui/wnd.h"

#include "platform/mfc/ui/messagebox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <deque>

namespace {
const char* const kWndProperty = "_qmfc_wnd";

// The property holds the object's address as a number. It is missing on a widget that was not
// attached and is removed again by Detach, so an invalid value means that no CWnd is attached.
CWnd* attachedWnd(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QVariant v = widget->property(kWndProperty);
    return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

} // namespace

struct CWndAccess {
    static void setAutoDelete(CWnd* w) { w->m_autoDelete = true; }
};

namespace qmfc {

void SetRadioChecked(QAbstractButton* radio, bool checked)
{
    if (!radio)
        return;
    // Clearing the chosen radio of an exclusive group needs the group's exclusivity lifted briefly.
    QButtonGroup* group = radio->group();
    // Both settings are read before either is changed, because they are put back as they were; a
    // group that was not exclusive stays so. When a radio is being checked they are left in force,
    // which is what clears the others of its group.
    const bool autoExclusive = radio->autoExclusive();
    const bool exclusive = group && group->exclusive();
    if (!checked) {
        radio->setAutoExclusive(false);
        if (exclusive)
            group->setExclusive(false);
    }
    radio->setChecked(checked);
    radio->setAutoExclusive(autoExclusive);
    if (exclusive)
        group->setExclusive(true);
}

// Turns each line break into one space. A "\r\n" pair counts as a single break, so "a\r\nb"
// becomes "a b", while "a\n\nb" keeps two spaces.
QString OneLine(const QString& text)
{
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029); };
    // Lists ask for every row's text at every paint: a text without a break is handed back as it is.
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) {
            out += text[i];
            continue;
        }
        out += u' ';
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

// Window titles have no mnemonics, so the marker is dropped and the character after it is kept:
// "&File" becomes "File" and "A && B" becomes "A & B". A lone "&" at the very end has nothing to
// mark and stays.
QString TitleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

namespace {
const char* const kLimitProperty = "qmfcLimit";
const char* const kLoadedProperty = "qmfcLoaded";

// Qt's cap on the edit: the limit, or the text's own length while a longer text is held.
void FitLimit(QLineEdit* e, qsizetype length)
{
    const QVariant limit = e->property(kLimitProperty);
    if (limit.isValid())
        e->setMaxLength(static_cast<int>(std::max<qsizetype>(limit.toInt(), length)));
}

void SetLineEditText(QLineEdit* e, const QString& text)
{
    // The cap is raised first, since QLineEdit would cut a longer text in setText. The loaded mark
    // is also written before setText, so that a slot run by the change already finds it through
    // IsLoadedText.
    FitLimit(e, text.size());
    e->setProperty(kLoadedProperty, text);
    e->setText(text);
}
} // namespace

void LimitText(QLineEdit* edit, int maxChars)
{
    if (!edit)
        return;
    // The limit property doubles as the sign that the connection exists, so it is tested before it
    // is set; otherwise repeated calls would add a further connection each time. textEdited
    // reports the user's changes only, and SetLineEditText fits the cap itself for texts set by
    // the program.
    if (!edit->property(kLimitProperty).isValid())
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) { FitLimit(edit, text.size()); });
    edit->setProperty(kLimitProperty, maxChars <= 0 ? 32767 : maxChars);
    FitLimit(edit, edit->text().size());
}

// Prefers the limit given to LimitText over the edit's own maxLength, which FitLimit may have
// raised for a long text. Without an edit the answer is 32767, the same number LimitText uses for
// a limit of zero or less.
int TextLimit(const QLineEdit* edit)
{
    const QVariant limit = edit ? edit->property(kLimitProperty) : QVariant();
    return limit.isValid() ? limit.toInt() : edit ? edit->maxLength() : 32767;
}

// Compares the given text with the one last set through SetWidgetText, not with what the control
// shows now. A user who types the same text again therefore gets the same answer as one who
// changed nothing.
bool IsLoadedText(const QWidget* control, const QString& text)
{
    // A spin box holds what was set into it itself: its edit is its own.
    if (qobject_cast<const QAbstractSpinBox*>(control))
        return control->property(kLoadedProperty).toString() == text;
    const auto* e = qobject_cast<const QLineEdit*>(control);
    if (const auto* c = qobject_cast<const QComboBox*>(control))
        e = c->lineEdit();
    return e && e->property(kLoadedProperty).toString() == text;
}

// 0 is the answer both for a widget without an id and for one whose id is 0.
int ControlId(const QWidget* widget)
{
    if (!widget)
        return 0;
    const QVariant v = widget->property(CWnd::ControlIdProperty());
    return v.isValid() ? v.toInt() : 0;
}

// Focus and events often land on an inner part, such as the line edit inside a spin box. The climb
// goes up to the nearest widget with an id and stops at a window or container, so a part is not
// credited to a control outside its own page. If none is found, the widget itself is returned.
QWidget* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(CWnd::ControlIdProperty()).isValid())
            return w;
        if (w->isWindow() || w->property("qmfcContainer").toBool())
            break;
    }
    return widget;
}

// Searches breadth first, so a control nearer the root wins over a deeper one with the same id. A
// nested container or window can itself be the match, but its children are not searched, which
// lets pages reuse ids without clashing. The root is not tested.
QWidget* FindControl(const QWidget* root, int id)
{
    if (!root)
        return nullptr;
    std::deque<const QWidget*> queue{root};
    while (!queue.empty()) {
        const QWidget* w = queue.front();
        queue.pop_front();
        for (QObject* child : w->children()) {
            auto* cw = qobject_cast<QWidget*>(child);
            if (!cw)
                continue;
            const QVariant v = cw->property(CWnd::ControlIdProperty());
            if (v.isValid() && v.toInt() == id)
                return cw;
            if (!cw->property("qmfcContainer").toBool() && !cw->isWindow())
                queue.push_back(cw);
        }
    }
    return nullptr;
}

QString WidgetText(const QWidget* w)
{
    if (!w)
        return {};
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    // Multi-line text is given out with "\r\n" and taken in by SetWidgetText with "\n". Lengths
    // count both characters: two lines "a" and "b" make a text of 4.
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    // A title reads back in the form it is set in, so a literal "&" survives a round trip.
    if (w->isWindow())
        return QString(w->windowTitle()).replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QVariant v = w->property("text");
    if (v.isValid())
        return v.toString();
    return w->windowTitle();
}

void SetWidgetText(QWidget* w, const QString& text)
{
    if (!w)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        SetLineEditText(e, text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() && c->lineEdit())
            SetLineEditText(c->lineEdit(), text);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        // Text that is not a number becomes 0, and the spin box then applies its range. With a
        // range of 0 to 99, "150" shows as 99; as that differs from what was asked for, 99 is not
        // recorded as the loaded text.
        s->setValue(text.trimmed().toInt());
        // As the spin box shows it: a value its range cut is not what was set.
        s->setProperty(kLoadedProperty, s->text() == text.trimmed() ? s->text() : QString());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Buttons, labels and group boxes read "&" as their mnemonic and "&&" as one "&", as Qt does.
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label that names a control (the form gave it a buddy) has its mnemonic; any other label
        // shows what it is given, as it is.
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (w->isWindow()) {
        w->setWindowTitle(TitleText(text));
    } else if (w->property("text").isValid()) {
        w->setProperty("text", text);
    } else {
        w->setWindowTitle(text);
    }
}

} // namespace qmfc

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // The timers are children of the widget, which may outlive this object, so they are removed
    // here. Detach comes before the delete because it cuts the destroyed connection, whose lambda
    // would otherwise call into an object already being destroyed.
    for (auto& [id, timer] : m_timers)
        delete timer.data();
    QWidget* w = Detach();
    if (w && m_ownsWidget)
        delete w;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    return attachedWnd(static_cast<QWidget*>(hwnd));
}

// Gives back the attached object if there is one, else makes a wrapper and attaches it, so later
// calls for the same widget return the same object. The caller must not delete the wrapper: it
// deletes itself when the widget is destroyed, or is deleted when Attach puts another object in
// its place.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    auto* widget = static_cast<QWidget*>(hwnd);
    if (!widget)
        return nullptr;
    if (CWnd* w = attachedWnd(widget))
        return w;
    // A wrapper that lives as long as the widget.
    auto* wnd = new CWnd;
    wnd->Attach(widget);
    CWndAccess::setAutoDelete(wnd);
    return wnd;
}

BOOL CWnd::Attach(QWidget* widget, bool owns)
{
    if (!widget)
        return FALSE;
    // A widget has one CWnd at a time, so an earlier one is detached first. A wrapper made by
    // FromHandle is deleted as well, and pointers to it end here; any other object stays alive
    // without a widget.
    if (CWnd* previous = attachedWnd(widget); previous && previous != this) {
        // A temporary wrapper gives way to the real object.
        if (previous->m_autoDelete) {
            previous->Detach();
            delete previous;
        } else {
            previous->Detach();
        }
    }
    // Lets go of this object's own former widget, without deleting it, before the new one is
    // recorded.
    Detach();
    m_widget = widget;
    m_hWnd = widget;
    m_ownsWidget = owns;
    widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // The signal comes from QObject's destructor, when the QWidget part is already gone, so both
    // pointers are cleared before OnWidgetDestroyed runs. The lambda has no context object; only
    // Detach, through the stored connection, keeps it from running on a CWnd that no longer
    // exists. Nothing may follow the delete.
    m_destroyed = QObject::connect(widget, &QObject::destroyed, [this] {
        m_hWnd = nullptr;
        m_widget = nullptr;
        OnWidgetDestroyed();
        if (m_autoDelete)
            delete this;
    });
    return TRUE;
}

QWidget* CWnd::Detach()
{
    QWidget* w = m_widget.data();
    QObject::disconnect(m_destroyed);
    // The property is removed only while it still names this object, so a widget that has since
    // gone to another CWnd keeps its link.
    if (w && attachedWnd(w) == this)
        w->setProperty(kWndProperty, QVariant());
    m_widget = nullptr;
    m_hWnd = nullptr;
    return w;
}

// PreSubclassWindow is called after the attachment, so an override finds its widget in place.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(static_cast<QWidget*>(hwnd)))
        return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    QWidget* w = parent ? parent->GetDlgItemWidget(static_cast<int>(id)) : nullptr;
    return w ? SubclassWindow(w) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

BOOL CWnd::DestroyWindow()
{
    QWidget* w = Detach();
    if (!w)
        return FALSE;
    SendMessage(WM_DESTROY);
    // Deletion waits for the event loop, which lets a handler running on this very widget call
    // DestroyWindow. Hiding makes it vanish at once. Detach has already cut the destroyed
    // connection, so OnWidgetDestroyed is not called on this path.
    w->deleteLater();
    w->hide();
    return TRUE;
}

void CWnd::SetWindowText(LPCWSTR text)
{
    qmfc::SetWidgetText(m_widget, text ? QString::fromWCharArray(text) : QString());
}

void CWnd::GetWindowText(CString& text) const
{
    text = qmfc::WidgetText(m_widget);
}

int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const
{
    if (!buffer || maxCount <= 0)
        return 0;
    const std::wstring s = qmfc::WidgetText(m_widget).toStdWString();
    // maxCount includes the terminator: with 5 and the text "Hello!", four characters and a zero
    // are written and 4 is returned.
    const int n = std::min<int>(static_cast<int>(s.size()), maxCount - 1);
    std::wmemcpy(buffer, s.data(), n);
    buffer[n] = 0;
    return n;
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(qmfc::WidgetText(m_widget).size());
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_widget)
        return FALSE;
    // The result tells the earlier state, TRUE if the widget was disabled. isEnabled() is also
    // false when a parent is disabled, so that counts as disabled here.
    const bool wasDisabled = !m_widget->isEnabled();
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int cmdShow)
{
    if (!m_widget)
        return FALSE;
    // isHidden() looks at the widget's own state. A child in a window that is not shown yet
    // therefore counts as visible, although IsWindowVisible says FALSE for it.
    const bool wasVisible = !m_widget->isHidden();
    m_widget->setVisible(cmdShow != SW_HIDE);
    return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible() ? TRUE : FALSE;
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = GetFocus();
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    // There is no focus widget while the application has no keyboard focus; an active window still
    // remembers which of its children would have it. ControlOf then turns an inner part into the
    // control that carries the id.
    QWidget* w = QApplication::focusWidget();
    if (!w) {
        if (QWidget* active = QApplication::activeWindow())
            w = active->focusWidget();
    }
    return w ? FromHandle(qmfc::ControlOf(w)) : nullptr;
}

void CWnd::SetRedraw(BOOL redraw)
{
    if (m_widget)
        m_widget->setUpdatesEnabled(redraw != FALSE);
}

void CWnd::Invalidate(BOOL)
{
    if (m_widget)
        m_widget->update();
}

// repaint() draws before it returns, whereas update() in Invalidate only schedules a paint for the
// event loop.
void CWnd::UpdateWindow()
{
    if (m_widget)
        m_widget->repaint();
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect || !m_widget)
        return;
    // A child's frameGeometry() is relative to its parent, so its corner is mapped to the screen
    // instead. Right and bottom lie just past the last pixel: left 100 and width 50 give right
    // 150, where QRect::right() would say 149.
    const QRect g = m_widget->frameGeometry();
    const QPoint topLeft = m_widget->isWindow() ? g.topLeft() : m_widget->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + g.width(), topLeft.y() + g.height()};
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (!rect || !m_widget)
        return;
    *rect = RECT{0, 0, m_widget->width(), m_widget->height()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    if (m_widget)
        m_widget->setGeometry(x, y, width, height);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    if (!m_widget)
        return;
    // Centers the whole window even when called on a child. The area is the given owner's window,
    // else the parent's window, else the free part of the screen; if none gives a valid rectangle,
    // the window stays where it is.
    QWidget* window = m_widget->window();
    QRect area;
    if (alternateOwner && alternateOwner->GetWidget())
        area = alternateOwner->GetWidget()->window()->frameGeometry();
    else if (window->parentWidget())
        area = window->parentWidget()->window()->frameGeometry();
    else if (QScreen* screen = window->screen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect g = window->frameGeometry();
        g.moveCenter(area.center());
        window->move(g.topLeft());
    }
}

void CWnd::BringWindowToTop()
{
    if (m_widget) {
        m_widget->window()->raise();
    }
}

BOOL CWnd::SetForegroundWindow()
{
    if (!m_widget)
        return FALSE;
    m_widget->window()->raise();
    m_widget->window()->activateWindow();
    return TRUE;
}

// The handle has to be the address of a QIcon. The widget keeps its own QIcon value, so the caller
// still owns the one passed in.
void CWnd::SetIcon(HICON icon, BOOL)
{
    if (m_widget && icon)
        m_widget->setWindowIcon(*static_cast<QIcon*>(icon));
}

QWidget* CWnd::GetDlgItemWidget(int id) const
{
    return qmfc::FindControl(m_widget, id);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    QWidget* w = GetDlgItemWidget(id);
    return w ? FromHandle(w) : nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    return qmfc::ControlId(m_widget);
}

void CWnd::SetDlgItemText(int id, LPCWSTR text)
{
    qmfc::SetWidgetText(GetDlgItemWidget(id), text ? QString::fromWCharArray(text) : QString());
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    text = qmfc::WidgetText(GetDlgItemWidget(id));
    return text.GetLength();
}

// A text that is no number, or does not fit, gives 0, and only translated tells that from a real
// 0. "-5" read as signed comes back as the UINT that casts to -5; read as unsigned it fails.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    const QString text = qmfc::WidgetText(GetDlgItemWidget(id)).trimmed();
    bool ok = false;
    UINT value = 0;
    if (isSigned)
        value = static_cast<UINT>(text.toInt(&ok));
    else
        value = text.toUInt(&ok);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? value : 0;
}

// isSigned picks the reading of the same bits: 0xFFFFFFFF is written as "-1" when signed and as
// "4294967295" when not.
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    qmfc::SetWidgetText(GetDlgItemWidget(id),
                        isSigned ? QString::number(static_cast<int>(value)) : QString::number(value));
}

// Goes through SendMessage rather than to the button directly, so a control class whose map takes
// BM_SETCHECK comes before the default handling. An id that is not found is ignored.
void CWnd::CheckDlgButton(int id, UINT check)
{
    if (CWnd* w = GetDlgItem(id))
        w->SendMessage(BM_SETCHECK, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? static_cast<UINT>(w->SendMessage(BM_GETCHECK)) : 0;
}

// Expects the ids of the group to be consecutive; gaps in the range do nothing. With 101 to 103
// and a checkId of 102, the radios 101 and 103 are cleared and 102 is set.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    return 0;
}

CWnd* CWnd::GetParent() const
{
    if (!m_widget)
        return nullptr;
    if (m_widget->isWindow()) {
        QWidget* owner = m_widget->parentWidget();
        return owner ? FromHandle(owner) : nullptr;
    }
    // Widgets that merely hold a layout, and those with just a temporary wrapper, are passed over
    // until an ancestor with a real CWnd is found. If there is none up to the window, the window's
    // own wrapper is returned.
    for (QWidget* w = m_widget->parentWidget(); w; w = w->parentWidget()) {
        if (CWnd* wnd = attachedWnd(w); wnd && !wnd->m_autoDelete)
            return wnd;
        if (w->isWindow())
            return FromHandle(w);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    return m_widget ? FromHandle(m_widget->window()) : nullptr;
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxW(GetSafeHwnd(), text, caption, type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_widget)
        return FALSE;
    // The call is queued on the widget, so it runs after the present handler has returned, and not
    // at all if the widget is destroyed first. The CWnd is looked up on delivery, so the message
    // reaches whichever object is attached then. Data that lParam points at must live until that
    // time.
    QPointer<QWidget> target = m_widget;
    QMetaObject::invokeMethod(
        target.data(),
        [target, message, wParam, lParam] {
            if (target)
                CWnd::FromHandle(target.data())->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*)
{
    if (!m_widget)
        return 0;
    // An id stands for one timer, so setting it again replaces the old timer and starts the
    // interval anew. The new timer is a child of the widget and ends with it. Each tick sends
    // WM_TIMER with the id in wParam to the CWnd attached at that moment.
    KillTimer(id);
    auto* timer = new QTimer(m_widget);
    timer->setInterval(static_cast<int>(elapse));
    QPointer<QWidget> target = m_widget;
    QObject::connect(timer, &QTimer::timeout, timer, [target, id] {
        if (target)
            CWnd::FromHandle(target.data())->SendMessage(WM_TIMER, id, 0);
    });
    timer->start();
    m_timers[id] = timer;
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    delete it->second.data();
    m_timers.erase(it);
    return TRUE;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The end of the chain of maps: the single entry has a null pfn, which ends the search of a
    // table, and the null base pointer ends the walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Walks from the map of GetMessageMap to its bases and lets the first handler that returns true
// win, so an entry in a derived class hides one in its base. A handler that returns false lets the
// search go on. Commands and notifications must also match the code and the id range: an entry for
// 100 to 105 takes id 103 but not 106. Other messages match by number alone.
BOOL CWnd::DispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage != message)
                continue;
            if (message == WM_COMMAND || message == WM_NOTIFY) {
                if (e->nCode != code || id < e->nID || id > e->nLastID)
                    continue;
            }
            LRESULT r = 0;
            if (e->pfn(this, message, wParam, lParam, &r)) {
                if (result)
                    *result = r;
                return TRUE;
            }
        }
        if (!map->pfnGetBaseMap)
            break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Commands and notifications go through OnCommand and OnNotify first, which gives a class a place
// to step in before the maps are searched. FALSE sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    return DispatchToMap(message, 0, 0, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return DispatchToMap(WM_COMMAND, HIWORD(wParam), LOWORD(wParam), wParam, lParam, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // lParam is read as a pointer to NMHDR, so the sender must pass a record that starts with one
    // and stays alive during the call. Zero counts as not handled.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    return DispatchToMap(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), wParam, lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

void CWnd::OnClose()
{
    // Calls the default handling directly. SendMessage would go through the maps again, and a map
    // that routes WM_CLOSE to OnClose would lead back here without end.
    DefWindowProc(WM_CLOSE, 0, 0);
}

// Picks the action by message and then by the widget's real type. A control of the wrong type gets
// the message's neutral or error answer, and a message without a case here gives 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = m_widget;
    if (!w)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        qmfc::SetWidgetText(w, lParam ? QString::fromWCharArray(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return TRUE;
    case WM_GETTEXTLENGTH:
        return qmfc::WidgetText(w).size();
    case WM_CLOSE:
        if (w->isWindow())
            w->close();
        return 0;
    case WM_ENABLE:
        w->setEnabled(wParam != 0);
        return 0;
    case WM_NEXTDLGCTL:
        // With lParam set, wParam is the handle of the widget that is to get the focus. Otherwise
        // wParam is a direction: 0 moves to the next widget in the focus chain, any other value to
        // the previous one.
        if (lParam)
            static_cast<QWidget*>(reinterpret_cast<HWND>(wParam))->setFocus(Qt::TabFocusReason);
        else if (QWidget* f = w->window()->focusWidget())
            (wParam == 0 ? f->nextInFocusChain() : f->previousInFocusChain())->setFocus(Qt::TabFocusReason);
        return 0;
    case DM_SETDEFID:
        if (QWidget* b = qmfc::FindControl(w, static_cast<int>(wParam)))
            if (auto* push = qobject_cast<QPushButton*>(b))
                push->setDefault(true);
        return TRUE;
    case BM_GETCHECK:
        // The check box is tested before the general button, which it also is, because isChecked()
        // alone cannot express the third state.
        if (auto* b = qobject_cast<QCheckBox*>(w))
            return b->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                            : (b->isChecked() ? BST_CHECKED : BST_UNCHECKED);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            if (wParam == BST_INDETERMINATE) {
                b->setTristate(true);
                b->setCheckState(Qt::PartiallyChecked);
            } else {
                b->setCheckState(wParam == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
            }
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            qmfc::SetRadioChecked(b, wParam == BST_CHECKED);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setChecked(wParam == BST_CHECKED);
        }
        return 0;
    case BM_CLICK:
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        return 0;
    case EM_SETSEL:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A start of -1 clears the selection, and 0 with -1 selects everything. Otherwise a
            // negative end means the end of the text: start 3 and end -1 in a text of 10
            // characters select 10 - 3 = 7. An editable combo box selects its whole text whatever
            // the range.
            const int start = static_cast<int>(static_cast<LONG_PTR>(wParam));
            const int end = static_cast<int>(lParam);
            if (start == -1)
                e->deselect();
            else if (start == 0 && end == -1)
                e->selectAll();
            else
                e->setSelection(start, (end < 0 ? static_cast<int>(e->text().size()) : end) - start);
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) {
            c->lineEdit()->selectAll();
        }
        return 0;
    case EM_LIMITTEXT:
        qmfc::LimitText(qobject_cast<QLineEdit*>(w), static_cast<int>(wParam));
        return 0;
    case EM_SETREADONLY: {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(wParam != 0);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            e->setReadOnly(wParam != 0);
        else
            return TRUE;
        // A field that cannot be typed into does not look like one: it has the window's colour.
        QPalette look = w->palette();
        look.setBrush(QPalette::Base, wParam != 0 ? look.brush(QPalette::Window) : QApplication::palette(w).brush(QPalette::Base));
        w->setPalette(look);
        return TRUE;
    }
    case CB_GETCOUNT:
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->count();
        return CB_ERR;
    case CB_GETCURSEL:
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentIndex();
        return CB_ERR;
    case CB_SETCURSEL:
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
            // An index out of range clears the selection and is reported as CB_ERR, so passing -1
            // to clear also returns CB_ERR.
            c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
            return index >= 0 && index < c->count() ? index : CB_ERR;
        }
        return CB_ERR;
    default:
        break;
    }
    return 0;
}

BOOL IsWindow(HWND hwnd)
{
    if (!hwnd)
        return FALSE;
    // The handle is only compared with the addresses of living widgets and not followed, so the
    // question can be asked about a widget that may already be gone.
    return QApplication::allWidgets().contains(static_cast<QWidget*>(hwnd)) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    return IsWindow(hwnd) && static_cast<QWidget*>(hwnd)->isVisible() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    return hwnd ? CWnd::FromHandle(hwnd)->EnableWindow(enable) : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return hwnd ? CWnd::FromHandle(hwnd)->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return hwnd ? CWnd::FromHandle(hwnd)->PostMessage(message, wParam, lParam) : FALSE;
}

// Returns the widget's address directly and, unlike CWnd::GetDlgItem, makes no wrapper for it.
HWND GetDlgItem(HWND dialog, int id)
{
    return qmfc::FindControl(static_cast<QWidget*>(dialog), id);
}

HWND GetParent(HWND hwnd)
{
    CWnd* parent = hwnd ? CWnd::FromHandle(hwnd)->GetParent() : nullptr;
    return parent ? parent->GetSafeHwnd() : nullptr;
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text)
{
    if (!hwnd)
        return FALSE;
    CWnd::FromHandle(hwnd)->SetWindowText(text);
    return TRUE;
}

HWND SetFocus(HWND hwnd)
{
    // The old focus is read before it is moved, as it is the result.
    CWnd* previous = CWnd::GetFocus();
    if (hwnd)
        static_cast<QWidget*>(hwnd)->setFocus(Qt::OtherFocusReason);
    return previous ? previous->GetSafeHwnd() : nullptr;
}

// Compares the exact text of the "windowClass" property, case included, and looks at top-level
// widgets only. If several match, the first one Qt lists is returned.
HWND FindWindowByClass(LPCWSTR className)
{
    const QString name = QString::fromWCharArray(className ? className : L"");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("windowClass").toString() == name)
            return w;
    return nullptr;
}
