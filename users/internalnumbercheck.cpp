/*
 * Strips text down to a number and vets it against the access object; the first check that fails
 * decides the code returned.
 */
#include "users/internalnumbercheck.h"

#include "store/accesscds.h"

namespace {
constexpr UINT kTooLong = 8870;
constexpr UINT kOutsideRange = 8601;
constexpr UINT kTaken = 8198;
} // namespace

// Keeps ASCII digits in their order, so "12-3 a4" becomes "1234"; text without such a digit gives
// an empty string.
CString InternalNumberCheck::DigitsOnly(const CString& text)
{
    QString digits;
    for (QChar c : text.q())
        if (c >= u'0' && c <= u'9')
            digits += c;
    return CString(digits);
}

UINT InternalNumberCheck::Refusal(CAccessCDS* access, const CString& number)
{
    if (!access)
        return 0;
    if (number.GetLength() > access->GetNumberRangeLength())
        return kTooLong;
    if (!access->IsInNumberRange(number.GetString()))
        return kOutsideRange;
    if (!access->IsNewInternalNumberValid(number.GetString()))
        return kTaken;
    return 0;
}
