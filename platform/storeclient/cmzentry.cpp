#include "platform/storeclient/cmzentry.h"
#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include <atomic>

namespace ZConfigStore {
namespace {

[[noreturn]] void ThrowInvalid(const QString& message)
{
    throw CMException(QStringLiteral("InvalidOperationException"), message);
}

QVariant Normalised(CMZFieldType type, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (type) {
    case CMZFieldType::Int: return v.toInt();
    case CMZFieldType::Int64: return v.toLongLong();
    case CMZFieldType::Bool: return v.toBool();
    case CMZFieldType::Double: return v.toDouble();
    case CMZFieldType::Bytes: return v.toByteArray();
    case CMZFieldType::DateTime: return v.toDateTime();
    default: return v.toString();
    }
}

} // namespace

CMZEntryData::CMZEntryData(const CMZTableDef& d, std::weak_ptr<CMSession> s)
    : def(&d), session(std::move(s)), values(static_cast<int>(d.fields.size())),
      dirty(static_cast<int>(d.fields.size())), children(static_cast<int>(d.children.size()))
{
}

bool CMZEntryData::Valid() const
{
    if (state == New && !attached)
        return true;
    const auto s = session.lock();
    return s && s->IsOpen();
}

QString CMZEntryData::KeyText() const
{
    QString key;
    for (int f : def->primaryKey)
        key += values[f].toString() + QChar(0x1f);
    return key;
}

namespace {
std::atomic<quint64> keyGeneration{0};
}

quint64 CMZEntryData::KeyGeneration()
{
    return keyGeneration.load();
}

void CMZEntryData::KeysChanged()
{
    ++keyGeneration;
}

bool CMZEntryData::IsKeyField(int field) const
{
    return std::find(def->primaryKey.begin(), def->primaryKey.end(), field) != def->primaryKey.end();
}

CMZEntry::CMZEntry(const CMZTableDef& def) : CMObject(std::make_shared<CMZEntryData>(def, std::weak_ptr<CMSession>()))
{
}

const CMZTableDef& CMZEntry::Def() const
{
    return *RequireAs<CMZEntryData>()->def;
}

void CMZEntry::SetDefaultValues()
{
    auto* d = RequireAs<CMZEntryData>();
    for (int i = 0; i < d->values.size(); ++i) {
        const CMZFieldDef& f = d->def->fields[i];
        if (f.autoKey && d->state == CMZEntryData::Stored)
            continue;
        d->values[i] = Normalised(f.type, f.defaultValue);
        d->dirty.setBit(i);
    }
}

void CMZEntry::Update(BOOL force)
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    auto session = data->session.lock();
    if (!session || (data->state == CMZEntryData::New && !data->attached))
        ThrowInvalid(QStringLiteral("A new %1 must be added to a collection of the store before it is updated.")
                         .arg(QLatin1String(data->def->typeName)));
    CMZSqlMapper::StoreEntry(session, data, force != FALSE);
}

BOOL CMZEntry::get_IsNew() const
{
    return RequireAs<CMZEntryData>()->state == CMZEntryData::New;
}

BOOL CMZEntry::get_IsDirty() const
{
    return RequireAs<CMZEntryData>()->dirty.count(true) > 0;
}

QVariant CMZEntry::GetValue(int field) const
{
    auto* d = RequireAs<CMZEntryData>();
    if (field < 0 || field >= d->values.size())
        ThrowInvalid(QStringLiteral("No such field."));
    return d->values[field];
}

void CMZEntry::SetValue(int field, const QVariant& value)
{
    auto* d = RequireAs<CMZEntryData>();
    if (field < 0 || field >= d->values.size())
        ThrowInvalid(QStringLiteral("No such field."));
    const CMZFieldDef& f = d->def->fields[field];
    if (f.type == CMZFieldType::Secret)
        ThrowInvalid(QStringLiteral("A secret is set through its own setter."));
    if (d->state == CMZEntryData::Stored && std::find(d->def->primaryKey.begin(), d->def->primaryKey.end(), field) != d->def->primaryKey.end()
        && f.autoKey)
        ThrowInvalid(QStringLiteral("The key of a stored %1 cannot change.").arg(QLatin1String(d->def->typeName)));
    d->values[field] = Normalised(f.type, value);
    d->dirty.setBit(field);
    if (d->IsKeyField(field))
        CMZEntryData::KeysChanged();
}

BOOL CMZEntry::IsFieldNull(int field) const
{
    return GetValue(field).isNull() ? TRUE : FALSE;
}

void CMZEntry::SetFieldNull(int field)
{
    auto* d = RequireAs<CMZEntryData>();
    if (field < 0 || field >= d->values.size())
        ThrowInvalid(QStringLiteral("No such field."));
    d->values[field] = QVariant();
    d->dirty.setBit(field);
    if (d->IsKeyField(field))
        CMZEntryData::KeysChanged();
}

int CMZEntry::GetInt(int f) const { return GetValue(f).toInt(); }
LONGLONG CMZEntry::GetInt64(int f) const { return GetValue(f).toLongLong(); }
BOOL CMZEntry::GetBool(int f) const { return GetValue(f).toBool() ? TRUE : FALSE; }
double CMZEntry::GetDouble(int f) const { return GetValue(f).toDouble(); }
QString CMZEntry::GetText(int f) const { return GetValue(f).toString(); }

wchar_t* CMZEntry::GetTextPTR(int f) const
{
    const QVariant v = GetValue(f);
    return v.isNull() ? nullptr : AllocString(v.toString());
}

CMByteVector* CMZEntry::GetBytes(int f) const
{
    const QVariant v = GetValue(f);
    if (v.isNull())
        return nullptr;
    const QByteArray b = v.toByteArray();
    return new CMByteVector(b.begin(), b.end());
}

CMZDateTime CMZEntry::GetDateTime(int f) const
{
    const QVariant v = GetValue(f);
    return v.isNull() ? CMZDateTime() : CMZDateTime(v.toDateTime());
}

GUID CMZEntry::GetGuid(int f) const
{
    GUID g;
    const QVariant v = GetValue(f);
    if (!v.isNull())
        GuidFromString(v.toString().toUtf8().constData(), &g);
    return g;
}

BOOL CMZEntry::GetSecretSet(int f) const
{
    return GetValue(f).isNull() ? FALSE : TRUE;
}

void CMZEntry::SetText(int f, const wchar_t* v)
{
    if (!v)
        SetFieldNull(f);
    else
        SetValue(f, QString::fromWCharArray(v));
}

void CMZEntry::SetBytes(int f, const BYTE* data, ULONG size)
{
    if (!data)
        SetFieldNull(f);
    else
        SetValue(f, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

void CMZEntry::SetDateTime(int f, const CMZDateTime& v)
{
    if (!v.IsValid())
        SetFieldNull(f);
    else
        SetValue(f, v.Value());
}

void CMZEntry::SetGuid(int f, const GUID& v)
{
    SetValue(f, QString::fromStdWString(GuidToString(v)));
}

void CMZEntry::SetSecret(int f, const wchar_t* plain)
{
    auto* d = RequireAs<CMZEntryData>();
    if (!plain) {
        SetFieldNull(f);
        return;
    }
    auto session = d->session.lock();
    if (!session)
        ThrowInvalid(QStringLiteral("A secret can only be set on an entry of a connected store."));
    d->values[f] = session->SealSecret(QString::fromWCharArray(plain));
    d->dirty.setBit(f);
}

std::shared_ptr<CMZCollectionData> CMZEntry::Child(int childIndex) const
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    if (childIndex < 0 || childIndex >= data->children.size())
        ThrowInvalid(QStringLiteral("No such child collection."));
    if (!data->children[childIndex]) {
        auto session = data->session.lock();
        if (data->state == CMZEntryData::Stored && session) {
            if (auto owner = data->owner.lock())
                CMZSqlMapper::LoadChildren(session, *owner, childIndex);
            if (!data->children[childIndex])
                CMZSqlMapper::LoadChildrenOf(session, data, childIndex);
        } else {
            auto child = std::make_shared<CMZCollectionData>(data->def->children[childIndex].table(), data->session,
                                                             CMZCollectionData::Child);
            child->parent = data;
            child->childIndex = childIndex;
            data->children[childIndex] = child;
        }
    }
    return data->children[childIndex];
}

} // namespace ZConfigStore
