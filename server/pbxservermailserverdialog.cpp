#include "server/pbxservermailserverdialog.h"

#include "server/serverids.h"

CPBXServerMailServerDialog::CPBXServerMailServerDialog() : CServerSettingsPage(IDD_SERVER_MAIL_SERVER)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::MailServer, "MailServer")
        .Carried(&ServerSettingsRecord::VoiceMailSenderAddress, "VoiceMailSenderAddress")
        .Carried(&ServerSettingsRecord::SmtpPort, "SmtpPort")
        .Carried(&ServerSettingsRecord::VoicemailRetrievalDefaultSSL, "VoicemailRetrievalDefaultSSL")
        .Carried(&ServerSettingsRecord::UseSMTPAuthentication, "UseSMTPAuthentication")
        .Carried(&ServerSettingsRecord::SMTPUser, "SMTPUser");
}
