/*
 * Keeps entries of one table in memory, finds them by primary key and tracks which stored ones
 * were taken out. Entries are shared pointers that also know the collections they belong to, so
 * Append, Take and FilterEquals change membership on both sides. Look-ups go through a hash from
 * key to position that is built on demand and must be invalidated whenever items are reordered or
 * taken out. Primary and child collections hand their session to added entries and record
 * removals; a sortable copy does neither.
 */
#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include <utility>
#include <algorithm>

namespace ZConfigStore {
namespace {

[[noreturn]] void ThrowRange(int index, size_t count)
{
    throw CMException(QStringLiteral("ArgumentOutOfRangeException"),
                      QStringLiteral("The index %1 is outside the collection of %2 entries.").arg(index).arg(count));
}

// Walks the entry and everything below it through its child collections. A session that is still
// alive is kept; only an expired one is replaced.
void AdoptSession(const std::shared_ptr<CMZEntryData>& entry, const std::weak_ptr<CMSession>& session)
{
    if (entry->session.expired())
        entry->session = session;
    // From here on the child collections of a new entry need an open session, because Valid no
    // longer lets them pass without one.
    entry->attached = true;
    for (int i = 0; i < entry->ChildCount(); ++i) {
        const auto& child = std::as_const(entry->children)[i];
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
    // Children can be put together under a new parent that is in no collection yet, so no session
    // is asked for at that stage. A parent that is gone falls through to the session check.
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
    // For "UserEntry" the stem is "User", giving "UserPrimaryCollection", "UserEntryCollection"
    // and "UserEntrySortableCollection"; the 5 is the length of "Entry".
    const QString stem = entry.endsWith(QLatin1String("Entry")) ? entry.chopped(5) : entry;
    switch (kind) {
    case Primary: return stem + QStringLiteral("PrimaryCollection");
    case Child: return entry + QStringLiteral("Collection");
    default: return entry + QStringLiteral("SortableCollection");
    }
}

int CMZCollectionData::IndexOfKey(const CMZKey& key) const
{
    if (!indexValid) {
        index.clear();
        index.reserve(static_cast<qsizetype>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            index.insert(items[i]->Key(), static_cast<int>(i));
        indexValid = true;
    }
    return index.value(key, -1);
}

void CMZCollectionData::Append(std::shared_ptr<CMZEntryData> entry)
{
    if (!entry->InCollection(this))
        entry->JoinCollection(shared_from_this());
    // The size before push_back is the position the entry will get: with four items it is indexed
    // at 4. An invalid index is left alone, since the next look-up rebuilds it whole.
    if (indexValid)
        index.insert(entry->Key(), static_cast<int>(items.size()));
    items.push_back(std::move(entry));
}

// The position must be in range; callers check it. The pointer is moved out before the erase so
// the entry outlives its slot, and the index is dropped because all later entries move down by
// one.
std::shared_ptr<CMZEntryData> CMZCollectionData::Take(size_t position)
{
    auto e = std::move(items[position]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    e->LeaveCollection(this);
    Invalidate();
    return e;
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

// Throws when the number of parts differs from the table's primary key, so the Contains methods
// throw in that case too instead of returning FALSE.
std::shared_ptr<CMZEntryData> CMZCollection::FindByKey(std::initializer_list<int> key) const
{
    auto* d = RequireAs<CMZCollectionData>();
    if (static_cast<size_t>(key.size()) != d->def->primaryKey.size())
        throw CMException(QStringLiteral("ArgumentException"),
                          QStringLiteral("%1 has a key of %2 parts.").arg(QLatin1String(d->def->typeName)).arg(d->def->primaryKey.size()));
    CMZKey wanted;
    int part = 0;
    for (int k : key) {
        const CMZFieldType type = d->def->fields[static_cast<size_t>(d->def->primaryKey[static_cast<size_t>(part)])].type;
        // Each int is converted to the type of its key field, so that the wanted key is built from
        // the same kind of values as the entries' own keys.
        wanted.AddPart(part++, type, CMZValue::FromVariant(type, k));
    }
    const int i = d->IndexOfKey(wanted);
    return i < 0 ? nullptr : d->items[static_cast<size_t>(i)];
}

void CMZCollection::Add(const CMZEntry& entry)
{
    auto* d = RequireAs<CMZCollectionData>();
    auto e = entry.Data();
    if (!e)
        throw CMException(QStringLiteral("ArgumentNullException"), QStringLiteral("No entry to add."));
    // Compares the addresses of the table descriptions, so both sides must use the same
    // description object.
    if (e->def != d->def)
        throw CMException(QStringLiteral("ArgumentException"),
                          QStringLiteral("A %1 cannot be added to a collection of %2.")
                              .arg(QLatin1String(e->def->typeName), QLatin1String(d->def->typeName)));
    // The same entry twice stays once.
    if (e->InCollection(d))
        return;
    if (d->kind != CMZCollectionData::Sortable) {
        // Removing a stored entry and adding it again cancels the removal: it leaves the removed
        // list here and returns to the items below.
        AdoptSession(e, d->session);
        // Only stored entries are ever among the removed ones.
        if (e->state == CMZEntryData::Stored)
            d->removed.erase(std::remove(d->removed.begin(), d->removed.end(), e), d->removed.end());
        if (d->kind == CMZCollectionData::Child) {
            // The child carries its parent's key as soon as the parent has one.
            auto p = d->parent.lock();
            if (p && p->state == CMZEntryData::Stored) {
                const CMZChildDef& link = p->def->children[static_cast<size_t>(d->childIndex)];
                CMZValue& slot = e->values.Slot(static_cast<size_t>(link.parentField));
                slot = p->values[static_cast<size_t>(p->def->primaryKey[0])];
                slot.dirty = true;
                // Done before Append, so that a valid index receives the key that already contains
                // the parent's part.
                if (e->IsKeyField(link.parentField))
                    e->KeyChanged();
            }
        }
    }
    d->Append(std::move(e));
}

void CMZCollection::Remove(const CMZEntry& entry)
{
    auto* d = RequireAs<CMZCollectionData>();
    auto e = entry.Data();
    if (!e)
        return;
    auto it = std::find(d->items.begin(), d->items.end(), e);
    if (it == d->items.end()) {
        // The same stored record read elsewhere: the entry with its key goes.
        const int i = d->IndexOfKey(e->Key());
        // An entry that is not stored never removes another one that happens to have the same key.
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
    // The entry put on the removed list is the collection's own object, even when Remove was given
    // another one with the same key. Entries that were never stored are simply dropped.
    auto e = d->Take(static_cast<size_t>(index));
    if (d->kind != CMZCollectionData::Sortable && e->state == CMZEntryData::Stored)
        d->removed.push_back(e);
}

void CMZCollection::RemoveAll()
{
    auto* d = RequireAs<CMZCollectionData>();
    // Goes from the end so that no erase has to shift other items; stored entries therefore land
    // in removed in reverse order.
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
    const auto f = static_cast<size_t>(field);
    // Descending tests c > 0 instead of negating the ascending result, so equal entries compare
    // false both ways and keep their order in either direction.
    const auto ordered = [ascending](int c) { return ascending ? c < 0 : c > 0; };
    if (d->def->fields[f].type == CMZFieldType::Text) {
        // Each text converted once, not on every comparison.
        std::vector<std::pair<QString, std::shared_ptr<CMZEntryData>>> keyed;
        keyed.reserve(d->items.size());
        // The pointers are moved out, leaving the items empty until the loop after the sort puts
        // them back in their new order.
        for (auto& e : d->items)
            keyed.emplace_back(e->values[f].IsNull() ? QString() : e->values[f].Text(), std::move(e));
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            const bool an = a.second->values[f].IsNull(), bn = b.second->values[f].IsNull();
            // Null is told apart from empty text: ascending it comes before every text, descending
            // after, and two nulls are equal.
            if (an || bn)
                return ordered(an == bn ? 0 : (an ? -1 : 1));
            const int c = a.first.compare(b.first, Qt::CaseInsensitive);
            // Texts that differ only in case are ordered by the exact comparison: "Anna" and
            // "anna" tie at first, then "Anna" goes first when ascending.
            return ordered(c != 0 ? c : a.first.compare(b.first));
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            d->items[i] = std::move(keyed[i].second);
    } else {
        std::stable_sort(d->items.begin(), d->items.end(),
                         [&](const auto& a, const auto& b) { return ordered(CMZValue::Compare(a->values[f], b->values[f])); });
    }
    d->Invalidate();
}

void CMZCollection::Sort(const wchar_t* field, BOOL ascending)
{
    // An index outside the fields is rejected by the overload called here.
    Sort(RequireAs<CMZCollectionData>()->def->FieldIndex(FromWide(field)), ascending);
}

// Copies the list, not the entries: both collections point to the same objects, so a changed field
// shows in both. The filter and the removed list are not taken over.
std::shared_ptr<CMZCollectionData> CMZCollection::SortableCopy() const
{
    auto* d = RequireAs<CMZCollectionData>();
    auto copy = std::make_shared<CMZCollectionData>(*d->def, d->session, CMZCollectionData::Sortable);
    copy->items.reserve(d->items.size());
    for (const auto& e : d->items)
        copy->Append(e);
    return copy;
}

void CMZCollection::FilterEquals(int field, const QVariant& value)
{
    auto* d = RequireAs<CMZCollectionData>();
    if (field < 0 || static_cast<size_t>(field) >= d->def->fields.size())
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("No such field to filter by."));
    const QString wanted = value.toString();
    d->items.erase(std::remove_if(d->items.begin(), d->items.end(),
                                  [&](const auto& e) {
                                      const QVariant v = e->Value(field);
                                      // A null value keeps only null fields, and a non-null value
                                      // drops them. Otherwise the text forms must match exactly,
                                      // case included, so the number 5 matches the text "5".
                                      const bool drop = v.isNull() || value.isNull() ? v.isNull() != value.isNull()
                                                                                     : v.toString() != wanted;
                                      // The entry is told while its pointer is still in place;
                                      // remove_if calls this once per entry, so each dropped one
                                      // leaves exactly once.
                                      if (drop)
                                          e->LeaveCollection(d);
                                      return drop;
                                  }),
                   d->items.end());
    d->Invalidate();
}

} // namespace ZConfigStore
