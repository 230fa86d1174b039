#pragma once
// InternalNumberCheck: what the new-user and new-group wizards check of a new internal number.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

class CAccessCDS;

namespace InternalNumberCheck {
// The text's digits only.
CString DigitsOnly(const CString& text);
// The checks in their order: too long (8870), outside the range (8601), already used (8198); 0
// when the number passes them. Without an access object every number passes.
UINT Refusal(CAccessCDS* access, const CString& number);
} // namespace InternalNumberCheck
