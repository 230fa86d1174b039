#pragma once
// What the server tells about its product: version, language (a decimal locale id) and the
// address of update information.
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore::ZAdmin {

class CMProductInfo {
public:
    CMProductInfo() = default;
    CMProductInfo(const QString& version, const QString& language, const QString& updateUrl)
        : m_version(version), m_language(language), m_updateUrl(updateUrl) {}
    wchar_t* get_m_sProdVersionPTR() const { return CMObject::AllocString(m_version); }
    wchar_t* get_m_sLanguagePTR() const { return CMObject::AllocString(m_language); }
    wchar_t* get_m_sURLUpdateInfoPTR() const { return CMObject::AllocString(m_updateUrl); }

private:
    QString m_version;
    QString m_language;
    QString m_updateUrl;
};

} // namespace ZConfigStore::ZAdmin
