#pragma once
// One section of a key file in memory: its entries in the order read or set.
#include "platform/mfc/cstring.h"

#include <QHash>
#include <QList>
#include <QPair>

class CProfileSection {
public:
    CProfileSection() = default;
    virtual ~CProfileSection() = default;

    // Empties the section and reads it from the file; TRUE when an entry was found.
    BOOL ReadSection(const CString& section, const CString& file);
    // Writes the entries as the section, replacing what the file held under that name.
    BOOL WriteSection(const CString& section, const CString& file, BOOL clear);
    // Entries from the lines of a section: split at the first "="; a line without one ends them.
    BOOL Parse(const QStringList& lines);
    QStringList Lines() const;

    // The value when present (TRUE); else out is the default (empty for null), TRUE only with one.
    BOOL GetString(const CString& key, const wchar_t* defaultValue, CString& out) const;
    // The leading decimal number of the value; the default when the key is missing or empty.
    int GetInt(const CString& key, int defaultValue) const;
    // An empty key is ignored; a null value removes the key.
    BOOL SetString(const CString& key, const wchar_t* value);
    BOOL SetString(const CString& key, const CString& value) { return SetString(key, value.GetString()); }
    BOOL SetInt(const CString& key, int value);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // The C conversion of a leading decimal number, saturated to the int range; 0 for none.
    static int ParseLeadingInt(const QString& text);

private:
    void remove(const QString& key);
    QList<QPair<QString, QString>> m_entries;
    QHash<QString, int> m_index;
};
