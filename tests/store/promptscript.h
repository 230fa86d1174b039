#pragma once
// The credentials prompt played by a script in the access layer's tests: one answer per prompt,
// then "cancel"; every prompt and confirmation is recorded.
#include "platform/components/icredentialcomponent.h"
#include "platform/mfc/cstring.h"

#include <QStringList>
#include <deque>

struct PromptScript {
    struct Answer {
        DWORD flags;
        CString user;
        CString password;
    };
    std::deque<Answer> answers;
    QStringList shownUsers; // the user name each prompt was shown with
    int confirmations = 0;
};

class ScriptedComponent : public ICredentialComponent {
public:
    explicit ScriptedComponent(PromptScript* script) : m_script(script) {}
    HRESULT Prompt(int, const CString&, const CString&, CString*, CString* user, CString* password, int*,
                   DWORD* flags) override
    {
        m_script->shownUsers << user->q();
        if (m_script->answers.empty()) {
            *flags = 0;
            return S_OK;
        }
        const PromptScript::Answer answer = m_script->answers.front();
        m_script->answers.pop_front();
        *flags = answer.flags;
        *user = answer.user;
        *password = answer.password;
        return S_OK;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        ++m_script->confirmations;
        *accepted = TRUE;
        return S_OK;
    }

private:
    PromptScript* m_script;
};
