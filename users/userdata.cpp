/*
 * Keeps one user's record in two forms, the client configuration with its numbered items and the
 * settings objects, and moves it between them and the store. Load fills the record and
 * ConfigToSettings unpacks the items into the objects; Save runs SettingsToConfig first, so the
 * objects win over the items they mirror. Key files feed the same lists, and Assign makes a deep
 * copy that can put a record back. Number changes wait as state flags until the Build methods turn
 * them into store entries. Lock guards the lists and is taken again by nested calls, which it has
 * to allow.
 */
#include "users/userdata.h"

#include "clientcfg/keyfile.h"
#include "clientcfg/profilesection.h"
#include "clientcfg/progkeysetting.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "users/userids.h"

#include <QMutexLocker>
#include <atomic>

using namespace ZConfigStore;
using ZConfigStore::ZUsers::CMInternalNumberEntry;
using ZConfigStore::ZUsers::CMPublicNumberEntry;

namespace {

// The switch belongs to no single record, and being atomic it can be flipped without a record's
// Lock.
std::atomic<bool> numberTraceEnabled{false};

// The one rule of the five count setters: clamp, cut the tail or fill it with new objects.
template <typename T> int SetSettingsCount(std::vector<std::unique_ptr<T>>& list, int& count, int n, int largest)
{
    // A negative count changes nothing and returns -1, and a largest of 0 means no upper limit.
    // With 3 objects and a largest of 10, a request for 12 gives 10: the first three stay and
    // seven new ones follow.
    if (n < 0)
        return -1;
    if (largest > 0 && n > largest)
        n = largest;
    const size_t size = static_cast<size_t>(n);
    if (size < list.size())
        list.resize(size);
    while (list.size() < size)
        list.push_back(std::make_unique<T>());
    count = n;
    return n;
}

// The state bits combine: a number typed in and deleted again before a save is both new and
// removed, so callers often test the two together.
bool Removed(int state) { return (state & NUMBER_STATE_REMOVED) != 0; }
bool IsNew(int state) { return (state & NUMBER_STATE_NEW) != 0; }

} // namespace

namespace {

// A string resource that is missing or empty gives the fallback, so the caller gets a file name
// either way.
CString ResourceOr(UINT id, const wchar_t* fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

// The name is lowered here but the list is not: it must already be in lower case, as FileNames
// returns it.
bool InList(const QStringList& lowerNames, const CString& name)
{
    return lowerNames.contains(name.q().toLower());
}

// The names, in lower case, of the server's files of a category and of the user's own (the
// files a template user's copy took along); none of what could not be read.
QStringList FileNames(CAccessServer* access, const wchar_t* category, int userId)
{
    QStringList names;
    // Only a CAccessCDS can list files. With another kind of server, or none, the list stays empty
    // and names looked up in it count as not found.
    auto* cds = dynamic_cast<CAccessCDS*>(access);
    if (!cds)
        return names;
    for (int owner : {0, userId}) {
        if (owner == userId && userId <= 0)
            continue;
        FileListFilter filter;
        filter.Category = category;
        filter.UserID = owner;
        std::list<FileRecord> files;
        if (cds->GetFileList(&files, &filter))
            for (const FileRecord& f : files)
                names << f.Name.q().toLower();
    }
    return names;
}

} // namespace

void CUserData::SetNumberTraceEnabled(bool on)
{
    numberTraceEnabled = on;
}

CUserData::CUserData()
{
    // The objects are built from the defaults at once, so that lists and counts agree from the
    // start. The ringing names are set after SetDefaults, so that it cannot replace them.
    ClientConfig.SetDefaults();
    ConfigToSettings();
    ClientConfig.ClientItem29.Set(ResourceOr(IDS_RINGING_INTERNAL, L"RingingInternal.wav"));
    ClientConfig.ClientItem30.Set(ResourceOr(IDS_RINGING_EXTERNAL, L"RingingExternal.wav"));
    VoicemailGreetingFile = ResourceOr(IDS_DEFAULT_GREETING, L"DefaultVoicemailMessage.wav");
}

// The configuration goes over as a whole, the target's objects are rebuilt from it, and the
// remaining call settings and forwardings are copied one by one. The target keeps its own UserID,
// Name and number lists. Returns 0 even when target is null.
int CUserData::CopySettingsTo(CUserData* target)
{
    if (!target)
        return 0;
    QMutexLocker lock(&Lock);
    // The files the copy may name, by category: a name that is not among them falls back to its
    // standard.
    const QStringList ringTones = FileNames(AccessServer, L"RingTones", target->UserID);
    const QStringList announcements = FileNames(AccessServer, L"Announcements", target->UserID);
    const QStringList skins = FileNames(AccessServer, L"Skins", target->UserID);
    const QStringList bitmaps = FileNames(AccessServer, L"Bitmaps", target->UserID);
    // Edits still held in this user's objects must reach the items first, or the target would get
    // the older configuration.
    SettingsToConfig();
    ClientConfig.CopyTo(&target->ClientConfig);
    // This comes before the file names are checked, so the target's objects receive unchecked
    // bitmap names and need the loops at the end.
    target->ConfigToSettings();
    target->ClientConfigPresent = TRUE;
    CClientConfig& config = target->ClientConfig;
    for (int i = 0; i < config.ClientItem6.GetCount(); ++i)
        if (auto* key = config.ClientItem6.GetAt(i); key && !InList(bitmaps, key->UserBitmap.Get()))
            key->UserBitmap.Set(L"");
    for (int i = 0; i < config.ClientItem45.GetCount(); ++i)
        if (auto* key = config.ClientItem45.GetAt(i); key && !InList(bitmaps, key->UserBitmap.Get()))
            key->UserBitmap.Set(L"");
    // The default skin is a placeholder that ResolveSkinName turns into the server's file, so it
    // is kept without a look in the list.
    if (config.ClientItem28.Get().Compare(ACCESS_SERVER_DEFAULT_SKIN) != 0 && !InList(skins, config.ClientItem28.Get()))
        config.ClientItem28.Set(ResourceOr(IDS_STANDARD_SKIN, L"StandardSkin.cab"));
    if (!InList(ringTones, config.ClientItem29.Get()))
        config.ClientItem29.Set(ResourceOr(IDS_RINGING_INTERNAL, L"RingingInternal.wav"));
    if (!InList(ringTones, config.ClientItem30.Get()))
        config.ClientItem30.Set(ResourceOr(IDS_RINGING_EXTERNAL, L"RingingExternal.wav"));
    target->SuppressOwnNumber = SuppressOwnNumber;
    target->DelRedialListOnExit = DelRedialListOnExit;
    target->MaxRedialListLen = MaxRedialListLen;
    target->RedialImmediately = RedialImmediately;
    target->EnablePhoneCallList = EnablePhoneCallList;
    target->DelPhoneCallListOnExit = DelPhoneCallListOnExit;
    target->MaxPhoneCallListLen = MaxPhoneCallListLen;
    target->DelPhoneCBListOnExit = DelPhoneCBListOnExit;
    target->DefaultFwd = DefaultFwd;
    target->DefaultFwdNum = DefaultFwdNum;
    target->FwdOnBusy = FwdOnBusy;
    target->FwdOnBusyNumber = FwdOnBusyNumber;
    target->FwdOnNoAnswer = FwdOnNoAnswer;
    target->FwdOnNoAnswerNumber = FwdOnNoAnswerNumber;
    target->FwdOnNoAnswerTimeout = FwdOnNoAnswerTimeout;
    target->MaxVoiceMailRecLen = MaxVoiceMailRecLen;
    target->FwdSecCall = FwdSecCall;
    target->SecondCallEnabled = SecondCallEnabled;
    // A greeting that is not found is not copied: the target keeps the one it has.
    if (InList(announcements, VoicemailGreetingFile))
        target->VoicemailGreetingFile = VoicemailGreetingFile;
    // The settings objects follow the corrected record.
    for (auto& key : target->NameKeys)
        if (key && !InList(bitmaps, key->UserBitmap))
            key->UserBitmap.Empty();
    for (auto& key : target->UrlKeys)
        if (key && !InList(bitmaps, key->UserBitmap))
            key->UserBitmap.Empty();
    return 0;
}

namespace {

// Items 33 and 83 hold a local time; one before 2000 (or without a date) reads as now.
QDateTime FromClientTime(const ClientDateTime& t)
{
    if (t.Year < 2000 || t.Month < 1 || t.Day < 1)
        return QDateTime::currentDateTime();
    // A date such as 30 February 2024 passes the test above but is not valid, so it reads as now
    // too.
    const QDateTime local(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute, t.Second));
    return local.isValid() ? local : QDateTime::currentDateTime();
}

// Written as local parts, the form FromClientTime reads back; fractions of a second are dropped.
ClientDateTime ToClientTime(const QDateTime& value)
{
    const QDateTime local = value.toLocalTime();
    return {local.date().year(), local.date().month(), local.date().day(),
            local.time().hour(), local.time().minute(), local.time().second()};
}

// All six values are ints, so swapped arguments would still compile: callers have to keep this
// order.
void HotKeyFrom(HotKeyStruct& key, int ctrl, int shift, int alt, int virtualKey, int keyData, int command)
{
    key.Ctrl = ctrl;
    key.Shift = shift;
    key.Alt = alt;
    key.VirtualKey = virtualKey;
    key.KeyData = keyData;
    key.Command = command;
}

// A template because it serves both the name key items and the hot key items, which only need to
// have these six members.
template <typename E> void HotKeyInto(E& e, const HotKeyStruct& key)
{
    e.Ctrl = key.Ctrl;
    e.Shift = key.Shift;
    e.Alt = key.Alt;
    e.VirtualKey = key.VirtualKey;
    e.KeyData = key.KeyData;
    e.Command = key.Command;
}

} // namespace

// The five counts are set from the record before their lists are filled, which clamps them and
// creates missing objects. Objects already there are reused, and a null item leaves its object as
// it was. The caller may hold Lock already, as Load does.
void CUserData::ConfigToSettings()
{
    QMutexLocker lock(&Lock);
    CClientConfig& c = ClientConfig;
    // Items past MaxLineKeys are not read, and SettingsToConfig later sizes the record's list to
    // the clamped count, so a save does not keep them.
    SetLineKeyCount(c.ClientItem4.GetCount());
    for (int i = 0; i < LineKeyCount; ++i) {
        const auto* e = c.ClientItem4.GetAt(i);
        CLineKeySetting* k = LineKeys[static_cast<size_t>(i)].get();
        if (!e || !k)
            continue;
        k->Number = e->Number.Get();
        k->CallFilter = e->CallFilter.Get();
        k->ForeignNumber = e->ForeignNumber;
        k->Option1 = e->Option1;
        k->Title = e->Title.Get();
        k->TimeoutEnabled = e->TimeoutEnabled;
        k->Timeout = e->Timeout;
        k->Extra = e->Extra;
        k->Option2 = e->Option2;
    }
    SetNameKeyCount(c.ClientItem6.GetCount());
    for (int i = 0; i < NameKeyCount; ++i) {
        const auto* e = c.ClientItem6.GetAt(i);
        CNameKeySetting* k = NameKeys[static_cast<size_t>(i)].get();
        if (!e || !k)
            continue;
        k->DialNumber = e->DialNumber.Get();
        k->UserID = e->UserID;
        k->DeleteBeforeDial = e->DeleteBeforeDial;
        k->DialImmediately = e->DialImmediately;
        k->DirectCall = e->DirectCall;
        k->Title = e->Title.Get();
        // ImageNumber goes back to 0 only when the bitmap's name differs, so reading the same
        // record again leaves it alone.
        if (k->UserBitmap.Compare(e->UserBitmap.Get()) != 0) {
            k->UserBitmap = e->UserBitmap.Get();
            k->ImageNumber = 0;
        }
        HotKeyFrom(*k->HotKey, e->Ctrl, e->Shift, e->Alt, e->VirtualKey, e->KeyData, e->Command);
    }
    // A null item becomes an empty string and is not skipped, so the entries after it keep their
    // index.
    ClientItem52List.clear();
    for (int i = 0; i < c.ClientItem52.GetCount(); ++i)
        ClientItem52List << (c.ClientItem52.GetAt(i) ? c.ClientItem52.GetAt(i)->Text.Get().q() : QString());
    SetUrlKeyCount(c.ClientItem45.GetCount());
    for (int i = 0; i < UrlKeyCount; ++i) {
        const auto* e = c.ClientItem45.GetAt(i);
        CUrlSetting* k = UrlKeys[static_cast<size_t>(i)].get();
        if (!e || !k)
            continue;
        k->CommandLine = e->CommandLine.Get();
        k->CurrentDirectory = e->CurrentDirectory.Get();
        k->Title = e->Title.Get();
        if (k->UserBitmap.Compare(e->UserBitmap.Get()) != 0) {
            k->UserBitmap = e->UserBitmap.Get();
            k->ImageNumber = 0;
        }
    }
    SetPhoneCount(c.ClientItem63.GetCount());
    for (int i = 0; i < PhoneCount; ++i) {
        const auto* e = c.ClientItem63.GetAt(i);
        CPhoneSetting* p = Phones[static_cast<size_t>(i)].get();
        if (!e || !p)
            continue;
        p->ModelName = e->ModelName.Get();
        p->NumberOfProgKeys = e->NumberOfProgKeys();
        // The phone's key list has to be sized before GetProgKey is asked for its keys; a key
        // missing on either side is passed over.
        p->SetProgKeyCount(p->NumberOfProgKeys);
        for (int k = 0; k < p->NumberOfProgKeys; ++k) {
            CProgKeySetting* key = p->GetProgKey(k);
            const auto* nested = e->ProgKeys.GetAt(k);
            if (!key || !nested)
                continue;
            key->ItspKeyCode = nested->ItspKeyCode;
            key->SortOfKey = nested->SortOfKey;
            key->Mapping = nested->Mapping;
        }
        p->RingingToneInternal = e->RingingToneInternal;
        p->VolumeOfRingingToneInternal = e->VolumeOfRingingToneInternal;
        p->RingingToneExternal = e->RingingToneExternal;
        p->VolumeOfRingingToneExternal = e->VolumeOfRingingToneExternal;
        p->VolumeOfHandsfreeSpeaker = e->VolumeOfHandsfreeSpeaker;
        p->VolumeOfHandsetSpeaker = e->VolumeOfHandsetSpeaker;
        p->VolumeOfHeadsetSpeaker = e->VolumeOfHeadsetSpeaker;
        p->VolumeOfHandsfreeMicrophone = e->VolumeOfHandsfreeMicrophone;
        p->SelfLabelingFlags = e->SelfLabelingFlags;
    }
    SetHotKeyCount(c.ClientItem48.GetCount());
    for (int i = 0; i < HotKeyCount; ++i)
        if (const auto* e = c.ClientItem48.GetAt(i); e && HotKeys[static_cast<size_t>(i)])
            HotKeyFrom(*HotKeys[static_cast<size_t>(i)], e->Ctrl, e->Shift, e->Alt, e->VirtualKey, e->KeyData, e->Command);
    // Rebuilt from nothing, unlike the key lists. Null items are left out, so this list can be
    // shorter than the record's.
    RingingSounds.clear();
    for (int i = 0; i < c.ClientItem75.GetCount(); ++i)
        if (const auto* e = c.ClientItem75.GetAt(i))
            RingingSounds.push_back({e->Caption.Get(), e->CallerPattern.Get(), e->SoundFile.Get(), e->Mode, e->Volume});
    SpecialRelations.clear();
    for (int i = 0; i < c.ClientItem53.GetCount(); ++i)
        if (const auto* e = c.ClientItem53.GetAt(i))
            SpecialRelations.push_back({e->UserID, e->Kind});
    ClientTime33 = FromClientTime(c.ClientItem33);
    ClientTime83 = FromClientTime(c.ClientItem83);
}

// The way back from ConfigToSettings. An item list is first sized to the settings' count and then
// written by index; a null key or phone object leaves its item as it stands. Save and
// CopySettingsTo call this before they pass ClientConfig on.
void CUserData::SettingsToConfig()
{
    QMutexLocker lock(&Lock);
    CClientConfig& c = ClientConfig;
    c.ClientItem4.SetSize(LineKeyCount);
    for (int i = 0; i < LineKeyCount; ++i) {
        auto* e = c.ClientItem4.GetAt(i);
        const CLineKeySetting* k = LineKeys[static_cast<size_t>(i)].get();
        if (!e || !k)
            continue;
        e->Number.Set(k->Number);
        e->CallFilter.Set(k->CallFilter);
        e->ForeignNumber = k->ForeignNumber;
        e->Option1 = k->Option1;
        e->Title.Set(k->Title);
        e->TimeoutEnabled = k->TimeoutEnabled;
        e->Timeout = k->Timeout;
        e->Extra = k->Extra;
        e->Option2 = k->Option2;
    }
    c.ClientItem6.SetSize(NameKeyCount);
    for (int i = 0; i < NameKeyCount; ++i) {
        auto* e = c.ClientItem6.GetAt(i);
        const CNameKeySetting* k = NameKeys[static_cast<size_t>(i)].get();
        if (!e || !k)
            continue;
        e->DialNumber.Set(k->DialNumber);
        e->DeleteBeforeDial = k->DeleteBeforeDial;
        e->DialImmediately = k->DialImmediately;
        e->DirectCall = k->DirectCall;
        e->Title.Set(k->Title);
        e->UserBitmap.Set(k->UserBitmap);
        // A key without a number is written with user 0, whatever UserID its object still holds.
        // This covers the last key after RemoveFirstNameKey, which empties DialNumber but leaves
        // UserID.
        e->UserID = k->DialNumber.IsEmpty() ? 0 : k->UserID;
        HotKeyInto(*e, *k->HotKey);
    }
    c.ClientItem52.SetSize(static_cast<int>(ClientItem52List.size()));
    for (int i = 0; i < c.ClientItem52.GetCount(); ++i)
        c.ClientItem52.GetAt(i)->Text.Set(CString(ClientItem52List[i]));
    c.ClientItem45.SetSize(UrlKeyCount);
    for (int i = 0; i < UrlKeyCount; ++i) {
        auto* e = c.ClientItem45.GetAt(i);
        const CUrlSetting* k = UrlKeys[static_cast<size_t>(i)].get();
        if (!e || !k)
            continue;
        e->CommandLine.Set(k->CommandLine);
        e->CurrentDirectory.Set(k->CurrentDirectory);
        e->Title.Set(k->Title);
        e->UserBitmap.Set(k->UserBitmap);
    }
    c.ClientItem63.SetSize(PhoneCount);
    for (int i = 0; i < PhoneCount; ++i) {
        auto* e = c.ClientItem63.GetAt(i);
        const CPhoneSetting* p = Phones[static_cast<size_t>(i)].get();
        if (!e || !p)
            continue;
        e->ModelName.Set(p->ModelName);
        // The nested list follows NumberOfProgKeys, so that count has to match the phone's key
        // list; a null key leaves its item as it is.
        e->ProgKeys.SetSize(p->NumberOfProgKeys);
        for (int k = 0; k < p->NumberOfProgKeys; ++k) {
            const CProgKeySetting* key = p->GetProgKey(k);
            if (!key)
                continue;
            e->ProgKeys.GetAt(k)->ItspKeyCode = key->ItspKeyCode;
            e->ProgKeys.GetAt(k)->SortOfKey = key->SortOfKey;
            e->ProgKeys.GetAt(k)->Mapping = key->Mapping;
        }
        e->RingingToneInternal = p->RingingToneInternal;
        e->VolumeOfRingingToneInternal = p->VolumeOfRingingToneInternal;
        e->RingingToneExternal = p->RingingToneExternal;
        e->VolumeOfRingingToneExternal = p->VolumeOfRingingToneExternal;
        e->VolumeOfHandsfreeSpeaker = p->VolumeOfHandsfreeSpeaker;
        e->VolumeOfHandsetSpeaker = p->VolumeOfHandsetSpeaker;
        e->VolumeOfHeadsetSpeaker = p->VolumeOfHeadsetSpeaker;
        e->VolumeOfHandsfreeMicrophone = p->VolumeOfHandsfreeMicrophone;
        e->SelfLabelingFlags = p->SelfLabelingFlags;
    }
    c.ClientItem48.SetSize(HotKeyCount);
    for (int i = 0; i < HotKeyCount; ++i)
        if (auto* e = c.ClientItem48.GetAt(i); e && HotKeys[static_cast<size_t>(i)])
            HotKeyInto(*e, *HotKeys[static_cast<size_t>(i)]);
    // Sized from the vector, so an index below the item count is valid on both sides.
    c.ClientItem75.SetSize(static_cast<int>(RingingSounds.size()));
    for (int i = 0; i < c.ClientItem75.GetCount(); ++i) {
        auto* e = c.ClientItem75.GetAt(i);
        const RingingSoundElement& r = RingingSounds[static_cast<size_t>(i)];
        e->Caption.Set(r.Caption);
        e->CallerPattern.Set(r.CallerPattern);
        e->SoundFile.Set(r.SoundFile);
        e->Mode = r.Mode;
        e->Volume = r.Volume;
    }
    c.ClientItem53.SetSize(static_cast<int>(SpecialRelations.size()));
    for (int i = 0; i < c.ClientItem53.GetCount(); ++i) {
        c.ClientItem53.GetAt(i)->UserID = SpecialRelations[static_cast<size_t>(i)].UserID;
        c.ClientItem53.GetAt(i)->Kind = SpecialRelations[static_cast<size_t>(i)].Kind;
    }
    // FromClientTime turned an unusable time into the current one, so a record read without a date
    // is written back with the time of that reading.
    c.ClientItem33 = ToClientTime(ClientTime33);
    c.ClientItem83 = ToClientTime(ClientTime83);
}

namespace {

// Import and export have to use the same section name, as the key counts are kept there.
const CString GeneralSection = L"General";

// One key list from a key file: the count from "General", then one section per key.
template <typename Key, typename Keep>
void ImportKeys(const CString& file, BOOL overwrite, const wchar_t* countName, const wchar_t* sectionFormat, int largest,
                std::vector<std::unique_ptr<Key>>& keys, const std::function<int(int)>& setCount, int currentCount, Keep inUse)
{
    CProfileSection general;
    general.ReadSection(GeneralSection, file);
    // A file without the count gives 0 and nothing is imported. A count above largest is cut, and
    // the sections beyond it are ignored.
    const int n = std::min(general.GetInt(countName, 0), largest);
    // The list only ever grows here: importing 3 keys into a user with 8 leaves keys 3 to 7 as
    // they are.
    if (currentCount < n)
        setCount(n);
    for (int i = 0; i < n && i < static_cast<int>(keys.size()); ++i) {
        Key* key = keys[static_cast<size_t>(i)].get();
        // Keys keep their place. With overwrite off, a section whose key is in use is passed over,
        // not moved to the next free key.
        if (!key || (!overwrite && inUse(*key)))
            continue;
        CString name;
        name.Format(sectionFormat, i);
        CProfileSection section;
        section.ReadSection(name, file);
        key->ReadProfile(&section);
        // Set after ReadProfile, so that the key does not keep the image state it had before the
        // import.
        key->ImageFile.Empty();
        key->ImageChanged = 1;
        key->ImageNumber = 1;
    }
}

template <typename Key>
int ExportKeys(const CString& file, const wchar_t* countName, const wchar_t* sectionFormat, int count,
               const std::vector<std::unique_ptr<Key>>& keys, CString* errorText)
{
    CKeyFile keyFile;
    // The file is read first because name keys and URL keys can share it: the sections of the
    // other kind have to survive the export.
    keyFile.Load(file.q());
    CProfileSection general;
    QStringList lines;
    // The old lines are parsed before the count is set. With NumberOfNameKeys=4 in the file, an
    // export of two URL keys leaves that entry and adds NumberOfUrlKeys=2.
    if (keyFile.GetSection(GeneralSection.q(), &lines))
        general.Parse(lines);
    general.SetInt(countName, count);
    keyFile.SetSection(GeneralSection.q(), general.Lines());
    // A missing key object still gets a section, an empty one. When 3 keys are exported over an
    // earlier 5, sections 3 and 4 are not touched, but the new count stops ImportKeys before them.
    for (int i = 0; i < count; ++i) {
        CProfileSection section;
        if (i < static_cast<int>(keys.size()) && keys[static_cast<size_t>(i)])
            keys[static_cast<size_t>(i)]->WriteProfile(&section);
        CString name;
        name.Format(sectionFormat, i);
        keyFile.SetSection(name.q(), section.Lines());
    }
    // One write of the whole file, so that a refusal is reported and leaves the file as it was.
    if (!keyFile.Save(file.q())) {
        // The text is optional; the return value of 1 reports the failure either way.
        if (errorText)
            errorText->Format(L"The key file %s cannot be written: %s", file.GetString(),
                              QString::fromLocal8Bit(std::strerror(errno)).toStdWString().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int CUserData::ImportNameKeys(const CString& file, BOOL overwrite)
{
    QMutexLocker lock(&Lock);
    // A name key is in use when it has a number to dial, so one with only a title is replaced even
    // with overwrite off.
    ImportKeys(file, overwrite, L"NumberOfNameKeys", L"NameKey%d", MaxNameKeys, NameKeys,
               [this](int n) { return SetNameKeyCount(n); }, NameKeyCount,
               [](const CNameKeySetting& k) { return !k.DialNumber.IsEmpty(); });
    return 0;
}

int CUserData::ImportUrlKeys(const CString& file, BOOL overwrite)
{
    QMutexLocker lock(&Lock);
    // For URL keys it is the command line that decides whether a key is in use.
    ImportKeys(file, overwrite, L"NumberOfUrlKeys", L"UrlKey%d", MaxUrlKeys, UrlKeys,
               [this](int n) { return SetUrlKeyCount(n); }, UrlKeyCount,
               [](const CUrlSetting& k) { return !k.CommandLine.IsEmpty(); });
    return 0;
}

int CUserData::ExportNameKeys(const CString& file, CString* errorText)
{
    QMutexLocker lock(&Lock);
    // Lock is held through the whole export, so the count and the keys written belong to the same
    // state.
    return ExportKeys(file, L"NumberOfNameKeys", L"NameKey%d", NameKeyCount, NameKeys, errorText);
}

int CUserData::ExportUrlKeys(const CString& file, CString* errorText)
{
    QMutexLocker lock(&Lock);
    return ExportKeys(file, L"NumberOfUrlKeys", L"UrlKey%d", UrlKeyCount, UrlKeys, errorText);
}

CUserData::~CUserData() = default;

namespace {

// The list made the same as `from`: the objects at indexes both have take the values, the rest
// are added or dropped.
template <typename T, typename Set>
void AssignSettings(std::vector<std::unique_ptr<T>>& to, const std::vector<std::unique_ptr<T>>& from, Set set)
{
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        // A null place in the source stays null at the same index, since positions and counts have
        // to match the source.
        if (!from[i]) {
            to[i].reset();
            continue;
        }
        if (!to[i]) to[i] = std::make_unique<T>();
        set(*to[i], *from[i]);
    }
}

} // namespace

// Copies field by field and gives this record key and phone objects of its own, so a later change
// to one record's keys does not show in the other's. A field added to the class has to be added
// here too, or Copy and the remove wizard's way back to the earlier state would lose it.
void CUserData::Assign(const CUserData& from)
{
    // Assigning a record to itself would make the same lists source and target, so it ends here.
    if (&from == this)
        return;
    QMutexLocker lock(&Lock);
    // Locking changes the mutex, so the const source needs the cast. This record's lock is taken
    // first, then the source's, and both are held to the end.
    QMutexLocker fromLock(&const_cast<CUserData&>(from).Lock);
    UserID = from.UserID;
    Name = from.Name;
    ShortName = from.ShortName;
    Comment = from.Comment;
    NumFailedPINAuth = from.NumFailedPINAuth;
    SuppressOwnNumber = from.SuppressOwnNumber;
    DelRedialListOnExit = from.DelRedialListOnExit;
    DelPhoneCallListOnExit = from.DelPhoneCallListOnExit;
    DelPhoneCBListOnExit = from.DelPhoneCBListOnExit;
    FwdSecCall = from.FwdSecCall;
    Locked = from.Locked;
    MaxRedialListLen = from.MaxRedialListLen;
    MaxPhoneCallListLen = from.MaxPhoneCallListLen;
    RedialImmediately = from.RedialImmediately;
    EnablePhoneCallList = from.EnablePhoneCallList;
    SecondCallEnabled = from.SecondCallEnabled;
    AutoLogin = from.AutoLogin;
    H323LoginAllowed = from.H323LoginAllowed;
    QuadrelLoginAllowed = from.QuadrelLoginAllowed;
    DefaultFwd = from.DefaultFwd;
    FwdOnBusy = from.FwdOnBusy;
    FwdOnNoAnswer = from.FwdOnNoAnswer;
    DefaultFwdNum = from.DefaultFwdNum;
    FwdOnBusyNumber = from.FwdOnBusyNumber;
    FwdOnNoAnswerNumber = from.FwdOnNoAnswerNumber;
    FwdOnNoAnswerTimeout = from.FwdOnNoAnswerTimeout;
    VoicemailGreetingFile = from.VoicemailGreetingFile;
    MaxVoiceMailRecLen = from.MaxVoiceMailRecLen;
    AutoLoginPhone = from.AutoLoginPhone;
    H323Alias = from.H323Alias;
    ExchangeMailbox = from.ExchangeMailbox;
    ExchangeMailboxID = from.ExchangeMailboxID;
    EMailAddress = from.EMailAddress;
    HasDevices = from.HasDevices;
    NTAccounts = from.NTAccounts;
    FaxType = from.FaxType;
    CodecG711 = from.CodecG711;
    CodecG729 = from.CodecG729;
    CodecT38 = from.CodecT38;
    RecordingCodec = from.RecordingCodec;
    MediaEncryptionType = from.MediaEncryptionType;
    SIPLoginAllowed = from.SIPLoginAllowed;
    SIPUserID = from.SIPUserID;
    SIPUserName = from.SIPUserName;
    SIPAuthMode = from.SIPAuthMode;
    LoginDeviceType = from.LoginDeviceType;
    ConferenceUser = from.ConferenceUser;
    WindowsLoginAllowed = from.WindowsLoginAllowed;
    LocationID = from.LocationID;
    ProfileID = from.ProfileID;
    AdminProfileID = from.AdminProfileID;
    FeatureProfileID = from.FeatureProfileID;
    LocationName = from.LocationName;
    LocationDefaultPAP = from.LocationDefaultPAP;
    ProfileName = from.ProfileName;
    FeatureProfileName = from.FeatureProfileName;
    ADOwner = from.ADOwner;
    QuadrelPassword = from.QuadrelPassword;
    SIPPassword = from.SIPPassword;
    StaticPresharedKey = from.StaticPresharedKey;
    LanPhonePin = from.LanPhonePin;

    InternalNumbers = from.InternalNumbers;
    SubstitutedNumbers = from.SubstitutedNumbers;
    IntrusionNumbers = from.IntrusionNumbers;
    FaxForwardings = from.FaxForwardings;
    CurrentDevices = from.CurrentDevices;
    OwnNumbers = from.OwnNumbers;
    OwnNumberTexts = from.OwnNumberTexts;
    OwnNumberCount = from.OwnNumberCount;
    GroupNumbers = from.GroupNumbers;
    GroupNumberTexts = from.GroupNumberTexts;
    GroupNumberCount = from.GroupNumberCount;

    // Counts are copied directly along with their lists, not through the setters, which would
    // clamp them.
    LineKeyCount = from.LineKeyCount;
    AssignSettings(LineKeys, from.LineKeys, [](CLineKeySetting& t, const CLineKeySetting& f) { t.Copy(&f); });
    NameKeyCount = from.NameKeyCount;
    AssignSettings(NameKeys, from.NameKeys, [](CNameKeySetting& t, const CNameKeySetting& f) { t.Copy(&f); });
    UrlKeyCount = from.UrlKeyCount;
    AssignSettings(UrlKeys, from.UrlKeys, [](CUrlSetting& t, const CUrlSetting& f) { t.Copy(&f); });
    HotKeyCount = from.HotKeyCount;
    AssignSettings(HotKeys, from.HotKeys, [](HotKeyStruct& t, const HotKeyStruct& f) {
        t = f;
        // Assigned on its own, so that Spare is carried over whatever the struct's own assignment
        // does with it.
        t.Spare = f.Spare;
    });
    PhoneCount = from.PhoneCount;
    AssignSettings(Phones, from.Phones, [](CPhoneSetting& t, const CPhoneSetting& f) { t.Copy(&f); });
    ClientItem52List = from.ClientItem52List;
    SpecialRelations = from.SpecialRelations;
    RingingSounds = from.RingingSounds;
    ClientTime33 = from.ClientTime33;
    ClientTime83 = from.ClientTime83;

    // The flag goes along with the data, so a record put back after a refused Finish also loses
    // the TRUE that was set for the save.
    ForwardingsChanged = from.ForwardingsChanged;
    AsRead = from.AsRead;
    ChildrenAsRead = from.ChildrenAsRead;
    // The fax settings are optional and each record owns its own: an object already here is
    // overwritten, a missing one is created, and none in the source means none here.
    if (!from.FaxClientSettings)
        FaxClientSettings.reset();
    else if (FaxClientSettings)
        *FaxClientSettings = *from.FaxClientSettings;
    else
        FaxClientSettings = std::make_unique<FaxClientSettingsRecord>(*from.FaxClientSettings);
    AccessServer = from.AccessServer;
    from.ClientConfig.CopyTo(&ClientConfig);
    // Assigned separately, so that this item has the source's value whatever CopyTo does with it.
    ClientConfig.ClientItem84 = from.ClientConfig.ClientItem84;
    ClientConfigPresent = from.ClientConfigPresent;
    ClientConfigUnreadable = from.ClientConfigUnreadable;
    SkipLocalHotKeyTest = from.SkipLocalHotKeyTest;
    LocalServerInterface = from.LocalServerInterface;
    LocalServerInterface2 = from.LocalServerInterface2;
    // A copy of a record that failed to load counts as failed too, so Save refuses it as well.
    m_loadFailed = from.m_loadFailed;
}

// The constructor fills in defaults first and Assign then replaces them. The caller owns the copy,
// which points to the same AccessServer and so can be saved itself.
std::unique_ptr<CUserData> CUserData::Copy() const
{
    auto copy = std::make_unique<CUserData>();
    copy->Assign(*this);
    return copy;
}

// Returns 0 on success and 1 on failure, and keeps the result in m_loadFailed, where Save looks at
// it. Having no server counts as a failed load.
int CUserData::Load()
{
    QMutexLocker lock(&Lock);
    if (!AccessServer) {
        m_loadFailed = TRUE;
        return 1;
    }
    const BOOL read = AccessServer->GetUserData(UserID, this);
    m_loadFailed = read ? FALSE : TRUE;
    // Without a stored configuration the objects are not rebuilt; in a fresh record they come from
    // the constructor's defaults.
    if (read && ClientConfigPresent)
        ConfigToSettings();
    return read ? 0 : 1;
}

// Brings the objects into ClientConfig and passes the record to the server. It can run inside a
// larger write, as when the remove wizard saves two users, and then S_OK is final only once that
// write is kept.
HRESULT CUserData::Save()
{
    QMutexLocker lock(&Lock);
    // A half-read record would overwrite the user with what was never read.
    if (!AccessServer || m_loadFailed)
        return E_FAIL;
    // Remembered for two ways back: the direct failure below and a later rollback of an outer
    // write. The callback holds this, so the record has to live until that write has ended.
    const BOOL wasPresent = ClientConfigPresent;
    // Runs after the writer's own undo (which gives back the rest of the record).
    AccessServer->OnOuterRollback([this, wasPresent] { ClientConfigPresent = wasPresent; });
    ClientConfigPresent = TRUE;
    // Has to come before SetUserData, or edits made in the objects would be missing from the
    // configuration it receives.
    SettingsToConfig();
    if (!AccessServer->SetUserData(this)) {
        ClientConfigPresent = wasPresent;
        return E_FAIL;
    }
    return S_OK;
}

// Change a list's length through these setters: loops index the vectors up to the count, so both
// must change together. They return the count they set, or -1 for a negative request.
int CUserData::SetLineKeyCount(int n) { return SetSettingsCount(LineKeys, LineKeyCount, n, MaxLineKeys); }
int CUserData::SetNameKeyCount(int n) { return SetSettingsCount(NameKeys, NameKeyCount, n, MaxNameKeys); }
int CUserData::SetUrlKeyCount(int n) { return SetSettingsCount(UrlKeys, UrlKeyCount, n, MaxUrlKeys); }
int CUserData::SetHotKeyCount(int n) { return SetSettingsCount(HotKeys, HotKeyCount, n, MaxHotKeys); }
// The 0 turns the clamp off, so the number of phones has no upper limit.
int CUserData::SetPhoneCount(int n) { return SetSettingsCount(Phones, PhoneCount, n, 0); }

// The number's text is the key: the first entry with the same text is replaced whole, with its
// state, ID and public numbers. Otherwise the number is added at the end.
void CUserData::SetInternalNumber(const _InternalNumberDef& number)
{
    QMutexLocker lock(&Lock);
    for (_InternalNumberDef& n : InternalNumbers) {
        if (n.Number.Compare(number.Number) == 0) {
            n = number;
            return;
        }
    }
    InternalNumbers.push_back(number);
}

void CUserData::RemoveFaxInternalNumbers()
{
    QMutexLocker lock(&Lock);
    // The entries are erased, not flagged as removed, so BuildInternalNumberEntries no longer sees
    // them and does not take them out of the store.
    std::erase_if(InternalNumbers, [](const _InternalNumberDef& n) { return n.IsFaxNumber != 0; });
}

// Hands out copies, so a change to one has to be put back with SetInternalNumber. Entries flagged
// as removed are included. out is emptied first and must not be null.
void CUserData::GetFaxInternalNumbers(std::vector<_InternalNumberDef>* out)
{
    QMutexLocker lock(&Lock);
    out->clear();
    for (const _InternalNumberDef& n : InternalNumbers)
        if (n.IsFaxNumber)
            out->push_back(n);
}

// The counterpart of GetFaxInternalNumbers: between them the two lists hold every entry exactly
// once.
void CUserData::GetNonFaxInternalNumbers(std::vector<_InternalNumberDef>* out)
{
    QMutexLocker lock(&Lock);
    out->clear();
    for (const _InternalNumberDef& n : InternalNumbers)
        if (!n.IsFaxNumber)
            out->push_back(n);
}

// Empties the lists in memory without flagging the numbers as removed, so BuildPublicNumberEntries
// deletes nothing on account of this.
void CUserData::ClearPublicNumberLists()
{
    QMutexLocker lock(&Lock);
    for (_InternalNumberDef& n : InternalNumbers)
        n.PublicNumbers.clear();
}

CString CUserData::GetInternalNumbersText(BOOL withNonFax, BOOL withFax)
{
    QMutexLocker lock(&Lock);
    QStringList parts;
    // With 200 stored, 201 a stored fax number and 202 removed, asking for both kinds gives 200,
    // 201 and asking for non-fax alone gives 200.
    for (const _InternalNumberDef& n : InternalNumbers)
        if (!Removed(n.State) && (n.IsFaxNumber ? withFax : withNonFax))
            parts << n.Number.q();
    return CString(parts.join(QStringLiteral(", ")));
}

CString CUserData::GetPublicNumbersText(BOOL withNonFax, BOOL withFax)
{
    QMutexLocker lock(&Lock);
    QStringList parts;
    for (const _InternalNumberDef& n : InternalNumbers) {
        // A public number is chosen by the fax flag of the internal number it belongs to, and it
        // is left out when that number is removed.
        if (Removed(n.State) || !(n.IsFaxNumber ? withFax : withNonFax))
            continue;
        for (const _PublicNumberDef& p : n.PublicNumbers)
            if (!Removed(p.State))
                parts << p.Number.q();
    }
    return CString(parts.join(QStringLiteral(", ")));
}

// Adds to the lists without clearing them, so a second call adds the same numbers again. Both
// lists and the count grow together and have to stay in step. The remove wizard tests forwarding
// targets against OwnNumbers.
void CUserData::AppendOwnNumbersToNumberList()
{
    QMutexLocker lock(&Lock);
    for (const _InternalNumberDef& n : InternalNumbers) {
        // The user's name comes first and the public numbers follow: Reception with 030 and 031
        // becomes Reception, 030, 031.
        QString text = Name.q();
        for (const _PublicNumberDef& p : n.PublicNumbers)
            text += QStringLiteral(", ") + p.Number.q();
        OwnNumbers << n.Number.q();
        OwnNumberTexts << text;
        ++OwnNumberCount;
    }
}

void CUserData::StoreIntrusionNumbersInClientConfig()
{
    // A negative ID leaves the number out: 21, 22 and 23 with the IDs 5, -1 and 7 give 21;23.
    QStringList numbers;
    for (const _IntrusionNumberDef& n : IntrusionNumbers)
        if (n.InternalNumberID >= 0)
            numbers << n.InternalNumber.q();
    ClientConfig.ClientItem97.Set(CString(numbers.join(u';')));
}

// Turns the state flags into changes on the store's collection. New is tested before changed, so a
// number that is both is added once and not looked up by an ID it does not have yet.
void CUserData::BuildInternalNumberEntries(ZUsers::CMInternalNumberEntryCollection* entries, CAccessCDS* access)
{
    if (!access || !entries)
        return;
    QMutexLocker lock(&Lock);
    for (_InternalNumberDef& n : InternalNumbers) {
        if (!Removed(n.State) && IsNew(n.State)) {
            // A number taken since it was typed is not passed over: the store refuses it in the
            // write, naming it and its owner, and nothing of the save is stored.
            CMInternalNumberEntry entry;
            entry.SetDefaultValues();
            entries->Add(entry);
            entry.set_Hide(n.Hide ? TRUE : FALSE);
            entry.set_Number(n.Number.GetString());
            entry.set_IsFaxNumber(n.IsFaxNumber ? TRUE : FALSE);
        } else if (!Removed(n.State) && (n.State & NUMBER_STATE_CHANGED)) {
            // For a number the store already has, only Hide is carried over. If the collection has
            // no entry with that ID, the change is passed over.
            CMInternalNumberEntry entry = entries->GetObjectByPrimaryKey(n.InternalNumberID);
            if (!entry.IsNull())
                entry.set_Hide(n.Hide ? TRUE : FALSE);
        } else if (n.State == NUMBER_STATE_STORED || (Removed(n.State) && IsNew(n.State))) {
            // Nothing to do: the number is unchanged, or it was added and removed again before the
            // store ever had it.
            continue;
        } else {
            // A stored number flagged as removed ends up here and is found by its ID.
            CMInternalNumberEntry entry = entries->GetObjectByPrimaryKey(n.InternalNumberID);
            if (!entry.IsNull())
                entries->Remove(entry);
        }
    }
}

// Walks the store's entries, not the user's list, so new internal numbers have to be in the
// collection before this runs; the public numbers of one that is missing would not be added.
void CUserData::BuildPublicNumberEntries(ZUsers::CMInternalNumberEntryCollection* stored, CAccessCDS* access)
{
    if (!access || !stored)
        return;
    QMutexLocker lock(&Lock);
    const int count = stored->get_Count();
    for (int i = 0; i < count; ++i) {
        CMInternalNumberEntry entry = stored->get_Item(i);
        const QString number = CAccessCDS::StoreText(entry.get_NumberPTR()).q();
        // Matched by text, because a newly added number gets its ID in InternalNumbers only in
        // MarkNumbersStored.
        auto own = std::find_if(InternalNumbers.begin(), InternalNumbers.end(),
                                [&](const _InternalNumberDef& n) { return n.Number.q() == number; });
        if (own == InternalNumbers.end() || Removed(own->State))
            continue;
        ZUsers::CMPublicNumberEntryCollection publics = entry.get_PublicNumberEntryCollection();
        for (const _PublicNumberDef& p : own->PublicNumbers) {
            // A public number that was added and removed before the save matches neither branch,
            // as the store never had it.
            if (!Removed(p.State) && IsNew(p.State)) {
                CMPublicNumberEntry pub;
                pub.SetDefaultValues();
                publics.Add(pub);
                pub.set_Hide(p.Hide ? TRUE : FALSE);
                pub.set_Number(p.Number.GetString());
            } else if (p.State != NUMBER_STATE_STORED && !(Removed(p.State) && IsNew(p.State))) {
                CMPublicNumberEntry pub = publics.GetObjectByPrimaryKey(p.PublicNumberID);
                if (!pub.IsNull())
                    publics.Remove(pub);
            }
        }
    }
}

// Belongs after a successful write: it takes over the IDs the store gave and resets the states, so
// that the next save does not add the same numbers again. Run earlier, it would forget changes
// still waiting.
void CUserData::MarkNumbersStored(const ZUsers::CMInternalNumberEntryCollection& stored)
{
    QMutexLocker lock(&Lock);
    // Numbers that were deleted from the store leave the list. One that is both new and removed
    // stays, and the test below and the Build methods pass over it.
    std::erase_if(InternalNumbers, [](const _InternalNumberDef& n) { return Removed(n.State) && !IsNew(n.State); });
    for (_InternalNumberDef& n : InternalNumbers) {
        if (Removed(n.State))
            continue;
        for (int i = 0; i < stored.get_Count(); ++i) {
            const CMInternalNumberEntry entry = stored.get_Item(i);
            if (CAccessCDS::StoreText(entry.get_NumberPTR()).Compare(n.Number) != 0)
                continue;
            n.InternalNumberID = entry.get_InternalNumberID();
            n.State = NUMBER_STATE_STORED;
            // Removed public numbers go before the loop, so that none of them can be matched and
            // marked as stored.
            std::erase_if(n.PublicNumbers, [](const _PublicNumberDef& p) { return Removed(p.State); });
            const ZUsers::CMPublicNumberEntryCollection publics = entry.get_PublicNumberEntryCollection();
            for (_PublicNumberDef& p : n.PublicNumbers) {
                // A public number without a match in the store's entry keeps its state and ID.
                for (int j = 0; j < publics.get_Count(); ++j) {
                    const CMPublicNumberEntry pub = publics.get_Item(j);
                    if (CAccessCDS::StoreText(pub.get_NumberPTR()).Compare(p.Number) == 0) {
                        p.PublicNumberID = pub.get_PublicNumberID();
                        p.InternalNumberID = n.InternalNumberID;
                        p.State = NUMBER_STATE_STORED;
                    }
                }
            }
            break;
        }
    }
}

QString CUserData::InternalNumbersTraceText()
{
    QMutexLocker lock(&Lock);
    QString text = QStringLiteral("\n");
    for (const _InternalNumberDef& n : InternalNumbers) {
        text += QStringLiteral("Internal: %1: Fax: %2 State: %3\n").arg(n.Number.q()).arg(n.IsFaxNumber).arg(n.State);
        // The number itself is already listed with its state; once it is removed, its public
        // numbers are left out.
        if (Removed(n.State))
            continue;
        for (const _PublicNumberDef& p : n.PublicNumbers)
            text += QStringLiteral("       Public: %1, State %2\n").arg(p.Number.q()).arg(p.State);
    }
    return text;
}

void CUserData::TraceInternalNumbers(CMZExternalTraceSource* source)
{
    // Tested before the text is built, so a trace that is off costs neither the lock nor the loop.
    if (!source || !numberTraceEnabled)
        return;
    source->Trace(L"VerboseInternalNumberList", InternalNumbersTraceText().toStdWString().c_str());
}

void CUserData::AttachLocalServer(CAccessCDS* access)
{
    // Once an interface is attached, later calls return without asking the server again.
    if (LocalServerInterface || !access) return;
    IUnknown* unknown = nullptr;
    ULONG count = 1;
    if (FAILED(access->GetLocalServerInterface(&unknown, &count)) || !unknown) return;
    ILocalServer* server = nullptr;
    ILocalServer2* second = nullptr;
    // QueryInterface returns a reference of its own and Attach takes it over without adding
    // another, so neither pointer is released here. The two are asked for separately, and one can
    // succeed without the other.
    if (SUCCEEDED(unknown->QueryInterface(&server))) LocalServerInterface.Attach(server);
    if (SUCCEEDED(unknown->QueryInterface(&second))) LocalServerInterface2.Attach(second);
    // Gives back the reference from GetLocalServerInterface; from here the attached interfaces
    // keep the object alive.
    unknown->Release();
}

// Only the default-skin placeholder is looked up, other names come back unchanged. If the server's
// settings cannot be read the result is empty, while without a server the placeholder itself is
// returned.
CString CUserData::ResolveSkinName(const CString& name) const
{
    if (name != ACCESS_SERVER_DEFAULT_SKIN || !AccessServer) return name;
    ServerSettingsRecord settings;
    return AccessServer->GetServerConfiguration(&settings, FALSE) == 0 ? settings.DefaultSkinFileName : CString();
}
