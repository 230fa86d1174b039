#pragma once
// Base of every object the store client library hands out: a proxy onto a shared object of the
// library. Copies share the object; FreeForReuse lets go of it; a proxy goes stale when its
// connection is closed or set up again.
#include <memory>
#include <vector>
#include <QString>
#include "platform/win/wintypes.h"

namespace ZConfigStore {

class CMSession;

// Byte strings handed out by the library; the caller gives them back with CMObject::ReleaseVector.
using CMByteVector = std::vector<BYTE>;

// What every proxy points at.
class CMObjectImpl {
public:
    virtual ~CMObjectImpl() = default;
    // False once the connection it belongs to is gone.
    virtual bool Valid() const { return true; }
    virtual QString TypeName() const = 0;
};

class CMObject {
public:
    CMObject() = default;
    CMObject(const CMObject&) = default;
    CMObject& operator=(const CMObject&) = default;
    virtual ~CMObject();

    BOOL get_ProxyValid() const;
    void FreeForReuse();
    // True when nothing stands behind the proxy (an empty proxy, or a look-up that found nothing).
    BOOL IsNull() const;
    // The kind of the object, for example "CMUserEntry" or, for a failure, "SocketException".
    virtual wchar_t* TypeNamePTR() const;

    // Texts from getters ending in PTR are the caller's; give them back here.
    static void ReleaseString(const wchar_t* text);
    static void ReleaseVector(CMByteVector* bytes);

    // A text the caller owns (for the PTR getters); null stays null. Texts are reference counted,
    // so that an entry can hand out the text it holds without copying it: ShareString takes one
    // more reference to a text made here, and each ReleaseString gives one back.
    static wchar_t* AllocString(const QString& text);
    // Several texts in one allocation (the texts of one row), each given back on its own.
    static void AllocStrings(const QString* texts, qsizetype count, wchar_t** out);
    static wchar_t* AllocNullableString(const QString& text, bool isNull);
    static wchar_t* ShareString(wchar_t* text);
    static qsizetype StringLength(const wchar_t* text);   // of a text made here
    static QString FromWide(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

    // Library side: the shared object behind the proxy.
    const std::shared_ptr<CMObjectImpl>& Impl() const { return m_impl; }

protected:
    explicit CMObject(std::shared_ptr<CMObjectImpl> impl) : m_impl(std::move(impl)) {}
    // Throws a CMException of type "NullReferenceException" when the proxy is empty or stale.
    CMObjectImpl* Require() const;
    template <typename T> T* RequireAs() const { return static_cast<T*>(Require()); }

    std::shared_ptr<CMObjectImpl> m_impl;
};

} // namespace ZConfigStore
