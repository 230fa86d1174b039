#pragma once
// CCredentialsDialog: the log-on prompt of the console. It asks for the server, the user name and
// the password of a store account, or lets the administrator use the account the console runs
// under. Nothing typed is kept: the password lives only as long as the log-on needs it.
#include "platform/components/icredentialcomponent.h"

class CCredentialsDialog : public ICredentialComponent {
public:
    HRESULT Prompt(int mode, const CString& caption, const CString& text, CString* server, CString* user,
                   CString* password, int* option, DWORD* flags) override;
    // Accepted credentials are not remembered anywhere.
    HRESULT Confirm(const CString& server, const CString& user, const CString& password, int persist, int option,
                    BOOL* accepted) override;
};
