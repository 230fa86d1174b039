/*
 * Translates calling types to and from their text ids, and timeouts to and from the text a page
 * shows. The functions keep no state.
 */
#include "directory/groupcallingtype.h"
#include "directory/directoryids.h"

const std::array<UINT, 4>& CGroupCallingType::ComboOrder()
{
    // The position in the combo box is not the type: the second item is type 3. Go through
    // TypeOfText to get the type of a chosen item.
    static const std::array<UINT, 4> order{IDS_CALLING_TYPE_0, IDS_CALLING_TYPE_3, IDS_CALLING_TYPE_2, IDS_CALLING_TYPE_1};
    return order;
}

int CGroupCallingType::TypeOfText(UINT textId)
{
    switch (textId) {
    case IDS_CALLING_TYPE_0: return 0;
    case IDS_CALLING_TYPE_1: return 1;
    case IDS_CALLING_TYPE_2: return 2;
    case IDS_CALLING_TYPE_3: return 3;
    default: return -1;
    }
}

UINT CGroupCallingType::TextOfType(int type)
{
    switch (type) {
    case 0: return IDS_CALLING_TYPE_0;
    case 1: return IDS_CALLING_TYPE_1;
    case 2: return IDS_CALLING_TYPE_2;
    case 3: return IDS_CALLING_TYPE_3;
    default: return 0;
    }
}

bool CGroupCallingType::TimeoutOfText(const CString& text, int maxSeconds, int* milliseconds)
{
    const QString t = text.q().trimmed();
    if (t.isEmpty()) {
        *milliseconds = -1;
        return true;
    }
    bool ok = false;
    // Parsed as 64 bits, so a large number is compared with maxSeconds before it is narrowed to
    // int.
    const qlonglong seconds = t.toLongLong(&ok);
    // toLongLong accepts a leading plus, hence the separate test. "30" gives 30000, while "+30",
    // "-1" and "1.5" return false and leave *milliseconds unchanged.
    if (!ok || seconds < 0 || seconds > maxSeconds || t.startsWith(u'+'))
        return false;
    *milliseconds = static_cast<int>(seconds * 1000);
    return true;
}

CString CGroupCallingType::TextOfTimeout(int milliseconds)
{
    CString text;
    // Whole division drops a part of a second: 2500 shows as 2, and -1 gives an empty text.
    if (milliseconds >= 0)
        text.Format(L"%d", milliseconds / 1000);
    return text;
}
