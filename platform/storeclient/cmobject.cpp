#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {

CMObject::~CMObject() = default;

BOOL CMObject::get_ProxyValid() const
{
    return m_impl && m_impl->Valid() ? TRUE : FALSE;
}

void CMObject::FreeForReuse()
{
    m_impl.reset();
}

BOOL CMObject::IsNull() const
{
    return m_impl ? FALSE : TRUE;
}

wchar_t* CMObject::TypeNamePTR() const
{
    return AllocString(m_impl ? m_impl->TypeName() : QStringLiteral("CMObject"));
}

void CMObject::ReleaseString(const wchar_t* text)
{
    delete[] text;
}

void CMObject::ReleaseVector(CMByteVector* bytes)
{
    delete bytes;
}

wchar_t* CMObject::AllocString(const QString& text)
{
    auto* out = new wchar_t[static_cast<size_t>(text.size()) + 1];
    const int n = text.toWCharArray(out);
    out[n] = L'\0';
    return out;
}

wchar_t* CMObject::AllocNullableString(const QString& text, bool isNull)
{
    return isNull ? nullptr : AllocString(text);
}

CMObjectImpl* CMObject::Require() const
{
    if (!m_impl)
        throw CMException(QStringLiteral("NullReferenceException"), QStringLiteral("The object is not set."));
    if (!m_impl->Valid())
        throw CMException(QStringLiteral("ObjectDisposedException"),
                          QStringLiteral("The connection this object belonged to has been closed."));
    return m_impl.get();
}

} // namespace ZConfigStore
