#pragma once
// The desk phone models whose key layouts the console edits: the model's type code (its key file
// section) and its display name (what phone settings store).
#include "platform/mfc/cstring.h"

#include <span>

struct PhoneModel {
    const wchar_t* TypeCode;
    const wchar_t* DisplayName;
};

class CPhoneModelTable {
public:
    // The rows in table order.
    static std::span<const PhoneModel> Rows();
    // Type code of the first row with this display name (exact); "unknown" when none has it.
    static CString TypeCodeOf(const CString& displayName);
};
