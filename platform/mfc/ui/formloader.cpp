#include "platform/mfc/ui/formloader.h"

#include "platform/mfc/ui/datetimewidget.h"
#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUiLoader>
#include <QVBoxLayout>

namespace qmfc {
namespace {
const char* const kOwnerProperty = "_qmfc_owner";

class FormLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* w = nullptr;
        if (className == QLatin1String("QmfcListView"))
            w = new QmfcListView(parent);
        else if (className == QLatin1String("QmfcIPAddress"))
            w = new QmfcIPAddress(parent);
        else if (className == QLatin1String("QmfcDateTime"))
            w = new QmfcDateTime(parent);
        if (w) {
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

// One loader per process (forms are loaded on the GUI thread), never destroyed: modules carry their
// own copy of this layer and are unloaded late. Forms use Qt's widgets and ours (createWidget
// above), never designer plugins: a loader loads every plugin of the plugin folders' "designer"
// folder as it is made, and with them libraries the console never uses (Qt Quick, QML), which made
// every start slow and large. So it is made while the library paths are empty.
FormLoader& TheFormLoader()
{
    static FormLoader* loader = [] {
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* made = new FormLoader;
        QCoreApplication::setLibraryPaths(paths);
        made->clearPluginPaths();
        return made;
    }();
    return *loader;
}

// Focus changes of edits and combos become EN_/CBN_ SETFOCUS and KILLFOCUS.
class FocusWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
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
} // namespace

QWidget* LoadFormData(const QByteArray& data, QWidget* parent, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    FormLoader& loader = TheFormLoader();
    QWidget* form = loader.load(&buffer, parent);
    if (!form) {
        if (error)
            *error = loader.errorString();
        return nullptr;
    }
    if (form->isWindow() || qobject_cast<QDialog*>(form))
        form->setWindowFlags(Qt::Widget);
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
    const bool connected = w->property(kOwnerProperty).isValid();
    w->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(owner->GetWidget())));
    if (connected)
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QObject::connect(b, &QAbstractButton::clicked, b, [b] { SendCommandNotification(b, BN_CLICKED); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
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
        QObject::connect(c, &QComboBox::activated, c, [c] { SendCommandNotification(c, CBN_SELCHANGE); });
        if (c->lineEdit())
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c] { SendCommandNotification(c, CBN_EDITCHANGE); });
        c->installEventFilter(watcherFor(c));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] { SendCommandNotification(l, LBN_SELCHANGE); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l] { SendCommandNotification(l, LBN_DBLCLK); });
        QObject::connect(l, &QListWidget::itemChanged, l, [l] { SendCommandNotification(l, CLBN_CHKCHANGE); });
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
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
        QObject::connect(s, &QSlider::valueChanged, s, [s](int value) {
            CWnd* owner = ownerOf(s);
            if (owner)
                owner->SendMessage(s->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL,
                                   MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(value)),
                                   reinterpret_cast<LPARAM>(static_cast<HWND>(s)));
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
        if (!w->property(CWnd::ControlIdProperty()).isValid())
            continue;
        ConnectControl(w, owner);
    }
}

} // namespace qmfc
