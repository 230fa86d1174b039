#pragma once
// CUserData: one user's complete record while the administrator edits it: the store properties,
// numbers, forwardings, devices, group numbers, the client configuration record and its editable
// settings objects. Load reads it through the store access layer, Save writes it back in one
// transaction. Secrets are write-only: the model learns whether one is set and carries only a
// newly typed value.
#include "platform/com/comptr.h"
#include "platform/components/ilocalserver.h"
#include "clientcfg/clientconfig.h"
#include "clientcfg/hotkeystruct.h"
#include "clientcfg/linekeysetting.h"
#include "clientcfg/namekeysetting.h"
#include "clientcfg/phonesetting.h"
#include "clientcfg/urlsetting.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include "platform/storeclient/cmzrowread.h"
#include "store/userrecords.h"

#include <QDateTime>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class CAccessCDS;
namespace ZConfigStore {
class CMZExternalTraceSource;
namespace ZUsers {
class CMInternalNumberEntryCollection;
}
}

// A secret of the user: whether the store holds one, a newly typed value (empty keeps the stored
// one) and an explicit removal. The stored value is never read back.
struct UserSecret {
    BOOL IsSet = FALSE;
    CString NewValue;
    BOOL Remove = FALSE;
    // Something to write: a new value or a removal.
    bool Changed() const { return Remove || !NewValue.IsEmpty(); }
};

class CUserData {
public:
    // Largest counts of the settings lists (phones have none).
    static constexpr int MaxLineKeys = 99;
    static constexpr int MaxNameKeys = 250;
    static constexpr int MaxUrlKeys = 99;
    static constexpr int MaxHotKeys = 100;

    CUserData();
    virtual ~CUserData();
    CUserData(const CUserData&) = delete;
    CUserData& operator=(const CUserData&) = delete;

    // Reads the user UserID through AccessServer: the reader's result (0 read, 1 failed or no
    // access object). A model whose load failed refuses Save.
    int Load();
    // Writes the user in one transaction: S_OK, or E_FAIL with the store's text as the access
    // object's last error.
    HRESULT Save();
    BOOL LoadFailed() const { return m_loadFailed; }
    // This record made the same as `from`: every value, list, setting and what it read, so that
    // a save of either writes the same. Its lock stays its own; a settings object it holds at an
    // index `from` has too keeps its address. A modal sheet works on such a copy of its opener's
    // record and hands it back this way.
    void Assign(const CUserData& from);
    std::unique_ptr<CUserData> Copy() const;

    // Copies this (template) user's client settings and forwarding options into another user. A
    // key image, skin, ringing file or greeting keeps its name only when the store holds a file of
    // that name for the server or for the target user (the template's files copied along).
    int CopySettingsTo(CUserData* target);
    // The client configuration record into the settings objects, and back.
    void ConfigToSettings();
    void SettingsToConfig();
    // Name keys and URL keys from and to a key file. Import: 0; overwrite FALSE keeps keys that
    // are in use. Export: 0, or 1 when the file cannot be written (errorText: the system's text).
    int ImportNameKeys(const CString& file, BOOL overwrite);
    int ImportUrlKeys(const CString& file, BOOL overwrite);
    int ExportNameKeys(const CString& file, CString* errorText = nullptr);
    int ExportUrlKeys(const CString& file, CString* errorText = nullptr);

    // Count setters: -1 for a negative count; otherwise the count, clamped to the list's largest.
    int SetLineKeyCount(int n);
    int SetNameKeyCount(int n);
    int SetUrlKeyCount(int n);
    int SetHotKeyCount(int n);
    int SetPhoneCount(int n);

    // Number operations (under the lock).
    void SetInternalNumber(const _InternalNumberDef& number);
    void RemoveFaxInternalNumbers();
    void GetFaxInternalNumbers(std::vector<_InternalNumberDef>* out);
    void GetNonFaxInternalNumbers(std::vector<_InternalNumberDef>* out);
    void ClearPublicNumberLists();
    CString GetInternalNumbersText(BOOL withNonFax, BOOL withFax);
    CString GetPublicNumbersText(BOOL withNonFax, BOOL withFax);
    void AppendOwnNumbersToNumberList();

    // Used by the store access layer while it writes the user.
    void StoreIntrusionNumbersInClientConfig();
    void BuildInternalNumberEntries(ZConfigStore::ZUsers::CMInternalNumberEntryCollection* entries, CAccessCDS* access);
    // Adds and removes the public numbers of the user's numbers on the user entry's stored numbers.
    void BuildPublicNumberEntries(ZConfigStore::ZUsers::CMInternalNumberEntryCollection* stored, CAccessCDS* access);
    // After a save: new numbers take their keys and become stored, removed ones go.
    void MarkNumbersStored(const ZConfigStore::ZUsers::CMInternalNumberEntryCollection& stored);
    // The numbers as text for the store's trace, under "VerboseInternalNumberList".
    void TraceInternalNumbers(ZConfigStore::CMZExternalTraceSource* source);
    QString InternalNumbersTraceText();
    // The verbose number trace (off by default).
    static void SetNumberTraceEnabled(bool on);

    // Store properties
    int UserID = 0;
    CString Name, ShortName, Comment;
    int NumFailedPINAuth = 0;
    BOOL SuppressOwnNumber = FALSE, DelRedialListOnExit = FALSE, DelPhoneCallListOnExit = FALSE,
         DelPhoneCBListOnExit = FALSE, FwdSecCall = FALSE, Locked = FALSE;
    int MaxRedialListLen = 20, MaxPhoneCallListLen = 20;
    BOOL RedialImmediately = TRUE, EnablePhoneCallList = TRUE, SecondCallEnabled = TRUE, AutoLogin = TRUE,
         H323LoginAllowed = TRUE, QuadrelLoginAllowed = TRUE;
    int DefaultFwd = 0, FwdOnBusy = 0, FwdOnNoAnswer = 0;
    CString DefaultFwdNum, FwdOnBusyNumber, FwdOnNoAnswerNumber;
    int FwdOnNoAnswerTimeout = 15;
    CString VoicemailGreetingFile;
    int MaxVoiceMailRecLen = 180;
    CString AutoLoginPhone, H323Alias, ExchangeMailbox, ExchangeMailboxID, EMailAddress;
    BOOL HasDevices = FALSE;
    QStringList NTAccounts;
    int FaxType = 0;
    BOOL CodecG711 = TRUE, CodecG729 = FALSE, CodecT38 = FALSE;
    int RecordingCodec = 0, MediaEncryptionType = 0;
    BOOL SIPLoginAllowed = FALSE;
    CString SIPUserID, SIPUserName;
    int SIPAuthMode = 2;
    BYTE LoginDeviceType = 1;
    BOOL ConferenceUser = FALSE, WindowsLoginAllowed = FALSE;
    int LocationID = 0, ProfileID = 0, AdminProfileID = 0, FeatureProfileID = 0;
    CString LocationName, LocationDefaultPAP, ProfileName, FeatureProfileName;
    CString ADOwner;
    // Write-only secrets
    UserSecret QuadrelPassword, SIPPassword, StaticPresharedKey, LanPhonePin;

    std::vector<_InternalNumberDef> InternalNumbers;
    std::vector<_SubstitutedNumberDef> SubstitutedNumbers;
    std::vector<_IntrusionNumberDef> IntrusionNumbers;
    std::vector<_FaxForwardingDef> FaxForwardings;
    UserDeviceList CurrentDevices;
    QStringList OwnNumbers, OwnNumberTexts;
    int OwnNumberCount = 0;
    QStringList GroupNumbers, GroupNumberTexts;
    int GroupNumberCount = 0;

    // Editable client settings
    int LineKeyCount = 0;
    std::vector<std::unique_ptr<CLineKeySetting>> LineKeys;
    int NameKeyCount = 0;
    std::vector<std::unique_ptr<CNameKeySetting>> NameKeys;
    int UrlKeyCount = 0;
    std::vector<std::unique_ptr<CUrlSetting>> UrlKeys;
    int HotKeyCount = 0;
    std::vector<std::unique_ptr<HotKeyStruct>> HotKeys;
    int PhoneCount = 0;
    std::vector<std::unique_ptr<CPhoneSetting>> Phones;
    QStringList ClientItem52List;
    struct SpecialRelation {
        int UserID = 0;
        int Kind = 0;
    };
    std::vector<SpecialRelation> SpecialRelations;
    struct RingingSoundElement {
        CString Caption, CallerPattern, SoundFile;
        int Mode = 3;
        int Volume = 50;
    };
    std::vector<RingingSoundElement> RingingSounds;
    // Items 33 and 83 in local time.
    QDateTime ClientTime33, ClientTime83;

    // Working state
    BOOL ForwardingsChanged = FALSE;
    // The user's row as this record read it or last saved it, with the record's version
    // (CMZEntry::RowRead): a save writes only what changed since; where another console touched the
    // user meanwhile it is refused for a field, list or row of the user both changed. Another read
    // of the user (a refusal's look at the store, a command's own record) leaves it.
    ZConfigStore::CMZRowRead AsRead;
    // Its child rows and lists as this record read them or last saved them.
    UserChildrenAsRead ChildrenAsRead;
    std::unique_ptr<FaxClientSettingsRecord> FaxClientSettings;
    CAccessCDS* AccessServer = nullptr;
    CClientConfig ClientConfig;
    BOOL ClientConfigPresent = FALSE;
    // The stored record could not be read: it is kept as stored, never overwritten by a save.
    BOOL ClientConfigUnreadable = FALSE;
    BOOL SkipLocalHotKeyTest = FALSE;
    // This computer's local server object for the user's pages (plays and records sounds); each
    // holds a reference of its own, null when there is none.
    CComPtr<ILocalServer> LocalServerInterface;
    CComPtr<ILocalServer2> LocalServerInterface2;
    // Fills both from the access object when they are not set yet.
    void AttachLocalServer(CAccessCDS* access);
    // The server-default marker names the server's default skin; any other name itself.
    CString ResolveSkinName(const CString& name) const;
    QRecursiveMutex Lock;

private:
    BOOL m_loadFailed = FALSE;
};
