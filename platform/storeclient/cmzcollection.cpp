#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include <algorithm>

namespace ZConfigStore {
namespace {

[[noreturn]] void ThrowRange(int index, size_t count)
{
    throw CMException(QStringLiteral("ArgumentOutOfRangeException"),
                      QStringLiteral("The index %1 is outside the collection of %2 entries.").arg(index).arg(count));
}

// Order of two values of one field: nulls first, texts without regard to case first.
int CompareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.typeId() == QMetaType::QString) {
        const QString sa = a.toString(), sb = b.toString();
        const int c = sa.compare(sb, Qt::CaseInsensitive);
        return c != 0 ? c : sa.compare(sb);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

void AdoptSession(const std::shared_ptr<CMZEntryData>& entry, const std::weak_ptr<CMSession>& session)
{
    if (entry->session.expired())
        entry->session = session;
    entry->attached = true;
    for (auto& child : entry->children) {
        if (!child)
            continue;
        if (child->session.expired())
            child->session = session;
        for (auto& item : child->items)
            AdoptSession(item, session);
    }
}

} // namespace

CMZCollectionData::CMZCollectionData(const CMZTableDef& d, std::weak_ptr<CMSession> s, Kind k)
    : def(&d), session(std::move(s)), kind(k)
{
}

bool CMZCollectionData::Valid() const
{
    if (kind == Child) {
        const auto p = parent.lock();
        if (p && p->state == CMZEntryData::New && !p->attached)
            return true;
    }
    const auto s = session.lock();
    return s && s->IsOpen();
}

QString CMZCollectionData::TypeName() const
{
    const QString entry = QString::fromLatin1(def->typeName);
    const QString stem = entry.endsWith(QLatin1String("Entry")) ? entry.chopped(5) : entry;
    switch (kind) {
    case Primary: return stem + QStringLiteral("PrimaryCollection");
    case Child: return entry + QStringLiteral("Collection");
    default: return entry + QStringLiteral("SortableCollection");
    }
}

int CMZCollectionData::IndexOfKey(const QString& key) const
{
    if (!indexValid || indexGeneration != CMZEntryData::KeyGeneration()) {
        indexGeneration = CMZEntryData::KeyGeneration();
        index.clear();
        index.reserve(static_cast<qsizetype>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            index.insert(items[i]->KeyText(), static_cast<int>(i));
        indexValid = true;
    }
    return index.value(key, -1);
}

int CMZCollection::get_Count() const
{
    return static_cast<int>(RequireAs<CMZCollectionData>()->items.size());
}

std::shared_ptr<CMZEntryData> CMZCollection::ItemData(int index) const
{
    auto* d = RequireAs<CMZCollectionData>();
    if (index < 0 || static_cast<size_t>(index) >= d->items.size())
        ThrowRange(index, d->items.size());
    return d->items[static_cast<size_t>(index)];
}

std::shared_ptr<CMZEntryData> CMZCollection::FindByKey(const QVariantList& key) const
{
    auto* d = RequireAs<CMZCollectionData>();
    if (static_cast<size_t>(key.size()) != d->def->primaryKey.size())
        throw CMException(QStringLiteral("ArgumentException"),
                          QStringLiteral("%1 has a key of %2 parts.").arg(QLatin1String(d->def->typeName)).arg(d->def->primaryKey.size()));
    QString text;
    for (const QVariant& part : key)
        text += part.toString() + QChar(0x1f);
    const int i = d->IndexOfKey(text);
    return i < 0 ? nullptr : d->items[static_cast<size_t>(i)];
}

void CMZCollection::Add(const CMZEntry& entry)
{
    auto* d = RequireAs<CMZCollectionData>();
    auto e = entry.Data();
    if (!e)
        throw CMException(QStringLiteral("ArgumentNullException"), QStringLiteral("No entry to add."));
    if (e->def != d->def)
        throw CMException(QStringLiteral("ArgumentException"),
                          QStringLiteral("A %1 cannot be added to a collection of %2.")
                              .arg(QLatin1String(e->def->typeName), QLatin1String(d->def->typeName)));
    if (std::find(d->items.begin(), d->items.end(), e) != d->items.end())
        return;
    if (d->kind != CMZCollectionData::Sortable) {
        AdoptSession(e, d->session);
        d->removed.erase(std::remove(d->removed.begin(), d->removed.end(), e), d->removed.end());
        if (d->kind == CMZCollectionData::Child) {
            // The child carries its parent's key as soon as the parent has one.
            auto p = d->parent.lock();
            if (p && p->state == CMZEntryData::Stored) {
                const CMZChildDef& link = p->def->children[static_cast<size_t>(d->childIndex)];
                e->values[link.parentField] = p->values[p->def->primaryKey[0]];
                e->dirty.setBit(link.parentField);
                CMZEntryData::KeysChanged();
            }
        }
    }
    d->items.push_back(e);
    d->Invalidate();
}

void CMZCollection::Remove(const CMZEntry& entry)
{
    auto* d = RequireAs<CMZCollectionData>();
    auto e = entry.Data();
    if (!e)
        return;
    auto it = std::find(d->items.begin(), d->items.end(), e);
    if (it == d->items.end()) {
        const int i = d->IndexOfKey(e->KeyText());
        if (i < 0 || e->state != CMZEntryData::Stored)
            return;
        it = d->items.begin() + i;
    }
    RemoveAt(static_cast<int>(it - d->items.begin()));
}

void CMZCollection::RemoveAt(int index)
{
    auto* d = RequireAs<CMZCollectionData>();
    if (index < 0 || static_cast<size_t>(index) >= d->items.size())
        ThrowRange(index, d->items.size());
    auto e = d->items[static_cast<size_t>(index)];
    d->items.erase(d->items.begin() + index);
    if (d->kind != CMZCollectionData::Sortable && e->state == CMZEntryData::Stored)
        d->removed.push_back(e);
    d->Invalidate();
}

void CMZCollection::RemoveAll()
{
    auto* d = RequireAs<CMZCollectionData>();
    while (!d->items.empty())
        RemoveAt(static_cast<int>(d->items.size()) - 1);
}

BOOL CMZCollection::ContainsObjectByPrimaryKey(int key) const
{
    return FindByKey({key}) ? TRUE : FALSE;
}

BOOL CMZCollection::ContainsObjectByPrimaryKey(int key1, int key2) const
{
    return FindByKey({key1, key2}) ? TRUE : FALSE;
}

void CMZCollection::Sort(int field, BOOL ascending)
{
    auto* d = RequireAs<CMZCollectionData>();
    if (field < 0 || static_cast<size_t>(field) >= d->def->fields.size())
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("No such field to sort by."));
    std::stable_sort(d->items.begin(), d->items.end(), [&](const auto& a, const auto& b) {
        const int c = CompareValues(a->values[field], b->values[field]);
        return ascending ? c < 0 : c > 0;
    });
    d->Invalidate();
}

void CMZCollection::Sort(const wchar_t* field, BOOL ascending)
{
    Sort(RequireAs<CMZCollectionData>()->def->FieldIndex(FromWide(field)), ascending);
}

std::shared_ptr<CMZCollectionData> CMZCollection::SortableCopy() const
{
    auto* d = RequireAs<CMZCollectionData>();
    auto copy = std::make_shared<CMZCollectionData>(*d->def, d->session, CMZCollectionData::Sortable);
    copy->items = d->items;
    return copy;
}

void CMZCollection::FilterEquals(int field, const QVariant& value)
{
    auto* d = RequireAs<CMZCollectionData>();
    if (field < 0 || static_cast<size_t>(field) >= d->def->fields.size())
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("No such field to filter by."));
    d->items.erase(std::remove_if(d->items.begin(), d->items.end(),
                                  [&](const auto& e) {
                                      const QVariant& v = e->values[field];
                                      if (v.isNull() || value.isNull())
                                          return v.isNull() != value.isNull();
                                      return v.toString() != value.toString();
                                  }),
                   d->items.end());
    d->Invalidate();
}

} // namespace ZConfigStore
