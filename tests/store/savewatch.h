// What a save wrote into the store: the cells of the watched rows that changed (rows that came or
// went count by their key), and the names the change log's new entries list. For tests that pin
// "a save writes only what was edited".
#pragma once

#include "storefixture.h"

#include "platform/storeclient/cmsession.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class SaveWatch {
public:
    // Each query selects the watched rows of one table, its key first; `name` prefixes its cells.
    SaveWatch(StoreFixture& store, std::vector<std::pair<QString, QString>> queries, QVariantList binds = {})
        : m_store(store), m_queries(std::move(queries)), m_binds(std::move(binds))
    {
        Start();
    }

    // From now on.
    void Start()
    {
        m_before = Cells();
        m_lastLog = m_store.Scalar(QStringLiteral(R"(SELECT COALESCE(MAX("ID"), 0) FROM "change_log")")).toLongLong();
    }

    // "table.column" of every cell that changed since Start; "table+key"/"table-key" for rows that
    // came or went.
    QStringList Changed() const
    {
        const QMap<QString, QVariant> now = Cells();
        QSet<QString> out;
        for (auto it = m_before.begin(); it != m_before.end(); ++it) {
            if (!now.contains(it.key()))
                out << Gone(it.key(), '-');
            else if (!SameCell(it.value(), now.value(it.key())) && !Column(it.key()).endsWith(QLatin1String(".RecordVersion")))
                out << Column(it.key());   // a record's version is the store's, changed by every write
        }
        for (auto it = now.begin(); it != now.end(); ++it)
            if (!m_before.contains(it.key()))
                out << Gone(it.key(), '+');
        QStringList list(out.begin(), out.end());
        list.sort();
        return list;
    }

    // The names ("Name: value" lines) of the change log's entries since Start.
    QStringList Logged() const
    {
        QSet<QString> names;
        QSqlQuery q = m_store.RawSession()->Exec(
            QStringLiteral(R"(SELECT "OriginalValue", "ModifiedValue" FROM "change_log" WHERE "ID" > ?)"), {m_lastLog});
        while (q.next())
            for (int c = 0; c < 2; ++c)
                for (const QString& line : q.value(c).toString().split(u'\n', Qt::SkipEmptyParts))
                    names << line.section(QStringLiteral(": "), 0, 0);
        QStringList list(names.begin(), names.end());
        list.sort();
        return list;
    }

    // The change log's names for those cells: each "table.column" by its column, as the change log
    // names it without its table.
    static QStringList ColumnNames(const QStringList& cells)
    {
        QSet<QString> names;
        for (const QString& cell : cells)
            names << cell.section(u'.', 1);
        QStringList list(names.begin(), names.end());
        list.sort();
        return list;
    }

private:
    // table/key/column -> value
    QMap<QString, QVariant> Cells() const
    {
        QMap<QString, QVariant> cells;
        for (const auto& [name, sql] : m_queries) {
            QSqlQuery q = m_store.RawSession()->Exec(sql, m_binds.mid(0, sql.count(u'?')));
            while (q.next()) {
                const QSqlRecord r = q.record();
                const QString key = q.value(0).toString();
                for (int c = 1; c < r.count(); ++c)
                    cells.insert(name + u'/' + key + u'/' + r.fieldName(c), q.value(c));
            }
        }
        return cells;
    }
    static bool SameCell(const QVariant& a, const QVariant& b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() && b.isNull();
        return a.toString() == b.toString();
    }
    static QString Column(const QString& cell) { return cell.section(u'/', 0, 0) + u'.' + cell.section(u'/', 2); }
    static QString Gone(const QString& cell, char sign) { return cell.section(u'/', 0, 0) + QLatin1Char(sign) + cell.section(u'/', 1, 1); }

    StoreFixture& m_store;
    std::vector<std::pair<QString, QString>> m_queries;
    QVariantList m_binds;
    QMap<QString, QVariant> m_before;
    qint64 m_lastLog = 0;
};
