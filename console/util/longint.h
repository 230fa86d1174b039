#pragma once
// A fixed 256-bit two's-complement integer for number blocks longer than 32 bits hold.
// Plain value: 16 unsigned 16-bit words, most significant first; all arithmetic wraps modulo 2^256.
#include "platform/mfc/cstring.h"

#include <cstdint>

class CLongInt {
public:
    static constexpr int kWords = 16;

    CLongInt() : CLongInt(0) {}
    CLongInt(int value);
    CLongInt(unsigned value);
    CLongInt(LPCWSTR text, unsigned radix);
    CLongInt(const CLongInt&) = default;
    CLongInt& operator=(const CLongInt&) = default;

    // 1 when this is greater, -1 when smaller, 0 when equal (signed).
    int Compare(const CLongInt& other) const;

    CLongInt operator+(const CLongInt& other) const;
    CLongInt& operator+=(const CLongInt& other);
    CLongInt operator-(const CLongInt& other) const;
    CLongInt& operator-=(const CLongInt& other);
    CLongInt operator~() const;
    CLongInt operator-() const;
    CLongInt operator*(const CLongInt& other) const;
    // Quotient; a zero divisor gives the dividend as quotient and remainder.
    CLongInt Divide(const CLongInt& divisor, CLongInt* remainder, bool signedDivision) const;

    // Digits without leading zeros; radix 10 writes a sign, other radices the unsigned bits.
    // A radix outside 2..36 gives the empty text.
    CString ToString(unsigned radix) const;
    unsigned GetLow32() const { return (unsigned(m_w[14]) << 16) | m_w[15]; }

    bool IsNegative() const { return (m_w[0] & 0x8000) != 0; }
    bool IsZero() const;
    WORD GetWord(int i) const { return m_w[i]; }

    friend bool operator==(const CLongInt& a, const CLongInt& b) { return a.Compare(b) == 0; }

private:
    CLongInt UnsignedDivide(const CLongInt& divisor, CLongInt* remainder) const;
    WORD m_w[kWords];
};
