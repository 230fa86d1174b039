#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmuserdbexception.h"
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <QTimeZone>

namespace ZConfigStore {
namespace {

QString ColumnList(const CMZTableDef& def)
{
    QStringList cols;
    for (const CMZFieldDef& f : def.fields)
        cols << CMZSqlMapper::Quote(f.name);
    return cols.join(QStringLiteral(", "));
}

QString KeyCondition(const CMZTableDef& def)
{
    QStringList parts;
    for (int f : def.primaryKey)
        parts << CMZSqlMapper::Quote(def.fields[static_cast<size_t>(f)].name) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

QVariantList KeyBinds(const CMZEntryData& e)
{
    QVariantList binds;
    for (int f : e.def->primaryKey)
        binds << CMZSqlMapper::ToColumn(e.def->fields[static_cast<size_t>(f)].type, e.values[f]);
    return binds;
}

QString OrderClause(const CMZTableDef& def, const CMOrderByList& order, const QString& prefix = QString())
{
    QStringList parts;
    for (const CMOrderByList::Item& item : order.Items()) {
        const int f = def.FieldIndex(item.field);
        if (f < 0)
            throw CMException(QStringLiteral("ArgumentException"),
                              QStringLiteral("%1 has no field \"%2\" to order by.").arg(QLatin1String(def.typeName), item.field));
        const QString column = prefix + CMZSqlMapper::Quote(def.fields[static_cast<size_t>(f)].name);
        const QString direction = item.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        // Texts in the same order on every database: without regard to case first.
        if (def.fields[static_cast<size_t>(f)].type == CMZFieldType::Text)
            parts << QStringLiteral("LOWER(%1)").arg(column) + direction;
        parts << column + direction;
    }
    // The key last, so that equal values keep one stable order.
    for (int f : def.primaryKey)
        parts << prefix + CMZSqlMapper::Quote(def.fields[static_cast<size_t>(f)].name);
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

std::shared_ptr<CMZEntryData> ReadRow(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, QSqlQuery& q)
{
    auto e = std::make_shared<CMZEntryData>(def, session);
    for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
        e->values[i] = CMZSqlMapper::FromColumn(def.fields[static_cast<size_t>(i)].type, q.value(i));
    e->state = CMZEntryData::Stored;
    e->attached = true;
    return e;
}

std::shared_ptr<CMZCollectionData> NewChildCollection(const std::shared_ptr<CMSession>& session,
                                                      const std::shared_ptr<CMZEntryData>& parent, int childIndex)
{
    const CMZChildDef& link = parent->def->children[static_cast<size_t>(childIndex)];
    auto c = std::make_shared<CMZCollectionData>(link.table(), session, CMZCollectionData::Child);
    c->parent = parent;
    c->childIndex = childIndex;
    // The rows' own children then load for all of them in one query.
    c->whereSql = CMZSqlMapper::Quote(c->def->fields[static_cast<size_t>(link.parentField)].name) + QStringLiteral(" = ?");
    c->whereBinds = {parent->values[parent->def->primaryKey[0]]};
    return c;
}

bool HasPendingWrites(const CMZCollectionData& c);

bool HasPendingWrites(const CMZEntryData& e)
{
    if (e.state == CMZEntryData::New || e.dirty.count(true) > 0)
        return true;
    for (const auto& child : e.children)
        if (child && HasPendingWrites(*child))
            return true;
    return false;
}

bool HasPendingWrites(const CMZCollectionData& c)
{
    if (!c.removed.empty())
        return true;
    for (const auto& e : c.items)
        if (HasPendingWrites(*e))
            return true;
    return false;
}

// ownerRole: a role that writes the rows as part of their owner's save (-1: none).
void RequireWritable(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, int ownerRole = -1)
{
    if (ownerRole >= 0 && def.writeRole >= 0 && session->HasRole(ownerRole))
        return;
    if (def.writeRole < 0)
        throw CMException(QStringLiteral("NotSupportedException"),
                          QStringLiteral("%1 cannot be written here.").arg(QLatin1String(def.typeName)));
    session->RequireRole(def.writeRole);
}

void StoreCollection(const std::shared_ptr<CMSession>& session, CMZCollectionData& c, int ownerRole = -1);

// The role that writes a child collection's rows with their owner, passed down the owner chain.
int ChildOwnerRole(const CMZChildDef& link, int ownerRole)
{
    return link.ownerWriteRole >= 0 ? link.ownerWriteRole : ownerRole;
}

void DeleteRow(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& e, int ownerRole)
{
    const CMZTableDef& def = *e->def;
    RequireWritable(session, def, ownerRole);
    // Owned children go with their parent.
    for (const CMZChildDef& link : def.children) {
        const CMZTableDef& child = link.table();
        RequireWritable(session, child, ChildOwnerRole(link, ownerRole));
        session->Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                          .arg(CMZSqlMapper::Quote(child.table), CMZSqlMapper::Quote(child.fields[static_cast<size_t>(link.parentField)].name)),
                      {e->values[def.primaryKey[0]]});
    }
    session->Exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(CMZSqlMapper::Quote(def.table), KeyCondition(def)), KeyBinds(*e));
}

void StoreOne(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& e, int ownerRole = -1)
{
    const CMZTableDef& def = *e->def;
    if (e->state == CMZEntryData::New) {
        RequireWritable(session, def, ownerRole);
        QStringList cols, marks;
        QVariantList binds;
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i) {
            const CMZFieldDef& f = def.fields[static_cast<size_t>(i)];
            if (e->values[i].isNull() && (f.autoKey || !e->dirty.testBit(i)))
                continue;
            cols << CMZSqlMapper::Quote(f.name);
            marks << QStringLiteral("?");
            binds << CMZSqlMapper::ToColumn(f.type, e->values[i]);
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(CMZSqlMapper::Quote(def.table), ColumnList(def))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(CMZSqlMapper::Quote(def.table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), ColumnList(def));
        QSqlQuery q = session->Exec(sql, binds);
        if (!q.next())
            throw CMUserDbException(CMErrInternal, QStringLiteral("The store did not confirm the new %1.").arg(QLatin1String(def.typeName)));
        const auto oldValues = e->values;
        const auto oldDirty = e->dirty;
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
            e->values[i] = CMZSqlMapper::FromColumn(def.fields[static_cast<size_t>(i)].type, q.value(i));
        e->state = CMZEntryData::Stored;
        e->dirty.fill(false);
        CMZEntryData::KeysChanged();
        session->OnRollback([e, oldValues, oldDirty] {
            e->values = oldValues;
            e->dirty = oldDirty;
            e->state = CMZEntryData::New;
            CMZEntryData::KeysChanged();
        });
    } else if (e->dirty.count(true) > 0) {
        RequireWritable(session, def, ownerRole);
        QStringList sets;
        QVariantList binds;
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i) {
            if (!e->dirty.testBit(i))
                continue;
            const CMZFieldDef& f = def.fields[static_cast<size_t>(i)];
            sets << CMZSqlMapper::Quote(f.name) + QStringLiteral(" = ?");
            binds << CMZSqlMapper::ToColumn(f.type, e->values[i]);
        }
        binds << KeyBinds(*e);
        QSqlQuery q = session->Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(CMZSqlMapper::Quote(def.table), sets.join(QStringLiteral(", ")), KeyCondition(def)),
                                    binds);
        if (q.numRowsAffected() == 0)
            throw CMUserDbException(CMErrNotFound,
                                    QStringLiteral("The %1 is no longer in the store; another administrator may have deleted it.")
                                        .arg(QLatin1String(def.typeName)));
        const auto oldDirty = e->dirty;
        e->dirty.fill(false);
        session->OnRollback([e, oldDirty] { e->dirty = oldDirty; });
    }
    // Children, with the parent's key (new now if the parent was just inserted).
    for (int ci = 0; ci < e->children.size(); ++ci) {
        const auto& child = e->children[ci];
        if (!child)
            continue;
        const int pf = def.children[static_cast<size_t>(ci)].parentField;
        const QVariant key = e->values[def.primaryKey[0]];
        for (const auto& item : child->items) {
            if (item->values[pf] != key) {
                const QVariant old = item->values[pf];
                const bool wasDirty = item->dirty.testBit(pf);
                item->values[pf] = key;
                item->dirty.setBit(pf);
                CMZEntryData::KeysChanged();
                session->OnRollback([item, pf, old, wasDirty] {
                    item->values[pf] = old;
                    item->dirty.setBit(pf, wasDirty);
                    CMZEntryData::KeysChanged();
                });
            }
        }
        child->Invalidate();
        StoreCollection(session, *child, ChildOwnerRole(def.children[static_cast<size_t>(ci)], ownerRole));
    }
}

void StoreCollection(const std::shared_ptr<CMSession>& session, CMZCollectionData& c, int ownerRole)
{
    if (!c.removed.empty()) {
        const auto removed = c.removed;
        for (const auto& e : removed)
            DeleteRow(session, e, ownerRole);
        c.removed.clear();
        std::weak_ptr<CMZCollectionData> weak = c.weak_from_this();
        session->OnRollback([weak, removed] {
            if (auto cp = weak.lock())
                cp->removed = removed;
        });
    }
    for (const auto& e : c.items)
        StoreOne(session, e, ownerRole);
    c.Invalidate();
}

} // namespace

QString CMZSqlMapper::Quote(const char* identifier)
{
    return u'"' + QString::fromLatin1(identifier) + u'"';
}

QString CMZSqlMapper::EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QVariant CMZSqlMapper::ToColumn(CMZFieldType type, const QVariant& value)
{
    if (value.isNull()) {
        switch (type) {
        case CMZFieldType::Int:
        case CMZFieldType::Bool: return QVariant(QMetaType::fromType<int>());
        case CMZFieldType::Int64:
        case CMZFieldType::DateTime: return QVariant(QMetaType::fromType<qlonglong>());
        case CMZFieldType::Double: return QVariant(QMetaType::fromType<double>());
        case CMZFieldType::Bytes: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (type) {
    case CMZFieldType::Int: return value.toInt();
    case CMZFieldType::Bool: return value.toBool() ? 1 : 0;
    case CMZFieldType::Int64: return value.toLongLong();
    case CMZFieldType::Double: return value.toDouble();
    case CMZFieldType::Bytes: return value.toByteArray();
    case CMZFieldType::DateTime: return value.toDateTime().toMSecsSinceEpoch();
    default: return value.toString();
    }
}

QVariant CMZSqlMapper::FromColumn(CMZFieldType type, const QVariant& value)
{
    if (value.isNull())
        return QVariant();
    switch (type) {
    case CMZFieldType::Int: return value.toInt();
    case CMZFieldType::Bool: return value.toLongLong() != 0;
    case CMZFieldType::Int64: return value.toLongLong();
    case CMZFieldType::Double: return value.toDouble();
    case CMZFieldType::Bytes: return value.toByteArray();
    case CMZFieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), QTimeZone::utc());
    default: return value.toString();
    }
}

std::shared_ptr<CMZCollectionData> CMZSqlMapper::Select(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                         const QString& whereSql, const QVariantList& binds,
                                                         const CMOrderByList& order)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(ColumnList(def), Quote(def.table));
    if (!whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    sql += OrderClause(def, order);
    QSqlQuery q = session->Exec(sql, binds);
    auto c = std::make_shared<CMZCollectionData>(def, session, CMZCollectionData::Primary);
    c->whereSql = whereSql;
    c->whereBinds = binds;
    while (q.next()) {
        auto e = ReadRow(session, def, q);
        e->owner = c;
        c->items.push_back(std::move(e));
    }
    return c;
}

void CMZSqlMapper::LoadChildren(const std::shared_ptr<CMSession>& session, CMZCollectionData& primary, int childIndex)
{
    const CMZTableDef& def = *primary.def;
    const CMZChildDef& link = def.children.at(static_cast<size_t>(childIndex));
    const CMZTableDef& child = link.table();
    const QString parentKey = Quote(def.fields[static_cast<size_t>(def.primaryKey[0])].name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %4 FROM %5%6)")
                      .arg(ColumnList(child), Quote(child.table), Quote(child.fields[static_cast<size_t>(link.parentField)].name),
                           parentKey, Quote(def.table),
                           primary.whereSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + primary.whereSql);
    sql += OrderClause(child, CMOrderByList());
    QSqlQuery q = session->Exec(sql, primary.whereBinds);
    QHash<QString, std::shared_ptr<CMZCollectionData>> byParent;
    for (const auto& e : primary.items) {
        if (e->children[childIndex])
            continue;  // already loaded, perhaps changed: keep it
        e->children[childIndex] = NewChildCollection(session, e, childIndex);
        if (e->state == CMZEntryData::Stored)
            byParent.insert(e->values[def.primaryKey[0]].toString(), e->children[childIndex]);
    }
    while (q.next()) {
        auto row = ReadRow(session, child, q);
        if (auto c = byParent.value(row->values[link.parentField].toString())) {
            row->owner = c;
            c->items.push_back(std::move(row));
        }
    }
}

void CMZSqlMapper::LoadChildrenOf(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry,
                                  int childIndex)
{
    const CMZTableDef& def = *entry->def;
    const CMZChildDef& link = def.children.at(static_cast<size_t>(childIndex));
    const CMZTableDef& child = link.table();
    auto c = NewChildCollection(session, entry, childIndex);
    QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                    .arg(ColumnList(child), Quote(child.table),
                                         Quote(child.fields[static_cast<size_t>(link.parentField)].name),
                                         OrderClause(child, CMOrderByList())),
                                {entry->values[def.primaryKey[0]]});
    while (q.next()) {
        auto row = ReadRow(session, child, q);
        row->owner = c;
        c->items.push_back(std::move(row));
    }
    entry->children[childIndex] = c;
}

void CMZSqlMapper::Store(const std::shared_ptr<CMSession>& session, CMZCollectionData& collection)
{
    if (!HasPendingWrites(collection))
        return;
    session->Begin();
    try {
        StoreCollection(session, collection);
        session->Commit();
    } catch (...) {
        session->Rollback();
        throw;
    }
}

void CMZSqlMapper::StoreEntry(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry, bool)
{
    if (!HasPendingWrites(*entry))
        return;
    session->Begin();
    try {
        StoreOne(session, entry);
        session->Commit();
    } catch (...) {
        session->Rollback();
        throw;
    }
}

} // namespace ZConfigStore
