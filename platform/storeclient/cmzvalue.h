#pragma once
// One field's value in an entry, kept in the form its getter hands out, so that reading a row
// converts each value once and a getter copies nothing: whole numbers (also flags and points in
// time as UTC milliseconds), real numbers, byte strings, and texts as the library's shared wide
// texts (a text getter hands out one more reference to the entry's own text).
#include <QByteArray>
#include <QVariant>
#include "platform/storeclient/cmztabledef.h"

namespace ZConfigStore {

class CMZValue {
public:
    CMZValue() noexcept : m_int(0) {}
    CMZValue(const CMZValue& other);
    CMZValue(CMZValue&& other) noexcept;
    CMZValue& operator=(const CMZValue& other);
    CMZValue& operator=(CMZValue&& other) noexcept;
    ~CMZValue()
    {
        if (m_kind >= Kind::Text)
            Clear();
    }

    // A value given by a caller, normalised to the field's type (an invalid point in time is null).
    static CMZValue FromVariant(CMZFieldType type, const QVariant& value);
    // A value as the database hands it over.
    static CMZValue FromColumn(CMZFieldType type, const QVariant& value);
    static CMZValue FromText(const QString& text);
    // Takes over one reference to a text made by CMObject::AllocString(s).
    static CMZValue AdoptText(wchar_t* text);
    // The field's values are texts (the store hands them over as QString).
    static bool IsText(CMZFieldType type)
    {
        return type == CMZFieldType::Text || type == CMZFieldType::Guid || CMZIsConfidential(type);
    }
    // The value as a Qt type of the field's kind; a null QVariant for null.
    QVariant ToVariant(CMZFieldType type) const;
    // The value to bind for the field's column (a typed null for null).
    QVariant ToColumn(CMZFieldType type) const;

    bool IsNull() const { return m_kind == Kind::Null; }
    qint64 Int() const { return m_kind == Kind::Integer ? m_int : (m_kind == Kind::Real ? Whole(m_real) : 0); }
    double Real() const { return m_kind == Kind::Real ? m_real : (m_kind == Kind::Integer ? static_cast<double>(m_int) : 0.0); }
    // One more reference to the text (null for null), for a caller that gives it back with
    // CMObject::ReleaseString.
    wchar_t* SharedText() const;
    QString Text() const;
    QByteArray Bytes() const;

    // Order of two values of one field: nulls first, texts without regard to case first.
    static int Compare(const CMZValue& a, const CMZValue& b);
    friend bool operator==(const CMZValue& a, const CMZValue& b);
    friend bool operator!=(const CMZValue& a, const CMZValue& b) { return !(a == b); }

private:
    enum class Kind : quint8 { Null, Integer, Real, Text, Bytes };
    static CMZValue Integer(qint64 v);
    // A stored real as a whole number: past the range the nearest end, what is no number 0.
    static qint64 Whole(double real);
    // A value of an int field, held to the int's range.
    static qint64 HeldInt(const QVariant& value);
    void Clear();

    union {
        qint64 m_int;
        double m_real;
        wchar_t* m_text;
        QByteArray* m_bytes;
    };
    Kind m_kind = Kind::Null;

public:
    // The field was changed since it was read or stored.
    bool dirty = false;
};
static_assert(sizeof(CMZValue) == 16);

} // namespace ZConfigStore
