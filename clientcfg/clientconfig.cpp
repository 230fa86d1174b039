/*
 * Sets up, copies and guards the saving of one user's client configuration record. Tables pair
 * each scalar item's tag with its member, so defaults, copying and the reader and writer in
 * clientconfigblob.cpp walk the same lists. Reading leaves a state in the object that says whether
 * the stored bytes may be replaced. Before a save, CheckWritable combines that state with a trial
 * serialisation and, on a refusal, passes a message to the handler the UI layer registered.
 */
#include "clientcfg/clientconfig.h"

#include "clientcfg/clientcfg_ids.h"

using namespace ClientCfg;

// The position in this table is the identity of a key function: entry i of ClientItem48 gets
// command i, here and in ApplyCorrections, so entries must not be reordered. Entry 25, command
// 32809, is the one that gets F11.
const int CClientConfig::kDefaultHotKeyCommands[51] = {
    32808, 35200, 35100, 35101, 35102, 35103, 35104, 35105, 35106, 35107, 35108, 35109, 35110,
    35111, 35112, 36401, 35222, 35223, 35210, 35211, 32825, 35212, 35203, 32827, 32828, 32809,
    35235, 35238, 35239, 35240, 35241, 35230, 32826, 35229, 35217, 35234, 32829, 35206, 35227,
    35228, 32817, 35204, 35218, 35219, 35220, 35215, 35214, 32902, 32789, 32790, 57665};

// Table order is the order in the written record, not numeric order; reading looks items up by
// tag, so each tag may stand here only once. Tag 24 is left out on purpose of the format: it is
// read into ClientItem24 but not written.
std::span<const CClientConfig::IntItem> CClientConfig::IntItems()
{
    using C = CClientConfig;
    static const IntItem items[] = {
        {7, &C::ClientItem7, 0},      {8, &C::ClientItem8, 0},      {10, &C::ClientItem10, 0},
        {11, &C::ClientItem11, 0},    {13, &C::ClientItem13, 0},    {14, &C::ClientItem14, 0},
        {15, &C::ClientItem15, 15},   {17, &C::ClientItem17, 0},    {18, &C::ClientItem18, 0},
        {20, &C::ClientItem20, 0},    {21, &C::ClientItem21, 1},    {22, &C::ClientItem22, 0},
        {23, &C::ClientItem23, 1},    {25, &C::ClientItem25, 0},    {26, &C::ClientItem26, 0},
        {27, &C::ClientItem27, 1},    {31, &C::ClientItem31, 3},    {32, &C::ClientItem32, 3},
        {37, &C::ClientItem37, 103},  {38, &C::ClientItem38, 102},  {41, &C::ClientItem41, 0},
        {42, &C::ClientItem42, 0},    {39, &C::ClientItem39, 0},    {40, &C::ClientItem40, 0},
        {43, &C::ClientItem43, 0},    {44, &C::ClientItem44, 0},    {46, &C::ClientItem46, 1},
        {47, &C::ClientItem47, 1},    {49, &C::ClientItem49, 1},    {50, &C::ClientItem50, 1},
        {54, &C::ClientItem54, 0},    {55, &C::ClientItem55, 60},   {64, &C::ClientItem64, 0},
        {57, &C::ClientItem57, 0},    {58, &C::ClientItem58, 0},    {59, &C::ClientItem59, 1},
        {61, &C::ClientItem61, 0},    {56, &C::ClientItem56, 1},    {65, &C::ClientItem65, 1},
        {66, &C::ClientItem66, 1},    {68, &C::ClientItem68, 1},    {69, &C::ClientItem69, 1},
        {70, &C::ClientItem70, 0},    {72, &C::ClientItem72, 1},    {73, &C::ClientItem73, 1},
        {74, &C::ClientItem74, 0},    {76, &C::ClientItem76, 50},   {77, &C::ClientItem77, 50},
        {78, &C::ClientItem78, 0},    {79, &C::ClientItem79, 0},    {81, &C::ClientItem81, 2},
        {84, &C::ClientItem84, 1},    {85, &C::ClientItem85, 0},    {87, &C::ClientItem87, 1},
        {88, &C::ClientItem88, 1},    {89, &C::ClientItem89, 1},    {90, &C::ClientItem90, 1},
        {91, &C::ClientItem91, 0},    {100, &C::ClientItem100, 0},  {101, &C::ClientItem101, 1},
        {103, &C::ClientItem103, 1},  {104, &C::ClientItem104, 1}};
    // The header's item count is the constant kKnownItemCount: 62 ints, 2 date-times, 2 triples,
    // 10 texts and 11 lists make 87. A new row here must raise that constant too, or the count in
    // the header no longer matches the items that follow.
    static_assert(std::size(items) == 62);
    return items;
}

// These ten texts are part of the 87 known items as well, but no assertion guards their number.
std::span<const CClientConfig::TextItem> CClientConfig::TextItems()
{
    using C = CClientConfig;
    static const TextItem items[] = {{9, &C::ClientItem9},   {19, &C::ClientItem19}, {16, &C::ClientItem16},
                                     {29, &C::ClientItem29}, {30, &C::ClientItem30}, {12, &C::ClientItem12},
                                     {28, &C::ClientItem28}, {60, &C::ClientItem60}, {82, &C::ClientItem82},
                                     {97, &C::ClientItem97}};
    return items;
}

CClientConfig::CClientConfig()
{
    SetDefaults();
}

int CClientConfig::SetDefaults()
{
    Version = kWrittenVersion;
    // Only a starting value: Serialise computes the real size and puts it into the bytes without
    // using this member.
    TotalSize = 648;
    HeaderValue = 0;
    PreservedItems.clear();
    PreservedItemCount = 0;
    for (const IntItem& item : IntItems()) this->*item.member = item.defaultValue;
    // Needs its own line because tag 24 has no row in IntItems.
    ClientItem24 = 0;
    ClientItem33 = ClientDateTime{};
    ClientItem83 = ClientDateTime{};
    ClientItem98 = ClientTriple{};
    ClientItem99 = ClientTriple{};

    ClientItem4.SetSize(4);
    ClientItem6.SetSize(20);
    ClientItem45.SetSize(20);
    ClientItem102.SetSize(0);
    ClientItem52.SetSize(0);
    ClientItem53.SetSize(0);
    ClientItem63.SetSize(0);

    // Ten keys numbered 100 to 109: p = 3 gives {103, 2, 3}, p = 4 gives {104, 1, 39} and p = 9
    // gives {109, 3, 4}.
    ClientItem36.SetSize(10);
    for (int p = 0; p < 10; ++p) {
        Tag36Element& key = *ClientItem36.GetAt(p);
        if (p < 4) key = {100 + p, 2, p};
        else if (p == 4) key = {100 + p, 1, 39};
        else key = {100 + p, 3, p - 5};
    }

    ClientItem48.SetSize(0);
    ClientItem48.SetSize(kHotKeyTableSize);
    for (int i = 0; i < kHotKeyTableSize; ++i) ClientItem48.GetAt(i)->Command = kDefaultHotKeyCommands[i];
    Tag48Element& f11 = *ClientItem48.GetAt(kHotKeyF11Entry);
    f11.Ctrl = f11.Shift = f11.Alt = 0;
    f11.VirtualKey = kVirtualKeyF11;
    f11.KeyData = kKeyDataF11;
    return 0;
}

// A null target or the record itself is left alone. The target keeps its own write state and kept
// bytes, so a target whose stored record was unreadable still refuses to be saved after the copy.
void CClientConfig::CopyTo(CClientConfig* target) const
{
    if (!target || target == this) return;
    CClientConfig& t = *target;
    t.Version = Version;
    t.HeaderValue = HeaderValue;
    // The correction marker stays the target's own. ApplyCorrections tests it after a read to
    // decide whether an unassigned F11 entry may be filled in.
    for (const IntItem& item : IntItems())
        if (item.tag != kTagCorrectionMarker) t.*item.member = this->*item.member;
    t.ClientItem24 = ClientItem24;
    for (const TextItem& item : TextItems()) t.*item.member = this->*item.member;
    t.ClientItem33 = ClientItem33;
    t.ClientItem83 = ClientItem83;
    t.ClientItem98 = ClientItem98;
    t.ClientItem99 = ClientItem99;
    ClientItem4.CopyTo(t.ClientItem4);
    ClientItem6.CopyTo(t.ClientItem6);
    ClientItem36.CopyTo(t.ClientItem36);
    ClientItem45.CopyTo(t.ClientItem45);
    ClientItem48.CopyTo(t.ClientItem48);
    ClientItem52.CopyTo(t.ClientItem52);
    ClientItem63.CopyTo(t.ClientItem63);
    ClientItem75.CopyTo(t.ClientItem75);
    ClientItem80.CopyTo(t.ClientItem80);
    ClientItem102.CopyTo(t.ClientItem102);
    // Bytes and count must travel together: the writer appends the bytes and adds the count to the
    // header, so two preserved items give 87 + 2 = 89.
    t.PreservedItems = PreservedItems;
    t.PreservedItemCount = PreservedItemCount;
}

CString ClientCfgText(UINT id, const wchar_t* fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty()) text = fallback;
    return text;
}

// ---- saving guard ----

namespace {
// One handler for the whole process, built on first use, so it can be set even during static
// initialisation. It is empty until SetNoticeHandler is called.
CClientConfig::NoticeHandler& noticeHandler()
{
    static CClientConfig::NoticeHandler handler;
    return handler;
}


CString listName(int tag)
{
    switch (tag) {
    case kTagLineKeys: return ClientCfgText(IDS_CLIENTCFG_LIST_LINEKEYS, L"line keys");
    case kTagNameKeys: return ClientCfgText(IDS_CLIENTCFG_LIST_NAMEKEYS, L"name keys");
    case kTagUrlKeys: return ClientCfgText(IDS_CLIENTCFG_LIST_URLKEYS, L"URL keys");
    case kTagHotKeys: return ClientCfgText(IDS_CLIENTCFG_LIST_HOTKEYS, L"hot keys");
    case kTagPhones: return ClientCfgText(IDS_CLIENTCFG_LIST_PHONES, L"phone settings");
    case kTagRingingSounds: return ClientCfgText(IDS_CLIENTCFG_LIST_RINGINGSOUNDS, L"ringing sounds");
    // Any tag without a list name of its own ends here, including scalar items and preserved items
    // of other writers; with the fallback text, tag 52 reads "item 52".
    default: {
        CString text;
        text.FormatMessage(ClientCfgText(IDS_CLIENTCFG_LIST_OTHER, L"item %1!d!").GetString(), tag);
        return text;
    }
    }
}
} // namespace

void CClientConfig::SetNoticeHandler(NoticeHandler handler)
{
    noticeHandler() = std::move(handler);
}

// A refusal found while reading comes first. ItemTooLarge is never stored but found by serialising
// the whole record on each call, so shortening the item makes the record writable again. An item
// of 65535 bytes passes, one of 65536 does not.
CClientConfig::WriteState CClientConfig::GetWriteState() const
{
    if (m_state != WriteState::Writable) return m_state;
    int oversized = 0;
    return Serialise(nullptr, &oversized) ? WriteState::Writable : WriteState::ItemTooLarge;
}

// Gives the first oversized item in writing order, or 0 when all fit. It ignores the state left by
// reading.
int CClientConfig::GetOversizedTag() const
{
    int oversized = 0;
    Serialise(nullptr, &oversized);
    return oversized;
}

BOOL CClientConfig::TakeSaveRefusalText(CString* text)
{
    const WriteState state = GetWriteState();
    CString message;
    switch (state) {
    case WriteState::Writable: return FALSE;
    case WriteState::VersionTooNew:
    case WriteState::Unreadable:
        // The flag is cleared by the next ReadFromBlob, so a kept record is announced once per
        // read. It is set even when the caller passes no text pointer.
        if (m_noticeGiven) return FALSE;
        m_noticeGiven = true;
        // Version still holds the number of the refused record, for example 9, because
        // ReadFromBlob stores it before rejecting it.
        if (state == WriteState::VersionTooNew)
            message.FormatMessage(ClientCfgText(IDS_CLIENTCFG_VERSION_TOO_NEW,
                                           L"The client configuration of this user was written by a newer telephony "
                                           L"client (record version %1!d!). It is kept as it is; changes to it are "
                                           L"not saved.")
                                      .GetString(),
                                  Version);
        else
            message = ClientCfgText(IDS_CLIENTCFG_UNREADABLE, L"The client configuration of this user is damaged. It is "
                                                         L"kept as it is; changes to it are not saved.");
        break;
    case WriteState::ItemTooLarge:
        message.FormatMessage(ClientCfgText(IDS_CLIENTCFG_ITEM_TOO_LARGE,
                                       L"The client configuration cannot be saved: the %1 take more room than the "
                                       L"telephony client reads. Remove some of them or shorten their texts.")
                                  .GetString(),
                              listName(GetOversizedTag()));
        break;
    }
    if (text) *text = message;
    return TRUE;
}

BOOL CClientConfig::CheckWritable()
{
    if (GetWriteState() == WriteState::Writable) return TRUE;
    CString text;
    // The text is taken before the handler is looked at, which uses up the single notice of a kept
    // record. The handler therefore has to be set before the first save is tried.
    if (TakeSaveRefusalText(&text) && noticeHandler()) noticeHandler()(text);
    return FALSE;
}
