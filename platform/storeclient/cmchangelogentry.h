#pragma once
// The change log as the console reads it: entries with the kind's name in the store's language,
// and the periods (calendar months in local time) that hold entries.
#include <memory>
#include <QMap>
#include <QString>
#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmzdatetime.h"
#include "platform/storeclient/cmzlist.h"

namespace ZConfigStore {
class CMChangeLogItemNames;
}

namespace ZConfigStore::ZAdmin {

class CMChangeLogEntry {
public:
    CMChangeLogEntry() = default;
    // An entry that knows the kinds' names (the facade hands these out).
    explicit CMChangeLogEntry(std::shared_ptr<const QMap<int, QString>> kindNames) : m_kindNames(std::move(kindNames)) {}

    // When the change was made, in local time.
    CMZDateTime get_Date() const { return m_date; }
    BOOL get_IsDateNull() const { return !m_date.IsValid(); }
    wchar_t* get_UserPTR() const { return CMObject::AllocString(m_user); }
    BOOL get_IsUserNull() const { return m_user.isNull(); }
    wchar_t* get_ItemNamePTR() const { return CMObject::AllocString(m_itemName); }
    BOOL get_IsItemNameNull() const { return m_itemName.isNull(); }
    int get_Kind() const { return m_kind; }
    void set_Kind(int kind) { m_kind = kind; }
    wchar_t* get_KindLocalizedPTR() const { return CMObject::AllocString(m_kindNames ? m_kindNames->value(m_kind) : QString()); }
    wchar_t* get_OriginalValuePTR() const { return CMObject::AllocString(m_original); }
    BOOL get_IsOriginalValueNull() const { return m_original.isNull(); }
    wchar_t* get_ModifiedValuePTR() const { return CMObject::AllocString(m_modified); }
    BOOL get_IsModifiedValueNull() const { return m_modified.isNull(); }

    // Library side.
    CMZDateTime m_date;
    QString m_user, m_itemName, m_original, m_modified;
    int m_kind = 0;
    std::shared_ptr<const QMap<int, QString>> m_kindNames;
    // The names of the rows the entry's values hold keys of, while the entry is handed to a
    // reader (ReadChangeLog); null otherwise.
    const CMChangeLogItemNames* m_rowNames = nullptr;
};

class CMChangeLogCollection : public CMZList<CMChangeLogEntry> {};

class CMChangeLogPeriod {
public:
    CMZDateTime get_PeriodBegin() const { return begin; }
    CMZDateTime get_PeriodEnd() const { return end; }
    CMZDateTime begin, end;
};

class CMChangeLogPeriodList : public CMZList<CMChangeLogPeriod> {};

} // namespace ZConfigStore::ZAdmin
