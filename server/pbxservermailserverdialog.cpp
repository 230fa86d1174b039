#include "server/pbxservermailserverdialog.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerMailServerDialog::CPBXServerMailServerDialog() : CServerSettingsPage(IDD_SERVER_MAIL_SERVER) {}

void CPBXServerMailServerDialog::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.MailServer = from.MailServer;
    to.VoiceMailSenderAddress = from.VoiceMailSenderAddress;
    to.SmtpPort = from.SmtpPort;
    to.VoicemailRetrievalDefaultSSL = from.VoicemailRetrievalDefaultSSL;
    to.UseSMTPAuthentication = from.UseSMTPAuthentication;
    to.SMTPUser = from.SMTPUser;
}
