/*
 * Holds a key's values and subkeys in vectors that keep the order of insertion, and finds them
 * through hashes keyed by the case-folded name. The subkey index stores pointers to objects the
 * vector owns, so growth of the vector leaves them valid; the value index stores positions, which
 * shift when a value is erased. A change to a vector has to be matched in its index.
 */
#include "platform/win/registrykey.h"

#include "platform/win/registry.h"

#include <algorithm>

bool RegistryValue::isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

RegistryKey* RegistryKey::subkey(const QString& name) const
{
    return m_subkeyIndex.value(fold(name), nullptr);
}

RegistryKey* RegistryKey::addSubkey(const QString& name, bool* created)
{
    const QString key = fold(name);
    if (RegistryKey* existing = m_subkeyIndex.value(key, nullptr)) {
        if (created) *created = false;
        return existing;
    }
    m_subkeys.push_back(std::make_unique<RegistryKey>(name));
    RegistryKey* added = m_subkeys.back().get();
    m_subkeyIndex.insert(key, added);
    if (created) *created = true;
    return added;
}

bool RegistryKey::removeSubkey(const QString& name)
{
    // Taking the entry out of the index yields the pointer to search the vector for. The erase
    // then destroys the subkey with everything below it, so pointers into that branch must not be
    // kept.
    RegistryKey* found = m_subkeyIndex.take(fold(name));
    if (!found) return false;
    m_subkeys.erase(std::find_if(m_subkeys.begin(), m_subkeys.end(),
                                 [found](const std::unique_ptr<RegistryKey>& k) { return k.get() == found; }));
    return true;
}

const RegistryValue* RegistryKey::value(const QString& name) const
{
    const auto it = m_valueIndex.constFind(fold(name));
    return it == m_valueIndex.constEnd() ? nullptr : &m_values[static_cast<size_t>(*it)];
}

void RegistryKey::setValue(RegistryValue value)
{
    const QString key = fold(value.name);
    const auto it = m_valueIndex.constFind(key);
    if (it != m_valueIndex.constEnd()) {
        RegistryValue& old = m_values[static_cast<size_t>(*it)];
        value.name = old.name; // the case first written stays
        old = std::move(value);
        return;
    }
    m_valueIndex.insert(key, static_cast<qsizetype>(m_values.size()));
    m_values.push_back(std::move(value));
}

bool RegistryKey::removeValue(const QString& name)
{
    const auto it = m_valueIndex.constFind(fold(name));
    if (it == m_valueIndex.constEnd()) return false;
    m_values.erase(m_values.begin() + *it);
    // Positions after the erased value are now one too high: with A, B, C, removing B moves C from
    // 2 to 1. Hence the index is built anew.
    m_valueIndex.clear();
    for (size_t i = 0; i < m_values.size(); ++i)
        m_valueIndex.insert(fold(m_values[i].name), static_cast<qsizetype>(i));
    return true;
}

void RegistryKey::clear()
{
    m_subkeys.clear();
    m_subkeyIndex.clear();
    m_values.clear();
    m_valueIndex.clear();
    m_keptLines.clear();
}
