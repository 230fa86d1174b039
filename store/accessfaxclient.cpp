// The settings the server keeps for a user's fax client: one row per user, read into and written
// from the user model's record, field by field through one table.
#include "store/accesscds.h"
#include "users/userdata.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <variant>

using namespace ZConfigStore;
using ZConfigStore::ZFaxServer::CMFaxClientLocalConfigEntry;
using ZConfigStore::ZUsers::CMUserEntry;

namespace {

using F = CMFaxClientLocalConfigEntry;
using R = FaxClientSettingsRecord;
// How a text is stored: the sender texts as null when empty, the others as they are.
enum class TextKind { AsIs, NullWhenEmpty };
// Ties a store field to the record member that holds it. The member pointer's type decides between
// number and text, and the text kind matters for texts only.
struct Column {
    int field;
    std::variant<int R::*, CString R::*> member;
    TextKind text = TextKind::AsIs;
};

// Reading and writing both run through this table, so a setting added here works in both
// directions. Each row must pair a field with its own member; the compiler checks only that the
// member is an int or a CString.
const Column Columns[] = {
    {F::RefreshTime, &R::RefreshTime},
    {F::StationID, &R::StationID},
    {F::InternalNumber, &R::InternalNumber},
    {F::Company, &R::Company, TextKind::NullWhenEmpty},
    {F::Address, &R::Address, TextKind::NullWhenEmpty},
    {F::Department, &R::Department, TextKind::NullWhenEmpty},
    {F::Name, &R::Name, TextKind::NullWhenEmpty},
    {F::Email, &R::Email, TextKind::NullWhenEmpty},
    {F::Phone, &R::Phone, TextKind::NullWhenEmpty},
    {F::Fax, &R::Fax, TextKind::NullWhenEmpty},
    {F::Priority, &R::Priority},
    {F::Cover, &R::Cover},
    {F::LetterHeadFirst, &R::LetterHeadFirst},
    {F::LetterHeadFollowing, &R::LetterHeadFollowing},
    {F::RedialMode, &R::RedialMode},
    {F::RedialAttempts, &R::RedialAttempts},
    {F::RedialInterval, &R::RedialInterval},
    {F::KeepSent, &R::KeepSent},
    {F::KeepFailed, &R::KeepFailed},
    {F::SucceedConfirmationToEmailEnabled, &R::SucceedConfirmationToEmailEnabled},
    {F::SucceedConfirmationToEmailMode, &R::SucceedConfirmationToEmailMode},
    {F::SucceedConfirmationToEmailAttachmentFormat, &R::SucceedConfirmationToEmailAttachmentFormat},
    {F::SucceedConfirmationToPrinterEnabled, &R::SucceedConfirmationToPrinterEnabled},
    {F::SucceedConfirmationToPrinterMode, &R::SucceedConfirmationToPrinterMode},
    {F::SucceedConfirmationPrinterName, &R::SucceedConfirmationPrinterName},
    {F::SucceedConfirmationPrinterGateway, &R::SucceedConfirmationPrinterGateway},
    {F::FailedNotificationToEmailEnabled, &R::FailedNotificationToEmailEnabled},
    {F::FailedNotificationToEmailMode, &R::FailedNotificationToEmailMode},
    {F::FailedNotificationToEmailAttachmentFormat, &R::FailedNotificationToEmailAttachmentFormat},
    {F::FailedNotificationToPrinterEnabled, &R::FailedNotificationToPrinterEnabled},
    {F::FailedNotificationToPrinterMode, &R::FailedNotificationToPrinterMode},
    {F::FailedNotificationPrinterName, &R::FailedNotificationPrinterName},
    {F::FailedNotificationPrinterGateway, &R::FailedNotificationPrinterGateway},
    {F::TextFontFace, &R::TextFontFace},
    {F::TextFontSize, &R::TextFontSize},
    {F::TextFontWeight, &R::TextFontWeight},
    {F::TextFontItalic, &R::TextFontItalic},
    {F::TextFontUnderline, &R::TextFontUnderline},
    {F::TextMarginLeft, &R::TextMarginLeft},
    {F::TextMarginTop, &R::TextMarginTop},
    {F::TextMarginRight, &R::TextMarginRight},
    {F::TextMarginBottom, &R::TextMarginBottom},
    {F::ConfirmationCancel, &R::ConfirmationCancel},
    {F::ConfirmationDelete, &R::ConfirmationDelete},
    {F::ConfirmationReactivate, &R::ConfirmationReactivate},
    {F::ActionFailedMsg, &R::ActionFailedMsg},
    {F::ActionFailedSound, &R::ActionFailedSound},
    {F::ArchiveEnabled, &R::ArchiveEnabled},
    {F::ArchiveInterval, &R::ArchiveInterval},
};
// Makes adding or dropping a row a deliberate act. It checks the number of rows, not their
// pairing.
static_assert(std::size(Columns) == 49);

// Overwrites each member named in the table. A null in the store becomes 0 or an empty text, so
// the record alone cannot tell null from those; the raw values in ChildrenAsRead can.
void ReadRecord(const CMFaxClientLocalConfigEntry& row, FaxClientSettingsRecord* out)
{
    for (const Column& c : Columns) {
        const QVariant v = row.GetValue(c.field);
        // get_if returns null for a text column, so the std::get in the other branch always finds
        // its type.
        if (const auto* i = std::get_if<int R::*>(&c.member))
            out->**i = v.toInt();
        else
            out->*std::get<CString R::*>(c.member) = CString(v.toString());
    }
}

// Writes every column of the table, changed or not. Telling real changes apart is left to the row,
// which must have been given its earlier reading before this call.
void WriteRecord(const FaxClientSettingsRecord& in, CMFaxClientLocalConfigEntry& row)
{
    const CMZTableDef& def = CMFaxClientLocalConfigEntry::Definition();
    for (const Column& c : Columns) {
        QVariant value;
        if (const auto* i = std::get_if<int R::*>(&c.member)) {
            const int n = in.**i;
            // The record keeps flags as int, so the store's field type decides the conversion. A 2
            // in a Bool field is written as true and reads back as 1.
            value = def.fields[static_cast<size_t>(c.field)].type == CMZFieldType::Bool ? QVariant(n != 0) : QVariant(n);
        } else {
            const QString text = (in.*std::get<CString R::*>(c.member)).q();
            // An empty Company is stored as null, an empty StationID as an empty text.
            value = text.isEmpty() && c.text == TextKind::NullWhenEmpty ? QVariant() : QVariant(text);
        }
        // A new row has no earlier values to compare with and is simply filled. A stored row goes
        // through Put(), which works with the reading set by ReadAs() in SetFaxClientSettingsOf().
        if (row.get_IsNew())
            row.SetValue(c.field, value);
        else
            row.Put(c.field, value, CMZReading::Typed());
    }
}

} // namespace

void CAccessCDS::GetFaxClientSettingsOf(const CMUserEntry& entry, CUserData* user)
{
    const ZFaxServer::CMFaxClientLocalConfigEntryCollection rows = entry.get_FaxClientLocalConfigEntryCollection();
    // Keeps the raw row as the basis for a later save. An empty list means that the user was read
    // and had no row, which differs from an unset value, where nothing was read.
    user->ChildrenAsRead.faxClient = rows.get_Count() > 0 ? rows.get_Item(0).Values() : QVariantList();
    if (rows.get_Count() == 0) {
        user->FaxClientSettings.reset();
        return;
    }
    // An existing record is reused, so pointers to it stay valid.
    if (!user->FaxClientSettings)
        user->FaxClientSettings = std::make_unique<FaxClientSettingsRecord>();
    ReadRecord(rows.get_Item(0), user->FaxClientSettings.get());
}

// Puts the model's settings into the entry; the caller writes them with Update(). A model without
// settings leaves a stored row as it is and does not delete it.
void CAccessCDS::SetFaxClientSettingsOf(CMUserEntry& entry, const CUserData* user)
{
    if (!user->FaxClientSettings)
        return;
    ZFaxServer::CMFaxClientLocalConfigEntryCollection rows = entry.get_FaxClientLocalConfigEntryCollection();
    const std::optional<QVariantList>& read = user->ChildrenAsRead.faxClient;
    // Settings read and removed by another console since: writing them would put them back unseen.
    if (rows.get_Count() == 0 && read && !read->isEmpty())
        throw CMZSqlMapper::RowRemovedSinceRead(m_libManager.Session(), CMUserEntry::Definition(), entry.Values(),
                                                CMFaxClientLocalConfigEntry::Definition(), *read);
    // No row now and none when read, or nothing read at all: the user gets its first row, which is
    // added to the collection before it is filled.
    if (rows.get_Count() == 0) {
        CMFaxClientLocalConfigEntry row;
        row.SetDefaultValues();
        rows.Add(row);
        WriteRecord(*user->FaxClientSettings, row);
        return;
    }
    // If the model never read the settings, the row keeps its current values as the basis for
    // comparison.
    CMFaxClientLocalConfigEntry row = rows.get_Item(0);
    // Changed against what the sheet read; a row another console made meanwhile counts as its
    // change of every field.
    if (read)
        row.ReadAs(read->isEmpty() ? QVariantList(static_cast<qsizetype>(row.Def().fields.size())) : *read);
    // Has to follow ReadAs(), since the values are put against the reading set there.
    WriteRecord(*user->FaxClientSettings, row);
}

// Succeeds for a user without a row too; FaxClientSettings is then empty, so callers must test it
// before use.
BOOL CAccessCDS::GetFaxClientLocalSettings(int userId, CUserData* user)
{
    if (!user)
        return FALSE;
    return CaptureStandard([&] {
        EnsureUserEnum();
        // The shared enumerator is emptied first, so that the current object is the user added
        // next and not one from an earlier call.
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(userId);
        GetFaxClientSettingsOf(m_userEnum.GetCurrentObject(), user);
    }) ? TRUE : FALSE;
}

// Needs UserID and FaxClientSettings in the model and returns FALSE at once without the settings.
BOOL CAccessCDS::SetFaxClientLocalSettings(CUserData* user)
{
    if (!user || !user->FaxClientSettings)
        return FALSE;
    return CaptureStandard([&] {
        EnsureUserEnum();
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(user->UserID);
        CMUserEntry entry = m_userEnum.GetCurrentObject();
        SetFaxClientSettingsOf(entry, user);
        m_userEnum.Update();
        const ZFaxServer::CMFaxClientLocalConfigEntryCollection rows = entry.get_FaxClientLocalConfigEntryCollection();
        // Takes the stored values as the new basis, so that a second save from the same model is
        // not compared with the state before the first. Item 0 exists, because the call above has
        // found or added it.
        user->ChildrenAsRead.faxClient = rows.get_Item(0).Values();
    }) ? TRUE : FALSE;
}

// The settings a user's fax client starts with. Members not set here stay as
// FaxClientSettingsRecord creates them.
FaxClientSettingsRecord CAccessCDS::DefaultFaxClientSettings()
{
    FaxClientSettingsRecord r;
    r.RefreshTime = 30000;
    r.Priority = 1;
    r.Cover = TRUE;
    r.RedialAttempts = 3;
    r.RedialInterval = 60;
    r.ConfirmationCancel = r.ConfirmationDelete = r.ConfirmationReactivate = TRUE;
    r.ActionFailedMsg = r.ActionFailedSound = TRUE;
    r.ArchiveEnabled = TRUE;
    r.ArchiveInterval = 30;
    r.TextFontFace = L"Arial";
    r.TextFontSize = 140;
    r.TextFontWeight = 400;
    r.TextMarginLeft = r.TextMarginTop = r.TextMarginRight = r.TextMarginBottom = 100;
    r.KeepSent = r.KeepFailed = TRUE;
    r.SucceedConfirmationToEmailAttachmentFormat = 1;
    r.FailedNotificationToEmailAttachmentFormat = 1;
    return r;
}

// Uses a bare model with just the ID and the defaults, which is all that
// SetFaxClientLocalSettings() needs. As nothing was read into it, an existing row is overwritten
// with the defaults without comparison to an earlier reading.
BOOL CAccessCDS::WriteDefaultFaxClientSettings(int userId)
{
    CUserData user;
    user.UserID = userId;
    user.FaxClientSettings = std::make_unique<FaxClientSettingsRecord>(DefaultFaxClientSettings());
    return SetFaxClientLocalSettings(&user);
}
