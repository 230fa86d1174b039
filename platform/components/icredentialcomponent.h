#pragma once
// The credentials component behind the log-on prompt: CCredentialsDialog in the program, a script
// in tests.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

class ICredentialComponent {
public:
    // Flag bits the prompt answers with.
    static constexpr DWORD FlagOk = 0x1;
    static constexpr DWORD FlagUseWindowsAccount = 0x4;

    virtual ~ICredentialComponent() = default;
    // Asks for server, user and password. server and user come in filled and may change;
    // returned texts are null when the component leaves them out.
    virtual HRESULT Prompt(int mode, const CString& caption, const CString& text, CString* server, CString* user,
                           CString* password, int* option, DWORD* flags) = 0;
    // Tells the component which credentials were accepted by the store.
    virtual HRESULT Confirm(const CString& server, const CString& user, const CString& password, int persist,
                            int option, BOOL* accepted) = 0;
};
