#include "users/userdata.h"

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

std::atomic<bool> numberTraceEnabled{false};

// The one rule of the five count setters: clamp, cut the tail or fill it with new objects.
template <typename T> int SetSettingsCount(std::vector<std::unique_ptr<T>>& list, int& count, int n, int largest)
{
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

bool Removed(int state) { return (state & NUMBER_STATE_REMOVED) != 0; }
bool IsNew(int state) { return (state & NUMBER_STATE_NEW) != 0; }

} // namespace

namespace {

const wchar_t* const ServerDefaultSkin = L"<use KelvaneServer default>";

CString ResourceOr(UINT id, const wchar_t* fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

bool InList(const QStringList& lowerNames, const CString& name)
{
    return lowerNames.contains(name.q().toLower());
}

} // namespace

void CUserData::SetNumberTraceEnabled(bool on)
{
    numberTraceEnabled = on;
}

CUserData::CUserData()
{
    ClientConfig.SetDefaults();
    ClientConfig.ClientItem29.Set(ResourceOr(IDS_RINGING_INTERNAL, L"RingingInternal.wav"));
    ClientConfig.ClientItem30.Set(ResourceOr(IDS_RINGING_EXTERNAL, L"RingingExternal.wav"));
    VoicemailGreetingFile = ResourceOr(IDS_DEFAULT_GREETING, L"DefaultVoicemailMessage.wav");
}

int CUserData::CopySettingsTo(CUserData* target)
{
    if (!target)
        return 0;
    QMutexLocker lock(&Lock);
    // The server's files by category, in lower case. The file store is not served by this
    // console yet, so the lists are empty and every file name falls back to its standard.
    QStringList ringTones, announcements, skins, bitmaps;
    ClientConfig.CopyTo(&target->ClientConfig);
    target->ClientConfigPresent = TRUE;
    CClientConfig& config = target->ClientConfig;
    for (int i = 0; i < config.ClientItem6.GetCount(); ++i)
        if (auto* key = config.ClientItem6.GetAt(i); key && !InList(bitmaps, key->UserBitmap.Get()))
            key->UserBitmap.Set(L"");
    for (int i = 0; i < config.ClientItem45.GetCount(); ++i)
        if (auto* key = config.ClientItem45.GetAt(i); key && !InList(bitmaps, key->UserBitmap.Get()))
            key->UserBitmap.Set(L"");
    if (config.ClientItem28.Get().Compare(ServerDefaultSkin) != 0 && !InList(skins, config.ClientItem28.Get()))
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
    if (InList(announcements, VoicemailGreetingFile))
        target->VoicemailGreetingFile = VoicemailGreetingFile;
    return 0;
}

CUserData::~CUserData() = default;

int CUserData::Load()
{
    QMutexLocker lock(&Lock);
    if (!AccessServer) {
        m_loadFailed = TRUE;
        return 1;
    }
    const BOOL read = AccessServer->GetUserData(UserID, this);
    m_loadFailed = read ? FALSE : TRUE;
    return read ? 0 : 1;
}

HRESULT CUserData::Save()
{
    QMutexLocker lock(&Lock);
    // A half-read record would overwrite the user with what was never read.
    if (!AccessServer || m_loadFailed)
        return E_FAIL;
    const BOOL wasPresent = ClientConfigPresent;
    ClientConfigPresent = TRUE;
    if (!AccessServer->SetUserData(this)) {
        ClientConfigPresent = wasPresent;
        return E_FAIL;
    }
    return S_OK;
}

int CUserData::SetLineKeyCount(int n) { return SetSettingsCount(LineKeys, LineKeyCount, n, MaxLineKeys); }
int CUserData::SetNameKeyCount(int n) { return SetSettingsCount(NameKeys, NameKeyCount, n, MaxNameKeys); }
int CUserData::SetUrlKeyCount(int n) { return SetSettingsCount(UrlKeys, UrlKeyCount, n, MaxUrlKeys); }
int CUserData::SetHotKeyCount(int n) { return SetSettingsCount(HotKeys, HotKeyCount, n, MaxHotKeys); }
int CUserData::SetPhoneCount(int n) { return SetSettingsCount(Phones, PhoneCount, n, 0); }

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
    std::erase_if(InternalNumbers, [](const _InternalNumberDef& n) { return n.IsFaxNumber != 0; });
}

void CUserData::GetFaxInternalNumbers(std::vector<_InternalNumberDef>* out)
{
    QMutexLocker lock(&Lock);
    out->clear();
    for (const _InternalNumberDef& n : InternalNumbers)
        if (n.IsFaxNumber)
            out->push_back(n);
}

void CUserData::GetNonFaxInternalNumbers(std::vector<_InternalNumberDef>* out)
{
    QMutexLocker lock(&Lock);
    out->clear();
    for (const _InternalNumberDef& n : InternalNumbers)
        if (!n.IsFaxNumber)
            out->push_back(n);
}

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
        if (Removed(n.State) || !(n.IsFaxNumber ? withFax : withNonFax))
            continue;
        for (const _PublicNumberDef& p : n.PublicNumbers)
            if (!Removed(p.State))
                parts << p.Number.q();
    }
    return CString(parts.join(QStringLiteral(", ")));
}

void CUserData::AppendOwnNumbersToNumberList()
{
    QMutexLocker lock(&Lock);
    for (const _InternalNumberDef& n : InternalNumbers) {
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
    QStringList numbers;
    for (const _IntrusionNumberDef& n : IntrusionNumbers)
        if (n.InternalNumberID >= 0)
            numbers << n.InternalNumber.q();
    ClientConfig.ClientItem97.Set(CString(numbers.join(u';')));
}

void CUserData::BuildInternalNumberEntries(ZUsers::CMInternalNumberEntryCollection* entries, CAccessCDS* access)
{
    if (!access || !entries)
        return;
    QMutexLocker lock(&Lock);
    for (_InternalNumberDef& n : InternalNumbers) {
        if (!Removed(n.State) && IsNew(n.State)) {
            if (!access->IsNewInternalNumberValid(n.Number.GetString())) {
                n.State |= NUMBER_STATE_REMOVED;
                continue;
            }
            CMInternalNumberEntry entry;
            entry.SetDefaultValues();
            entries->Add(entry);
            entry.set_Hide(n.Hide ? TRUE : FALSE);
            entry.set_Number(n.Number.GetString());
            entry.set_IsFaxNumber(n.IsFaxNumber ? TRUE : FALSE);
        } else if (!Removed(n.State) && (n.State & NUMBER_STATE_CHANGED)) {
            CMInternalNumberEntry entry = entries->GetObjectByPrimaryKey(n.InternalNumberID);
            if (!entry.IsNull())
                entry.set_Hide(n.Hide ? TRUE : FALSE);
        } else if (n.State == NUMBER_STATE_STORED || (Removed(n.State) && IsNew(n.State))) {
            continue;
        } else {
            CMInternalNumberEntry entry = entries->GetObjectByPrimaryKey(n.InternalNumberID);
            if (!entry.IsNull())
                entries->Remove(entry);
        }
    }
}

void CUserData::BuildPublicNumberEntries(ZUsers::CMInternalNumberEntryCollection* stored, CAccessCDS* access)
{
    if (!access || !stored)
        return;
    QMutexLocker lock(&Lock);
    const int count = stored->get_Count();
    for (int i = 0; i < count; ++i) {
        CMInternalNumberEntry entry = stored->get_Item(i);
        const QString number = CAccessCDS::StoreText(entry.get_NumberPTR()).q();
        auto own = std::find_if(InternalNumbers.begin(), InternalNumbers.end(),
                                [&](const _InternalNumberDef& n) { return n.Number.q() == number; });
        if (own == InternalNumbers.end() || Removed(own->State))
            continue;
        ZUsers::CMPublicNumberEntryCollection publics = entry.get_PublicNumberEntryCollection();
        for (const _PublicNumberDef& p : own->PublicNumbers) {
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

void CUserData::MarkNumbersStored(const ZUsers::CMInternalNumberEntryCollection& stored)
{
    QMutexLocker lock(&Lock);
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
            std::erase_if(n.PublicNumbers, [](const _PublicNumberDef& p) { return Removed(p.State); });
            const ZUsers::CMPublicNumberEntryCollection publics = entry.get_PublicNumberEntryCollection();
            for (_PublicNumberDef& p : n.PublicNumbers) {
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
        if (Removed(n.State))
            continue;
        for (const _PublicNumberDef& p : n.PublicNumbers)
            text += QStringLiteral("       Public: %1, State %2\n").arg(p.Number.q()).arg(p.State);
    }
    return text;
}

void CUserData::TraceInternalNumbers(CMZExternalTraceSource* source)
{
    if (!source || !numberTraceEnabled)
        return;
    source->Trace(L"VerboseInternalNumberList", InternalNumbersTraceText().toStdWString().c_str());
}
