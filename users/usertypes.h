#pragma once
// A user's type (the stored FaxType) as the user pages offer it: the text of each by its value.
#include "users/userids.h"

constexpr UINT kUserTypeTexts[] = {IDS_FAX_TYPE_NONE, IDS_FAX_TYPE_FAX, IDS_FAX_TYPE_T38};
