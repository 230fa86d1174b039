#pragma once
// NewUserWizardValues: what the pages of the new-user wizard hold, in page order; the pages bind
// their controls to it and the wizard makes the new user's record from it.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

struct NewUserWizardValues {
    // Name and fax type
    CString Name;
    CString Comment;
    int FaxType = 0;
    // Location
    int LocationID = 0;
    // Internal number
    CString InternalNumber;
    int NumberVisible = TRUE;
    // Public number (empty: none)
    CString PublicNumber;
    // Devices
    int WindowsBox = TRUE;
    int DeskPhoneBox = FALSE;
    int SipBox = FALSE;
    int H323Box = FALSE;
    int NoneBox = FALSE;
    // Log-on
    int WindowsLogon = FALSE;
    CString Account;
    int PasswordLogon = FALSE;
    CString Password;
    CString Confirmation;
    // SIP
    CString SipUserId;
    CString SipUserName;
    CString SipPassword;
    CString SipConfirmation;
    int SipAuthIndex = 0;
    // Desk phone, H.323, voicemail
    CString Pin;
    CString H323Alias;
    CString EMail;
    // Profiles
    int ProfileID = 0;
    int FeatureProfileID = 0;
    // Where the settings come from: 0 defaults, 1 defaults and sample files, 2 a template user
    int SettingsOption = 0;
    int TemplateUserID = -1;
};
