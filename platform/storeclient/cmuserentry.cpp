/*
 * Describes the users table with its child collections and implements the setters that turn a
 * plain PIN or password into what is stored. Definition is built on first use and refers to the
 * children by the address of their own Definition functions, so building it does not build theirs.
 * The PIN lives in two fields, LanPhonePin and PINHash, that the setters here change together. The
 * PIN hash comes from the session, so setting a PIN needs a connected store; clearing it, or
 * setting the other password, does not.
 */
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmsession.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserEntry::Definition()
{
    using T = CMZFieldType;
    // Two orders matter here. The field rows follow the Field enum, from UserID at 0 to FileSize
    // at 56, and the child rows follow the Children enum, from NTAccounts at 0 to
    // FaxClientSettings at 8. The row of PINHash also names LanPhonePin, the field it is made
    // from. Two child rows, internal numbers and memberships, carry CMRoleUsersChange of their
    // own.
    static const CMZTableDef def{
        "CMUserEntry",
        "users",
        {
            {"UserID", T::Int, false, {}, true},
            {"Name", T::Text, false, QString()},
            {"Comment", T::Text},
            {"LocationID", T::Int},
            {"ProfileID", T::Int},
            {"FeatureProfileID", T::Int},
            {"AdminProfileID", T::Int},
            {"ADOwnerSID", T::Text},
            {"AutoLoginPhone", T::Text},
            {"ShortName", T::Text},
            {"AutoLogin", T::Bool, false, true},
            {"LanPhonePin", T::Secret},
            {"PINHash", T::Hash, true, {}, false, 0, "LanPhonePin"},
            {"NumFailedPINAuth", T::Int, false, 0},
            {"SuppressOwnNumber", T::Int},
            {"DelRedialListOnExit", T::Int},
            {"DelPhoneCallListOnExit", T::Int},
            {"DelPhoneCBListOnExit", T::Int},
            {"SecondCallEnabled", T::Int},
            {"FwdSecCall", T::Int},
            {"EnablePhoneCallList", T::Int},
            {"RedialImmediately", T::Int},
            {"MaxRedialListLen", T::Int},
            {"MaxPhoneCallListLen", T::Int},
            {"DefaultFwd", T::Int, false, 0},
            {"DefaultFwdNum", T::Text},
            {"FwdOnBusy", T::Int, false, 0},
            {"FwdOnBusyNumber", T::Text},
            {"FwdOnNoAnswer", T::Int, false, 0},
            {"FwdOnNoAnswerNumber", T::Text},
            {"FwdOnNoAnswerTimeout", T::Int, false, 15},
            {"VoicemailGreetingFile", T::Text},
            {"MaxVoiceMailRecLen", T::Int},
            {"FaxType", T::Int, false, 0},
            {"CodecG711", T::Bool, false, true},
            {"CodecG729", T::Bool, false, false},
            {"CodecT38", T::Bool, false, false},
            {"Locked", T::Bool, false, false},
            {"WindowsLoginAllowed", T::Bool, false, false},
            {"LoginDeviceType", T::Int, false, 1},
            {"ConferenceUser", T::Bool, false, false},
            {"H323LoginAllowed", T::Bool, false, false},
            {"H323Alias", T::Text},
            {"QuadrelLoginAllowed", T::Bool},
            {"QuadrelPassword", T::Hash},
            {"SIPLoginAllowed", T::Bool, false, false},
            {"SIPUserID", T::Text},
            {"SIPAuthMode", T::Int, false, 2},
            {"SIPUserName", T::Text},
            {"SIPPassword", T::Secret},
            {"ExchangeMailbox", T::Text},
            {"ExchangeMailboxID", T::Text},
            {"EMailAddress", T::Text},
            {"RecordingCodec", T::Int, false, 0},
            {"MediaEncryptionType", T::Int, false, 0},
            {"StaticPresharedKey", T::Secret},
            {"FileSize", T::Int64},
        },
        {UserID},
        Name,
        CMRoleUsersChange,
        {
            {"UserNTAccountEntryCollection", &CMUserNTAccountEntry::Definition, CMUserNTAccountEntry::UserID},
            {"CurrentUserDeviceEntryCollection", &CMCurrentUserDeviceEntry::Definition, CMCurrentUserDeviceEntry::UserID},
            {"InternalNumberEntryCollection", &CMInternalNumberEntry::Definition, CMInternalNumberEntry::UserID, CMRoleUsersChange},
            {"SubstitutedNumberEntryCollection", &CMSubstitutedNumberEntry::Definition, CMSubstitutedNumberEntry::UserID},
            {"UserIntrusionNumberEntryCollection", &CMUserIntrusionNumberEntry::Definition, CMUserIntrusionNumberEntry::UserID},
            {"FaxForwardingEntryCollection", &CMFaxForwardingEntry::Definition, CMFaxForwardingEntry::UserID},
            {"MembershipEntryCollection", &CMMembershipEntry::Definition, CMMembershipEntry::UserID, CMRoleUsersChange},
            {"UserConfigEntryCollection", &CMUserConfigEntry::Definition, CMUserConfigEntry::UserID},
            {"FaxClientLocalConfigEntryCollection", &ZFaxServer::CMFaxClientLocalConfigEntry::Definition, ZFaxServer::CMFaxClientLocalConfigEntry::UserID},
        },
        CMRoleUsers,
    };
    return def;
}

// Null means "remove the PIN"; an empty string is not null and goes on to be stored like any other
// text.
void CMUserEntry::set_LanPhonePinDecrypted(const wchar_t* pin)
{
    if (!pin) {
        SetLanPhonePinNull();
        return;
    }
    // The entry holds its session weakly, so the session may be gone. Locking it keeps it alive
    // until both fields are written, and testing it before the first write leaves the old PIN and
    // hash untouched when this throws.
    auto session = Data()->session.lock();
    if (!session)
        throw CMException(QStringLiteral("InvalidOperationException"),
                          QStringLiteral("A PIN can only be set on a user of a connected store."));
    // Both values come from the same text: the sealed one can be opened again, the hash serves
    // look-ups. Writing only one would let a look-up find a PIN the user no longer has.
    SetSecret(LanPhonePin, pin);
    SetValue(PINHash, session->PinHash(FromWide(pin)));
}

// Clears the hash as well; left behind, it would still match the removed PIN. No session is
// needed.
void CMUserEntry::SetLanPhonePinNull()
{
    SetFieldNull(LanPhonePin);
    SetFieldNull(PINHash);
}

// Null clears the field, after which get_IsQuadrelPasswordSet returns FALSE. Otherwise only the
// result of HashPassword is stored, and since that function is static, this also works on an entry
// without a session.
void CMUserEntry::set_QuadrelPasswordDecrypted(const wchar_t* password)
{
    if (!password) {
        SetFieldNull(QuadrelPassword);
        return;
    }
    SetValue(QuadrelPassword, CMSecretBox::HashPassword(FromWide(password)));
}

} // namespace ZConfigStore::ZUsers
