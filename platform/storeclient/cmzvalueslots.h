#pragma once
// An entry's field values by field index. Only the fields that hold a value, or were set since the
// read, have a slot; every other field reads as null and unchanged. A row read for a list keeps
// (and touches) only the values the row has: a users list leaves most of a user's fields empty.
#include "platform/storeclient/cmzvalue.h"
#include <bit>
#include <cstddef>

namespace ZConfigStore {

class CMZValueSlots {
public:
    explicit CMZValueSlots(size_t fieldCount) noexcept : m_fieldCount(static_cast<quint32>(fieldCount)) {}
    CMZValueSlots(const CMZValueSlots& other);
    CMZValueSlots& operator=(const CMZValueSlots& other);
    ~CMZValueSlots() { Free(); }

    // The field's value; a field without a slot reads as null and unchanged.
    const CMZValue& operator[](size_t field) const
    {
        static const CMZValue none;
        return Has(field) ? Values()[Index(field)] : none;
    }
    // The field's slot, made (null and unchanged) when it has none. A slot made moves the others:
    // a reference to another slot of the entry does not outlive it.
    CMZValue& Slot(size_t field);
    // Puts a value: a null, unchanged value into a field without a slot makes none.
    void Set(size_t field, CMZValue value);

    // The slots there are, in field order (to ask or clear their changed flags).
    CMZValue* begin() { return Values(); }
    CMZValue* end() { return Values() + m_count; }
    const CMZValue* begin() const { return Values(); }
    const CMZValue* end() const { return Values() + m_count; }

    // Takes over a read row's values: fields[k] holds values[k], fields ascending. Only on an
    // entry without slots.
    void Adopt(const quint16* fields, CMZValue* values, size_t count);

private:
    size_t Words() const { return (m_fieldCount + 63) / 64; }
    quint64* Mask() const { return static_cast<quint64*>(m_block); }
    // None without a block: an offset from a null pointer is undefined, even where nothing is read.
    CMZValue* Values() const { return m_block ? reinterpret_cast<CMZValue*>(Mask() + Words()) : nullptr; }
    bool Has(size_t field) const { return m_block && (Mask()[field / 64] >> (field % 64) & 1); }
    // The position of the field's slot among the slots (of the fields before it).
    size_t Index(size_t field) const
    {
        const quint64* mask = Mask();
        size_t at = 0;
        for (size_t w = 0; w < field / 64; ++w)
            at += static_cast<size_t>(std::popcount(mask[w]));
        return at + static_cast<size_t>(std::popcount(mask[field / 64] & ((quint64(1) << (field % 64)) - 1)));
    }
    // A block for capacity slots, its mask cleared.
    void* NewBlock(size_t capacity) const;
    void Free() noexcept;

    void* m_block = nullptr;   // the fields' mask, then the slots
    quint32 m_fieldCount;
    quint16 m_count = 0;
    quint16 m_capacity = 0;
};

} // namespace ZConfigStore
