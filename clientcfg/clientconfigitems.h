#pragma once
// CClientConfigItems: the client configuration record item by item, as a save compares and merges
// it and the change log names it: each scalar item, each list's element count, each list element,
// the columns of other writers a list keeps, and each item of another writer. Values are the
// items' stored bytes, so two records compare in the terms the record is stored in.
#include "clientcfg/clientconfig.h"

#include <QMap>
#include <QStringList>
#include <vector>

struct ClientConfigItemKey {
    static constexpr int kOtherColumns = -3; // the columns of other writers a list keeps
    static constexpr int kCount = -2;        // a list's element count
    static constexpr int kWhole = -1;        // a scalar item, or an item of another writer
    int tag = 0;                             // 0: the record's header value
    int index = kWhole;                      // an element's position, or one of the above
    // An item of another writer: 1 + its place among that writer's items of its tag (a tag may
    // stand twice, or be 0 like the header); 0 for the record's own items.
    int foreign = 0;
    friend auto operator<=>(const ClientConfigItemKey&, const ClientConfigItemKey&) = default;
};

class CClientConfigItems {
public:
    using Key = ClientConfigItemKey;

    CClientConfigItems() = default;
    explicit CClientConfigItems(const CClientConfig& record);
    // A stored byte string read as the console reads it (a record the console does not read,
    // too new or damaged, gives none and is not Readable).
    static CClientConfigItems OfBlob(const QByteArray& blob);

    bool Readable() const { return m_readable; }
    // The item's stored bytes; null when the record has no such item (an element beyond its count).
    const QByteArray* Value(const Key& key) const;
    // The keys whose values differ from `other`'s, an item only one of them has included, in key
    // order (a list's count before its elements).
    std::vector<Key> ChangedFrom(const CClientConfigItems& other) const;
    // A short text of the item's value for the change log ("" when the record lacks it).
    QString ValueText(const Key& key) const;

    // The item as the console shows it: "Line key 2", "Edit URL keys".
    static CString Label(const Key& key);
    // Copies the item `from` holds into `to`; an element `from` lacks leaves `to` as it is (its
    // count, copied first, has removed it).
    static void CopyItem(const CClientConfig& from, CClientConfig& to, const Key& key);
    // The item a change-log line's label names, as Label() gives it, and of a key's field (a line,
    // name or URL key, "Name key 2, Title") the field's name; false for a label of no item of the
    // record's own whose page shows it.
    static bool ItemOfLabel(const QString& label, Key* key, QString* field);
    // A change of the stored record as change-log lines, one "Label: value" per changed item, of a
    // key one per field of the key that changed; an empty side is the record a new user gets.
    // False when either side cannot be read.
    static bool DescribeChange(const QByteArray& before, const QByteArray& after, QStringList* was, QStringList* now);

private:
    static void CopyForeignItem(const CClientConfig& from, CClientConfig& to, const Key& key);

    QMap<Key, QByteArray> m_values;
    QMap<Key, QString> m_texts;
    bool m_readable = true;
};
