/*
 * Checks what CCredentialPrompt hands back to its caller for each answer a prompting component can
 * give. SetFactory installs a component with fixed answers, and a table pairs its HRESULT and
 * flags with the expected result and texts. The factory outlives a single test, so both tests set
 * it themselves and the first clears it when it ends.
 */
#include "store/credentialprompt.h"

#include <gtest/gtest.h>

namespace {

// Answers every prompt with fixed values.
class FixedComponent : public ICredentialComponent {
public:
    FixedComponent(HRESULT hr, DWORD flags) : m_hr(hr), m_flags(flags) {}
    // Fills every output even when the HRESULT or the flags mean refusal, so the cancel and
    // failure rows prove that the caller's own "anna" and "pbx" are kept.
    HRESULT Prompt(int mode, const CString&, const CString&, CString* server, CString* user, CString* password,
                   int* option, DWORD* flags) override
    {
        lastMode = mode;
        *server = L"other-pbx";
        *user = L"bert";
        *password = L"typed";
        *option = 7;
        *flags = m_flags;
        return m_hr;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        *accepted = TRUE;
        return S_OK;
    }
    // Static because the factory gives the component away; the test holds no pointer to ask
    // afterwards.
    static inline int lastMode = 0;

private:
    HRESULT m_hr;
    DWORD m_flags;
};

struct Case {
    const char* name;
    HRESULT hr;
    DWORD flags;
    BOOL result;
    const wchar_t* user;
    const wchar_t* password;
    const wchar_t* server;
};

} // namespace

TEST(CredentialPrompt, AnswersByFlags)
{
    const Case cases[] = {
        {"ok", S_OK, ICredentialComponent::FlagOk, TRUE, L"bert", L"typed", L"other-pbx"},
        {"running account", S_OK, ICredentialComponent::FlagOk | ICredentialComponent::FlagUseWindowsAccount, TRUE, L"",
         L"", L"other-pbx"},
        {"cancel", S_OK, 0, FALSE, L"anna", L"", L"pbx"},
        {"component failed", E_FAIL, ICredentialComponent::FlagOk, FALSE, L"anna", L"", L"pbx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCredentialPrompt::SetFactory([&] { return std::make_unique<FixedComponent>(c.hr, c.flags); });
        CString server = L"pbx";
        CString user = L"anna";
        CString password;
        int option = -1;
        EXPECT_EQ(CCredentialPrompt::Instance().Prompt(&server, &user, &password, &option, 0), c.result);
        EXPECT_EQ(FixedComponent::lastMode, CCredentialPrompt::ModeLogOn);
        EXPECT_EQ(user, CString(c.user));
        EXPECT_EQ(password, CString(c.password));
        EXPECT_EQ(server, CString(c.server));
    }
    // The last lambda holds a reference to a loop variable that is gone by now, so it must not
    // stay installed.
    CCredentialPrompt::SetFactory(nullptr);
}

TEST(CredentialPrompt, WithoutComponentNothingBlocks)
{
    CCredentialPrompt::SetFactory(nullptr);
    CString server = L"pbx";
    CString user = L"anna";
    CString password;
    int option = 0;
    EXPECT_FALSE(CCredentialPrompt::Instance().Prompt(&server, &user, &password, &option, 0));
    EXPECT_FALSE(CCredentialPrompt::Instance().ConfirmCredentials(&server, &user, &password, option));
}
