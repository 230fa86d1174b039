/*
 * Wraps a std::vector in signed indexes and turns bad ones into std::out_of_range. Element access
 * goes through checked(), while the methods that grow or cut the array test their own arguments.
 * Anything that changes the size may move the elements, so references, iterators and GetData()
 * pointers must be fetched again afterwards. Values that may lie in the array itself are copied
 * before it is resized.
 */
#pragma once
// CArray: a growable array over std::vector with the members the console's code calls.
#include "platform/win/wintypes.h"

#include <stdexcept>
#include <vector>

// ARG_T is the type in which values are passed in: a const reference by default, or a plain value
// for small types, as CDWordArray does with DWORD.
template <typename T, typename ARG_T = const T&>
class CArray {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop up to and including it does not run.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // growBy is accepted for the callers' sake; the vector grows geometrically anyway.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        (void)growBy;
        if (newSize < 0) throw std::out_of_range("CArray::SetSize");
        // Elements below newSize keep their values, and added ones are value-initialised, so
        // numbers start at 0.
        m_data.resize(static_cast<std::size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // The memory stays reserved for reuse; FreeExtra asks the vector to give it back.
    void RemoveAll() { m_data.clear(); }

    const T& GetAt(INT_PTR i) const { return m_data[checked(i)]; }
    T& GetAt(INT_PTR i) { return m_data[checked(i)]; }
    T& ElementAt(INT_PTR i) { return m_data[checked(i)]; }
    const T& ElementAt(INT_PTR i) const { return m_data[checked(i)]; }
    void SetAt(INT_PTR i, ARG_T value) { m_data[checked(i)] = value; }
    const T& operator[](INT_PTR i) const { return GetAt(i); }
    T& operator[](INT_PTR i) { return GetAt(i); }
    const T* GetData() const { return m_data.data(); }
    T* GetData() { return m_data.data(); }

    // Grows the array when i lies past its end.
    void SetAtGrow(INT_PTR i, ARG_T value)
    {
        if (i < 0) throw std::out_of_range("CArray::SetAtGrow");
        if (i >= GetSize()) {
            T copy(value); // value may live in the array
            // The gap is filled with value-initialised elements: setting index 5 in an array of 2
            // makes the size 6 and leaves 2 to 4 at their default.
            m_data.resize(static_cast<std::size_t>(i) + 1);
            m_data[static_cast<std::size_t>(i)] = std::move(copy);
            return;
        }
        m_data[static_cast<std::size_t>(i)] = value;
    }
    INT_PTR Add(ARG_T value)
    {
        m_data.push_back(value);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& other)
    {
        const INT_PTR old = GetSize();
        if (&other == this) {
            // A vector may not insert a range of its own elements, so appending the array to
            // itself goes through a copy.
            std::vector<T> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& other)
    {
        if (&other != this) m_data = other.m_data;
    }
    // Inserting past the end grows the array first, as SetAtGrow does.
    void InsertAt(INT_PTR i, ARG_T value, INT_PTR count = 1)
    {
        if (i < 0 || count < 0) throw std::out_of_range("CArray::InsertAt");
        T copy(value);
        // With 3 elements, inserting 2 at index 5 first grows the array to 5 and then places them
        // at 5 and 6, for a size of 7.
        if (i > GetSize()) m_data.resize(static_cast<std::size_t>(i));
        m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), copy);
    }
    void InsertAt(INT_PTR start, const CArray* other)
    {
        if (!other || start < 0) throw std::out_of_range("CArray::InsertAt");
        // Copied first because other may be this array.
        const std::vector<T> copy(other->m_data);
        if (start > GetSize()) m_data.resize(static_cast<std::size_t>(start));
        m_data.insert(m_data.begin() + start, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        // The range must lie wholly inside: of 5 elements, 2 can be removed from index 3, but 3
        // cannot. A count of 0 removes nothing.
        if (i < 0 || count < 0 || i + count > GetSize()) throw std::out_of_range("CArray::RemoveAt");
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

    typename std::vector<T>::iterator begin() { return m_data.begin(); }
    typename std::vector<T>::iterator end() { return m_data.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_data.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_data.end(); }

private:
    std::size_t checked(INT_PTR i) const
    {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (i < 0 || i >= GetSize()) throw std::out_of_range("CArray index out of range");
        return static_cast<std::size_t>(i);
    }
    std::vector<T> m_data;
};
