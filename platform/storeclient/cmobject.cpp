#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmexception.h"
#include <atomic>
#include <cwchar>
#include <new>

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

namespace {

// What stands before every text the library hands out.
struct SharedTextHeader {
    std::atomic<int> references;
    int length;
};
static_assert(sizeof(SharedTextHeader) % alignof(wchar_t) == 0);

SharedTextHeader* HeaderOf(const wchar_t* text)
{
    return reinterpret_cast<SharedTextHeader*>(const_cast<wchar_t*>(text)) - 1;
}

wchar_t* NewSharedText(qsizetype length)
{
    void* block = ::operator new(sizeof(SharedTextHeader) + (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
    auto* header = new (block) SharedTextHeader{{1}, static_cast<int>(length)};
    auto* text = reinterpret_cast<wchar_t*>(header + 1);
    text[length] = L'\0';
    return text;
}

} // namespace

void CMObject::ReleaseString(const wchar_t* text)
{
    if (!text)
        return;
    SharedTextHeader* header = HeaderOf(text);
    // The last reference (most texts have only one) needs no atomic update.
    if (header->references.load(std::memory_order_acquire) == 1
        || header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~SharedTextHeader();
        ::operator delete(header);
    }
}

wchar_t* CMObject::ShareString(wchar_t* text)
{
    if (text)
        HeaderOf(text)->references.fetch_add(1, std::memory_order_relaxed);
    return text;
}

qsizetype CMObject::StringLength(const wchar_t* text)
{
    return text ? HeaderOf(text)->length : 0;
}

void CMObject::ReleaseVector(CMByteVector* bytes)
{
    delete bytes;
}

wchar_t* CMObject::AllocString(const QString& text)
{
    // Each UTF-16 unit gives at most one wide character; surrogate pairs give fewer.
    wchar_t* out = NewSharedText(text.size());
    const int n = text.toWCharArray(out);
    out[n] = L'\0';
    HeaderOf(out)->length = n;
    return out;
}

wchar_t* CMObject::AllocString(const wchar_t* text, qsizetype length)
{
    wchar_t* out = NewSharedText(length);
    std::wmemcpy(out, text, static_cast<size_t>(length));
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
