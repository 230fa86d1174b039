/*
 * Keeps the process's table of running objects, found by the display name of a moniker, and
 * exports those that answer IDispatch on the D-Bus session bus. Register stores a RotEntry and
 * lets exportOnBus put a RotBusObject on the bus for it; Revoke takes both away by cookie. A bus
 * call arrives in handleMessage, moves to the object's thread and becomes IDispatch::Invoke there,
 * and the result or error goes back as the reply. Table lookups ignore case in names.
 */
#include "platform/com/runningobjecttable.h"

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QThread>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

class CItemMoniker : public CComObjectRootEx<CComSingleThreadModel>, public IMoniker {
public:
    BEGIN_COM_MAP(CItemMoniker)
    COM_INTERFACE_ENTRY(IMoniker)
    END_COM_MAP()

    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override
    {
        if (!name) return E_POINTER;
        const std::wstring w = m_name.toStdWString();
        *name = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
        if (!*name) return E_OUTOFMEMORY;
        // Size + 1 takes the closing zero along. The caller owns this copy and frees it with
        // CoTaskMemFree, as displayNameOf does.
        std::wmemcpy(*name, w.c_str(), w.size() + 1);
        return S_OK;
    }
    // Asks the other moniker for its name instead of casting it, so any implementation of IMoniker
    // can be compared. One that gives no name counts as different, not as an error.
    HRESULT IsEqual(IMoniker* other) override
    {
        if (!other) return E_INVALIDARG;
        LPOLESTR otherName = nullptr;
        if (FAILED(other->GetDisplayName(nullptr, nullptr, &otherName))) return S_FALSE;
        const bool same = QString::fromWCharArray(otherName).compare(m_name, Qt::CaseInsensitive) == 0;
        CoTaskMemFree(otherName);
        return same ? S_OK : S_FALSE;
    }
    QString m_name;
};

// Gives an empty string for a null moniker or a failed call. Register refuses empty names, so find
// matches nothing for such a moniker.
QString displayNameOf(IMoniker* moniker)
{
    LPOLESTR name = nullptr;
    if (!moniker || FAILED(moniker->GetDisplayName(nullptr, nullptr, &name))) return {};
    QString s = QString::fromWCharArray(name);
    CoTaskMemFree(name);
    return s;
}

// Turns D-Bus calls on one path into IDispatch::Invoke on the registered object, on the thread
// that registered it.
class RotBusObject : public QDBusVirtualObject {
public:
    RotBusObject(IDispatch* dispatch, QString interfaceName, QString introspection)
        : m_dispatch(dispatch), m_interface(std::move(interfaceName)), m_introspection(std::move(introspection)) {}

    QString introspect(const QString&) const override { return m_introspection; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        // D-Bus lets a caller leave out the interface, so an empty one is accepted.
        if (!message.interface().isEmpty() && message.interface() != m_interface) return false;
        // Without this Qt would answer by itself once the method returns. The real reply is the
        // one sent from the lambda, which may run later.
        message.setDelayedReply(true);
        QPointer<RotBusObject> self(this);
        auto call = [self, message, connection]() mutable {
            if (!self) {
                connection.send(message.createErrorReply(QDBusError::UnknownObject, QStringLiteral("The object was revoked.")));
                return;
            }
            connection.send(self->invoke(message));
        };
        // thread() is the thread that created this object in exportOnBus. A call from another
        // thread is queued to it, and true is then returned before the object has been called.
        if (QThread::currentThread() == thread()) call();
        else QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
        return true;
    }

private:
    QDBusMessage invoke(const QDBusMessage& message)
    {
        std::wstring name = message.member().toStdWString();
        LPOLESTR names[1] = {name.data()};
        DISPID id = 0;
        if (FAILED(m_dispatch->GetIDsOfNames(IID_NULL_REF(), names, 1, 0, &id)))
            return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method %1.").arg(message.member()));
        // For a call with a, b and c the vector ends up as c, b, a: argument 0 goes to index 3 - 1
        // - 0 = 2.
        const QList<QVariant> args = message.arguments();
        std::vector<VARIANT> variants(args.size());
        // Automation passes arguments last first.
        for (qsizetype i = 0; i < args.size(); ++i) VariantFromQVariant(args[i], &variants[args.size() - 1 - i]);
        DISPPARAMS params;
        params.rgvarg = variants.empty() ? nullptr : variants.data();
        params.cArgs = static_cast<UINT>(variants.size());
        VARIANT result;
        EXCEPINFO excep;
        const HRESULT hr = m_dispatch->Invoke(id, IID_NULL_REF(), 0, DISPATCH_METHOD, &params, &result, &excep, nullptr);
        for (VARIANT& v : variants) VariantClear(&v);
        if (FAILED(hr)) {
            VariantClear(&result);
            // An object that explains its failure is quoted; E_NOTIMPL means the feature is not there.
            const QString description = QStringFromBSTR(excep.bstrDescription);
            // DISP_E_EXCEPTION just says that the details are in excep; its scode is the object's
            // own error, and that decides the D-Bus error name.
            const HRESULT code = hr == DISP_E_EXCEPTION ? excep.scode : hr;
            SysFreeString(excep.bstrDescription);
            SysFreeString(excep.bstrSource);
            return message.createErrorReply(
                code == E_NOTIMPL ? QStringLiteral("org.quadrel.Error.NotAvailable") : QStringLiteral("org.quadrel.Error.Failed"),
                !description.isEmpty() ? description
                                       : QStringLiteral("The call failed (0x%1).").arg(static_cast<quint32>(code), 8, 16, QLatin1Char('0')));
        }
        QVariant out = QVariantFromVariant(result);
        VariantClear(&result);
        // A method without a result answers with its HRESULT, so callers can tell S_OK from S_FALSE.
        return message.createReply(out.isValid() ? out : QVariant(static_cast<int>(hr)));
    }
    // The interface id argument of GetIDsOfNames and Invoke is reserved and has to be the null id.
    static const IID& IID_NULL_REF() { return GUID_NULL; }

    CComPtr<IDispatch> m_dispatch;
    QString m_interface;
    QString m_introspection;
};

// One registration. object holds its reference until Revoke; bus is null when the object is in the
// table but not on the bus.
struct RotEntry {
    QString name;
    CComPtr<IUnknown> object;
    std::unique_ptr<RotBusObject> bus;
    QString path;
};

class CRunningObjectTable : public IRunningObjectTable {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == QUUIDOF(IRunningObjectTable)) {
            *object = static_cast<IRunningObjectTable*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The table is a static object that no Release may delete, so the counts are fixed numbers.
    // For the same reason QueryInterface and GetRunningObjectTable hand out the pointer without
    // counting.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    // A name already in use is not refused: the new entry gets its own cookie, and the caller
    // learns of the duplicate through a success code. Callers should therefore test with FAILED
    // and not compare with S_OK.
    HRESULT Register(DWORD, IUnknown* object, IMoniker* moniker, DWORD* cookie) override
    {
        if (!object || !moniker || !cookie) return E_INVALIDARG;
        RotEntry entry;
        entry.name = displayNameOf(moniker);
        if (entry.name.isEmpty()) return E_INVALIDARG;
        bool duplicate = false;
        for (const auto& [c, e] : m_entries)
            if (e.name.compare(entry.name, Qt::CaseInsensitive) == 0) duplicate = true;
        entry.object = object;
        exportOnBus(entry);
        *cookie = ++m_next;
        m_entries.emplace(*cookie, std::move(entry));
        return duplicate ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }
    HRESULT Revoke(DWORD cookie) override
    {
        auto it = m_entries.find(cookie);
        if (it == m_entries.end()) return E_INVALIDARG;
        // The path leaves the bus before erase destroys the RotBusObject behind it.
        if (it->second.bus) QDBusConnection::sessionBus().unregisterObject(it->second.path);
        m_entries.erase(it);
        return S_OK;
    }
    HRESULT IsRunning(IMoniker* moniker) override { return find(moniker) ? S_OK : S_FALSE; }
    HRESULT GetObject(IMoniker* moniker, IUnknown** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        RotEntry* e = find(moniker);
        if (!e) return static_cast<HRESULT>(0x800401E3u); // MK_E_UNAVAILABLE
        return e->object.CopyTo(object);
    }

private:
    // Goes through the entries by rising cookie, so the earlier of two equal names wins: with
    // cookies 1 and 2, entry 2 is found once 1 is revoked. The pointer leads into the map and is
    // good until that entry is erased.
    RotEntry* find(IMoniker* moniker)
    {
        const QString name = displayNameOf(moniker);
        for (auto& [c, e] : m_entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
        return nullptr;
    }
    void exportOnBus(RotEntry& entry)
    {
        CComPtr<IDispatch> dispatch;
        if (FAILED(entry.object->QueryInterface(QUUIDOF(IDispatch), reinterpret_cast<void**>(&dispatch)))) return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return; // no session bus: the table still works in-process
        QString interfaceName = QStringLiteral("org.quadrel.Automation");
        QString introspection;
        CComPtr<IDBusDescription> description;
        if (SUCCEEDED(entry.object->QueryInterface(QUUIDOF(IDBusDescription), reinterpret_cast<void**>(&description)))) {
            interfaceName = description->DBusInterfaceName();
            introspection = description->DBusIntrospection();
        }
        // The service name is taken once for the whole process, at the first export; while that
        // fails, each later export tries again.
        if (!m_serviceRegistered) m_serviceRegistered = bus.registerService(RotServiceName());
        entry.path = RotObjectPath(entry.name);
        entry.bus = std::make_unique<RotBusObject>(dispatch, interfaceName, introspection);
        // A path that is already taken, as by an earlier entry with the same name, is refused.
        // Dropping bus then makes Revoke leave that path alone, so the earlier object stays
        // reachable.
        if (!bus.registerVirtualObject(entry.path, entry.bus.get(), QDBusConnection::SingleNode)) entry.bus.reset();
    }

    std::map<DWORD, RotEntry> m_entries;
    DWORD m_next = 0;
    bool m_serviceRegistered = false;
};

} // namespace

HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** moniker)
{
    if (!moniker || !item) return E_INVALIDARG;
    CComObject<CItemMoniker>* m = nullptr;
    const HRESULT hr = CComObject<CItemMoniker>::CreateInstance(&m);
    if (FAILED(hr)) return hr;
    // Delimiter ! and item Doc give !Doc; a null delimiter adds nothing. The AddRef below is the
    // reference the caller gets.
    m->m_name = (delimiter ? QString::fromWCharArray(delimiter) : QString()) + QString::fromWCharArray(item);
    m->AddRef();
    *moniker = m;
    return S_OK;
}

HRESULT GetRunningObjectTable(DWORD, IRunningObjectTable** table)
{
    if (!table) return E_POINTER;
    static CRunningObjectTable rot;
    *table = &rot;
    return S_OK;
}

QString RotServiceName() { return QStringLiteral("org.quadrel.RunningObjects.p%1").arg(::getpid()); }

QString RotObjectPath(const QString& itemName)
{
    // Object paths allow [A-Za-z0-9_]; everything else is written as _XX (UTF-8 bytes in hex).
    QString path = QStringLiteral("/objects/");
    for (char c : itemName.toUtf8()) {
        const unsigned char b = static_cast<unsigned char>(c);
        // The underscore itself is escaped too, as _5F, and an escape has exactly two digits, so
        // different names get different paths. The name !Doc 1 becomes /objects/_21Doc_201, with
        // 21 for the exclamation mark and 20 for the blank.
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) path += QChar(b);
        else path += QStringLiteral("_%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return path;
}
