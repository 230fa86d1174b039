/*
 * Holds one field value as a tagged slot: null, integer, real, wide text or byte array, with the
 * kind telling which member of the common storage counts. Callers' values come in through
 * FromVariant and database values through FromColumn; ToVariant and ToColumn are the ways back.
 * Inside, dates are UTC milliseconds and booleans 0 or 1. Texts are CMObject buffers that copies
 * share and Clear releases, while each byte array belongs to a single value.
 */
#include "platform/storeclient/cmzvalue.h"
#include "platform/storeclient/cmobject.h"
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

namespace ZConfigStore {

// Copying m_int carries the text pointer along, as the members share storage; the share taken here
// balances the release in Clear. Bytes need a new array, since both values will delete theirs.
CMZValue::CMZValue(const CMZValue& other) : m_int(other.m_int), m_kind(other.m_kind), dirty(other.dirty)
{
    if (m_kind == Kind::Text)
        CMObject::ShareString(m_text);
    else if (m_kind == Kind::Bytes)
        m_bytes = new QByteArray(*other.m_bytes);
}

CMZValue::CMZValue(CMZValue&& other) noexcept : m_int(other.m_int), m_kind(other.m_kind), dirty(other.dirty)
{
    // The source must forget its buffer, or both values would release it.
    other.m_kind = Kind::Null;
}

CMZValue& CMZValue::operator=(const CMZValue& other)
{
    // The copy is complete before the old content goes, so a failed allocation leaves this value
    // unchanged.
    if (this != &other)
        *this = CMZValue(other);
    return *this;
}

CMZValue& CMZValue::operator=(CMZValue&& other) noexcept
{
    if (this != &other) {
        // The old buffer has to go before m_int overwrites the pointer to it.
        Clear();
        m_int = other.m_int;
        m_kind = other.m_kind;
        dirty = other.dirty;
        other.m_kind = Kind::Null;
    }
    return *this;
}

// Resetting the kind keeps a second call from releasing the buffer again; dirty stays as it was.
void CMZValue::Clear()
{
    if (m_kind == Kind::Text)
        CMObject::ReleaseString(m_text);
    else if (m_kind == Kind::Bytes)
        delete m_bytes;
    m_kind = Kind::Null;
}

CMZValue CMZValue::Integer(qint64 v)
{
    CMZValue out;
    out.m_int = v;
    out.m_kind = Kind::Integer;
    return out;
}

CMZValue CMZValue::FromText(const QString& text)
{
    return AdoptText(CMObject::AllocString(text));
}

// Takes over the caller's reference without adding a share, so the caller must not release the
// text afterwards.
CMZValue CMZValue::AdoptText(wchar_t* text)
{
    CMZValue out;
    out.m_text = text;
    out.m_kind = Kind::Text;
    return out;
}

qint64 CMZValue::Whole(double real)
{
    // NaN fails both range tests below and would otherwise reach the cast.
    if (std::isnan(real))
        return 0;
    // 2^63 is the first double past the range; the cast of one past it has no defined result.
    constexpr double past = 9223372036854775808.0;
    if (real >= past)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself fits, so only numbers below it are clamped. Within the range the cast drops the
    // fraction: -2.7 gives -2.
    if (real < -past)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(real);
}

qint64 CMZValue::HeldInt(const QVariant& value)
{
    // A number past what the field holds (another writer's, on SQLite) reads as the nearest it holds.
    const qint64 whole = value.typeId() == QMetaType::Double ? Whole(value.toDouble()) : value.toLongLong();
    // For example, 3000000000 becomes 2147483647.
    return std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Differs from FromColumn in what callers hand over: a date is a date here, not a number of
// milliseconds, and a boolean is read with toBool.
CMZValue CMZValue::FromVariant(CMZFieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return CMZValue();
    switch (type) {
    case CMZFieldType::Int: return Integer(HeldInt(value));
    case CMZFieldType::Int64: return Integer(value.toLongLong());
    case CMZFieldType::Bool: return Integer(value.toBool() ? 1 : 0);
    case CMZFieldType::DateTime: {
        const QDateTime t = value.toDateTime();
        // An invalid date is kept as null, not as a number.
        return t.isValid() ? Integer(t.toMSecsSinceEpoch()) : CMZValue();
    }
    default: return FromColumn(type, value);
    }
}

CMZValue CMZValue::FromColumn(CMZFieldType type, const QVariant& value)
{
    if (value.isNull())
        return CMZValue();
    switch (type) {
    case CMZFieldType::Int: return Integer(HeldInt(value));
    // Any number but 0 counts as true and is normalised to 1, so equal booleans also compare
    // equal.
    case CMZFieldType::Bool: return Integer(value.toLongLong() != 0 ? 1 : 0);
    case CMZFieldType::Int64:
    case CMZFieldType::DateTime: return Integer(value.toLongLong());
    case CMZFieldType::Double: {
        CMZValue out;
        out.m_real = value.toDouble();
        out.m_kind = Kind::Real;
        return out;
    }
    case CMZFieldType::Bytes: {
        CMZValue out;
        // This array is owned by the value and deleted in Clear.
        out.m_bytes = new QByteArray(value.toByteArray());
        out.m_kind = Kind::Bytes;
        return out;
    }
    default:
        // Texts come from the drivers as QString: convert without taking a copy first.
        if (value.metaType() == QMetaType::fromType<QString>())
            return FromText(*static_cast<const QString*>(value.constData()));
        return FromText(value.toString());
    }
}

// Null comes back as an invalid variant whatever the type, unlike the typed nulls of ToColumn.
QVariant CMZValue::ToVariant(CMZFieldType type) const
{
    if (IsNull())
        return QVariant();
    switch (type) {
    case CMZFieldType::Int: return static_cast<int>(Int());
    case CMZFieldType::Int64: return static_cast<qlonglong>(Int());
    case CMZFieldType::Bool: return Int() != 0;
    case CMZFieldType::Double: return Real();
    case CMZFieldType::Bytes: return Bytes();
    case CMZFieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(Int(), QTimeZone::utc());
    default: return Text();
    }
}

QVariant CMZValue::ToColumn(CMZFieldType type) const
{
    // A null still carries its column's type for the binding, and FromColumn reads it back as
    // null.
    if (IsNull()) {
        switch (type) {
        case CMZFieldType::Int:
        case CMZFieldType::Bool: return QVariant(QMetaType::fromType<int>());
        case CMZFieldType::Int64:
        case CMZFieldType::DateTime: return QVariant(QMetaType::fromType<qlonglong>());
        case CMZFieldType::Double: return QVariant(QMetaType::fromType<double>());
        case CMZFieldType::Bytes: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (type) {
    case CMZFieldType::Int:
    case CMZFieldType::Bool: return static_cast<int>(Int());
    case CMZFieldType::Int64:
    case CMZFieldType::DateTime: return static_cast<qlonglong>(Int());
    case CMZFieldType::Double: return Real();
    case CMZFieldType::Bytes: return Bytes();
    default: return Text();
    }
}

// The caller owns one reference to a non-null result and must release it, whether the buffer is
// shared or newly made.
wchar_t* CMZValue::SharedText() const
{
    if (m_kind == Kind::Text)
        return CMObject::ShareString(m_text);
    if (m_kind == Kind::Null)
        return nullptr;
    return CMObject::AllocString(ToVariant(m_kind == Kind::Real ? CMZFieldType::Double : CMZFieldType::Int64).toString());
}

QString CMZValue::Text() const
{
    switch (m_kind) {
    case Kind::Null: return QString();
    case Kind::Text: return QString::fromWCharArray(m_text, CMObject::StringLength(m_text));
    case Kind::Integer: return QString::number(m_int);
    case Kind::Real: return QString::number(m_real);
    case Kind::Bytes: return QString::fromUtf8(*m_bytes);
    }
    return QString();
}

QByteArray CMZValue::Bytes() const
{
    if (m_kind == Kind::Bytes)
        return *m_bytes;
    // Numbers go through their text: the integer 42 gives the two bytes of "42".
    return IsNull() ? QByteArray() : Text().toUtf8();
}

// Orders values by the kind of a, with b converted to it; nulls come first and equal each other.
int CMZValue::Compare(const CMZValue& a, const CMZValue& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    switch (a.m_kind) {
    case Kind::Text: {
        const QString sa = a.Text(), sb = b.Text();
        // Case decides only between texts that are otherwise the same: "Anna" sorts before "anna",
        // and both before "Bert".
        const int c = sa.compare(sb, Qt::CaseInsensitive);
        return c != 0 ? c : sa.compare(sb);
    }
    case Kind::Integer: return a.m_int < b.Int() ? -1 : (a.m_int > b.Int() ? 1 : 0);
    case Kind::Real: return a.m_real < b.Real() ? -1 : (a.m_real > b.Real() ? 1 : 0);
    default: {
        const QByteArray ba = a.Bytes(), bb = b.Bytes();
        return ba < bb ? -1 : (bb < ba ? 1 : 0);
    }
    }
}

bool operator==(const CMZValue& a, const CMZValue& b)
{
    // Nothing is converted here, so the integer 1 and the real 1.0 differ. The dirty mark plays no
    // part.
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case CMZValue::Kind::Null: return true;
    case CMZValue::Kind::Integer: return a.m_int == b.m_int;
    case CMZValue::Kind::Real: return a.m_real == b.m_real;
    case CMZValue::Kind::Text: {
        const qsizetype n = CMObject::StringLength(a.m_text);
        // The lengths must match first, or the comparison could read past the shorter buffer.
        return n == CMObject::StringLength(b.m_text) && std::wmemcmp(a.m_text, b.m_text, static_cast<size_t>(n)) == 0;
    }
    case CMZValue::Kind::Bytes: return *a.m_bytes == *b.m_bytes;
    }
    return false;
}

} // namespace ZConfigStore
