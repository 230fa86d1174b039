#pragma once
// One key of a registry hive in memory: its values and subkeys in the order they were first
// written, found by name without regard to case.
#include "platform/win/wintypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A value; text types keep their strings, every other type its bytes as given.
struct RegistryValue {
    QString name;          // empty for the default value
    DWORD type = 0;
    QStringList strings;   // REG_SZ and REG_EXPAND_SZ: one item; REG_MULTI_SZ: the items
    QByteArray bytes;      // other types

    static bool isText(DWORD type);
};

class RegistryKey {
public:
    explicit RegistryKey(const QString& name = QString()) : m_name(name) {}
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const QString& name() const { return m_name; }

    RegistryKey* subkey(const QString& name) const;
    // The subkey of that name, created at the end when missing.
    RegistryKey* addSubkey(const QString& name, bool* created = nullptr);
    bool removeSubkey(const QString& name);
    qsizetype subkeyCount() const { return static_cast<qsizetype>(m_subkeys.size()); }
    RegistryKey* subkeyAt(qsizetype index) const { return m_subkeys[static_cast<size_t>(index)].get(); }

    const RegistryValue* value(const QString& name) const;
    // Replaces a value of the same name in its place, else appends it.
    void setValue(RegistryValue value);
    bool removeValue(const QString& name);
    qsizetype valueCount() const { return static_cast<qsizetype>(m_values.size()); }
    const RegistryValue& valueAt(qsizetype index) const { return m_values[static_cast<size_t>(index)]; }

    // Lines of this key's section that were not understood, as read (each ending in a line
    // break); written back after the values.
    const QByteArray& keptLines() const { return m_keptLines; }
    void keepLine(const QByteArray& line) { m_keptLines += line; }

    void clear();

    static QString fold(const QString& name) { return name.toCaseFolded(); }

private:
    QString m_name;
    std::vector<std::unique_ptr<RegistryKey>> m_subkeys;
    QHash<QString, RegistryKey*> m_subkeyIndex;
    std::vector<RegistryValue> m_values;
    QHash<QString, qsizetype> m_valueIndex;
    QByteArray m_keptLines;
};
