#pragma once
// One list of the client configuration record: its elements and the columns of other writers that
// it keeps byte for byte.
#include "platform/win/wintypes.h"

#include <QByteArray>
#include <concepts>
#include <memory>
#include <vector>

namespace ClientConfigElements {
struct Tag4Element;
struct Tag6Element;
struct Tag36Element;
struct Tag45Element;
struct Tag48Element;
struct Tag52Element;
struct Tag53Element;
struct Tag63Element;
struct Tag75Element;
struct Tag80Element;
struct Tag102Element;
// The element copy a list copy uses; the line key's copy leaves its texts empty.
template <class T>
void CopyElement(T& target, const T& source) { target = source; }
void CopyElement(Tag4Element& target, const Tag4Element& source);
} // namespace ClientConfigElements

template <class T>
class CClientConfigList {
public:
    CClientConfigList() = default;
    CClientConfigList(const CClientConfigList& other) { *this = other; }
    CClientConfigList& operator=(const CClientConfigList& other)
    {
        if (this == &other) return *this;
        m_elements.clear();
        m_elements.reserve(other.m_elements.size());
        for (const auto& e : other.m_elements) m_elements.push_back(std::make_unique<T>(*e));
        PreservedColumns = other.PreservedColumns;
        PreservedCount = other.PreservedCount;
        return *this;
    }

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // Elements the list has room for without growing (never fewer than GetCount()).
    size_t Capacity() const { return m_elements.capacity(); }
    T* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_elements[static_cast<size_t>(index)].get() : nullptr;
    }
    T* ElementAt(int index) const { return GetAt(index); }
    T* operator[](int index) const { return GetAt(index); }

    // Negative or unchanged n changes nothing; the first elements keep their values, new positions
    // get default elements.
    int SetSize(int n)
    {
        if (n < 0 || n == GetCount()) return GetCount();
        if (n < GetCount()) {
            m_elements.resize(static_cast<size_t>(n));
        } else {
            m_elements.reserve(static_cast<size_t>(n));
            while (GetCount() < n) m_elements.push_back(std::make_unique<T>());
        }
        return n;
    }
    int SetSizeTag4(int n) requires std::same_as<T, ClientConfigElements::Tag4Element> { return SetSize(n); }
    int SetSizeTag6(int n) requires std::same_as<T, ClientConfigElements::Tag6Element> { return SetSize(n); }
    int SetSizeTag36(int n) requires std::same_as<T, ClientConfigElements::Tag36Element> { return SetSize(n); }
    int SetSizeTag45(int n) requires std::same_as<T, ClientConfigElements::Tag45Element> { return SetSize(n); }
    int SetSizeTag48(int n) requires std::same_as<T, ClientConfigElements::Tag48Element> { return SetSize(n); }
    int SetSizeTag52(int n) requires std::same_as<T, ClientConfigElements::Tag52Element> { return SetSize(n); }
    int SetSizeTag53(int n) requires std::same_as<T, ClientConfigElements::Tag53Element> { return SetSize(n); }
    int SetSizeTag63(int n) requires std::same_as<T, ClientConfigElements::Tag63Element> { return SetSize(n); }
    int SetSizeTag75(int n) requires std::same_as<T, ClientConfigElements::Tag75Element> { return SetSize(n); }
    int SetSizeTag80(int n) requires std::same_as<T, ClientConfigElements::Tag80Element> { return SetSize(n); }
    int SetSizeTag102(int n) requires std::same_as<T, ClientConfigElements::Tag102Element> { return SetSize(n); }

    // Copy into another list with the element type's copy, preserved columns included.
    void CopyTo(CClientConfigList& target) const
    {
        if (&target == this) return;
        target.SetSize(GetCount());
        for (int i = 0; i < GetCount(); ++i) ClientConfigElements::CopyElement(*target.GetAt(i), *GetAt(i));
        target.PreservedColumns = PreservedColumns;
        target.PreservedCount = PreservedCount;
    }

    // Columns of other writers (sub-tag, length, bytes each), written after the known ones.
    QByteArray PreservedColumns;
    int PreservedCount = 0;

private:
    std::vector<std::unique_ptr<T>> m_elements;
};
