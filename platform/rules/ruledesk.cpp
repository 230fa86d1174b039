/*
 * The console's calls are turned into a shared session and a modal window. SetAuthData only stores
 * the log-on and user there; each window call then connects, runs its dialog and closes the
 * session.
 */
#include "platform/rules/ruledesk.h"

#include "platform/rules/ruledeskredirection.h"
#include "platform/rules/ruledeskscripts.h"
#include "platform/rules/ruledesksession.h"

#include <QApplication>
#include <QString>

int SetAuthData(const wchar_t* serverName, const wchar_t* loginUserName, int userId)
{
    RuleDeskSession::Current().Set(serverName ? QString::fromWCharArray(serverName) : QString(),
                                   loginUserName ? QString::fromWCharArray(loginUserName) : QString(), userId);
    return 0;
}

int StartRuleDesk(int, void*, int, int)
{
    RuleDeskSession& session = RuleDeskSession::Current();
    QWidget* owner = QApplication::activeWindow();
    if (!session.Connect(owner))
        return 1;
    // The dialog is a temporary, destroyed at the end of this statement, so its reference to the
    // session is gone before Close.
    RuleDeskScripts(session, owner).exec();
    // The console's connection is only borrowed: nothing is kept after the window closed.
    session.Close();
    return 0;
}

int ShowRedirectionProp(void*, int, int, int)
{
    RuleDeskSession& session = RuleDeskSession::Current();
    QWidget* owner = QApplication::activeWindow();
    if (!session.Connect(owner))
        return 1;
    RuleDeskRedirection(session, owner).exec();
    session.Close();
    return 0;
}
