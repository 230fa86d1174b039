/*
 * Gives typed access to one user and to the records that hang on it. Plain columns are reached by
 * a Field number and child records by a Children number, both of which mean positions in the
 * definition built in the .cpp. The child getters wrap what Child returns in the collection type
 * of that kind of record. PIN and password have setters of their own that take plain text and
 * store it sealed or hashed.
 */
#pragma once
// A user of the telephone server with everything the user administration edits.
#include "platform/storeclient/cmuserntaccountentry.h"
#include "platform/storeclient/cmcurrentuserdeviceentry.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmsubstitutednumberentry.h"
#include "platform/storeclient/cmuserintrusionnumberentry.h"
#include "platform/storeclient/cmfaxforwardingentry.h"
#include "platform/storeclient/cmmembershipentry.h"
#include "platform/storeclient/cmuserconfigentry.h"
#include "platform/storeclient/cmfaxclientlocalconfigentry.h"

namespace ZConfigStore::ZUsers {

// The headers of the child entries are included rather than forward-declared because the getters
// below return their collections by value and build them inline.
class CMUserEntry : public CMZEntry {
public:
    // Positions of the field rows in Definition, so a new column goes into both at the same place.
    // FwdOnBusy, for example, is 26 and means the twenty-seventh row; inserting a row above it
    // without an enumerator would make its accessors work on the neighbouring column.
    enum Field {
        UserID, Name, Comment, LocationID, ProfileID, FeatureProfileID, AdminProfileID, ADOwnerSID, AutoLoginPhone,
        ShortName, AutoLogin, LanPhonePin, PINHash, NumFailedPINAuth, SuppressOwnNumber, DelRedialListOnExit,
        DelPhoneCallListOnExit, DelPhoneCBListOnExit, SecondCallEnabled, FwdSecCall, EnablePhoneCallList,
        RedialImmediately, MaxRedialListLen, MaxPhoneCallListLen, DefaultFwd, DefaultFwdNum, FwdOnBusy,
        FwdOnBusyNumber, FwdOnNoAnswer, FwdOnNoAnswerNumber, FwdOnNoAnswerTimeout, VoicemailGreetingFile,
        MaxVoiceMailRecLen, FaxType, CodecG711, CodecG729, CodecT38, Locked, WindowsLoginAllowed, LoginDeviceType,
        ConferenceUser, H323LoginAllowed, H323Alias, QuadrelLoginAllowed, QuadrelPassword, SIPLoginAllowed, SIPUserID,
        SIPAuthMode, SIPUserName, SIPPassword, ExchangeMailbox, ExchangeMailboxID, EMailAddress, RecordingCodec,
        MediaEncryptionType, StaticPresharedKey, FileSize
    };
    // Positions of the child rows in Definition, counted apart from Field: InternalNumbers is 2
    // and means the third child row, while 2 as a Field is Comment.
    enum Children {
        NTAccounts, CurrentDevices, InternalNumbers, SubstitutedNumbers, IntrusionNumbers, FaxForwardings, Memberships, ClientConfig, FaxClientSettings,
    };
    // Other definitions take the address of this function, as the users' administration view does,
    // so its signature has to stay as it is.
    static const CMZTableDef& Definition();
    // Starts a user from the definition, with no session attached here; set_LanPhonePinDecrypted
    // throws as long as there is none.
    CMUserEntry() : CMZEntry(Definition()) {}
    explicit CMUserEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // The macro has to fit the field's type in Definition: CMZ_INT here for T::Int, CMZ_INT64 for
    // FileSize, CMZ_SECRET for the sealed SIPPassword and StaticPresharedKey.
    CMZ_INT(UserID, UserID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_INT(LocationID, LocationID)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_INT(FeatureProfileID, FeatureProfileID)
    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_TEXT(ADOwnerSID, ADOwnerSID)
    CMZ_TEXT(AutoLoginPhone, AutoLoginPhone)
    CMZ_TEXT(ShortName, ShortName)
    CMZ_BOOL(AutoLogin, AutoLogin)
    BOOL get_IsLanPhonePinSet() const { return GetSecretSet(LanPhonePin); }
    // Looks at the sealed PIN only; PINHash agrees with it as long as both are changed through the
    // PIN setters below.
    BOOL IsLanPhonePinNull() const { return IsFieldNull(LanPhonePin); }
    // Holds the hash, not the PIN. Change it through set_LanPhonePinDecrypted, since a value set
    // here alone would no longer belong to LanPhonePin.
    CMZ_TEXT(PINHash, PINHash)
    CMZ_INT(NumFailedPINAuth, NumFailedPINAuth)
    CMZ_INT(SuppressOwnNumber, SuppressOwnNumber)
    CMZ_INT(DelRedialListOnExit, DelRedialListOnExit)
    CMZ_INT(DelPhoneCallListOnExit, DelPhoneCallListOnExit)
    CMZ_INT(DelPhoneCBListOnExit, DelPhoneCBListOnExit)
    CMZ_INT(SecondCallEnabled, SecondCallEnabled)
    CMZ_INT(FwdSecCall, FwdSecCall)
    CMZ_INT(EnablePhoneCallList, EnablePhoneCallList)
    CMZ_INT(RedialImmediately, RedialImmediately)
    CMZ_INT(MaxRedialListLen, MaxRedialListLen)
    CMZ_INT(MaxPhoneCallListLen, MaxPhoneCallListLen)
    CMZ_INT(DefaultFwd, DefaultFwd)
    CMZ_TEXT(DefaultFwdNum, DefaultFwdNum)
    CMZ_INT(FwdOnBusy, FwdOnBusy)
    CMZ_TEXT(FwdOnBusyNumber, FwdOnBusyNumber)
    CMZ_INT(FwdOnNoAnswer, FwdOnNoAnswer)
    CMZ_TEXT(FwdOnNoAnswerNumber, FwdOnNoAnswerNumber)
    CMZ_INT(FwdOnNoAnswerTimeout, FwdOnNoAnswerTimeout)
    CMZ_TEXT(VoicemailGreetingFile, VoicemailGreetingFile)
    CMZ_INT(MaxVoiceMailRecLen, MaxVoiceMailRecLen)
    CMZ_INT(FaxType, FaxType)
    CMZ_BOOL(CodecG711, CodecG711)
    CMZ_BOOL(CodecG729, CodecG729)
    CMZ_BOOL(CodecT38, CodecT38)
    CMZ_BOOL(Locked, Locked)
    CMZ_BOOL(WindowsLoginAllowed, WindowsLoginAllowed)
    CMZ_INT(LoginDeviceType, LoginDeviceType)
    CMZ_BOOL(ConferenceUser, ConferenceUser)
    CMZ_BOOL(H323LoginAllowed, H323LoginAllowed)
    CMZ_TEXT(H323Alias, H323Alias)
    CMZ_BOOL(QuadrelLoginAllowed, QuadrelLoginAllowed)
    CMZ_TEXT(QuadrelPassword, QuadrelPassword)
    CMZ_BOOL(SIPLoginAllowed, SIPLoginAllowed)
    CMZ_TEXT(SIPUserID, SIPUserID)
    CMZ_INT(SIPAuthMode, SIPAuthMode)
    CMZ_TEXT(SIPUserName, SIPUserName)
    CMZ_SECRET(SIPPassword, SIPPassword)
    CMZ_TEXT(ExchangeMailbox, ExchangeMailbox)
    CMZ_TEXT(ExchangeMailboxID, ExchangeMailboxID)
    CMZ_TEXT(EMailAddress, EMailAddress)
    CMZ_INT(RecordingCodec, RecordingCodec)
    CMZ_INT(MediaEncryptionType, MediaEncryptionType)
    CMZ_SECRET(StaticPresharedKey, StaticPresharedKey)
    CMZ_INT64(FileSize, FileSize)
    CMUserNTAccountEntryCollection get_UserNTAccountEntryCollection() const { return CMUserNTAccountEntryCollection(Child(NTAccounts)); }
    // In these getters the number and the collection type have to name the same child. Child takes
    // any of the numbers, so the compiler does not notice a mismatch such as CurrentDevices
    // wrapped as fax forwardings.
    CMCurrentUserDeviceEntryCollection get_CurrentUserDeviceEntryCollection() const { return CMCurrentUserDeviceEntryCollection(Child(CurrentDevices)); }
    CMInternalNumberEntryCollection get_InternalNumberEntryCollection() const { return CMInternalNumberEntryCollection(Child(InternalNumbers)); }
    // The rows are tied to the user by CMSubstitutedNumberEntry::UserID; those records also have a
    // GroupID.
    CMSubstitutedNumberEntryCollection get_SubstitutedNumberEntryCollection() const { return CMSubstitutedNumberEntryCollection(Child(SubstitutedNumbers)); }
    CMUserIntrusionNumberEntryCollection get_UserIntrusionNumberEntryCollection() const { return CMUserIntrusionNumberEntryCollection(Child(IntrusionNumbers)); }
    CMFaxForwardingEntryCollection get_FaxForwardingEntryCollection() const { return CMFaxForwardingEntryCollection(Child(FaxForwardings)); }
    CMMembershipEntryCollection get_MembershipEntryCollection() const { return CMMembershipEntryCollection(Child(Memberships)); }
    // A collection like the others, although its table is keyed by UserID and so holds at most one
    // record for a user.
    CMUserConfigEntryCollection get_UserConfigEntryCollection() const { return CMUserConfigEntryCollection(Child(ClientConfig)); }
    // The entry type belongs to the ZFaxServer namespace, hence the qualified names; its child
    // number is FaxClientSettings, the last one.
    ZFaxServer::CMFaxClientLocalConfigEntryCollection get_FaxClientLocalConfigEntryCollection() const
    {
        return ZFaxServer::CMFaxClientLocalConfigEntryCollection(Child(FaxClientSettings));
    }
    // The PIN is sealed and kept as a keyed hash for look-ups; null removes both.
    void set_LanPhonePinDecrypted(const wchar_t* pin);
    // The way to remove a PIN; clearing LanPhonePin by itself would leave PINHash in place.
    void SetLanPhonePinNull();
    // A salted slow hash the telephone server verifies; the password itself is never kept.
    void set_QuadrelPasswordDecrypted(const wchar_t* password);
    // Tells only whether a hash is stored; the password cannot be read back from it.
    BOOL get_IsQuadrelPasswordSet() const { return IsFieldNull(QuadrelPassword) ? FALSE : TRUE; }
};

// Takes the name without "Entry", as the other headers do: CMSubstitutedNumber there yields the
// CMSubstitutedNumberEntryCollection returned above.
CMZ_DECLARE_COLLECTIONS(CMUser)

} // namespace ZConfigStore::ZUsers
