/*
 * Holds one record's field values in data that every copy of an entry shares, and tracks which
 * fields changed and what they were read with. A setter checks the field, drops a value that
 * counts as unchanged, remembers the read value, then replaces the slot and marks it dirty; a
 * changed key also invalidates the collections holding the entry. Update and the row holds pass
 * the data to CMZSqlMapper, which does the store's part. The ReadAs calls put an earlier read
 * under the fields not yet changed, so they belong before the setters. Child collections are made
 * or loaded when first asked for.
 */
#include "platform/storeclient/cmzentry.h"
#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmexception.h"
#include <QDateTime>
#include <utility>
#include <algorithm>

namespace ZConfigStore {
namespace {

[[noreturn]] void ThrowInvalid(const QString& message)
{
    throw CMException(QStringLiteral("InvalidOperationException"), message);
}

} // namespace

namespace {

// Guid, Hash and Secret count as text, so a null of these reads as an empty text unless the
// reading names its own null.
bool IsTextType(CMZFieldType type)
{
    return type == CMZFieldType::Text || type == CMZFieldType::Guid || type == CMZFieldType::Hash
        || type == CMZFieldType::Secret;
}

// Lets Same compare a bool, an integer and a double by value; as texts, true and 1 would differ.
bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

CMZReading CMZReading::Typed()
{
    CMZReading typed;
    typed.m_typed = true;
    return typed;
}

// The null result is a number like the one Positive gives, so Same can compare the two: with
// whenNull true, a null and a stored 5 both read as 1.
CMZReading CMZReading::Option(bool whenNull)
{
    return CMZReading(whenNull ? 1 : 0, &Positive);
}

// A negative value is off here: -1 reads as 0, while NotZero reads it as 1.
QVariant CMZReading::Positive(const QVariant& stored)
{
    return stored.toLongLong() > 0 ? 1 : 0;
}

QVariant CMZReading::NotZero(const QVariant& stored)
{
    return stored.toDouble() != 0 ? 1 : 0;
}

// A null is settled first and never reaches the converter. A null Int, for example, reads as null
// in a plain reading, as 0 in a typed one, and as the reading's own null where that is given.
QVariant CMZReading::Read(CMZFieldType type, const QVariant& stored) const
{
    if (stored.isNull()) {
        // An invalid m_null means that the reading names no null of its own, so the field's type
        // decides.
        if (m_null.isValid())
            return m_null;
        if (IsTextType(type))
            return QString();
        // Bytes and dates have no zero to stand for null, so they stay null even in a typed
        // reading.
        if (!m_typed || type == CMZFieldType::Bytes || type == CMZFieldType::DateTime)
            return QVariant();
        return type == CMZFieldType::Double ? QVariant(0.0) : QVariant(0);
    }
    if (m_convert)
        return m_convert(stored);
    // Brings a switch to 1 or 0, so a Bool field holding 5 reads the same as a put of true. A
    // typed reading does this for a bool value in a field of another type too.
    if (type == CMZFieldType::Bool || (m_typed && stored.typeId() == QMetaType::Bool))
        return NotZero(stored);
    if (IsTextType(type))
        return stored.toString();
    return stored;
}

bool CMZReading::Same(CMZFieldType type, const QVariant& a, const QVariant& b) const
{
    const QVariant ra = Read(type, a);
    const QVariant rb = Read(type, b);
    // Past this point neither side is null. Without the check, null bytes would convert to an
    // empty array and equal a value that is really empty.
    if (ra.isNull() || rb.isNull())
        return ra.isNull() && rb.isNull();
    // One double is enough to compare as doubles, so 1.5 and 1 differ; two integers compare in 64
    // bits, where large values lose no digits.
    if (IsNumber(ra) && IsNumber(rb))
        return ra.typeId() == QMetaType::Double || rb.typeId() == QMetaType::Double ? ra.toDouble() == rb.toDouble()
                                                                                   : ra.toLongLong() == rb.toLongLong();
    if (type == CMZFieldType::DateTime)
        return ra.toDateTime() == rb.toDateTime();
    // Comes before the text comparison, since decoding bytes as text can make different arrays
    // look equal.
    if (ra.typeId() == QMetaType::QByteArray || rb.typeId() == QMetaType::QByteArray)
        return ra.toByteArray() == rb.toByteArray();
    return ra.toString() == rb.toString();
}

// Takes the open flag while the session is at hand. A null session leaves both members empty, and
// IsOpen then answers false.
CMZSessionRef::CMZSessionRef(const std::shared_ptr<CMSession>& s)
    : m_session(s), m_open(s ? s->OpenFlag() : nullptr)
{
}

// Keeps a pointer to the table definition and no copy, so the definition must outlive the entry.
CMZEntryData::CMZEntryData(const CMZTableDef& d, CMZSessionRef s)
    : def(&d), session(std::move(s)), values(d.fields.size()),
      children(static_cast<int>(d.children.size()))
{
}

// A new entry that is not attached lives in memory alone and needs no connection; a stored or
// attached one is valid only while its connection is open.
bool CMZEntryData::Valid() const
{
    if (state == New && !attached)
        return true;
    return session.IsOpen();
}

// Parts follow the order of primaryKey, not of the fields: with primaryKey {3, 0}, part 0 is field
// 3 and part 1 is field 0.
CMZKey CMZEntryData::Key() const
{
    CMZKey key;
    for (size_t i = 0; i < def->primaryKey.size(); ++i) {
        const int f = def->primaryKey[i];
        key.AddPart(static_cast<int>(i), def->fields[static_cast<size_t>(f)].type, values[static_cast<size_t>(f)]);
    }
    return key;
}

bool CMZEntryData::IsKeyField(int field) const
{
    return std::find(def->primaryKey.begin(), def->primaryKey.end(), field) != def->primaryKey.end();
}

void CMZEntryData::Put(int field, const QVariant& value)
{
    CMZValue put = CMZValue::FromVariant(def->fields[static_cast<size_t>(field)].type, value);
    // The whole slot is replaced, so its changed flag is carried over and a pending change stays
    // pending.
    put.dirty = values[static_cast<size_t>(field)].dirty;
    values.Set(static_cast<size_t>(field), std::move(put));
    if (IsKeyField(field))
        KeyChanged();
}

bool CMZEntryData::IsDirty() const
{
    return std::any_of(values.begin(), values.end(), [](const CMZValue& v) { return v.dirty; });
}

// Also ends the hold on a sheet's read, so AsRead no longer drops a set that equals the held
// value.
void CMZEntryData::ClearDirty()
{
    for (CMZValue& v : values)
        v.dirty = false;
    m_read.reset();
    heldToRead = false;
}

// Has to run before the slot is overwritten. Only the first change counts: for a field read as 5,
// then set to 6 and 7, the second call finds the slot dirty and 5 stays remembered.
void CMZEntryData::RememberRead(int field)
{
    const CMZValue& slot = values[static_cast<size_t>(field)];
    if (state != Stored || slot.dirty || ReadValue(field))
        return;
    if (!m_read)
        m_read = std::make_unique<ReadValues>();
    m_read->emplace_back(field, slot);
}

// The pointer leads into the list itself, so it must not be kept across a call that adds to, takes
// or replaces the remembered values.
const CMZValue* CMZEntryData::ReadValue(int field) const
{
    if (m_read)
        for (const auto& [f, value] : *m_read)
            if (f == field)
                return &value;
    return nullptr;
}

// Leaves the entry with no remembered values; a caller that has to undo its step hands the list
// back through RestoreReadValues.
CMZEntryData::ReadValues CMZEntryData::TakeReadValues()
{
    ReadValues taken = m_read ? std::move(*m_read) : ReadValues();
    m_read.reset();
    return taken;
}

void CMZEntryData::RestoreReadValues(ReadValues read)
{
    m_read = read.empty() ? nullptr : std::make_unique<ReadValues>(std::move(read));
}

// The first living collection becomes the owner and later ones go to m_holders. An owner that was
// destroyed counts as none, so the next collection to join takes its place.
void CMZEntryData::JoinCollection(const std::shared_ptr<CMZCollectionData>& collection)
{
    if (owner.expired()) {
        owner = collection;
        // Joining alone does not mean the entry was read into the collection; code that did read
        // it there has to set this flag after the call.
        readIntoOwner = false;
        return;
    }
    if (!m_holders)
        m_holders = std::make_unique<std::vector<std::weak_ptr<CMZCollectionData>>>();
    // Drops collections that are gone, so the list does not grow as short-lived ones come and go.
    std::erase_if(*m_holders, [](const auto& h) { return h.expired(); });
    m_holders->push_back(collection);
}

// No other holder moves up when the owner leaves: the place stays empty until the next
// JoinCollection, and KeyChanged still reaches the rest through m_holders.
void CMZEntryData::LeaveCollection(const CMZCollectionData* collection)
{
    if (owner.lock().get() == collection) {
        owner.reset();
        readIntoOwner = false;
    }
    if (m_holders)
        std::erase_if(*m_holders, [collection](const auto& h) {
            const auto held = h.lock();
            return !held || held.get() == collection;
        });
}

bool CMZEntryData::InCollection(const CMZCollectionData* collection) const
{
    if (owner.lock().get() == collection)
        return true;
    return m_holders && std::any_of(m_holders->begin(), m_holders->end(),
                                    [collection](const auto& h) { return h.lock().get() == collection; });
}

void CMZEntryData::KeyChanged() const
{
    if (auto c = owner.lock())
        c->Invalidate();
    if (m_holders)
        for (const auto& h : *m_holders)
            if (auto c = h.lock())
                c->Invalidate();
}

// Starts without a session, so the entry can be filled at once but Update refuses it until a
// collection of the store has taken it.
CMZEntry::CMZEntry(const CMZTableDef& def) : CMObject(std::make_shared<CMZEntryData>(def, CMZSessionRef()))
{
}

const CMZTableDef& CMZEntry::Def() const
{
    return *RequireAs<CMZEntryData>()->def;
}

void CMZEntry::SetDefaultValues()
{
    auto* d = RequireAs<CMZEntryData>();
    for (size_t i = 0; i < d->FieldCount(); ++i) {
        const CMZFieldDef& f = d->def->fields[i];
        // The automatic key identifies the stored row, so it keeps its value; Assign refuses to
        // change it as well.
        if (f.autoKey && d->state == CMZEntryData::Stored)
            continue;
        d->RememberRead(static_cast<int>(i));
        CMZValue& slot = d->values.Slot(i);
        slot = CMZValue::FromVariant(f.type, f.defaultValue);
        slot.dirty = true;
    }
    // The slots were written directly and not through Assign, so the holders are told here, once
    // for all key fields.
    d->KeyChanged();
}

void CMZEntry::Update(BOOL force)
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    auto session = data->session.lock();
    // A stored entry needs only a live session; a new one must also be attached, which tells that
    // its collection reached the store.
    if (!session || (data->state == CMZEntryData::New && !data->attached))
        ThrowInvalid(QStringLiteral("A new %1 must be added to a collection of the store before it is updated.")
                         .arg(QLatin1String(data->def->typeName)));
    CMZSqlMapper::StoreEntry(session, data, force != FALSE);
}

BOOL CMZEntry::get_IsNew() const
{
    return RequireAs<CMZEntryData>()->state == CMZEntryData::New;
}

BOOL CMZEntry::get_IsDirty() const
{
    return RequireAs<CMZEntryData>()->IsDirty() ? TRUE : FALSE;
}

// The range check for field numbers, 0 to FieldCount() - 1. Several methods call it for that alone
// and ignore the result, because the indexing that follows in them has no check of its own.
const CMZValue& CMZEntry::Field(int f) const
{
    auto* d = RequireAs<CMZEntryData>();
    if (f < 0 || static_cast<size_t>(f) >= d->FieldCount())
        ThrowInvalid(QStringLiteral("No such field."));
    return d->values[static_cast<size_t>(f)];
}

QVariant CMZEntry::GetValue(int field) const
{
    Field(field);
    return Data()->Value(field);
}

void CMZEntry::SetValue(int field, const QVariant& value)
{
    Field(field);
    // Asked before CheckText, so that a stored text given back as it was is neither checked nor
    // written. The exact type test is what allows the cast, which reads the variant's memory as a
    // QString.
    if (value.metaType() == QMetaType::fromType<QString>() && HeldAsStored(field, *static_cast<const QString*>(value.constData())))
        return;
    // Before the text takes the wide form, which would end it at a NUL.
    Def().CheckText(field, value);
    Assign(field, CMZValue::FromVariant(Def().fields[static_cast<size_t>(field)].type, value));
}

// Refusals come first, so a refused set leaves the entry as it was. RememberRead then has to see
// the old slot before it is replaced.
void CMZEntry::Assign(int field, CMZValue value)
{
    Field(field);
    auto* d = Data().get();
    const CMZFieldDef& f = d->def->fields[static_cast<size_t>(field)];
    // A secret passed this way would land in the slot unsealed; SetSecret seals it and writes the
    // slot itself.
    if (f.type == CMZFieldType::Secret)
        ThrowInvalid(QStringLiteral("A secret is set through its own setter."));
    const bool key = d->IsKeyField(field);
    if (d->state == CMZEntryData::Stored && key && f.autoKey)
        ThrowInvalid(QStringLiteral("The key of a stored %1 cannot change.").arg(QLatin1String(d->def->typeName)));
    if (AsRead(field, value))
        return;
    d->RememberRead(field);
    value.dirty = true;
    d->values.Set(static_cast<size_t>(field), std::move(value));
    if (key)
        d->KeyChanged();
}

QVariantList CMZEntry::Values() const
{
    const auto* d = RequireAs<CMZEntryData>();
    QVariantList values;
    values.reserve(static_cast<qsizetype>(d->FieldCount()));
    for (size_t i = 0; i < d->FieldCount(); ++i)
        values << d->Value(static_cast<int>(i));
    return values;
}

// Does nothing, without an error, for an entry that is not stored or a list whose length differs
// from the field count.
void CMZEntry::ReadAs(const QVariantList& values)
{
    auto* d = RequireAs<CMZEntryData>();
    if (d->state != CMZEntryData::Stored || values.size() != static_cast<qsizetype>(d->FieldCount()))
        return;
    // The version this entry was read with is not the earlier read's: none is stated.
    d->version = 0;
    for (size_t i = 0; i < d->FieldCount(); ++i)
        if (!d->IsKeyField(static_cast<int>(i)) && !d->values[i].dirty)
            d->values.Set(i, CMZValue::FromVariant(d->def->fields[i].type, values[static_cast<qsizetype>(i)]));
    // Turns on the comparison in AsRead: with 5 put back here, setting 5 again is dropped, even if
    // the row has come to hold 6.
    d->heldToRead = true;
}

void CMZEntry::ReadAs(const QVariantList& values, qint64 version)
{
    // Has to come first, since it resets the version to 0.
    ReadAs(values);
    auto* d = RequireAs<CMZEntryData>();
    if (d->heldToRead)
        d->version = version;
}

qint64 CMZEntry::get_RecordVersion() const
{
    return RequireAs<CMZEntryData>()->version;
}

// Pairs the fields by name, because a view numbers them differently: with baseFields {2, 4}, only
// fields 2 and 4 of the listed row are looked up in this table. Of a row of this same table, all
// fields are walked.
void CMZEntry::ReadAs(const CMZEntryData& listed, const std::vector<int>& read)
{
    auto* d = RequireAs<CMZEntryData>();
    const CMZTableDef& view = *listed.def;
    const bool own = &view == d->def;
    if (!own && (!view.base || &view.base() != d->def))
        ThrowInvalid(QStringLiteral("A %1 does not list %2 rows.").arg(QLatin1String(view.typeName), QLatin1String(d->def->typeName)));
    if (d->state != CMZEntryData::Stored)
        return;
    const size_t count = own ? view.fields.size() : view.baseFields.size();
    for (size_t k = 0; k < count; ++k) {
        const int v = own ? static_cast<int>(k) : view.baseFields[k];
        // The numbers in read are those of the listed row, so they are compared before the lookup
        // turns v into this table's own number.
        if (!read.empty() && std::find(read.begin(), read.end(), v) == read.end())
            continue;
        const CMZFieldDef& field = view.fields[static_cast<size_t>(v)];
        const int i = d->def->FieldIndex(QLatin1String(field.name));
        // Passes over columns this table lacks, the key, fields already changed here and
        // confidential ones; their slots keep what this entry holds.
        if (i < 0 || d->IsKeyField(i) || d->values[static_cast<size_t>(i)].dirty ||
            CMZIsConfidential(d->def->fields[static_cast<size_t>(i)].type))
            continue;
        const CMZFieldType type = d->def->fields[static_cast<size_t>(i)].type;
        CMZValue value = field.type == type ? listed.values[static_cast<size_t>(v)] : CMZValue::FromVariant(type, listed.Value(v));
        // The listed row may carry an unsaved change of its own; with its flag copied, this entry
        // would write a field nobody set on it.
        value.dirty = false;
        d->values.Set(static_cast<size_t>(i), std::move(value));
    }
    d->version = listed.version;
    d->heldToRead = true;
}

void CMZEntry::SaidByOwner()
{
    Require();
    std::static_pointer_cast<CMZEntryData>(m_impl)->saidByOwner = true;
}

CMZRowRead CMZEntry::RowRead() const
{
    return {Values(), RequireAs<CMZEntryData>()->version};
}

CMZRowRead CMZEntry::RowStored()
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    // A new entry, or one without a session, has no row to read again and is returned as held.
    if (auto session = data->session.lock(); session && data->state == CMZEntryData::Stored)
        CMZSqlMapper::ReadVersionAgain(session, data);
    return RowRead();
}

void CMZEntry::ReadAs(const CMZRowRead& read)
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    ReadAs(read.values);
    // Repeats the test of the call above, which returns silently, so that no version is taken over
    // for values that were not.
    if (data->state != CMZEntryData::Stored || read.values.size() != static_cast<qsizetype>(data->FieldCount()))
        return;
    // The call above cleared the version, and the hold below states the one found in the data, so
    // it is set in between.
    data->version = read.version;
    auto session = data->session.lock();
    if (!session)
        ThrowInvalid(QStringLiteral("The %1 belongs to no connection.").arg(QLatin1String(data->def->typeName)));
    CMZSqlMapper::HoldAsRead(session, data);
}

// States the version the entry already carries, so a ReadAs from the list's row has to come before
// it.
void CMZEntry::HoldAsRead()
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    auto session = data->session.lock();
    if (!session)
        ThrowInvalid(QStringLiteral("The %1 belongs to no connection.").arg(QLatin1String(data->def->typeName)));
    CMZSqlMapper::HoldAsRead(session, data);
}

bool CMZEntry::VersionChanged() const
{
    return RequireAs<CMZEntryData>()->versionChanged;
}

void CMZEntry::HoldListsForRemoval()
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    auto session = data->session.lock();
    if (!session)
        ThrowInvalid(QStringLiteral("The %1 belongs to no connection.").arg(QLatin1String(data->def->typeName)));
    CMZSqlMapper::HoldListsForRemoval(session, data);
}

// A dirty field is never taken as read: a held 5 set to 6 and then back to 5 stays marked as
// changed.
bool CMZEntry::AsRead(int field, const CMZValue& value) const
{
    const auto* d = Data().get();
    const CMZValue& slot = d->values[static_cast<size_t>(field)];
    if (!d->heldToRead || slot.dirty)
        return false;
    return CMZSqlMapper::ReadAlike(d->def->fields[static_cast<size_t>(field)].type, slot, value);
}

bool CMZEntry::HeldAsStored(int field, const QString& text) const
{
    const auto* d = Data().get();
    const CMZValue& slot = d->values[static_cast<size_t>(field)];
    if (d->state != CMZEntryData::Stored || slot.dirty || slot.IsNull() || d->def->fields[static_cast<size_t>(field)].type != CMZFieldType::Text)
        return false;
    const QString stored = slot.Text();
    // A stored text of "abc", a NUL and "def" reaches the console as "abc"; getting "abc" back is
    // no change, and writing it would lose the rest.
    if (const qsizetype nul = stored.indexOf(QChar(u'\0')); nul >= 0)
        return QStringView(stored).left(nul) == text;
    // With a limit of 10, a stored text of 12 characters set again unchanged is accepted here; one
    // of 10 or fewer takes the normal way through the checks.
    return stored.size() > CMZTableCatalog::TextLimit(*d->def, field) && stored == text;
}

QVariant CMZEntry::Read(int field, const CMZReading& reading) const
{
    return reading.Read(Def().fields[static_cast<size_t>(field)].type, GetValue(field));
}

bool CMZEntry::ReadsAs(int field, const QVariant& value, const CMZReading& reading) const
{
    return reading.Same(Def().fields[static_cast<size_t>(field)].type, GetValue(field), value);
}

// The reading only decides whether to write; what is written is the value itself. Under Option,
// putting 1 on a stored 5 changes nothing, since both read as 1, while putting 0 stores 0.
void CMZEntry::Put(int field, const QVariant& value, const CMZReading& reading)
{
    if (ReadsAs(field, value, reading))
        return;
    if (value.isNull())
        SetFieldNull(field);
    else
        SetValue(field, value);
}

BOOL CMZEntry::IsFieldNull(int field) const
{
    return Field(field).IsNull() ? TRUE : FALSE;
}

// Writes the slot itself because Assign refuses secrets, and a secret is cleared through here.
void CMZEntry::SetFieldNull(int field)
{
    Field(field);
    if (AsRead(field, CMZValue()))
        return;
    Data()->RememberRead(field);
    CMZValue null;
    null.dirty = true;
    Data()->values.Set(static_cast<size_t>(field), std::move(null));
    if (Data()->IsKeyField(field))
        Data()->KeyChanged();
}

int CMZEntry::GetInt(int f) const { return static_cast<int>(Field(f).Int()); }
LONGLONG CMZEntry::GetInt64(int f) const { return Field(f).Int(); }
BOOL CMZEntry::GetBool(int f) const { return Field(f).Int() != 0 ? TRUE : FALSE; }
double CMZEntry::GetDouble(int f) const { return Field(f).Real(); }
QString CMZEntry::GetText(int f) const { return Field(f).Text(); }

wchar_t* CMZEntry::GetTextPTR(int f) const
{
    return Field(f).SharedText();
}

// Each call allocates a new vector that nothing here keeps, so it is the caller's to free.
CMByteVector* CMZEntry::GetBytes(int f) const
{
    const CMZValue& v = Field(f);
    if (v.IsNull())
        return nullptr;
    const QByteArray b = v.Bytes();
    return new CMByteVector(b.begin(), b.end());
}

CMZDateTime CMZEntry::GetDateTime(int f) const
{
    const CMZValue& v = Field(f);
    // A null becomes an invalid date, which SetDateTime turns back into null, so a value read and
    // set again keeps its meaning.
    return v.IsNull() ? CMZDateTime() : CMZDateTime::FromStoreValue(v.Int());
}

GUID CMZEntry::GetGuid(int f) const
{
    GUID g;
    const CMZValue& v = Field(f);
    if (!v.IsNull())
        GuidFromString(v.Text().toUtf8().constData(), &g);
    return g;
}

BOOL CMZEntry::GetSecretSet(int f) const
{
    return Field(f).IsNull() ? FALSE : TRUE;
}

void CMZEntry::SetText(int f, const wchar_t* v)
{
    if (!v)
        SetFieldNull(f);
    else {
        // The conversion ends at the first NUL, so a stored text with one inside comes back
        // shortened; HeldAsStored recognises it.
        const QString text = QString::fromWCharArray(v);
        // Called for its range check, as HeldAsStored indexes the slots directly.
        Field(f);
        if (HeldAsStored(f, text))
            return;
        Def().CheckText(f, text);
        Assign(f, CMZValue::FromText(text));
    }
}

// A null pointer sets null whatever the size; a pointer with size 0 goes on as an empty array.
void CMZEntry::SetBytes(int f, const BYTE* data, ULONG size)
{
    if (!data)
        SetFieldNull(f);
    else
        SetValue(f, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

void CMZEntry::SetDateTime(int f, const CMZDateTime& v)
{
    if (!v.IsValid())
        SetFieldNull(f);
    else
        SetValue(f, v.Value());
}

void CMZEntry::SetGuid(int f, const GUID& v)
{
    SetValue(f, QString::fromStdWString(GuidToString(v)));
}

// Clearing needs no session, sealing does. AsRead is not asked, so setting a secret counts as a
// change even when the text is the same as before.
void CMZEntry::SetSecret(int f, const wchar_t* plain)
{
    auto* d = RequireAs<CMZEntryData>();
    if (!plain) {
        SetFieldNull(f);
        return;
    }
    auto session = d->session.lock();
    if (!session)
        ThrowInvalid(QStringLiteral("A secret can only be set on an entry of a connected store."));
    Field(f);
    const CMZFieldDef& def = d->def->fields[static_cast<size_t>(f)];
    // The limit applies to the plain text, so it is checked before sealing, and a refusal leaves
    // the slot untouched.
    CMSession::CheckText(QString::fromWCharArray(plain), QString::fromLatin1(def.name), CMZTableCatalog::TextLimit(*d->def, f));
    d->RememberRead(f);
    CMZValue sealed = CMZValue::FromText(session->SealSecret(QString::fromWCharArray(plain)));
    sealed.dirty = true;
    d->values.Set(static_cast<size_t>(f), std::move(sealed));
}

std::shared_ptr<CMZCollectionData> CMZEntry::Child(int childIndex) const
{
    auto data = std::static_pointer_cast<CMZEntryData>(m_impl);
    Require();
    if (childIndex < 0 || childIndex >= data->ChildCount())
        ThrowInvalid(QStringLiteral("No such child collection."));
    // Asks through the const operator, because the other one would allocate the slots just to
    // look.
    if (!std::as_const(data->children)[childIndex]) {
        auto session = data->session.lock();
        if (data->state == CMZEntryData::Stored && session) {
            // For an entry read into its owner, one load fetches this list for all the owner's
            // entries, which spares a load for each when a caller walks them.
            if (auto owner = data->readIntoOwner ? data->owner.lock() : nullptr)
                CMZSqlMapper::LoadChildren(session, *owner, childIndex);
            // Reached with an empty slot when there was no such owner or its load gave this entry
            // no list; the list is then read for this entry alone.
            if (!std::as_const(data->children)[childIndex])
                CMZSqlMapper::LoadChildrenOf(session, data, childIndex);
        } else {
            // A new entry has no rows to read, so its list starts empty and is tied to the entry
            // by its parent and index.
            auto child = std::make_shared<CMZCollectionData>(data->def->children[childIndex].table(), data->session,
                                                             CMZCollectionData::Child);
            child->parent = data;
            child->childIndex = childIndex;
            data->children[childIndex] = child;
        }
    }
    return data->children[childIndex];
}

} // namespace ZConfigStore
