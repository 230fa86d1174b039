/*
 * Copies a line key's fields one by one, leaving the target as it is when the source is null or
 * itself.
 */
#include "clientcfg/linekeysetting.h"

void CLineKeySetting::Copy(const CLineKeySetting* other)
{
    if (!other || other == this) return;
    Number = other->Number;
    ForeignNumber = other->ForeignNumber;
    CallFilter = other->CallFilter;
    Option1 = other->Option1;
    Title = other->Title;
    TimeoutEnabled = other->TimeoutEnabled;
    Timeout = other->Timeout;
    Extra = other->Extra;
    Option2 = other->Option2;
}
