#pragma once
// One party of a value list: its key, name and description (and its site for other sites' parties).
#include <QString>
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore {

class CMValueItem {
public:
    CMValueItem() = default;
    CMValueItem(int key, const QString& text, const QString& description, int siteId = 0)
        : m_key(key), m_siteId(siteId), m_text(text), m_description(description) {}

    int get_KeyInt() const { return m_key; }
    int get_SiteID() const { return m_siteId; }
    wchar_t* get_TextPTR() const { return CMObject::AllocString(m_text); }
    wchar_t* get_DescriptionPTR() const { return CMObject::AllocString(m_description); }
    QString Text() const { return m_text; }
    QString Description() const { return m_description; }

private:
    int m_key = 0;
    int m_siteId = 0;
    QString m_text;
    QString m_description;
};

} // namespace ZConfigStore
