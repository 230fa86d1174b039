#pragma once
// Base of the entries of every area. An entry is a proxy onto one record: the collection that
// holds it and every copy see the same values. Properties are nullable; null is distinct from an
// empty text and from 0. Setters mark the field changed; Update stores it.
#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmztabledef.h"
#include "platform/storeclient/cmzdatetime.h"
#include "platform/storeclient/cmzkey.h"
#include "platform/storeclient/cmzrowread.h"
#include "platform/storeclient/cmzvalueslots.h"
#include <atomic>
#include <memory>

namespace ZConfigStore {

class CMZCollectionData;
class CMSession;

// An entry's weak hold on its connection. Whether the connection is still open is asked for every
// value a getter reads, so that answer comes from the session's open flag, without taking the
// session itself.
class CMZSessionRef {
public:
    CMZSessionRef() = default;
    CMZSessionRef(const std::shared_ptr<CMSession>& s);
    CMZSessionRef(const std::weak_ptr<CMSession>& s) : CMZSessionRef(s.lock()) {}
    std::shared_ptr<CMSession> lock() const { return m_session.lock(); }
    bool expired() const { return m_session.expired(); }
    bool IsOpen() const { return m_open && m_open->load(std::memory_order_acquire); }
    operator const std::weak_ptr<CMSession>&() const { return m_session; }

private:
    std::weak_ptr<CMSession> m_session;
    std::shared_ptr<const std::atomic<bool>> m_open;
};

// An entry's child collections by child index, each made on first use; the slots themselves are
// made only when one is (most entries read for a list never have one).
class CMZChildSlots {
public:
    explicit CMZChildSlots(int count) : m_count(count) {}
    const std::shared_ptr<CMZCollectionData>& operator[](int i) const
    {
        static const std::shared_ptr<CMZCollectionData> none;
        return m_slots ? m_slots[i] : none;
    }
    std::shared_ptr<CMZCollectionData>& operator[](int i)
    {
        if (!m_slots)
            m_slots = std::make_unique<std::shared_ptr<CMZCollectionData>[]>(static_cast<size_t>(m_count));
        return m_slots[i];
    }

private:
    std::unique_ptr<std::shared_ptr<CMZCollectionData>[]> m_slots;
    int m_count;
};

// How a stored value reads into a record's member. A writer puts a member with the reading its read
// used, so that whether it changed is decided in the record's terms: a field is written only when
// the value put would read otherwise than the field as read (a null read as 0 and put back as 0
// stays null). The plain reading takes a value as stored, a null text as an empty one (a page shows
// it so); Typed() reads as the typed getters do.
class CMZReading {
public:
    using Convert = QVariant (*)(const QVariant& stored);
    CMZReading() = default;
    // A null reads as `null`, any other value through `convert` (as stored without one).
    explicit CMZReading(QVariant null, Convert convert = nullptr) : m_null(std::move(null)), m_convert(convert) {}
    // As get_X reads: a null as 0, false or an empty text, a switch as on where it is not 0.
    static CMZReading Typed();
    // A switch that is on where its value is greater than 0, and a null as `whenNull`.
    static CMZReading Option(bool whenNull);
    static QVariant Positive(const QVariant& stored);
    static QVariant NotZero(const QVariant& stored);

    QVariant Read(CMZFieldType type, const QVariant& stored) const;
    // Whether two values of a field read the same.
    bool Same(CMZFieldType type, const QVariant& a, const QVariant& b) const;

private:
    QVariant m_null;
    Convert m_convert = nullptr;
    bool m_typed = false;
};

class CMZEntryData : public CMObjectImpl {
public:
    enum State : quint8 { New, Stored };
    CMZEntryData(const CMZTableDef& d, CMZSessionRef s);
    bool Valid() const override;
    QString TypeName() const override { return QString::fromLatin1(def->typeName); }
    CMZKey Key() const;
    bool IsKeyField(int field) const;

    // A field as a Qt type of its kind (a null QVariant for null).
    QVariant Value(int field) const { return values[static_cast<size_t>(field)].ToVariant(def->fields[static_cast<size_t>(field)].type); }
    // A field's value to bind for its column.
    QVariant Column(int field) const { return values[static_cast<size_t>(field)].ToColumn(def->fields[static_cast<size_t>(field)].type); }
    // Puts a field's value without marking it changed (what the store holds).
    void Put(int field, const QVariant& value);
    bool IsDirty() const;
    // Whether a write of the entry sets the field: a new entry's fields that hold a value, a stored
    // entry's changed ones.
    bool Changes(int field) const
    {
        return state == New ? !values[static_cast<size_t>(field)].IsNull() : values[static_cast<size_t>(field)].dirty;
    }
    // Also forgets the values the changed fields were read with.
    void ClearDirty();

    // A stored entry's field as it was read (or last stored), kept from its first change until it
    // is stored: the write is refused when another connection changed the field in between.
    using ReadValues = std::vector<std::pair<int, CMZValue>>;
    void RememberRead(int field);
    const CMZValue* ReadValue(int field) const;
    ReadValues TakeReadValues();
    void RestoreReadValues(ReadValues values);

    // The collections that hold the entry; a change of its key tells them to index it again.
    void JoinCollection(const std::shared_ptr<CMZCollectionData>& collection);
    void LeaveCollection(const CMZCollectionData* collection);
    bool InCollection(const CMZCollectionData* collection) const;
    void KeyChanged() const;

    const CMZTableDef* def;
    CMZSessionRef session;
    CMZValueSlots values;   // by field, each with its changed flag
    size_t FieldCount() const { return def->fields.size(); }
    State state = New;
    bool attached = false;          // belongs to a collection that reached the store
    bool readIntoOwner = false;     // see owner
    bool heldToRead = false;        // holds a sheet's earlier read (CMZEntry::ReadAs)
    bool listsHeld = false;         // its lists are read for its removal (CMZEntry::HoldListsForRemoval)
    // The record's version as read (CMStoreRecords), 0 where the row carries none or it was not read.
    qint64 version = 0;
    bool versionChanged = false;    // found otherwise under the row's lock (a removal's, or a write's held read)
    bool versionHeld = false;       // compared under the row's lock (CMZEntry::ReadAs of a CMZRowRead, a removal's hold)
    bool saidByOwner = false;       // its next update rewrites only fields its owner's entry says (CMZFieldDef::ownersField)
    // Child collections by child index (as many as the table has), each created on first use.
    CMZChildSlots children;
    int ChildCount() const { return static_cast<int>(def->children.size()); }
    // The first collection that holds the entry (until the entry leaves it); when the entry was
    // read into it, children load for all its entries at once.
    std::weak_ptr<CMZCollectionData> owner;

private:
    // Other collections that hold it; most entries have none.
    std::unique_ptr<std::vector<std::weak_ptr<CMZCollectionData>>> m_holders;
    // Only entries that are being changed have them.
    std::unique_ptr<ReadValues> m_read;
};

class CMZEntry : public CMObject {
public:
    // Puts every field's default (null where there is none) and marks them changed.
    void SetDefaultValues();
    // Stores this entry and its child collections in one transaction. A new entry must belong to
    // a collection of a connection (Add); unchanged entries are left alone unless force.
    void Update(BOOL force = TRUE);
    BOOL get_IsNew() const;
    BOOL get_IsDirty() const;

    // Generic access by field, for code that walks the table description.
    const CMZTableDef& Def() const;
    QVariant GetValue(int field) const;
    void SetValue(int field, const QVariant& value);
    BOOL IsFieldNull(int field) const;
    void SetFieldNull(int field);

    // The values of every field in order, as GetValue gives them.
    QVariantList Values() const;
    // Puts back the values the caller read this row with earlier (an open sheet's read, from
    // Values), without marking them changed; keys and changed fields stay. A field then set to what
    // it was read with (a null text also to an empty one: a page shows it so) is no change and is
    // not written, so another connection's change of it stays; one set to another value is refused
    // by Update when another connection changed it since that read.
    void ReadAs(const QVariantList& values);
    // The same with the record's version that read carried (get_RecordVersion then), which a
    // removal states: a row of the record changed since refuses it.
    void ReadAs(const QVariantList& values, qint64 version);
    // The record's version as this entry read it (CMStoreRecords); 0 where the row carries none.
    qint64 get_RecordVersion() const;
    // The row as read, with its version: what a sheet keeps to write from later.
    CMZRowRead RowRead() const;
    // The row as this transaction leaves it: its values and its version read again (a write of the
    // record's rows changed it), for the next write to go on from.
    CMZRowRead RowStored();
    // A sheet's read of a record's row: its values as ReadAs above, and its version, stated under
    // the row's lock before any row of the record is read or written. The same version: nobody
    // touched the record since, and what the writer changed is written. Another version: the writes
    // fall back to comparing each field and list with the read (VersionChanged), never blind. A row
    // gone is refused at once.
    void ReadAs(const CMZRowRead& read);
    // Whether the version ReadAs stated was found otherwise under the row's lock.
    bool VersionChanged() const;
    // The same hold for a write that goes on from a list's row (ReadAs below): its version stated
    // under the row's lock before any row of the record is read.
    void HoldAsRead();
    // The same from a row a list read: of this table, or of a view that lists it (CMZTableDef::base,
    // the view's fields of the row's columns), of the fields among `read` (empty: all).
    void ReadAs(const CMZEntryData& listed, const std::vector<int>& read = {});
    // For a removal that compares the row's lists (its children that go with it) too: on a shared
    // store the row is locked first, so that no row joins one of its lists until the removal ends;
    // then each such list is read. The removal removes each of those rows only as read here, in the
    // statement that removes it, and is refused, naming the list, when another connection changed,
    // removed or added one of them since.
    void HoldListsForRemoval();
    // Its next update rewrites fields only beside a field of its owner's (CMZFieldDef::ownersField),
    // which the owner's entry says: it logs nothing of its own.
    void SaidByOwner();

    // The field as read (the sheet's read after ReadAs, else as held), through `reading`.
    QVariant Read(int field, const CMZReading& reading) const;
    // Whether putting `value` would leave the field reading as it was read.
    bool ReadsAs(int field, const QVariant& value, const CMZReading& reading = {}) const;
    // Writes `value` (the stored form; a null QVariant for null) unless the field, as read, already
    // reads as it through `reading`: the one place where a writer's "unchanged" is decided.
    void Put(int field, const QVariant& value, const CMZReading& reading = {});

    std::shared_ptr<CMZEntryData> Data() const { return std::static_pointer_cast<CMZEntryData>(m_impl); }
    // A proxy onto existing data (library side).
    explicit CMZEntry(std::shared_ptr<CMZEntryData> data) : CMObject(std::move(data)) {}
    // A new, not yet stored entry of that kind.
    explicit CMZEntry(const CMZTableDef& def);
    CMZEntry() = default;

protected:
    // The field's value, checked; setters go through Assign.
    const CMZValue& Field(int f) const;
    void Assign(int f, CMZValue value);
    // Whether the entry holds a sheet's read and the field, unchanged since, already has that value.
    bool AsRead(int f, const CMZValue& value) const;
    // Whether a text set on a stored field, unchanged since it was read, is what the console holds
    // of the stored text it cannot hold whole: the text itself where it is past its bound, or its
    // part before a NUL character (where the console's wide texts end). No change, and no refusal.
    bool HeldAsStored(int f, const QString& text) const;
    int GetInt(int f) const;
    LONGLONG GetInt64(int f) const;
    BOOL GetBool(int f) const;
    double GetDouble(int f) const;
    wchar_t* GetTextPTR(int f) const;   // null pointer for a null value
    QString GetText(int f) const;
    CMByteVector* GetBytes(int f) const; // null pointer for a null value
    CMZDateTime GetDateTime(int f) const;
    GUID GetGuid(int f) const;
    BOOL GetSecretSet(int f) const;
    void SetInt(int f, int v) { SetValue(f, v); }
    void SetInt64(int f, LONGLONG v) { SetValue(f, static_cast<qlonglong>(v)); }
    void SetBool(int f, BOOL v) { SetValue(f, v != 0); }
    void SetDouble(int f, double v) { SetValue(f, v); }
    void SetText(int f, const wchar_t* v);
    void SetBytes(int f, const BYTE* data, ULONG size);
    void SetDateTime(int f, const CMZDateTime& v);
    void SetGuid(int f, const GUID& v);
    // The plain text goes straight into the encrypted form; it is never kept or traced.
    void SetSecret(int f, const wchar_t* plain);
    std::shared_ptr<CMZCollectionData> Child(int childIndex) const;
};

// Properties of an entry, declared with their field index.
#define CMZ_NULLABLE(Name, F)                                                  \
    BOOL get_Is##Name##Null() const { return IsFieldNull(F); }                 \
    BOOL Is##Name##Null() const { return IsFieldNull(F); }                     \
    void Set##Name##Null() { SetFieldNull(F); }
#define CMZ_INT(Name, F)                                                       \
    int get_##Name() const { return GetInt(F); }                               \
    void set_##Name(int v) { SetInt(F, v); }                                   \
    CMZ_NULLABLE(Name, F)
#define CMZ_INT64(Name, F)                                                     \
    LONGLONG get_##Name() const { return GetInt64(F); }                        \
    void set_##Name(LONGLONG v) { SetInt64(F, v); }                            \
    CMZ_NULLABLE(Name, F)
#define CMZ_BOOL(Name, F)                                                      \
    BOOL get_##Name() const { return GetBool(F); }                             \
    void set_##Name(BOOL v) { SetBool(F, v); }                                 \
    CMZ_NULLABLE(Name, F)
#define CMZ_DOUBLE(Name, F)                                                    \
    double get_##Name() const { return GetDouble(F); }                         \
    void set_##Name(double v) { SetDouble(F, v); }                             \
    CMZ_NULLABLE(Name, F)
#define CMZ_TEXT(Name, F)                                                      \
    wchar_t* get_##Name##PTR() const { return GetTextPTR(F); }                 \
    void set_##Name(const wchar_t* v) { SetText(F, v); }                       \
    CMZ_NULLABLE(Name, F)
#define CMZ_BYTES(Name, F)                                                     \
    CMByteVector* get_##Name() const { return GetBytes(F); }                   \
    void set_##Name(const BYTE* data, ULONG size) { SetBytes(F, data, size); } \
    CMZ_NULLABLE(Name, F)
#define CMZ_DATETIME(Name, F)                                                  \
    CMZDateTime get_##Name() const { return GetDateTime(F); }                  \
    void set_##Name(const CMZDateTime& v) { SetDateTime(F, v); }               \
    CMZ_NULLABLE(Name, F)
#define CMZ_GUID(Name, F)                                                      \
    GUID get_##Name() const { return GetGuid(F); }                             \
    void set_##Name(const GUID& v) { SetGuid(F, v); }                          \
    CMZ_NULLABLE(Name, F)
// A secret: set a new one, clear it, or ask whether one is set. It cannot be read back.
#define CMZ_SECRET(Name, F)                                                    \
    BOOL get_Is##Name##Set() const { return GetSecretSet(F); }                 \
    void set_##Name##Decrypted(const wchar_t* plain) { SetSecret(F, plain); }  \
    CMZ_NULLABLE(Name, F)

} // namespace ZConfigStore
