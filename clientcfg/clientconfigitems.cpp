/*
 * Splits a client configuration record into items that can be compared, described and copied one
 * at a time. The constructor stores serialized bytes and a readable text per key, where a key is a
 * tag, an index and, for items of other writers, an occurrence number. ChangedFrom compares the
 * bytes of two such sets, and DescribeChange turns the differences into paired before and after
 * lines using Label and ValueText. CopyItem carries the item of one key from record to record, and
 * ItemOfLabel leads from a label back to its key.
 */
#include "clientcfg/clientconfigitems.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/clientconfigwriter.h"

#include <QtEndian>
#include <algorithm>

using namespace ClientCfg;
using namespace ClientConfigElements;
using ClientConfigDetail::PutInt;
using ClientConfigDetail::PutText;
using Key = ClientConfigItemKey;

namespace {

// Calls f(tag, list) for every list of the record, const or not.
template <class Config, class F>
void ForEachList(Config& c, F&& f)
{
    // The element type differs from list to list, so f has to be generic. The constructor and
    // CopyItem both rely on this enumeration: a list left out here would be neither compared nor
    // copied.
    f(kTagLineKeys, c.ClientItem4);
    f(kTagNameKeys, c.ClientItem6);
    f(kTagProgKeys, c.ClientItem36);
    f(kTagUrlKeys, c.ClientItem45);
    f(kTagHotKeys, c.ClientItem48);
    f(kTagList52, c.ClientItem52);
    f(kTagSpecialRelations, c.ClientItem53);
    f(kTagPhones, c.ClientItem63);
    f(kTagRingingSounds, c.ClientItem75);
    f(kTagList80, c.ClientItem80);
    f(kTagList102, c.ClientItem102);
}

// The record's dates and triples by tag.
struct Stamp {
    // One of the two member pointers is set and the other null. The constructor and CopyItem test
    // date and otherwise go through triple without a further check.
    int tag;
    ClientDateTime CClientConfig::*date;
    ClientTriple CClientConfig::*triple;
};
constexpr Stamp kStamps[] = {{33, &CClientConfig::ClientItem33, nullptr},
                             {83, &CClientConfig::ClientItem83, nullptr},
                             {98, nullptr, &CClientConfig::ClientItem98},
                             {99, nullptr, &CClientConfig::ClientItem99}};

// Items of other writers in their order: tag and value.
std::vector<std::pair<int, QByteArray>> ForeignItems(const CClientConfig& c)
{
    std::vector<std::pair<int, QByteArray>> items;
    const QByteArray& bytes = c.PreservedItems;
    // An item is a 4-byte tag, a 4-byte length and the value, so one with a 5-byte value takes 13
    // bytes. The loop runs on while a full 8-byte head is left.
    for (qsizetype pos = 0; pos + 8 <= bytes.size();) {
        // Values have arbitrary lengths, so a head can start at an odd address; qFromLittleEndian
        // reads from unaligned memory and gives the same number on any byte order.
        const int tag = qFromLittleEndian<qint32>(bytes.constData() + pos);
        // Read as unsigned so that a length with its top bit set stays a large number in a 64-bit
        // qsizetype and fails the next check, instead of turning negative and moving pos
        // backwards.
        const qsizetype length = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        // A value that claims more bytes than remain ends the walk, and the items before it are
        // still returned. The subtraction cannot go below zero because the loop condition ensured
        // the 8 bytes.
        if (length > bytes.size() - pos - 8) break;
        items.emplace_back(tag, bytes.mid(pos + 8, length));
        pos += 8 + length;
    }
    return items;
}

void SetForeignItems(CClientConfig& c, const std::vector<std::pair<int, QByteArray>>& items)
{
    // Clearing first loses nothing even when the items were read from this same record, since they
    // hold their own QByteArray values.
    c.PreservedItems.clear();
    for (const auto& [tag, value] : items) {
        PutInt(c.PreservedItems, tag);
        PutInt(c.PreservedItems, static_cast<qint32>(value.size()));
        c.PreservedItems.append(value);
    }
    // The count is kept apart from the bytes, so both must be replaced together.
    c.PreservedItemCount = static_cast<int>(items.size());
}

// Serializes the columns in table order. ChangedFrom compares these bytes, so a field without a
// row in Columns() can change without being noticed.
template <class T>
QByteArray ElementBytes(const T& element)
{
    QByteArray out;
    for (const ColumnDef<T>& def : T::Columns()) ClientConfigDetail::WriteColumnValue(out, def, element);
    return out;
}

// An element for the change log: its texts that say something.
template <class T>
QString ElementText(const T& element)
{
    QStringList texts;
    // Integer and list columns are passed over, so an element type without text columns, such as
    // Tag53Element, gives an empty string. A URL key with command line "calc", no directory and
    // title "Sums" gives "calc, Sums".
    for (const ColumnDef<T>& def : T::Columns())
        if (def.textField && !(element.*def.textField).IsEmpty()) texts << (element.*def.textField).Get().q();
    return texts.join(QStringLiteral(", "));
}

struct ScalarLabel {
    int tag;
    UINT id;
    const wchar_t* fallback;
    bool box = false;  // a switch a page or the Forwardings window shows as a check box: yes or no
};
// Serves three readers: the constructor takes box from it, Label goes from tag to text, and
// ItemOfLabel from text to tag. The last returns the first match, so two rows must not share a
// text.
constexpr ScalarLabel kScalarLabels[] = {
    {8, IDS_CLIENTITEM_FWD_ALL, L"Forward all calls", true},
    {9, IDS_CLIENTITEM_FWD_ALL_NUMBER, L"Forward all calls to"},
    {10, IDS_CLIENTITEM_FWD_ALL_VOICEMAIL, L"Forward all calls to the voicemail", true},
    {14, IDS_CLIENTITEM_FWD_NOANSWER, L"Forward on no answer", true},
    {15, IDS_CLIENTITEM_FWD_NOANSWER_TIMEOUT, L"Forward on no answer after (seconds)"},
    {16, IDS_CLIENTITEM_FWD_NOANSWER_NUMBER, L"Forward on no answer to"},
    {17, IDS_CLIENTITEM_FWD_NOANSWER_VOICEMAIL, L"Forward on no answer to the voicemail", true},
    {18, IDS_CLIENTITEM_FWD_BUSY, L"Forward when busy", true},
    {19, IDS_CLIENTITEM_FWD_BUSY_NUMBER, L"Forward when busy to"},
    {20, IDS_CLIENTITEM_FWD_BUSY_VOICEMAIL, L"Forward when busy to the voicemail", true},
    {22, IDS_CLIENTITEM_RIGHT_OWN_SKINS, L"Use own skins", true},
    {23, IDS_CLIENTITEM_RIGHT_CHOOSE_SKIN, L"Choose a skin", true},
    {27, IDS_CLIENTITEM_CALL_WINDOW, L"Show the call window on incoming calls", true},
    {28, IDS_CLIENTITEM_SKIN, L"Skin"},
    {29, IDS_CLIENTITEM_RINGING_INTERNAL_SOUND, L"Ringing sound for internal calls"},
    {30, IDS_CLIENTITEM_RINGING_EXTERNAL_SOUND, L"Ringing sound for external calls"},
    {31, IDS_CLIENTITEM_RINGING_INTERNAL_MODE, L"Ringing for internal calls"},
    {32, IDS_CLIENTITEM_RINGING_EXTERNAL_MODE, L"Ringing for external calls"},
    {47, IDS_CLIENTITEM_RINGING_HERE, L"Play the ringing sound on this computer", true},
    {49, IDS_CLIENTITEM_AUTOSTART, L"Start the client when the user logs on", true},
    {50, IDS_CLIENTITEM_RIGHT_FORWARDINGS, L"Change own forwardings", true},
    {54, IDS_CLIENTITEM_GROUP_CALLS, L"Group repeated calls of one caller", true},
    {55, IDS_CLIENTITEM_GROUP_SECONDS, L"Time window for grouping (seconds)"},
    {56, IDS_CLIENTITEM_RIGHT_RECORD, L"Record calls", true},
    {57, IDS_CLIENTITEM_RECORD_CLIENT_COPY, L"Recording allowed, as the client reads it", true},
    {58, IDS_CLIENTITEM_ON_TOP, L"Keep the client window on top", true},
    {59, IDS_CLIENTITEM_VOICEMAIL_SOUND, L"Play a sound for new voicemail", true},
    {60, IDS_CLIENTITEM_RECORD_FOLDER, L"Recording folder"},
    {61, IDS_CLIENTITEM_LOGOFF_ON_CLOSE, L"Log off the phone when the client closes", true},
    {64, IDS_CLIENTITEM_RECORD_ALL, L"Record every call automatically", true},
    {65, IDS_CLIENTITEM_RECORD_ON_REQUEST, L"Record calls on request", true},
    {66, IDS_CLIENTITEM_RIGHT_RECORD_ON_DEMAND, L"Record own calls on demand", true},
    {68, IDS_CLIENTITEM_RIGHT_RULES, L"Change own rules", true},
    {69, IDS_CLIENTITEM_NOTIFICATIONS, L"Show call notifications", true},
    {70, IDS_CLIENTITEM_HOTKEYS_BACKGROUND, L"Hot keys work while the client is in the background", true},
    {72, IDS_CLIENTITEM_CALLER_PICTURE, L"Show the caller's picture", true},
    {73, IDS_CLIENTITEM_RINGING_SOFTLY, L"Ring softly while on the phone", true},
    {74, IDS_CLIENTITEM_GROUP_SHOWN, L"Calls shown of a group"},
    {76, IDS_CLIENTITEM_RINGING_INTERNAL_VOLUME, L"Ringing volume for internal calls"},
    {77, IDS_CLIENTITEM_RINGING_EXTERNAL_VOLUME, L"Ringing volume for external calls"},
    {81, IDS_CLIENTITEM_RINGING, L"Ringing"},
    {85, IDS_CLIENTITEM_DESK_PHONE, L"Use the desk phone with the client", true},
    {87, IDS_CLIENTITEM_RIGHT_URLKEYS, L"Edit URL keys", true},
    {88, IDS_CLIENTITEM_RIGHT_NAMEKEYS, L"Edit name keys", true},
    {89, IDS_CLIENTITEM_RIGHT_LINEKEYS, L"Edit line keys", true},
    {90, IDS_CLIENTITEM_RIGHT_SETTINGS, L"Change own settings in the client", true},
    {91, IDS_CLIENTITEM_HOTKEYS_IN_MENUS, L"Show hot keys in the client's menus", true},
    {97, IDS_CLIENTITEM_INTRUSION_NUMBERS, L"Call intrusion numbers"},
    {101, IDS_CLIENTITEM_RIGHT_PHONEBOOK, L"Use the client's phonebook", true},
    {104, IDS_CLIENTITEM_PRESENCE, L"Show the presence of colleagues", true},
};

// The element text needs the insert %1!d! exactly once, translations included: Label formats it
// with the one-based position, and ItemOfLabel splits the text at that very insert to find the
// number again.
struct ListLabel {
    int tag;
    UINT element;
    const wchar_t* elementFallback;
    UINT count;
    const wchar_t* countFallback;
};
// Lists without a row here, such as kTagProgKeys or kTagList52, get the generic "Client list"
// labels in Label, and ItemOfLabel does not recognize those.
constexpr ListLabel kListLabels[] = {
    {kTagLineKeys, IDS_CLIENTITEM_LINEKEY, L"Line key %1!d!", IDS_CLIENTITEM_LINEKEY_COUNT, L"Number of line keys"},
    {kTagNameKeys, IDS_CLIENTITEM_NAMEKEY, L"Name key %1!d!", IDS_CLIENTITEM_NAMEKEY_COUNT, L"Number of name keys"},
    {kTagUrlKeys, IDS_CLIENTITEM_URLKEY, L"URL key %1!d!", IDS_CLIENTITEM_URLKEY_COUNT, L"Number of URL keys"},
    {kTagHotKeys, IDS_CLIENTITEM_HOTKEY, L"Hot key %1!d!", IDS_CLIENTITEM_HOTKEY_COUNT, L"Number of hot keys"},
    {kTagPhones, IDS_CLIENTITEM_PHONE, L"Desk phone %1!d!", IDS_CLIENTITEM_PHONE_COUNT, L"Number of desk phones"},
    {kTagRingingSounds, IDS_CLIENTITEM_RINGINGSOUND, L"Ringing sound %1!d!", IDS_CLIENTITEM_RINGINGSOUND_COUNT,
     L"Number of ringing sounds"},
    {kTagSpecialRelations, IDS_CLIENTITEM_RELATION, L"Manager or secretary %1!d!", IDS_CLIENTITEM_RELATION_COUNT,
     L"Number of managers and secretaries"},
};

// A scalar item this record reads itself (the rest are other writers' items).
bool IsOwnScalar(int tag)
{
    for (const auto& item : CClientConfig::IntItems())
        if (item.tag == tag) return true;
    for (const auto& item : CClientConfig::TextItems())
        if (item.tag == tag) return true;
    return std::ranges::any_of(kStamps, [tag](const Stamp& s) { return s.tag == tag; });
}

// The lists of keys whose pages show each key's fields one by one: the log says each field apart.
bool IsKeyList(int tag)
{
    // Must agree with the branches in DescribeChange. A tag added here without a branch there
    // would have its element changes skipped without a line.
    return tag == kTagLineKeys || tag == kTagNameKeys || tag == kTagUrlKeys;
}

// A key as the pages add it at its place: a name key runs the client's command of its place.
template <class T>
T NewKey(int index)
{
    // The test is made at compile time because the other key types have no Command member. Without
    // the preset command, a name key added at its place would log a Command line although nobody
    // had edited it.
    T key{};
    if constexpr (std::is_same_v<T, Tag6Element>)
        key.Command = kNameKeyCommandBase + index;
    return key;
}

// A key as a line per field that differs, under the key's label and the field's name ("Name key 2,
// Title: Sales"); a side without the key reads as a new key, so a key added empty says nothing.
template <class T>
void KeyFieldLines(const QString& label, const CClientConfigList<T>& before, const CClientConfigList<T>& after, int index,
                   QStringList* was, QStringList* now)
{
    // Has to be a named local, as o or n may refer to it for the whole loop. If the list grew from
    // 2 to 3 keys, GetAt(2) is null on the old side and o becomes this fresh key.
    const T fresh = NewKey<T>(index);
    const T& o = before.GetAt(index) ? *before.GetAt(index) : fresh;
    const T& n = after.GetAt(index) ? *after.GetAt(index) : fresh;
    for (const ColumnDef<T>& def : T::Columns()) {
        QString a, b;
        if (def.intField) {
            a = QString::number(o.*def.intField);
            b = QString::number(n.*def.intField);
        } else if (def.textField) {
            a = (o.*def.textField).Get().q();
            b = (n.*def.textField).Get().q();
        }
        // A list column fills neither a nor b, so the two compare equal and the column is skipped
        // here as well.
        if (!def.name || a == b)
            continue;
        const QString head = label + QStringLiteral(", ") + QLatin1String(def.name) + QStringLiteral(": ");
        // Both lists receive a line for the same field, which keeps entry i of one opposite entry
        // i of the other.
        was->append(head + a);
        now->append(head + b);
    }
}

// The texts use the inserts of Windows FormatMessage, %1!d! and %2!d!, so a translation may
// reorder them. Texts with a single insert ignore second.
CString Formatted(UINT id, const wchar_t* fallback, int first, int second = 0)
{
    CString text;
    text.FormatMessage(ClientCfgText(id, fallback).GetString(), first, second);
    return text;
}

} // namespace

CClientConfigItems::CClientConfigItems(const CClientConfig& c)
{
    // Writes both maps under the same key, so a key that has bytes also has a text.
    const auto put = [this](const Key& key, QByteArray value, QString text) {
        m_values.insert(key, std::move(value));
        m_texts.insert(key, std::move(text));
    };
    QByteArray header;
    PutInt(header, c.HeaderValue);
    // Tag 0 stands for the header value; Label and CopyItem treat it the same way.
    put({0, Key::kWhole}, header, QString::number(c.HeaderValue));
    for (const auto& item : CClientConfig::IntItems()) {
        QByteArray v;
        PutInt(v, c.*item.member);
        // Affects the text alone. The bytes in v keep the number, and those are what ChangedFrom
        // compares.
        const bool box = std::ranges::any_of(kScalarLabels, [&](const ScalarLabel& l) { return l.tag == item.tag && l.box; });
        put({item.tag, Key::kWhole}, v,
            box ? (c.*item.member ? QStringLiteral("yes") : QStringLiteral("no")) : QString::number(c.*item.member));
    }
    for (const auto& item : CClientConfig::TextItems()) {
        QByteArray v;
        PutText(v, c.*item.member);
        put({item.tag, Key::kWhole}, v, (c.*item.member).Get().q());
    }
    for (const Stamp& s : kStamps) {
        QByteArray v;
        QStringList parts;
        // The order of the parts is fixed, as it decides both the bytes and the text: a triple of
        // 4, 0 and 7 reads "4, 0, 7".
        const std::vector<int> values = s.date ? std::vector<int>{(c.*s.date).Year, (c.*s.date).Month, (c.*s.date).Day,
                                                                  (c.*s.date).Hour, (c.*s.date).Minute, (c.*s.date).Second}
                                               : std::vector<int>{(c.*s.triple).Value1, (c.*s.triple).Value2, (c.*s.triple).Value3};
        for (int part : values) {
            PutInt(v, part);
            parts << QString::number(part);
        }
        put({s.tag, Key::kWhole}, v, parts.join(QStringLiteral(", ")));
    }
    // A list yields a key for its count and one per element, so adding an element shows up as two
    // changes. The special index values must not coincide with a real element index.
    ForEachList(c, [&](int tag, const auto& list) {
        QByteArray count;
        PutInt(count, list.GetCount());
        put({tag, Key::kCount}, count, QString::number(list.GetCount()));
        for (int i = 0; i < list.GetCount(); ++i) put({tag, i}, ElementBytes(*list.GetAt(i)), ElementText(*list.GetAt(i)));
        // The key exists only when there are such columns, so gaining or losing them appears as a
        // key present on one side.
        if (list.PreservedCount > 0)
            put({tag, Key::kOtherColumns}, list.PreservedColumns, QStringLiteral("%1 bytes").arg(list.PreservedColumns.size()));
    });
    // Numbers the items of a tag from 1, as operator[] starts a new tag at 0. Two items of one tag
    // become occurrences 1 and 2; 0 is left to mean that a key is not foreign.
    QMap<int, int> seen;
    for (const auto& [tag, value] : ForeignItems(c))
        put({tag, Key::kWhole, ++seen[tag]}, value, QStringLiteral("%1 bytes").arg(value.size()));
}

// A blob that cannot be read gives a result marked by m_readable rather than an error, so callers
// must look at that mark before taking a missing item as a setting that is not there.
CClientConfigItems CClientConfigItems::OfBlob(const QByteArray& blob)
{
    CClientConfig record;
    if (FAILED(record.ReadFromBlob(blob))) {
        CClientConfigItems none;
        none.m_readable = false;
        return none;
    }
    return CClientConfigItems(record);
}

// Null means the key is absent, which differs from a present item with empty bytes. The pointer
// leads into m_values, so it holds only while this object lives and the map stays unchanged.
const QByteArray* CClientConfigItems::Value(const Key& key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? nullptr : &*it;
}

// Returns keys whose bytes differ and keys found on one side only, in key order. With keys 1 and 3
// here, 1 and 2 in other and equal bytes for 1, the result is 2, 3.
std::vector<Key> CClientConfigItems::ChangedFrom(const CClientConfigItems& other) const
{
    // Both maps in key order: one pass over each.
    std::vector<Key> changed;
    auto a = m_values.constBegin(), b = other.m_values.constBegin();
    while (a != m_values.constEnd() || b != other.m_values.constEnd()) {
        // The end tests come before the key comparisons because an end iterator has no key to
        // read. In the next branch b is valid, since this one has already caught its end.
        if (b == other.m_values.constEnd() || (a != m_values.constEnd() && a.key() < b.key())) {
            changed.push_back((a++).key());
        } else if (a == m_values.constEnd() || b.key() < a.key()) {
            changed.push_back((b++).key());
        } else {
            if (a.value() != b.value()) changed.push_back(a.key());
            ++a;
            ++b;
        }
    }
    return changed;
}

// A missing key gives an empty string, the same as an empty text. DescribeChange therefore asks
// Value first to tell the two apart.
QString CClientConfigItems::ValueText(const Key& key) const
{
    return m_texts.value(key);
}

// The order of the tests matters: the specific list labels come first, then the foreign mark, the
// header and the generic list texts, and scalar labels last. Index 1 of the name keys becomes
// "Name key 2".
CString CClientConfigItems::Label(const Key& key)
{
    for (const ListLabel& l : kListLabels) {
        if (l.tag != key.tag) continue;
        if (key.index == Key::kCount) return ClientCfgText(l.count, l.countFallback);
        if (key.index >= 0) return Formatted(l.element, l.elementFallback, key.index + 1);
    }
    // The occurrence number is not part of the text, so two foreign items of one tag share a
    // label.
    if (key.foreign) return Formatted(IDS_CLIENTITEM_FOREIGN, L"Client setting %1!d! of another program", key.tag);
    if (key.tag == 0) return ClientCfgText(IDS_CLIENTITEM_HEADER, L"Client configuration header");
    if (key.index == Key::kCount) return Formatted(IDS_CLIENTITEM_OTHER_COUNT, L"Client list %1!d!, number of entries", key.tag);
    if (key.index == Key::kOtherColumns)
        return Formatted(IDS_CLIENTITEM_OTHER_COLUMNS, L"Client list %1!d!, settings of another program", key.tag);
    if (key.index >= 0) return Formatted(IDS_CLIENTITEM_OTHER_ELEMENT, L"Client list %1!d!, entry %2!d!", key.tag, key.index + 1);
    for (const ScalarLabel& s : kScalarLabels)
        if (s.tag == key.tag) return ClientCfgText(s.id, s.fallback);
    // Reached by a key without the foreign mark whose tag is in none of the record's own tables;
    // CopyItem handles such a key as a foreign item too.
    if (!IsOwnScalar(key.tag)) return Formatted(IDS_CLIENTITEM_FOREIGN, L"Client setting %1!d! of another program", key.tag);
    return Formatted(IDS_CLIENTITEM_OTHER, L"Client setting %1!d!", key.tag);
}

void CClientConfigItems::CopyItem(const CClientConfig& from, CClientConfig& to, const Key& key)
{
    if (key.foreign) {
        CopyForeignItem(from, to, key);
        return;
    }
    if (key.tag == 0) {
        to.HeaderValue = from.HeaderValue;
        return;
    }
    // Set as soon as the tag belongs to a list, even if no element gets copied, so that a list tag
    // does not fall through to the scalar and foreign lookups.
    bool done = false;
    ForEachList(to, [&](int tag, auto& target) {
        if (tag != key.tag) return;
        done = true;
        ForEachList(from, [&](int sourceTag, const auto& source) {
            // Assigning between lists of different element types would not compile, so those pairs
            // are discarded here. Decaying the types removes the const that source carries and
            // target does not.
            if constexpr (std::is_same_v<std::decay_t<decltype(source)>, std::decay_t<decltype(target)>>) {
                if (sourceTag != tag) return;
                if (key.index == Key::kCount) {
                    // Sets the length alone. Elements that growth adds need a CopyItem call with
                    // their own index to take over the source's values.
                    target.SetSize(source.GetCount());
                } else if (key.index == Key::kOtherColumns) {
                    // The bytes and their count belong together; the constructor looks at the
                    // count to decide whether there is anything to report.
                    target.PreservedColumns = source.PreservedColumns;
                    target.PreservedCount = source.PreservedCount;
                } else if (const auto* element = source.GetAt(key.index)) {
                    // Grows the target far enough to hold the element: index 4 in a list of 2
                    // makes it 5 long, so entries 2 and 3 appear as well. An index beyond the
                    // source's end copies nothing, and shrinking is left to the count key.
                    if (key.index >= target.GetCount()) target.SetSize(key.index + 1);
                    *target.GetAt(key.index) = *element;
                }
            }
        });
    });
    if (done) return;
    for (const auto& item : CClientConfig::IntItems())
        if (item.tag == key.tag) {
            to.*item.member = from.*item.member;
            return;
        }
    for (const auto& item : CClientConfig::TextItems())
        if (item.tag == key.tag) {
            to.*item.member = from.*item.member;
            return;
        }
    for (const Stamp& s : kStamps)
        if (s.tag == key.tag) {
            if (s.date) to.*s.date = from.*s.date;
            else to.*s.triple = from.*s.triple;
            return;
        }
    // An unknown tag without an occurrence number is taken as the first foreign item of that tag.
    CopyForeignItem(from, to, {key.tag, Key::kWhole, 1});
}

void CClientConfigItems::CopyForeignItem(const CClientConfig& from, CClientConfig& to, const Key& key)
{
    // An item of another writer: taken, replaced or dropped in its place, the nth of its tag.
    std::vector<std::pair<int, QByteArray>> items = ForeignItems(to);
    const auto source = ForeignItems(from);
    // Counts matching tags from 1, just as the constructor numbers them. n starts anew with each
    // call and is captured by reference, so the count survives if find_if copies the predicate.
    const auto nth = [&key](auto& list) {
        int n = 0;
        return std::ranges::find_if(list, [&](const auto& item) { return item.first == key.tag && ++n == key.foreign; });
    };
    const auto found = nth(source);
    const auto at = nth(items);
    // An item the source lacks is dropped from the target. Later items of the same tag then move
    // down by one, so keys worked out before the removal no longer name the same items.
    if (found == source.end()) {
        if (at != items.end()) items.erase(at);
    } else if (at != items.end()) {
        at->second = found->second;
    } else {
        // A new item goes to the end, whatever its position in the source.
        items.push_back(*found);
    }
    SetForeignItems(to, items);
}

// Returns false with both lists untouched when a non-empty blob cannot be read. Otherwise lines
// are appended, so entries already in the lists remain.
bool CClientConfigItems::DescribeChange(const QByteArray& before, const QByteArray& after, QStringList* was, QStringList* now)
{
    // A side without a record is the record a new user gets.
    CClientConfig oldRecord, newRecord;
    // An empty blob is not parsed at all, which leaves that side as the default-constructed
    // record.
    if ((!before.isEmpty() && FAILED(oldRecord.ReadFromBlob(before))) || (!after.isEmpty() && FAILED(newRecord.ReadFromBlob(after))))
        return false;
    const CClientConfigItems old(oldRecord), current(newRecord);
    // The intrusion numbers are the user's rows of their own, copied here for the client: their
    // entries say them once.
    constexpr int kIntrusionCopy = 97;
    // The direction matters: a key missing from old was added and reads "(none)" before, and one
    // missing from current reads "(removed)" after.
    for (const Key& key : current.ChangedFrom(old)) {
        if (key.tag == kIntrusionCopy)
            continue;
        const QString label = Label(key).q();
        // The count of a key list still gets the general line below. Adding an untouched second
        // name key thus logs "Number of name keys: 1" against "Number of name keys: 2" and nothing
        // about its fields.
        if (!key.foreign && key.index >= 0 && IsKeyList(key.tag)) {
            if (key.tag == kTagLineKeys) KeyFieldLines(label, oldRecord.ClientItem4, newRecord.ClientItem4, key.index, was, now);
            if (key.tag == kTagNameKeys) KeyFieldLines(label, oldRecord.ClientItem6, newRecord.ClientItem6, key.index, was, now);
            if (key.tag == kTagUrlKeys) KeyFieldLines(label, oldRecord.ClientItem45, newRecord.ClientItem45, key.index, was, now);
            continue;
        }
        was->append(label + QStringLiteral(": ") + (old.Value(key) ? old.ValueText(key) : QStringLiteral("(none)")));
        now->append(label + QStringLiteral(": ") + (current.Value(key) ? current.ValueText(key) : QStringLiteral("(removed)")));
    }
    return true;
}

// Reverses Label for list counts, fields of key lists and labelled scalars; other labels give
// false. The field is cleared in any case, while key is written only on success. Texts are
// compared with what ClientCfgText returns now.
bool CClientConfigItems::ItemOfLabel(const QString& label, Key* key, QString* field)
{
    // A key's field: "Name key 2, Title".
    const qsizetype comma = label.indexOf(QLatin1String(", "));
    const QString head = comma < 0 ? label : label.left(comma);
    field->clear();
    for (const ListLabel& l : kListLabels) {
        if (comma < 0 && label == ClientCfgText(l.count, l.countFallback).q()) {
            *key = {l.tag, Key::kCount};
            return true;
        }
        if (comma < 0 || !IsKeyList(l.tag))
            continue;
        const QStringList parts = ClientCfgText(l.element, l.elementFallback).q().split(QStringLiteral("%1!d!"));
        // Anything but two parts means the insert is missing or repeated, so no number could be
        // located. The part after the insert may be empty, as in "Name key %1!d!".
        if (parts.size() != 2 || !head.startsWith(parts[0]) || !head.endsWith(parts[1]))
            continue;
        bool number = false;
        // Cuts out what stands between the two parts: "Name key 2" has 10 characters and the
        // prefix 9, which leaves "2" and hence index 1.
        const int n = QStringView(head).mid(parts[0].size(), head.size() - parts[0].size() - parts[1].size()).toInt(&number);
        // Labels count from 1, so a 0 would produce the index -1, which is no element.
        if (number && n >= 1) {
            *key = {l.tag, n - 1};
            *field = label.mid(comma + 2);
            return true;
        }
    }
    // Compares the whole label rather than head, because a scalar's text may contain a comma
    // itself, as "Recording allowed, as the client reads it" does.
    for (const ScalarLabel& s : kScalarLabels)
        if (label == ClientCfgText(s.id, s.fallback).q()) {
            *key = {s.tag, Key::kWhole};
            return true;
        }
    return false;
}
