#pragma once
// A line key of the telephony client.
#include "platform/mfc/cstring.h"

class CLineKeySetting {
public:
    CLineKeySetting() = default;
    CLineKeySetting(const CLineKeySetting& other) { Copy(&other); }
    CLineKeySetting& operator=(const CLineKeySetting&) = delete;
    virtual ~CLineKeySetting() = default;
    virtual void Copy(const CLineKeySetting* other);

    // A stored filter for the choices of no number: calls to the user's own extensions, group
    // calls; no filter is every call.
    static constexpr const wchar_t* kFilterOwnExtensions = L"ownextensions";
    static constexpr const wchar_t* kFilterGroupCalls = L"groupcalls";

    CString Number;
    int ForeignNumber = 0; // 1 when Number is none of the user's or groups' numbers
    CString CallFilter;    // empty, kFilterOwnExtensions, kFilterGroupCalls or a group number
    int Option1 = 0;
    CString Title;
    int TimeoutEnabled = 0;
    int Timeout = 120; // seconds
    int Extra = 0;
    int Option2 = 0;
};
