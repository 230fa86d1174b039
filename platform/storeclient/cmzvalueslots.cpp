/*
 * Keeps a sparse array of field values in one heap block: a bit mask with one bit per field, then
 * the values of the fields whose bit is set, packed in field order. A value's position is the
 * number of set bits before its field, so mask, slots and count have to change together. Inserting
 * goes through Slot, which Set also uses, while Adopt fills a whole block at once.
 */
#include "platform/storeclient/cmzvalueslots.h"
#include <cstring>
#include <new>
#include <utility>

namespace ZConfigStore {

void* CMZValueSlots::NewBlock(size_t capacity) const
{
    // The slots follow whole 64-bit words: 70 fields take two words, so the first slot lies 16
    // bytes in.
    const size_t maskBytes = Words() * sizeof(quint64);
    void* block = ::operator new(maskBytes + capacity * sizeof(CMZValue));
    std::memset(block, 0, maskBytes);
    return block;
}

void CMZValueSlots::Free() noexcept
{
    if (!m_block)
        return;
    // The block is raw memory, so the values' destructors are run by hand before it is released.
    for (CMZValue& v : *this)
        v.~CMZValue();
    ::operator delete(m_block);
    m_block = nullptr;
    m_count = m_capacity = 0;
}

CMZValueSlots::CMZValueSlots(const CMZValueSlots& other) : m_fieldCount(other.m_fieldCount)
{
    if (!other.m_count)
        return;
    m_block = NewBlock(other.m_count);
    std::memcpy(Mask(), other.Mask(), Words() * sizeof(quint64));
    CMZValue* to = Values();
    for (const CMZValue& v : other)
        new (to++) CMZValue(v);
    m_count = m_capacity = other.m_count;
}

CMZValueSlots& CMZValueSlots::operator=(const CMZValueSlots& other)
{
    if (this != &other) {
        // The copy is made before anything here changes; after the swaps its destructor frees the
        // old block.
        CMZValueSlots copy(other);
        std::swap(m_block, copy.m_block);
        std::swap(m_fieldCount, copy.m_fieldCount);
        std::swap(m_count, copy.m_count);
        std::swap(m_capacity, copy.m_capacity);
    }
    return *this;
}

// With slots for fields 2 and 7, Slot(5) gets position 1: field 7's value moves from 1 to 2 and
// the new one takes its place.
CMZValue& CMZValueSlots::Slot(size_t field)
{
    if (Has(field))
        return Values()[Index(field)];
    const size_t at = m_block ? Index(field) : 0;
    if (m_count == m_capacity) {
        // A few more than needed: an entry that is being edited gets its fields set one by one.
        const size_t capacity = m_count + 4;
        void* block = NewBlock(capacity);
        if (m_block)
            std::memcpy(block, m_block, Words() * sizeof(quint64));
        auto* to = reinterpret_cast<CMZValue*>(static_cast<quint64*>(block) + Words());
        CMZValue* from = Values();
        for (size_t k = 0; k < m_count; ++k) {
            new (to + k + (k >= at ? 1 : 0)) CMZValue(std::move(from[k]));
            from[k].~CMZValue();
        }
        new (to + at) CMZValue();
        ::operator delete(m_block);
        m_block = block;
        m_capacity = static_cast<quint16>(capacity);
    } else {
        CMZValue* values = Values();
        // The place behind the last slot is raw memory and needs a constructed value before the
        // shift can assign to it. The shift runs from the end, so no value is overwritten before
        // it has moved.
        new (values + m_count) CMZValue();
        for (size_t k = m_count; k > at; --k)
            values[k] = std::move(values[k - 1]);
        values[at] = CMZValue();
    }
    ++m_count;
    Mask()[field / 64] |= quint64(1) << (field % 64);
    return Values()[at];
}

void CMZValueSlots::Set(size_t field, CMZValue value)
{
    // A null that is marked dirty does get a slot, or the change to null would be lost.
    if (value.IsNull() && !value.dirty && !Has(field))
        return;
    Slot(field) = std::move(value);
}

// The values are moved out, while the array itself stays the caller's. Fields must not repeat: a
// repeated one would take two slots but only one bit.
void CMZValueSlots::Adopt(const quint16* fields, CMZValue* values, size_t count)
{
    Free();
    if (!count)
        return;
    m_block = NewBlock(count);
    CMZValue* to = Values();
    for (size_t k = 0; k < count; ++k) {
        new (to + k) CMZValue(std::move(values[k]));
        Mask()[fields[k] / 64] |= quint64(1) << (fields[k] % 64);
    }
    m_count = m_capacity = static_cast<quint16>(count);
}

} // namespace ZConfigStore
