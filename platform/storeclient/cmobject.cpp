#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmexception.h"
#include <atomic>
#include <cwchar>
#include <new>
#include <QVarLengthArray>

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

// Texts live in blocks that start with one reference count; a block holds one text, or all texts
// of a row read from the store (one allocation for them all). Before each text stand its length
// and the distance back to its block's count.
using References = std::atomic<int>;
struct SharedTextHeader {
    int length;
    int toReferences;   // bytes from the text back to the block's count
};
static_assert(sizeof(References) % alignof(wchar_t) == 0 && sizeof(SharedTextHeader) % alignof(wchar_t) == 0);

const SharedTextHeader* HeaderOf(const wchar_t* text)
{
    return reinterpret_cast<const SharedTextHeader*>(text) - 1;
}

References* ReferencesOf(const wchar_t* text)
{
    return reinterpret_cast<References*>(reinterpret_cast<char*>(const_cast<wchar_t*>(text)) - HeaderOf(text)->toReferences);
}

size_t TextBytes(qsizetype length)
{
    return sizeof(SharedTextHeader) + (static_cast<size_t>(length) + 1) * sizeof(wchar_t);
}

// Room for texts of these lengths in one block; each text is made empty, and the block's count
// is one reference per text.
void NewSharedTexts(const qsizetype* lengths, qsizetype count, wchar_t** out)
{
    if (count == 0)
        return;
    size_t bytes = sizeof(References);
    for (qsizetype i = 0; i < count; ++i)
        bytes += TextBytes(lengths[i]);
    char* block = static_cast<char*>(::operator new(bytes));
    new (block) References(static_cast<int>(count));
    char* at = block + sizeof(References);
    for (qsizetype i = 0; i < count; ++i) {
        auto* text = reinterpret_cast<wchar_t*>(at + sizeof(SharedTextHeader));
        new (at) SharedTextHeader{0, static_cast<int>(reinterpret_cast<char*>(text) - block)};
        text[0] = L'\0';
        out[i] = text;
        at += TextBytes(lengths[i]);
    }
}

wchar_t* PutText(wchar_t* text, const QString& from)
{
    // Each UTF-16 unit gives at most one wide character; surrogate pairs give fewer.
    const int n = from.toWCharArray(text);
    text[n] = L'\0';
    const_cast<SharedTextHeader*>(HeaderOf(text))->length = n;
    return text;
}

} // namespace

void CMObject::ReleaseString(const wchar_t* text)
{
    if (!text)
        return;
    References* references = ReferencesOf(text);
    // The last reference (most texts have only one) needs no atomic update.
    if (references->load(std::memory_order_acquire) == 1 || references->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        references->~References();
        ::operator delete(references);
    }
}

wchar_t* CMObject::ShareString(wchar_t* text)
{
    if (text)
        ReferencesOf(text)->fetch_add(1, std::memory_order_relaxed);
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
    wchar_t* out;
    const qsizetype length = text.size();
    NewSharedTexts(&length, 1, &out);
    return PutText(out, text);
}

void CMObject::AllocStrings(const QString* texts, qsizetype count, wchar_t** out)
{
    QVarLengthArray<qsizetype, 16> lengths(count);
    for (qsizetype i = 0; i < count; ++i)
        lengths[i] = texts[i].size();
    NewSharedTexts(lengths.data(), count, out);
    for (qsizetype i = 0; i < count; ++i)
        PutText(out[i], texts[i]);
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
