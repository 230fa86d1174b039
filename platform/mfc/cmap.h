#pragma once
// CMap: a hash map with MFC's members. Associations are walked in the order they were added; a
// position stays valid until its own association is removed, so the association just returned by
// GetNextAssoc may be removed during the walk.
#include "platform/mfc/position.h"
#include "platform/win/wintypes.h"

#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

template <typename K, typename ARG_K, typename V, typename ARG_V>
class CMap {
public:
    CMap() = default;
    CMap(const CMap& other) { copyFrom(other); }
    CMap& operator=(const CMap& other)
    {
        if (&other != this) {
            RemoveAll();
            copyFrom(other);
        }
        return *this;
    }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_map.empty(); }
    void InitHashTable(UINT size, BOOL allocNow = TRUE)
    {
        (void)allocNow;
        m_map.reserve(size);
    }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_map.bucket_count()); }

    BOOL Lookup(ARG_K key, V& value) const
    {
        const auto it = m_map.find(key);
        if (it == m_map.end()) return FALSE;
        value = it->second.value;
        return TRUE;
    }
    // Adds the key with a default value when it is missing.
    V& operator[](ARG_K key) { return entry(key).value; }
    void SetAt(ARG_K key, ARG_V value) { entry(key).value = value; }
    BOOL RemoveKey(ARG_K key)
    {
        const auto it = m_map.find(key);
        if (it == m_map.end()) return FALSE;
        unlink(&*it);
        m_map.erase(it);
        return TRUE;
    }
    void RemoveAll()
    {
        m_map.clear();
        m_first = m_last = nullptr;
    }

    POSITION GetStartPosition() const { return pos(m_first); }
    // Hands out the association at position and moves position on (null after the last).
    void GetNextAssoc(POSITION& position, K& key, V& value) const
    {
        Item* item = reinterpret_cast<Item*>(position);
        if (!item || item->second.owner != this) throw std::invalid_argument("CMap: position not in this map");
        key = item->first;
        value = item->second.value;
        position = pos(item->second.next);
    }

private:
    struct Entry;
    using Item = std::pair<const K, Entry>;
    struct Entry {
        V value{};
        Item* prev = nullptr;
        Item* next = nullptr;
        const CMap* owner = nullptr;
    };
    using Map = std::unordered_map<K, Entry>;
    static POSITION pos(Item* item) { return reinterpret_cast<POSITION>(item); }

    Entry& entry(ARG_K key)
    {
        auto [it, added] = m_map.try_emplace(key);
        if (added) {
            Item* item = &*it;
            item->second.owner = this;
            item->second.prev = m_last;
            (m_last ? m_last->second.next : m_first) = item;
            m_last = item;
        }
        return it->second;
    }
    void unlink(Item* item)
    {
        Entry& e = item->second;
        (e.prev ? e.prev->second.next : m_first) = e.next;
        (e.next ? e.next->second.prev : m_last) = e.prev;
    }
    void copyFrom(const CMap& other)
    {
        m_map.reserve(other.m_map.size());
        for (Item* i = other.m_first; i; i = i->second.next) entry(i->first).value = i->second.value;
    }

    Map m_map;
    Item* m_first = nullptr;
    Item* m_last = nullptr;
};
