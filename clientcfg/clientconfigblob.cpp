// Reading and writing the stored byte string of the client configuration record.
#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/clientconfig.h"
#include "clientcfg/clientconfigwriter.h"

#include <QtEndian>
#include <climits>
#include <cstring>

using namespace ClientCfg;
using namespace ClientConfigElements;

namespace ClientConfigDetail {
// Bounded little-endian reader: every read checks what is left.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    size_t Left() const { return m_size - m_pos; }
    const BYTE* At() const { return m_data + m_pos; }
    bool Int(int* value)
    {
        if (Left() < 4) return false;
        *value = qFromLittleEndian<qint32>(At());
        m_pos += 4;
        return true;
    }
    bool Skip(size_t n)
    {
        if (Left() < n) return false;
        m_pos += n;
        return true;
    }
    // A text ends at its zero unit, which must lie within the bytes left.
    bool Text(CClientConfigString* text)
    {
        QString s;
        for (size_t p = m_pos; p + 2 <= m_size; p += 2) {
            const char16_t unit = qFromLittleEndian<quint16>(m_data + p);
            if (unit == 0) {
                text->Set(CString(s));
                m_pos = p + 2;
                return true;
            }
            s += QChar(unit);
        }
        return false;
    }
    // The next n bytes as a reader of their own; this one moves past them.
    Reader Take(size_t n)
    {
        Reader sub(At(), n);
        m_pos += n;
        return sub;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
} // namespace ClientConfigDetail

using ClientConfigDetail::Reader;
using ClientConfigDetail::PutInt;
using ClientConfigDetail::PutText;

namespace {

enum class ParseResult {
    Ok,
    BadShape, // the value does not have the form of its kind: what was read is kept, the rest dropped
    Corrupt,  // a count that cannot be right: the record is damaged
};

// ---- lists ----

template <class T>
ParseResult readList(Reader& in, CClientConfigList<T>& list, int maxCount, int* budget);

// The smallest value a column holds (an empty text): a list has no more elements than the bytes
// after its count could give one value each.
constexpr size_t kSmallestValueBytes = 2;

// The values of a column go to element 0, 1, 2 ... in turn until the column's bytes are used up or
// every element has its value; a short column leaves the other elements as they are, the values
// beyond the last element are not read.
template <class T>
ParseResult readColumn(Reader column, const ColumnDef<T>& def, CClientConfigList<T>& list, int* budget)
{
    for (int i = 0; i < list.GetCount() && column.Left() > 0; ++i) {
        T& element = *list.GetAt(i);
        if (def.intField) {
            if (!column.Int(&(element.*def.intField))) break;
        } else if (def.textField) {
            if (!column.Text(&(element.*def.textField))) break;
        } else {
            const ParseResult r = readList(column, element.*def.listField, INT_MAX, budget);
            if (r == ParseResult::Corrupt) return r;
            if (r != ParseResult::Ok) break;
        }
    }
    return ParseResult::Ok;
}

template <class T>
const ColumnDef<T>* findColumn(int subTag)
{
    for (const ColumnDef<T>& def : T::Columns())
        if (def.subTag == subTag) return &def;
    return nullptr;
}

// Reads one list value. The list takes N elements (a negative N leaves them as they are); a list of
// N <= 0 skips its columns. Columns of a sub-tag the element type does not have are kept as the
// list's preserved columns; a column cut off by the end of the value ends the list.
template <class T>
ParseResult readList(Reader& in, CClientConfigList<T>& list, int maxCount, int* budget)
{
    // After a list over the record's budget the counts cannot be trusted: no further list is read.
    if (*budget < 0) return ParseResult::Corrupt;
    int count = 0, columns = 0;
    if (!in.Int(&count) || !in.Int(&columns)) return ParseResult::BadShape;
    if (count > 0) {
        if (count > *budget) {
            *budget = -1;
            return ParseResult::Corrupt;
        }
        if (count > maxCount || static_cast<size_t>(count) > in.Left() / kSmallestValueBytes) return ParseResult::Corrupt;
        *budget -= count;
    }
    list.SetSize(count);
    list.PreservedColumns.clear();
    list.PreservedCount = 0;
    for (int c = 0; c < columns; ++c) {
        int subTag = 0, length = 0;
        if (!in.Int(&subTag) || !in.Int(&length) || length < 0 || static_cast<size_t>(length) > in.Left())
            return ParseResult::BadShape;
        const Reader bytes = in.Take(static_cast<size_t>(length));
        if (count <= 0) continue;
        if (const ColumnDef<T>* def = findColumn<T>(subTag)) {
            if (readColumn(bytes, *def, list, budget) == ParseResult::Corrupt) return ParseResult::Corrupt;
        } else {
            PutInt(list.PreservedColumns, subTag);
            PutInt(list.PreservedColumns, length);
            list.PreservedColumns.append(reinterpret_cast<const char*>(bytes.At()), length);
            ++list.PreservedCount;
        }
    }
    return ParseResult::Ok;
}

int maxCountOf(int tag)
{
    switch (tag) {
    case kTagLineKeys: return kMaxLineKeys;
    case kTagNameKeys: return kMaxNameKeys;
    case kTagUrlKeys: return kMaxUrlKeys;
    case kTagHotKeys: return kMaxHotKeys;
    default: return INT_MAX;
    }
}
} // namespace

// ---- reading ----

HRESULT CClientConfig::ReadFromBlob(const BYTE* blob, size_t length)
{
    Reader in(blob, blob ? length : 0);
    int version = 0, totalSize = 0;
    if (!in.Int(&version) || !in.Int(&totalSize)) {
        MarkUnreadable(blob, length);
        return kResultInvalidData;
    }
    Version = version;
    TotalSize = totalSize;
    ClientItem84 = 0;
    if (version < kOldestVersion) {
        MarkUnreadable(blob, length);
        return kResultInvalidData;
    }
    if (version > kWrittenVersion) {
        MarkUnreadable(blob, length);
        m_state = WriteState::VersionTooNew;
        return kResultVersionTooNew;
    }
    m_state = WriteState::Writable;
    m_keptBlob.clear();
    m_noticeGiven = false;
    const HRESULT hr = version == kWrittenVersion ? ReadVersion8(in) : ReadFixedLayout(in);
    if (FAILED(hr)) MarkUnreadable(blob, length);
    ApplyCorrections();
    return hr;
}

void CClientConfig::MarkUnreadable(const BYTE* blob, size_t length)
{
    m_state = WriteState::Unreadable;
    m_keptBlob = blob ? QByteArray(reinterpret_cast<const char*>(blob), static_cast<qsizetype>(length)) : QByteArray();
    m_noticeGiven = false;
}

HRESULT CClientConfig::ReadVersion8(Reader& in)
{
    if (!in.Int(&HeaderValue) || !in.Int(&ItemCount)) return kResultInvalidData;
    PreservedItems.clear();
    PreservedItemCount = 0;
    if (ItemCount < 0) return kResultInvalidData;

    bool damaged = false;
    int listBudget = kMaxListElementsPerRecord;
    for (int i = 0; i < ItemCount; ++i) {
        int tag = 0, length = 0;
        if (!in.Int(&tag) || !in.Int(&length)) return kResultInvalidData;
        const size_t size = static_cast<quint32>(length);
        if (size > in.Left()) return kResultInvalidData;
        Reader value = in.Take(size);

        // A known tag is parsed within its stated length as its kind reads; what it holds beyond
        // that, or a value that cannot be read, is dropped: a known tag is written once, from the
        // record. Other tags are kept as items of another writer.
        bool known = true;
        ParseResult result = ParseResult::Ok;
        const IntItem* intItem = nullptr;
        for (const IntItem& item : IntItems())
            if (item.tag == tag) intItem = &item;
        const TextItem* textItem = nullptr;
        for (const TextItem& item : TextItems())
            if (item.tag == tag) textItem = &item;

        if (intItem || tag == kTagNeverWritten) {
            int v = 0;
            if (value.Int(&v)) (intItem ? this->*intItem->member : ClientItem24) = v;
        } else if (textItem) {
            CClientConfigString text;
            if (value.Text(&text)) this->*textItem->member = text;
        } else if (tag == 33 || tag == 83) {
            ClientDateTime t;
            if (value.Int(&t.Year) && value.Int(&t.Month) && value.Int(&t.Day) && value.Int(&t.Hour) &&
                value.Int(&t.Minute) && value.Int(&t.Second))
                (tag == 33 ? ClientItem33 : ClientItem83) = t;
        } else if (tag == 98 || tag == 99) {
            ClientTriple t;
            if (value.Int(&t.Value1) && value.Int(&t.Value2) && value.Int(&t.Value3)) (tag == 98 ? ClientItem98 : ClientItem99) = t;
        } else {
            auto list = [&](auto& target) { return readList(value, target, maxCountOf(tag), &listBudget); };
            switch (tag) {
            case kTagLineKeys: result = list(ClientItem4); break;
            case kTagNameKeys: result = list(ClientItem6); break;
            case kTagProgKeys: result = list(ClientItem36); break;
            case kTagUrlKeys: result = list(ClientItem45); break;
            case kTagHotKeys: result = list(ClientItem48); break;
            case kTagList52: result = list(ClientItem52); break;
            case kTagSpecialRelations: result = list(ClientItem53); break;
            case kTagPhones: result = list(ClientItem63); break;
            case kTagRingingSounds: result = list(ClientItem75); break;
            case kTagList80: result = list(ClientItem80); break;
            case kTagList102: result = list(ClientItem102); break;
            default: known = false; break;
            }
        }
        if (result == ParseResult::Corrupt) damaged = true;
        if (!known) {
            PutInt(PreservedItems, tag);
            PutInt(PreservedItems, length);
            PreservedItems.append(reinterpret_cast<const char*>(in.At() - size), static_cast<qsizetype>(size));
            ++PreservedItemCount;
        }
    }
    return damaged ? kResultInvalidData : S_OK;
}

namespace {
// Fixed layouts of versions 3 to 7: the values follow each other, lists are stored by rows.
template <class T, class ReadRow>
bool readRows(Reader& in, CClientConfigList<T>& list, int maxCount, size_t minRowBytes, ReadRow readRow)
{
    int count = 0;
    if (!in.Int(&count) || count < 0 || count > maxCount) return false;
    if (static_cast<size_t>(count) > in.Left() / minRowBytes) return false;
    list.SetSize(count);
    for (int i = 0; i < count; ++i)
        if (!readRow(*list.GetAt(i))) return false;
    return true;
}
} // namespace

HRESULT CClientConfig::ReadFixedLayout(Reader& in)
{
    const int v = Version;
    auto ints = [&in](std::initializer_list<int*> members) {
        for (int* m : members)
            if (!in.Int(m)) return false;
        return true;
    };
    auto text = [&in](CClientConfigString& s) { return in.Text(&s); };

    bool ok = in.Int(&HeaderValue);
    ok = ok && readRows(in, ClientItem4, kMaxLineKeys, 14, [&](Tag4Element& e) {
        return text(e.Number) && text(e.CallFilter) && in.Int(&e.Option1) && text(e.Title) && in.Int(&e.ForeignNumber);
    });
    ok = ok && readRows(in, ClientItem6, kMaxNameKeys, 22, [&](Tag6Element& e) {
        return text(e.DialNumber) && in.Int(&e.DeleteBeforeDial) && in.Int(&e.DialImmediately) &&
               in.Int(&e.DirectCall) && text(e.Title) && text(e.UserBitmap) && in.Int(&e.UserID);
    });
    ok = ok && ints({&ClientItem7, &ClientItem8}) && text(ClientItem9) && ints({&ClientItem10, &ClientItem11}) &&
         text(ClientItem12) && ints({&ClientItem13, &ClientItem14, &ClientItem15}) && text(ClientItem16) &&
         ints({&ClientItem17, &ClientItem18}) && text(ClientItem19) &&
         ints({&ClientItem20, &ClientItem21, &ClientItem22});
    if (v >= 5) ok = ok && ints({&ClientItem23, &ClientItem24});
    ok = ok && ints({&ClientItem25, &ClientItem26, &ClientItem27});
    if (v >= 5) ok = ok && text(ClientItem28);
    ok = ok && text(ClientItem29) && text(ClientItem30);
    if (v >= 6) ok = ok && ints({&ClientItem31, &ClientItem32});
    if (v >= 4) {
        ClientDateTime& t = ClientItem33;
        ok = ok && ints({&t.Year, &t.Month, &t.Day, &t.Hour, &t.Minute, &t.Second});
    } else {
        ClientItem33 = ClientDateTime{};
    }
    ok = ok && readRows(in, ClientItem45, kMaxUrlKeys, v >= 7 ? 8 : 6, [&](Tag45Element& e) {
        return text(e.CommandLine) && (v < 7 || text(e.CurrentDirectory)) && text(e.Title) && text(e.UserBitmap);
    });
    if (v >= 7) {
        ok = ok && readRows(in, ClientItem36, INT_MAX, 12, [&](Tag36Element& e) {
            return in.Int(&e.ItspKeyCode) && in.Int(&e.SortOfKey) && in.Int(&e.Mapping);
        });
        ok = ok && ints({&ClientItem37, &ClientItem38, &ClientItem41, &ClientItem42, &ClientItem39, &ClientItem40});
    }
    return ok ? S_OK : kResultInvalidData;
}

void CClientConfig::ApplyCorrections()
{
    const int entries = ClientItem48.GetCount();
    if (entries < kHotKeyTableOldSize) {
        ClientItem76 /= 2;
        ClientItem77 /= 2;
        for (int i = 0; i < ClientItem75.GetCount(); ++i) ClientItem75.GetAt(i)->Volume /= 2;
    }
    if (entries < kHotKeyTableSize) {
        ClientItem48.SetSize(kHotKeyTableSize);
        for (int i = 0; i < kHotKeyTableSize; ++i) ClientItem48.GetAt(i)->Command = kDefaultHotKeyCommands[i];
    }
    Tag48Element& f11 = *ClientItem48.GetAt(kHotKeyF11Entry);
    if (ClientItem84 < 1 && f11.VirtualKey == 0) {
        f11.Ctrl = f11.Shift = f11.Alt = 0;
        f11.VirtualKey = kVirtualKeyF11;
        f11.KeyData = kKeyDataF11;
    }
    ClientItem84 = 1;
    for (int i = 0; i < ClientItem6.GetCount(); ++i) ClientItem6.GetAt(i)->Command = kNameKeyCommandBase + i;
}

// ---- writing ----

bool CClientConfig::Serialise(QByteArray* out, int* oversizedTag) const
{
    QByteArray scratch;
    QByteArray& o = out ? *out : scratch;
    o.clear();
    o.reserve(8192);
    *oversizedTag = 0;
    PutInt(o, kWrittenVersion);
    PutInt(o, 0); // total size, filled in below
    PutInt(o, HeaderValue);
    PutInt(o, kKnownItemCount + PreservedItemCount);

    qsizetype lengthAt = 0;
    auto begin = [&](int tag) {
        PutInt(o, tag);
        lengthAt = o.size();
        PutInt(o, 0);
    };
    auto end = [&](int tag) {
        const qsizetype length = o.size() - lengthAt - 4;
        if (static_cast<quint64>(length) > kMaxItemLength && !*oversizedTag) *oversizedTag = tag;
        qToLittleEndian<qint32>(static_cast<qint32>(length), o.data() + lengthAt);
    };

    for (const IntItem& item : IntItems()) {
        begin(item.tag);
        PutInt(o, this->*item.member);
        end(item.tag);
    }
    for (const auto& [tag, t] : {std::pair{33, &ClientItem33}, std::pair{83, &ClientItem83}}) {
        begin(tag);
        for (int v : {t->Year, t->Month, t->Day, t->Hour, t->Minute, t->Second}) PutInt(o, v);
        end(tag);
    }
    for (const auto& [tag, t] : {std::pair{98, &ClientItem98}, std::pair{99, &ClientItem99}}) {
        begin(tag);
        for (int v : {t->Value1, t->Value2, t->Value3}) PutInt(o, v);
        end(tag);
    }
    for (const TextItem& item : TextItems()) {
        begin(item.tag);
        PutText(o, this->*item.member);
        end(item.tag);
    }
    auto list = [&](int tag, const auto& l) {
        begin(tag);
        ClientConfigDetail::WriteList(o, l);
        end(tag);
    };
    list(kTagProgKeys, ClientItem36);
    list(kTagNameKeys, ClientItem6);
    list(kTagLineKeys, ClientItem4);
    list(kTagUrlKeys, ClientItem45);
    list(kTagHotKeys, ClientItem48);
    list(kTagList52, ClientItem52);
    list(kTagSpecialRelations, ClientItem53);
    list(kTagPhones, ClientItem63);
    list(kTagRingingSounds, ClientItem75);
    list(kTagList80, ClientItem80);
    list(kTagList102, ClientItem102);
    // Items of other writers go back as they came; one the client cannot read refuses the save too.
    for (qsizetype pos = 0; pos + 8 <= PreservedItems.size();) {
        const quint32 length = qFromLittleEndian<quint32>(PreservedItems.constData() + pos + 4);
        if (length > kMaxItemLength && !*oversizedTag) *oversizedTag = qFromLittleEndian<qint32>(PreservedItems.constData() + pos);
        pos += 8 + static_cast<qsizetype>(length);
    }
    o.append(PreservedItems);
    qToLittleEndian<qint32>(static_cast<qint32>(o.size()), o.data() + 4);
    return *oversizedTag == 0;
}

QByteArray CClientConfig::ToBlob() const
{
    QByteArray out;
    int oversized = 0;
    if (m_state != WriteState::Writable || !Serialise(&out, &oversized)) return {};
    return out;
}

unsigned CClientConfig::GetBlobSize() const
{
    return static_cast<unsigned>(ToBlob().size());
}

int CClientConfig::WriteToBlob(BYTE* out) const
{
    const QByteArray blob = ToBlob();
    if (out && !blob.isEmpty()) std::memcpy(out, blob.constData(), static_cast<size_t>(blob.size()));
    return 0;
}
