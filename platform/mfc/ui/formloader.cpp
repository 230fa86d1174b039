/*
 * Loads Designer forms and carries the signals of their controls to the owning window as Windows
 * messages. LoadForm fetches the data by template id, and LoadFormData builds the widgets through
 * the separately loaded builder library. ConnectNotifications then hands each control that has an
 * id to ConnectControl, which stores the owner in a property of the control and connects the
 * signals that suit its class. Except for sliders, a signal ends in one of the two send functions,
 * which offer the message to the control's own CWnd and pass it to the owner only if that did not
 * handle it.
 */
#include "platform/mfc/ui/formloader.h"

#include "platform/mfc/ui/datetimewidget.h"
#include "platform/mfc/ui/formbuilder.h"
#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <dlfcn.h>

namespace qmfc {
namespace {
// Holds the address of the owner's widget as a number, not the CWnd; ownerOf finds the object from
// it at each notification. That the property is set also marks a control as connected.
const char* const kOwnerProperty = "_qmfc_owner";

// The widgets of this layer's own classes that forms name.
QWidget* CreateOwnWidget(const QString& className, QWidget* parent)
{
    // A form is the inside of a window, never a dialog of its own: a QDialog form takes Escape for
    // itself and hides, leaving its window open, empty and deaf to the keys that would close it.
    if (className == QLatin1String("QDialog")) return new QWidget(parent);
    if (className == QLatin1String("QmfcListView")) return new QmfcListView(parent);
    if (className == QLatin1String("QmfcIPAddress")) return new QmfcIPAddress(parent);
    if (className == QLatin1String("QmfcDateTime")) return new QmfcDateTime(parent);
    return nullptr;
}

// The form builder library, opened the first time a form is wanted (found beside the program's
// own libraries); null with *error when it cannot be.
BuildFormFn FormBuilder(QString* error)
{
    // Filled at most once, by the initializer below. A failed load is not tried again, so each
    // later call reports this same text.
    static QString failure;
    static const BuildFormFn build = [] {
        void* library = dlopen(kFormBuilderLibrary, RTLD_NOW | RTLD_LOCAL);
        void* entry = library ? dlsym(library, kFormBuilderEntry) : nullptr;
        // dlsym is skipped when dlopen fails, so dlerror describes whichever of the two calls
        // failed.
        if (!entry) failure = QStringLiteral("the form builder %1 does not load: %2").arg(QLatin1String(kFormBuilderLibrary), QString::fromLocal8Bit(dlerror()));
        return reinterpret_cast<BuildFormFn>(entry);
    }();
    if (!build && error) *error = failure;
    return build;
}

// Focus changes of edits and combos become EN_/CBN_ SETFOCUS and KILLFOCUS.
class FocusWatcher : public QObject {
public:
    using QObject::QObject;
    // Returns false on every path, so the control still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a popup, such as a combo's list, or switching to another window does not move
        // the focus between controls, so neither is reported.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        const bool in = event->type() == QEvent::FocusIn;
        if (qobject_cast<QComboBox*>(w))
            SendCommandNotification(w, in ? CBN_SETFOCUS : CBN_KILLFOCUS);
        else
            SendCommandNotification(w, in ? EN_SETFOCUS : EN_KILLFOCUS);
        return false;
    }
};

// One watcher serves the controls of a top-level window and dies with it as its child.
// FocusWatcher has no Q_OBJECT of its own, so the object name is what tells it from the window's
// other children.
FocusWatcher* watcherFor(QWidget* control)
{
    QWidget* window = control->window();
    auto* watcher = window->findChild<FocusWatcher*>(QStringLiteral("_qmfc_focus"), Qt::FindDirectChildrenOnly);
    if (!watcher) {
        watcher = new FocusWatcher(window);
        watcher->setObjectName(QStringLiteral("_qmfc_focus"));
    }
    return watcher;
}
// A label's mnemonic moves the focus to the control that follows it, as a dialog's static text
// does: a label the form gives no buddy takes the next control that takes the focus.
void GiveLabelsTheirBuddies(QWidget* form)
{
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->buddy() || !label->text().contains(u'&')) continue;
        // The focus chain is a ring through the whole window: the walk ends when it comes back to
        // the label, and breaks off when it leaves the form.
        for (QWidget* w = label->nextInFocusChain(); w && w != label; w = w->nextInFocusChain()) {
            if (!form->isAncestorOf(w)) break;
            if (w->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(w);
                break;
            }
        }
    }
}

} // namespace

QWidget* LoadFormData(const QByteArray& data, QWidget* parent, QString* error)
{
    const BuildFormFn build = FormBuilder(error);
    QWidget* form = build ? build(data, parent, error, &CreateOwnWidget) : nullptr;
    if (!form) return nullptr;
    // Clears the window flags that the form's top-level class brings, so that under a parent it is
    // embedded instead of opening as a window.
    if (form->isWindow())
        form->setWindowFlags(Qt::Widget);
    GiveLabelsTheirBuddies(form);
    return form;
}

QWidget* LoadForm(UINT templateId, QWidget* parent, QString* error)
{
    CResourceLibrary* lib = CResourceLibrary::Current();
    if (!lib) {
        if (error)
            *error = QStringLiteral("dialog form %1: no resource library loaded").arg(templateId);
        return nullptr;
    }
    const QByteArray data = lib->FormData(templateId);
    if (data.isEmpty()) {
        if (error)
            *error = lib->LastError();
        return nullptr;
    }
    QString why;
    QWidget* form = LoadFormData(data, parent, &why);
    if (!form && error)
        *error = QStringLiteral("dialog form %1 does not load: %2").arg(templateId).arg(why);
    return form;
}

// Null when the control was never connected or no CWnd stands for the owner's widget any more;
// both send functions then answer 0 and the notification is dropped.
static CWnd* ownerOf(QWidget* control)
{
    const QVariant v = control ? control->property(kOwnerProperty) : QVariant();
    auto* owner = v.isValid() ? reinterpret_cast<QWidget*>(v.value<quintptr>()) : nullptr;
    return owner ? CWnd::FromHandlePermanent(owner) : nullptr;
}

// The control's own object sees its notification first (reflection).
static bool reflect(QWidget* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* self = CWnd::FromHandlePermanent(control);
    return self && self->OnChildNotify(message, wParam, lParam, result);
}

LRESULT SendCommandNotification(QWidget* control, WORD code)
{
    CWnd* owner = ownerOf(control);
    if (!owner)
        return 0;
    // The id takes the low word and the code the high word: id 1001 with code 2 gives 0x000203E9.
    // The id is cut to 16 bits here, while WM_NOTIFY carries it whole.
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(ControlId(control)), code);
    const LPARAM lParam = reinterpret_cast<LPARAM>(static_cast<HWND>(control));
    LRESULT reflected = 0;
    if (reflect(control, WM_COMMAND, wParam, lParam, &reflected))
        return reflected;
    return owner->SendMessage(WM_COMMAND, wParam, lParam);
}

LRESULT SendNotifyNotification(QWidget* control, NMHDR* header)
{
    CWnd* owner = ownerOf(control);
    if (!owner || !header)
        return 0;
    // Filled in before the reflection, since the control's own object gets the same header. The
    // tree and date handlers below pass a header on their stack, so a receiver must not keep the
    // pointer.
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(ControlId(control));
    LRESULT reflected = 0;
    if (reflect(control, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header), &reflected))
        return reflected;
    return owner->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void ConnectControl(QWidget* w, CWnd* owner)
{
    if (!w || !owner)
        return;
    // Read before the property is written, because being set is the mark of a connected control. A
    // second call changes only the owner; connecting again would send each notification twice.
    const bool connected = w->property(kOwnerProperty).isValid();
    w->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(owner->GetWidget())));
    if (connected)
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // clicked comes from a click and not from setChecked, so code that sets a check box sends
        // no BN_CLICKED.
        QObject::connect(b, &QAbstractButton::clicked, b, [b] { SendCommandNotification(b, BN_CLICKED); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // textChanged also fires when code sets the text, so filling a field sends EN_CHANGE.
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { SendCommandNotification(e, EN_CHANGE); });
        e->installEventFilter(watcherFor(e));
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] { SendCommandNotification(e, EN_CHANGE); });
        e->installEventFilter(watcherFor(e));
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        QObject::connect(e, &QTextEdit::textChanged, e, [e] { SendCommandNotification(e, EN_CHANGE); });
        e->installEventFilter(watcherFor(e));
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        QObject::connect(s, &QSpinBox::valueChanged, s, [s] { SendCommandNotification(s, EN_CHANGE); });
        s->installEventFilter(watcherFor(s));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // activated reports only the user's choice, even of the item already current;
        // setCurrentIndex stays silent.
        QObject::connect(c, &QComboBox::activated, c, [c] { SendCommandNotification(c, CBN_SELCHANGE); });
        // The line edit exists only in a combo that is already editable at this point.
        if (c->lineEdit())
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c] { SendCommandNotification(c, CBN_EDITCHANGE); });
        c->installEventFilter(watcherFor(c));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] { SendCommandNotification(l, LBN_SELCHANGE); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l] { SendCommandNotification(l, LBN_DBLCLK); });
        QObject::connect(l, &QListWidget::itemChanged, l, [l] { SendCommandNotification(l, CLBN_CHKCHANGE); });
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        // Either item can be null: before at the first selection, now when the tree is emptied.
        QObject::connect(t, &QTreeWidget::currentItemChanged, t, [t](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            NMTREEVIEW nm;
            nm.hdr.code = TVN_SELCHANGED;
            nm.itemOld = before;
            nm.itemNew = now;
            SendNotifyNotification(t, &nm.hdr);
        });
        QObject::connect(t, &QTreeWidget::itemClicked, t, [t] {
            NMHDR h;
            h.code = NM_CLICK;
            SendNotifyNotification(t, &h);
        });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [t] {
            NMHDR h;
            h.code = NM_DBLCLK;
            SendNotifyNotification(t, &h);
        });
    } else if (auto* s = qobject_cast<QSlider*>(w)) {
        // Goes straight to the owner, without reflection. The value shares wParam with the code
        // and keeps 16 bits.
        const auto scroll = [s](int code, int value) {
            if (CWnd* owner = ownerOf(s))
                owner->SendMessage(s->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL,
                                   MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(value)),
                                   reinterpret_cast<LPARAM>(static_cast<HWND>(s)));
        };
        QObject::connect(s, &QSlider::valueChanged, s, [scroll](int value) { scroll(TB_THUMBPOSITION, value); });
        // A move ends when the thumb is let go, or with each step of the keyboard or a click.
        QObject::connect(s, &QSlider::sliderReleased, s, [s, scroll] { scroll(TB_ENDTRACK, s->value()); });
        QObject::connect(s, &QSlider::actionTriggered, s, [s, scroll](int action) {
            // Qt emits actionTriggered before the new value reaches valueChanged. Queuing puts
            // TB_ENDTRACK after TB_THUMBPOSITION, with the value already updated. A drag is left
            // out, as sliderReleased ends it.
            if (action != QAbstractSlider::SliderMove && !s->isSliderDown())
                QMetaObject::invokeMethod(s, [s, scroll] { scroll(TB_ENDTRACK, s->value()); }, Qt::QueuedConnection);
        });
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d, [d] {
            NMHDR h;
            h.code = DTN_DATETIMECHANGE;
            SendNotifyNotification(d, &h);
        });
    } else if (auto* d = qobject_cast<QmfcDateTime*>(w)) {
        QObject::connect(d, &QmfcDateTime::changed, d, [d] {
            NMHDR h;
            h.code = DTN_DATETIMECHANGE;
            SendNotifyNotification(d, &h);
        });
    } else if (auto* ip = qobject_cast<QmfcIPAddress*>(w)) {
        QObject::connect(ip, &QmfcIPAddress::changed, ip, [ip] { SendCommandNotification(ip, EN_CHANGE); });
    } else if (auto* lv = qobject_cast<QmfcListView*>(w)) {
        lv->setNotifier([lv](NMHDR* header) { return SendNotifyNotification(lv, header); });
    }
}

void ConnectNotifications(QWidget* root, CWnd* owner)
{
    if (!root)
        return;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Widgets without an id, such as the line edit inside a combo, are passed over, so that
        // only the control itself reports.
        if (!w->property(CWnd::ControlIdProperty()).isValid())
            continue;
        ConnectControl(w, owner);
    }
}

} // namespace qmfc
