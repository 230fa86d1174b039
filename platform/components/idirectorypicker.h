#pragma once
// The directory picker component: the server's directory (users, groups, the phonebook and a user's
// own entries) to take a name and a number from, or to show as a user sees it; and the import and
// export of a user's own entries. Created for one use and released afterwards.
#include "platform/com/oleauto.h"

inline constexpr CLSID CLSID_DirectoryPicker = MakeGuid("f8e5552c-4c00-11d3-80bc-00105a653379");

struct IDirectoryPicker : IDispatch {
    // Reaches the server with the console's log-on: the Linux account when windowsAccount is TRUE,
    // else the store account loginUser. A failure ends the use.
    virtual HRESULT Initialise(BOOL windowsAccount, BSTR server, BSTR loginUser) = 0;
    // Narrows the names shown: "%" stands for any text, "_" for one character.
    virtual HRESULT SetFilter(BSTR pattern, LONG kind, LONG scope) = 0;
    // The user whose directory is meant. Fails for a user the server does not have.
    virtual HRESULT SetUser(LONG userId) = 0;
    virtual HRESULT Reserved10() = 0;
    // Mode 6: pick an entry (result 1 when one was picked, else 0). Mode 10: the directory as the
    // user sees it, read-only (result 0).
    virtual HRESULT Show(LONG mode, LONG* result) = 0;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetNumber(BSTR* number) = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    // The user's own entries to a phonebook CSV file, and from one in place of the entries.
    virtual HRESULT ExportUserEntries() = 0;
    virtual HRESULT ImportUserEntries() = 0;
};
QUADREL_INTERFACE_IID(IDirectoryPicker, "f8e5552a-4c00-11d3-80bc-00105a653379")
inline constexpr IID IID_IDirectoryPicker = QUUIDOF(IDirectoryPicker);

// The picker's modes.
constexpr LONG kDirectoryPickMode = 6;
constexpr LONG kDirectoryViewMode = 10;
