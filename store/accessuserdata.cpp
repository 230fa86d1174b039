// One user read whole into a CUserData and written back in one transaction: the user row, its
// numbers, accounts, devices, substituted and intrusion numbers, forwardings, client configuration
// record and fax client settings, each record area with one query whatever its number of items.
#include "store/accesscds.h"
#include "clientcfg/clientconfigitems.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "users/userdata.h"

#include <QSet>

using namespace ZConfigStore;
using ZConfigStore::ZUsers::CMUserEntry;

namespace {

// The user's fields are read through their typed getters: a null reads as 0, off or an empty text.
const CMZReading kTyped = CMZReading::Typed();
// Options whose null means "as the default": greater than 0 is on.
const CMZReading kOptionOff = CMZReading::Option(false);
// With this reading a null counts as on. SecondCallEnabled is read and written with it, so a user
// whose field was never filled has the second call enabled, while the other options here take
// kOptionOff and start off.
const CMZReading kOptionOn = CMZReading::Option(true);
// A null voicemail length reads as the server's default.
const CMZReading kVoiceMailLength{QVariant(180)};

// The reading handed over has to be the one GetUserData reads the same field with, or a null would
// mean one thing when shown and another when saved. MaxVoiceMailRecLen, for instance, goes through
// kVoiceMailLength in both directions.
void Put(CMZEntry& e, int field, const QVariant& value, const CMZReading& reading = kTyped) { e.Put(field, value, reading); }
void PutInt(CMZEntry& e, int field, int value, const CMZReading& reading = kTyped) { Put(e, field, value, reading); }
// Any non-zero BOOL becomes true, so the field gets a plain boolean and not the integer that
// happened to be in the structure.
void PutBool(CMZEntry& e, int field, BOOL value) { Put(e, field, value != FALSE); }
// Hands the text over even when it is empty; fields whose empty text has to become null go through
// PutTextOrNull.
void PutText(CMZEntry& e, int field, const CString& text) { Put(e, field, text.q()); }
// An empty text is stored as null.
void PutTextOrNull(CMZEntry& e, int field, const CString& text)
{
    Put(e, field, text.IsEmpty() ? QVariant() : QVariant(text.q()));
}
// An invalid QVariant stands for null.
void PutNull(CMZEntry& e, int field) { Put(e, field, QVariant()); }
// A secret is cleared through its own setter, and only where one is set.
void ClearSecret(CMZEntry& e, int field)
{
    if (!e.IsFieldNull(field))
        e.SetFieldNull(field);
}

BOOL OptionOn(const CMUserEntry& e, int field, const CMZReading& reading)
{
    // The reading settles what a null means before the number is tested: a null gives TRUE with
    // kOptionOn and FALSE with kOptionOff.
    return e.Read(field, reading).toInt() != 0 ? TRUE : FALSE;
}

QString MapText(const ValueListMap& map, int id)
{
    // Keys of 0 or below mean that nothing is chosen, as with a null location or profile. They
    // give an empty text, just as a key missing from the list does, so callers need not check
    // first.
    if (id <= 0)
        return {};
    const auto it = map.find(id);
    return it == map.end() ? QString() : it->second.Text.q();
}

QString EntryText(const CMZEntry& e, int field)
{
    // A null comes back as an empty text, so null and empty compare as equal. That fits
    // PutTextOrNull, which turns an empty text into null on the way to the store.
    return e.GetValue(field).toString();
}

// A fax forwarding as the save compares it: type, data and address.
QVariantList ForwardingItem(int type, const QString& data, const QString& address) { return {type, data, address}; }

// A list of fax forwardings as a save keeps it: a type-0 entry only as the first one. The sheet's
// list, the list as read and the stored one are compared in these terms, so that a stored list
// another tool wrote otherwise is not written again by a save that did not edit it.
QList<QVariantList> AsSaved(const QList<QVariantList>& items)
{
    // Types 0, 3, 0, 2 give 0, 3, 2, and types 3, 0 give just 3: a type-0 entry passes while the
    // result is still empty. SetUserData applies the same rule when it picks the forwardings to
    // write, and the two have to stay alike.
    QList<QVariantList> out;
    for (const QVariantList& item : items)
        if (item.value(0).toInt() != 0 || out.isEmpty())
            out << item;
    return out;
}

QList<QVariantList> StoredForwardings(const ZUsers::CMFaxForwardingEntryCollection& fax)
{
    // The order of the rows is part of the result, since two lists holding the same forwardings in
    // another order do not compare as equal. WriteForwardings also relies on entry r here
    // belonging to row r of the collection.
    QList<QVariantList> out;
    for (int i = 0; i < fax.get_Count(); ++i) {
        const ZUsers::CMFaxForwardingEntry f = fax.get_Item(i);
        out << ForwardingItem(f.get_Type(), EntryText(f, ZUsers::CMFaxForwardingEntry::Data),
                              EntryText(f, ZUsers::CMFaxForwardingEntry::Address));
    }
    return out;
}

// Writes the list of forwardings into the stored rows: a forwarding the store holds already keeps
// its row (and key), only moved to its place; the others take the rows left over in place; only
// what is still missing is added, and what is still left over removed.
void WriteForwardings(ZUsers::CMFaxForwardingEntryCollection& fax, const std::vector<const _FaxForwardingDef*>& forwardings,
                      const QList<QVariantList>& items, int userId)
{
    using F = ZUsers::CMFaxForwardingEntry;
    // Taken before any row is moved or overwritten, because the matching below needs the contents
    // as the store held them.
    const QList<QVariantList> stored = StoredForwardings(fax);
    // The rows are held apart from the collection, since the removals further down shift its
    // indexes while rowOf goes on counting in the original ones.
    std::vector<F> rows;
    for (int r = 0; r < fax.get_Count(); ++r)
        rows.push_back(fax.get_Item(r));
    std::vector<bool> used(rows.size(), false);
    // For each forwarding the index of the row it will use; -1 means that none has been found yet.
    std::vector<int> rowOf(forwardings.size(), -1);
    // First pass: a forwarding takes a row with exactly its contents. The used flags stop two
    // identical forwardings from claiming one row. With A, B stored and B, A, C wanted, B takes
    // row 1, A takes row 0, and C stays at -1.
    for (std::size_t i = 0; i < forwardings.size(); ++i)
        for (std::size_t r = 0; r < rows.size() && rowOf[i] < 0; ++r)
            if (!used[r] && stored[static_cast<int>(r)] == items[static_cast<int>(i)]) {
                rowOf[i] = static_cast<int>(r);
                used[r] = true;
            }
    // Second pass: forwardings still without a row take unclaimed ones. The index runs on across
    // the forwardings and never goes back, as the rows behind it are all taken. With A, B, C
    // stored and C, D wanted, C has row 2 from the first pass, D overwrites row 0, and row 1 is
    // left to be removed.
    std::size_t spare = 0;
    for (std::size_t i = 0; i < forwardings.size(); ++i) {
        // The index moves on inside the test, so the row just examined is spare - 1. The loop ends
        // when the forwarding has its row or the rows run out.
        while (rowOf[i] < 0 && spare < rows.size())
            if (!used[spare++]) {
                rowOf[i] = static_cast<int>(spare - 1);
                used[spare - 1] = true;
            }
    }
    // Goes from the last row to the first, so that a removal does not shift the rows still to be
    // checked.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
        if (!used[static_cast<std::size_t>(r)])
            fax.RemoveAt(r);
    for (std::size_t i = 0; i < forwardings.size(); ++i) {
        // Either the claimed row or a new one. A new row gets its defaults before its values, so
        // that the defaults do not replace what is set afterwards.
        F row = rowOf[i] >= 0 ? rows[static_cast<std::size_t>(rowOf[i])] : F();
        if (rowOf[i] < 0) {
            row.SetDefaultValues();
            fax.Add(row);
            row.set_UserID(userId);
        }
        // Positions are numbered again from 0 for kept and new rows alike, which closes the gaps
        // left by removed rows and carries a mere change of order into the store.
        PutInt(row, F::Position, static_cast<int>(i));
        PutInt(row, F::Type, forwardings[i]->Type);
        PutTextOrNull(row, F::Data, forwardings[i]->Data);
        PutTextOrNull(row, F::Address, forwardings[i]->Address);
    }
}

// Windows accounts compare without regard to case or order.
QStringList AccountSet(QStringList accounts)
{
    // Lower case first and sorting second: sorted in their original spelling, two lists differing
    // only in case could end up in different orders. Duplicates stay, so an account listed twice
    // does not equal the same account listed once.
    for (QString& a : accounts)
        a = a.toLower();
    accounts.sort();
    return accounts;
}

QStringList StoredAccounts(const ZUsers::CMUserNTAccountEntryCollection& accounts)
{
    QStringList out;
    for (int i = 0; i < accounts.get_Count(); ++i)
        out << EntryText(accounts.get_Item(i), ZUsers::CMUserNTAccountEntry::NTAccount);
    return AccountSet(out);
}

QList<int> StoredIntrusionNumbers(const ZUsers::CMUserIntrusionNumberEntryCollection& intrusion)
{
    // A row without an internal number counts as 0. SetUserData gives the same 0 to an intrusion
    // number whose text matches no stored number, so the two sides compare in the same terms.
    QList<int> out;
    for (int i = 0; i < intrusion.get_Count(); ++i)
        out << (intrusion.get_Item(i).IsInternalNumberIDNull() ? 0 : intrusion.get_Item(i).get_InternalNumberID());
    return out;
}

// The change log names a client configuration edit by the items it changed, as the console shows them.
[[maybe_unused]] const bool kClientConfigDescribed = [] {
    // Runs once while the program's static objects are set up, so the describer is in place before
    // a save can log a change. The constant exists just to trigger the call; its value is not
    // used.
    CMZChangeLog::SetFieldDescriber(ZUsers::CMUserConfigEntry::Definition(), ZUsers::CMUserConfigEntry::Data,
                                    [](const QVariant& before, const QVariant& after, QStringList* was, QStringList* now) {
                                        // A user without a record: the pages showed the record a
                                        // user is given (its defaults and ringing sounds), and
                                        // what the administrator left alone of it says nothing.
                                        QByteArray old = before.toByteArray();
                                        // Applies only where a record appears that was not there
                                        // before. The defaults of a freshly built CUserData then
                                        // serve as the old side, so the log names what differs
                                        // from them and not the whole record.
                                        if (old.isEmpty() && !after.toByteArray().isEmpty())
                                            old = CUserData().ClientConfig.ToBlob();
                                        return CClientConfigItems::DescribeChange(old, after.toByteArray(), was, now);
                                    });
    return true;
}();

// The only row of a child collection, as its values; empty when there is none.
template <typename Collection> QVariantList RowValues(const Collection& rows)
{
    // An empty list means that the rows were read and there was none. That differs from an
    // optional that was never set, which means not read at all; WriteUserConfigData treats the two
    // cases differently.
    return rows.get_Count() > 0 ? rows.get_Item(0).Values() : QVariantList();
}

} // namespace

// Ends in a throw, so the code after a call runs only when nothing was refused. In SetUserData the
// throw leaves the lambda of the transaction, and with it the whole save, even where the first
// Update() has already run.
void CAccessCDS::RefuseChangedList(const CMZTableDef& def, const QVariantList& row, const QString& list, const CMZTableDef* rows,
                                   const std::vector<CMZRowKey>& within)
{
    throw CMZSqlMapper::ListChangedSinceRead(m_libManager.Session(), def, row, list, rows, within);
}

// Reads the user's row and child rows, fills the model from them, and keeps snapshots (AsRead and
// ChildrenAsRead) that SetUserData later compares with the store. Fields are assigned as they are
// read, so after FALSE the model may be partly filled and should not be taken for a complete user.
BOOL CAccessCDS::GetUserData(int userId, CUserData* data)
{
    if (!data)
        return FALSE;
    // Held for the whole read, as SetUserData holds it for the whole save. ReadUserConfigData and
    // LoadUserGroupNumbers work on the same user without locking it themselves, so they count on
    // their caller for that.
    QMutexLocker lock(&data->Lock);
    const bool read = CaptureStandard([&] {
        EnsureUserEnum();
        EnsureInternalNumberEnum();
        // Fetches the four lists in one call. They turn the keys of the row into the names shown
        // on the sheet; the prefix list is looked up by the location's key too.
        const CMValueListCollection lists = m_userEnum.getValueLists(ZUsers::CMValueListLocationID | ZUsers::CMValueListProfileID
                                                                     | ZUsers::CMValueListFeatureProfileID
                                                                     | ZUsers::CMValueListLocationDefaultPAP);
        ValueListMap locations, prefixes, profiles, featureProfiles;
        ReadValueList(&locations, &lists, L"LocationID");
        ReadValueList(&prefixes, &lists, L"LocationDefaultPAP");
        ReadValueList(&profiles, &lists, L"ProfileID");
        ReadValueList(&featureProfiles, &lists, L"FeatureProfileID");

        // The enumerator is a member used again by later reads and saves. It is cleared before the
        // user is added, so that the current object is this user and not one left from an earlier
        // call.
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(userId);
        const CMUserEntry e = m_userEnum.GetCurrentObject();
        // SetUserData hands this row to ReadAs() and refuses to save a user for whom it is empty,
        // so a user has to be read before it can be written.
        data->AsRead = e.RowRead();
        UserChildrenAsRead childrenRead;
        ReadUserDevices(&e, &data->CurrentDevices);
        data->UserID = userId;
        data->Name = StoreText(e.get_NamePTR());
        data->Comment = StoreText(e.get_CommentPTR());
        data->FaxType = e.get_FaxType();
        data->CodecG711 = e.get_CodecG711();
        data->CodecG729 = e.get_CodecG729();
        data->CodecT38 = e.get_CodecT38();
        data->Locked = e.get_Locked();
        data->HasDevices = data->CurrentDevices.empty() ? FALSE : TRUE;
        data->MaxVoiceMailRecLen = e.Read(CMUserEntry::MaxVoiceMailRecLen, kVoiceMailLength).toInt();
        data->VoicemailGreetingFile = StoreText(e.get_VoicemailGreetingFilePTR());

        // Forwardings, mirrored into the client configuration record's items.
        data->DefaultFwd = e.get_DefaultFwd();
        data->FwdOnBusy = e.get_FwdOnBusy();
        data->FwdOnNoAnswer = e.get_FwdOnNoAnswer();
        data->FwdOnNoAnswerTimeout = e.get_FwdOnNoAnswerTimeout();
        // Ties each forwarding to its number column, its number in the model and its two items in
        // the client configuration, so that one loop serves all three. The kinds are copied when
        // the table is built, which is why they have to be read from the row above it.
        struct Mirror {
            int kind;
            int numberField;
            CString* number;
            CClientConfigString* item;
            int* toVoicemail;
        } mirrors[] = {
            {data->DefaultFwd, CMUserEntry::DefaultFwdNum, &data->DefaultFwdNum, &data->ClientConfig.ClientItem9,
             &data->ClientConfig.ClientItem10},
            {data->FwdOnBusy, CMUserEntry::FwdOnBusyNumber, &data->FwdOnBusyNumber, &data->ClientConfig.ClientItem19,
             &data->ClientConfig.ClientItem20},
            {data->FwdOnNoAnswer, CMUserEntry::FwdOnNoAnswerNumber, &data->FwdOnNoAnswerNumber, &data->ClientConfig.ClientItem16,
             &data->ClientConfig.ClientItem17},
        };
        for (Mirror& m : mirrors) {
            *m.toVoicemail = 0;
            // The voicemail flag has been zeroed by now, so a forwarding that is off or has no
            // stored number does not count as going to voicemail. A kind of 0 skips the rest even
            // where a number is still stored.
            const QVariant number = e.GetValue(m.numberField);
            if (m.kind == 0 || number.isNull())
                continue;
            *m.number = CString(number.toString());
            m.item->Set(*m.number);
            *m.toVoicemail = m.number->Compare(ACCESS_VOICEMAIL_TARGET) == 0 ? 1 : 0;
        }

        data->SuppressOwnNumber = OptionOn(e, CMUserEntry::SuppressOwnNumber, kOptionOff);
        data->DelRedialListOnExit = OptionOn(e, CMUserEntry::DelRedialListOnExit, kOptionOff);
        data->DelPhoneCallListOnExit = OptionOn(e, CMUserEntry::DelPhoneCallListOnExit, kOptionOff);
        data->DelPhoneCBListOnExit = OptionOn(e, CMUserEntry::DelPhoneCBListOnExit, kOptionOff);
        data->SecondCallEnabled = OptionOn(e, CMUserEntry::SecondCallEnabled, kOptionOn);
        data->FwdSecCall = OptionOn(e, CMUserEntry::FwdSecCall, kOptionOff);
        data->EnablePhoneCallList = OptionOn(e, CMUserEntry::EnablePhoneCallList, kOptionOff);
        data->RedialImmediately = OptionOn(e, CMUserEntry::RedialImmediately, kOptionOff);
        data->MaxRedialListLen = e.get_MaxRedialListLen();
        data->MaxPhoneCallListLen = e.get_MaxPhoneCallListLen();
        data->LoginDeviceType = static_cast<BYTE>(e.get_LoginDeviceType());
        data->WindowsLoginAllowed = e.get_WindowsLoginAllowed();

        // The model keeps the accounts in their stored spelling and order for display. The
        // snapshot goes through AccountSet, so a change of case or order alone does not count as
        // an edit.
        data->NTAccounts.clear();
        const ZUsers::CMUserNTAccountEntryCollection accounts = e.get_UserNTAccountEntryCollection();
        for (int i = 0; i < accounts.get_Count(); ++i)
            data->NTAccounts << StoreText(accounts.get_Item(i).get_NTAccountPTR()).q();
        childrenRead.ntAccounts = StoredAccounts(accounts);
        data->ADOwner = StoreText(e.get_ADOwnerSIDPTR());

        data->LocationID = e.get_LocationID();
        data->LocationName = CString(MapText(locations, data->LocationID));
        data->LocationDefaultPAP = CString(MapText(prefixes, data->LocationID));
        data->ProfileID = e.get_ProfileID();
        data->ProfileName = CString(MapText(profiles, data->ProfileID));
        data->AdminProfileID = e.get_AdminProfileID();
        data->FeatureProfileID = e.get_FeatureProfileID();
        data->FeatureProfileName = CString(MapText(featureProfiles, data->FeatureProfileID));

        data->ShortName = StoreText(e.get_ShortNamePTR());
        data->ConferenceUser = e.get_ConferenceUser();
        data->AutoLoginPhone = StoreText(e.get_AutoLoginPhonePTR());
        data->AutoLogin = e.get_AutoLogin();
        data->NumFailedPINAuth = e.get_NumFailedPINAuth();
        data->H323LoginAllowed = e.get_H323LoginAllowed();
        data->H323Alias = StoreText(e.get_H323AliasPTR());
        // A null is tested for explicitly and means that this log-on is not allowed.
        data->QuadrelLoginAllowed = e.IsQuadrelLoginAllowedNull() ? FALSE : e.get_QuadrelLoginAllowed();
        data->SIPLoginAllowed = e.get_SIPLoginAllowed();
        data->SIPUserID = StoreText(e.get_SIPUserIDPTR());
        data->SIPAuthMode = e.get_SIPAuthMode();
        data->SIPUserName = StoreText(e.get_SIPUserNamePTR());
        data->ExchangeMailbox = StoreText(e.get_ExchangeMailboxPTR());
        data->ExchangeMailboxID = StoreText(e.get_ExchangeMailboxIDPTR());
        data->EMailAddress = StoreText(e.get_EMailAddressPTR());
        data->RecordingCodec = e.get_RecordingCodec();
        data->MediaEncryptionType = e.get_MediaEncryptionType();
        // Secrets: only whether one is set; a value typed before is dropped with the reload.
        data->QuadrelPassword = UserSecret{e.get_IsQuadrelPasswordSet(), {}, FALSE};
        // The typed value starts empty and the removal flag off. WriteSecret does nothing in that
        // state, so saving a user whose secrets were not touched leaves the stored ones alone.
        data->SIPPassword = UserSecret{e.get_IsSIPPasswordSet(), {}, FALSE};
        data->StaticPresharedKey = UserSecret{e.get_IsStaticPresharedKeySet(), {}, FALSE};
        data->LanPhonePin = UserSecret{e.get_IsLanPhonePinSet(), {}, FALSE};

        // Internal numbers with their public numbers (one query each). Numbers the store no
        // longer holds go; only new numbers not saved yet stay.
        std::vector<_InternalNumberDef> unsaved;
        // Collected before the list is emptied. A number that is both new and marked as removed is
        // not carried over, as the store never held it and nothing has to be deleted.
        for (const _InternalNumberDef& n : data->InternalNumbers)
            if ((n.State & NUMBER_STATE_NEW) && !(n.State & NUMBER_STATE_REMOVED))
                unsaved.push_back(n);
        data->InternalNumbers.clear();
        data->OwnNumbers.clear();
        data->OwnNumberTexts.clear();
        data->OwnNumberCount = 0;
        const ZUsers::CMInternalNumberEntryCollection numbers = e.get_InternalNumberEntryCollection();
        for (int i = 0; i < numbers.get_Count(); ++i) {
            const ZUsers::CMInternalNumberEntry n = numbers.get_Item(i);
            _InternalNumberDef def = InternalNumberRecord(n);
            const ZUsers::CMPublicNumberEntryCollection publics = n.get_PublicNumberEntryCollection();
            for (int j = 0; j < publics.get_Count(); ++j) {
                const ZUsers::CMPublicNumberEntry p = publics.get_Item(j);
                // Each public number carries the key of its internal number and starts as stored.
                def.PublicNumbers.push_back({StoreText(p.get_NumberPTR()), p.get_Hide() ? 1 : 0, def.InternalNumberID,
                                             p.get_PublicNumberID(), NUMBER_STATE_STORED});
            }
            data->SetInternalNumber(def);
        }
        // The unsaved numbers go back in after the stored ones, so a reload does not lose what the
        // administrator has added but not yet saved.
        for (const _InternalNumberDef& n : unsaved)
            data->SetInternalNumber(n);

        // Substituted numbers: their numbers, public numbers and owners in one query each.
        ReadSubstitutedNumbers(e.get_SubstitutedNumberEntryCollection(), FALSE, userId, &data->SubstitutedNumbers);

        data->IntrusionNumbers.clear();
        const ZUsers::CMUserIntrusionNumberEntryCollection intrusion = e.get_UserIntrusionNumberEntryCollection();
        if (intrusion.get_Count() > 0) {
            // One query brings the numbers behind all intrusion entries, and it is spared when
            // there are none. The loop then finds each target by its key in the result.
            m_internalNumberEnum.ExecuteIntrusionNumbersOf(userId);
            const ZUsers::CMInternalNumberPrimaryCollection targets = m_internalNumberEnum.get_PrimaryCollection();
            for (int i = 0; i < intrusion.get_Count(); ++i) {
                const ZUsers::CMUserIntrusionNumberEntry in = intrusion.get_Item(i);
                _IntrusionNumberDef def;
                def.EntryID = in.get_EntryID();
                def.UserID = in.get_UserID();
                def.InternalNumberID = in.IsInternalNumberIDNull() ? 0 : in.get_InternalNumberID();
                // Where the target is not found the entry still goes into the list with its keys,
                // and its number text stays empty.
                const ZUsers::CMInternalNumberEntry target = targets.GetObjectByPrimaryKey(def.InternalNumberID);
                if (!target.IsNull())
                    def.InternalNumber = StoreText(target.get_NumberPTR());
                data->IntrusionNumbers.push_back(def);
            }
        }
        // Built by the same function the save uses on the store's rows, so the snapshot and the
        // later state can be compared directly.
        childrenRead.intrusionNumbers = StoredIntrusionNumbers(intrusion);

        // A second load replaces the list instead of growing it.
        data->FaxForwardings.clear();
        const ZUsers::CMFaxForwardingEntryCollection fax = e.get_FaxForwardingEntryCollection();
        for (int i = 0; i < fax.get_Count(); ++i) {
            const ZUsers::CMFaxForwardingEntry f = fax.get_Item(i);
            _FaxForwardingDef def;
            def.FaxForwardingID = f.get_FaxForwardingID();
            def.Type = static_cast<short>(f.get_Type());
            def.Data = StoreText(f.get_DataPTR());
            def.Address = StoreText(f.get_AddressPTR());
            data->FaxForwardings.push_back(def);
        }
        childrenRead.faxForwardings = StoredForwardings(fax);

        ReadUserConfigData(&e, data);
        // For a user without a record this sets the snapshot to an empty list, which tells the
        // save that the record was looked for and not found.
        childrenRead.clientConfig = RowValues(e.get_UserConfigEntryCollection());
        // The record as this sheet writes it when the administrator changes nothing (a record read
        // and written back need not give the same bytes): a save compares with it.
        if (!data->ClientConfigUnreadable) {
            // A stored record first fills the settings, which are then written back into it. A
            // user without one skips that step: the current settings go into the configuration the
            // model already holds, and the result is the baseline. The intrusion numbers go in as
            // well, so their list has to be complete by now.
            if (data->ClientConfigPresent)
                data->ConfigToSettings();
            data->SettingsToConfig();
            data->StoreIntrusionNumbersInClientConfig();
            childrenRead.clientConfigUnchanged = data->ClientConfig.ToBlob();
        }
        LoadUserGroupNumbers(&e, data);
        // Replaces the whole structure, including faxClient, which nothing above has filled.
        // Anything that has to survive in it must be set after this line, which is why the fax
        // client settings are read last.
        data->ChildrenAsRead = childrenRead;
        GetFaxClientSettingsOf(e, data);
    });
    TraceSource.Trace(L"GetUserData", L"Verbose InternalNumbers");
    TraceInternalNumberList(data);
    return read ? TRUE : FALSE;
}

// Serves users and groups alike: ofGroup says whose key ownerId is. The result is emptied first,
// so an owner without substituted numbers gets an empty list without a query.
void CAccessCDS::ReadSubstitutedNumbers(const ZUsers::CMSubstitutedNumberEntryCollection& substituted, BOOL ofGroup, int ownerId,
                                        std::vector<_SubstitutedNumberDef>* out)
{
    out->clear();
    if (substituted.get_Count() == 0)
        return;
    EnsureUserEnum();
    m_internalNumberEnum.ExecuteSubstitutedNumbersOf(ownerId, ofGroup != FALSE);
    // Taken straight after its query and used before the next one, since the same enumerator also
    // serves the intrusion and group number queries.
    const ZUsers::CMInternalNumberPrimaryCollection targets = m_internalNumberEnum.get_PrimaryCollection();
    const CMValueListCollection owners = m_userEnum.getValueLists(ZUsers::CMValueListGroupID);
    ValueListMap groups;
    ReadValueList(&groups, &owners, L"GroupID");
    // A set, so that a user who owns several of the numbers is asked for once.
    QSet<int> ownerUsers;
    for (int i = 0; i < targets.get_Count(); ++i)
        if (!targets.get_Item(i).IsUserIDNull())
            ownerUsers.insert(targets.get_Item(i).get_UserID());
    ValueListMap userNames;
    if (!ownerUsers.isEmpty())
        ReadUserNames(&userNames, ownerUsers.values());
    for (int i = 0; i < substituted.get_Count(); ++i) {
        const ZUsers::CMSubstitutedNumberEntry s = substituted.get_Item(i);
        _SubstitutedNumberDef def;
        def.SubstitutedNumberID = s.get_SubstitutedNumberID();
        def.InternalNumberID = s.get_InternalNumberID();
        def.State = NUMBER_STATE_STORED;
        // An entry whose number is not found still goes into the list with its own key and that of
        // the number; the number, public numbers and owner stay empty.
        const ZUsers::CMInternalNumberEntry target = targets.GetObjectByPrimaryKey(def.InternalNumberID);
        if (!target.IsNull()) {
            def.InternalNumber = StoreText(target.get_NumberPTR());
            QStringList publicTexts;
            const ZUsers::CMPublicNumberEntryCollection publics = target.get_PublicNumberEntryCollection();
            for (int j = 0; j < publics.get_Count(); ++j)
                publicTexts << StoreText(publics.get_Item(j).get_NumberPTR()).q();
            def.PublicNumbers = CString(publicTexts.join(QStringLiteral(", ")));
            // A number without a user is taken to belong to a group, so its owner's name comes
            // from the group list; otherwise it comes from the names just read.
            def.OwnerName = CString(target.IsUserIDNull() ? MapText(groups, target.get_GroupID())
                                                          : MapText(userNames, target.get_UserID()));
        }
        out->push_back(def);
    }
}

void CAccessCDS::ReadUserNames(ValueListMap* out, const QList<int>& userIds)
{
    // Uses an enumerator of its own and not m_userEnum, because GetUserData is still reading its
    // user from that one when this runs. A user who is not found gets no entry, and MapText then
    // gives an empty name.
    ZUsers::CMUserEnum users = m_libManager.GetUserEnum();
    users.ExecuteUserIDsFilter(userIds);
    const ZUsers::CMUserPrimaryCollection found = users.get_PrimaryCollection();
    for (int i = 0; i < found.get_Count(); ++i) {
        const CMUserEntry u = found.get_Item(i);
        ValueListItem item;
        item.ID = u.get_UserID();
        item.Text = StoreText(u.get_NamePTR());
        (*out)[item.ID] = item;
    }
}

// Gives 1 when a record was read into ClientConfig, and 0 when there is none, it is empty or it
// cannot be read. ClientConfigUnreadable tells the last case from the others. Both flags are reset
// first, so a reload does not keep an earlier verdict.
int CAccessCDS::ReadUserConfigData(const CMUserEntry* entry, CUserData* user)
{
    if (!entry || !user)
        return 0;
    int result = 0;
    CaptureMessageBoxOnly([&] {
        user->ClientConfigPresent = FALSE;
        user->ClientConfigUnreadable = FALSE;
        const ZUsers::CMUserConfigEntryCollection blobs = entry->get_UserConfigEntryCollection();
        if (blobs.get_Count() == 0)
            return;
        const QByteArray blob = blobs.get_Item(0).GetValue(ZUsers::CMUserConfigEntry::Data).toByteArray();
        if (blob.isEmpty())
            return;
        // The record is read within its length; one that cannot be read is kept as stored.
        if (FAILED(user->ClientConfig.ReadFromBlob(blob))) {
            // Set before the throw, which leaves the lambda at once. GetUserData goes by this flag
            // when it skips the baseline, and WriteUserConfigData when it leaves the stored record
            // alone.
            user->ClientConfigUnreadable = TRUE;
            throw CMException(QStringLiteral("InvalidDataException"),
                              QStringLiteral("The client configuration of user %1 cannot be read; it is kept as stored and "
                                             "not changed when the user is saved.")
                                  .arg(user->Name.q()));
        }
        user->ClientConfigPresent = TRUE;
        result = 1;
    });
    return result;
}

// A three-way merge: the items the sheet changed are put into the record as the store holds it
// now, after a check that nobody else changed them since the read. Gives 1 when a row was put and
// 0 when the stored one was left as it is; SetUserData chooses its next snapshot by that. A
// conflict throws, so the call belongs inside the transaction.
int CAccessCDS::WriteUserConfigData(CMUserEntry* entry, CUserData* user)
{
    if (!entry || !user || user->ClientConfigUnreadable)
        return 0;
    const QByteArray blob = user->ClientConfig.ToBlob();
    if (blob.isEmpty())
        return 0;
    // The record in the form its read gives (item 6 numbered as the read numbers it), so that a
    // record written here and read again compares item for item with what was written.
    CClientConfig edited;
    edited.ReadFromBlob(blob);
    const UserChildrenAsRead& read = user->ChildrenAsRead;
    const std::optional<QVariantList>& rowRead = read.clientConfig;
    ZUsers::CMUserConfigEntryCollection blobs = entry->get_UserConfigEntryCollection();
    const auto add = [&] {
        ZUsers::CMUserConfigEntry row;
        row.SetDefaultValues();
        blobs.Add(row);
        row.SetValue(ZUsers::CMUserConfigEntry::Data, edited.ToBlob());
        return 1;
    };
    // Not set means that the record was never read, so there is nothing to compare with. An empty
    // list, a user read without a record, goes on to the comparison below.
    if (!rowRead) {
        // A record never read goes by what is stored: written whole.
        if (blobs.get_Count() == 0)
            return add();
        ZUsers::CMUserConfigEntry row = blobs.get_Item(0);
        Put(row, ZUsers::CMUserConfigEntry::Data, edited.ToBlob());
        return 1;
    }
    // What this sheet changed, item by item, against the record as it writes it unchanged.
    const CClientConfigItems mine(edited);
    const CClientConfigItems unchanged = CClientConfigItems::OfBlob(read.clientConfigUnchanged);
    // Compared with the baseline from GetUserData and not with the stored bytes, because reading
    // and writing a record can alter its bytes without an edit.
    const std::vector<ClientConfigItemKey> changed = mine.ChangedFrom(unchanged);
    // Left as read: a user without a record gets none until the configuration is edited.
    if (changed.empty())
        return 0;
    // The sheet has changes but the store holds no row now, so there is nothing to merge with and
    // the edited record is added whole.
    if (blobs.get_Count() == 0)
        return add();
    ZUsers::CMUserConfigEntry row = blobs.get_Item(0);
    const QByteArray storedNow = row.GetValue(ZUsers::CMUserConfigEntry::Data).toByteArray();
    // The sheet's items go into the record as the store holds it now: what another console
    // changed meanwhile stays, and an item both changed is refused by its label.
    CClientConfig merged;
    // False both for a row without data and for data that cannot be read. The block below
    // separates the two: unreadable data is refused, while an empty row is filled starting from
    // the baseline.
    const bool readable = !storedNow.isEmpty() && SUCCEEDED(merged.ReadFromBlob(storedNow));
    const auto refuse = [&](const ClientConfigItemKey& key) {
        RefuseChangedList(row.Def(), row.Values(), CClientConfigItems::Label(key).q());
    };
    if (!readable) {
        // Another console left a record this one cannot read: it is not overwritten unseen.
        if (!storedNow.isEmpty())
            refuse(changed.front());
        merged.ReadFromBlob(read.clientConfigUnchanged);
    }
    const CClientConfigItems now(merged);
    // A user read without a record: what the sheet showed were the defaults it would write.
    const QVariant dataRead = rowRead->isEmpty() ? QVariant() : rowRead->value(ZUsers::CMUserConfigEntry::Data);
    // What the store held at the time of the read, which is the form the other console's changes
    // have to be measured against. For a user without a record the baseline stands in for it.
    const CClientConfigItems before = dataRead.isNull() ? unchanged : CClientConfigItems::OfBlob(dataRead.toByteArray());
    for (const ClientConfigItemKey& key : changed) {
        const QByteArray* theirs = now.Value(key);
        const QByteArray* wasRead = before.Value(key);
        const QByteArray* ours = mine.Value(key);
        // Two missing items are equal; an item present on just one side is a difference.
        const auto same = [](const QByteArray* a, const QByteArray* b) { return a ? b && *a == *b : !b; };
        // Say an item was read as 5 and the sheet makes it 7. If the store still holds 5 the
        // change goes in, and if it already holds 7 both sides agree. If it holds 9, someone else
        // chose another value and the save is refused.
        if (!same(theirs, wasRead) && !same(theirs, ours))
            refuse(key);
    }
    // Starts after every changed item has passed the check, and copies those items alone. The rest
    // of the merged record stays as the store holds it.
    for (const ClientConfigItemKey& key : changed)
        CClientConfigItems::CopyItem(edited, merged, key);
    const QByteArray written = merged.ToBlob();
    // The merge can end in what is already stored, for instance when another console made the same
    // edit. No row is put then, and the result is 0.
    if (written.isEmpty() || written == storedNow)
        return 0;
    Put(row, ZUsers::CMUserConfigEntry::Data, written);
    return 1;
}

// Adds the user's own numbers to the number list and then fills the group numbers. Those lists are
// emptied before the membership test, so a user in no group ends with empty lists and a count of 0
// and costs no query. UserID has to be set already, as the query goes by it.
BOOL CAccessCDS::LoadUserGroupNumbers(const CMUserEntry* entry, CUserData* user)
{
    if (!entry || !user)
        return FALSE;
    return CaptureStandard([&] {
        user->AppendOwnNumbersToNumberList();
        user->GroupNumbers.clear();
        user->GroupNumberTexts.clear();
        user->GroupNumberCount = 0;
        if (entry->get_MembershipEntryCollection().get_Count() == 0)
            return;
        EnsureInternalNumberEnum();
        m_internalNumberEnum.ExecuteGroupNumbersOf(user->UserID);
        const ZUsers::CMInternalNumberPrimaryCollection numbers = m_internalNumberEnum.get_PrimaryCollection();
        const CMValueListCollection lists = m_userEnum.getValueLists(ZUsers::CMValueListGroupID);
        ValueListMap groups;
        ReadValueList(&groups, &lists, L"GroupID");
        for (int i = 0; i < numbers.get_Count(); ++i) {
            const ZUsers::CMInternalNumberEntry n = numbers.get_Item(i);
            // The text starts with the group's name and goes on with the public numbers: a group
            // Sales with 100 and 101 gives "Sales, 100, 101". Numbers and texts are added in step,
            // so the same index in both lists means the same number.
            QString text = MapText(groups, n.get_GroupID());
            const ZUsers::CMPublicNumberEntryCollection publics = n.get_PublicNumberEntryCollection();
            for (int j = 0; j < publics.get_Count(); ++j)
                text += QStringLiteral(", ") + StoreText(publics.get_Item(j).get_NumberPTR()).q();
            user->GroupNumbers << StoreText(n.get_NumberPTR()).q();
            user->GroupNumberTexts << text;
        }
        user->GroupNumberCount = static_cast<int>(user->GroupNumbers.size());
    }) ? TRUE : FALSE;
}

void CAccessCDS::TraceInternalNumberList(CUserData* user)
{
    if (user)
        user->TraceInternalNumbers(&TraceSource);
}

namespace {

// A write-only secret: a typed value is stored, an explicit removal clears it, otherwise the
// stored one stays.
template <typename SetFn, typename NullFn> void WriteSecret(const UserSecret& secret, SetFn set, NullFn clear)
{
    // A removal wins over a typed value. The loop at the end of SetUserData tests the two in the
    // same order, so that IsSet matches what was done here.
    if (secret.Remove)
        clear();
    else if (!secret.NewValue.IsEmpty())
        set(secret.NewValue.GetString());
}

} // namespace

// Loads the user afresh, compares each list with its snapshot and the store's present state, and
// writes what is to change, with two updates in one transaction. The model takes over the new
// snapshots after the write has succeeded, so a failed save leaves the old ones for the next
// attempt. FALSE means a null user or a write that did not go through.
BOOL CAccessCDS::SetUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    QMutexLocker lock(&user->Lock);
    TraceSource.Trace(L"SetUserData", L"...");
    // Inside an Apply, a rollback after this write gives the record back as it was before it
    // (as read, numbers' keys, secrets typed): the next Apply compares with the same read and
    // adds the same numbers again.
    if (InOneWrite()) {
        // Copied before the save touches the model, which will change keys, snapshots and secrets.
        // The rollback action keeps the copy alive but holds the user by a plain pointer, so the
        // user has to outlive the outer write.
        const std::shared_ptr<const CUserData> before(user->Copy());
        OnOuterRollback([user, before] { user->Assign(*before); });
    }
    CMZRowRead asSaved;
    // A copy of the snapshots to compare with. The new ones are gathered in a separate structure
    // and reach the model after the transaction, not during it.
    const UserChildrenAsRead childrenRead = user->ChildrenAsRead;
    UserChildrenAsRead childrenSaved;
    const bool written = WriteInTransaction([&] {
        EnsureUserEnum();
        EnsureInternalNumberEnum();
        m_userEnum.Clear();
        m_userEnum.AddUserToEnumByUserID(user->UserID);
        CMUserEntry e = m_userEnum.GetCurrentObject();
        // The user as the sheet read it, its version stated under its row's lock before any of its
        // lists is read below.
        if (user->AsRead.isEmpty())
            throw CMZSqlMapper::NoRead(QStringLiteral("user"));
        e.ReadAs(user->AsRead);
        using U = CMUserEntry;

        // Stored as 1 or 0 with the same readings OptionOn used when the user was read, so a null
        // keeps one meaning in both directions.
        PutInt(e, U::SuppressOwnNumber, user->SuppressOwnNumber ? 1 : 0, kOptionOff);
        PutInt(e, U::DelRedialListOnExit, user->DelRedialListOnExit ? 1 : 0, kOptionOff);
        PutInt(e, U::DelPhoneCallListOnExit, user->DelPhoneCallListOnExit ? 1 : 0, kOptionOff);
        PutInt(e, U::DelPhoneCBListOnExit, user->DelPhoneCBListOnExit ? 1 : 0, kOptionOff);
        PutInt(e, U::SecondCallEnabled, user->SecondCallEnabled ? 1 : 0, kOptionOn);
        PutInt(e, U::FwdSecCall, user->FwdSecCall ? 1 : 0, kOptionOff);
        PutInt(e, U::EnablePhoneCallList, user->EnablePhoneCallList ? 1 : 0, kOptionOff);
        PutInt(e, U::RedialImmediately, user->RedialImmediately ? 1 : 0, kOptionOff);
        PutInt(e, U::MaxRedialListLen, user->MaxRedialListLen);
        PutInt(e, U::MaxPhoneCallListLen, user->MaxPhoneCallListLen);
        PutInt(e, U::LoginDeviceType, user->LoginDeviceType);
        // A negative key keeps the stored one.
        for (auto [field, value] : {std::pair{U::LocationID, user->LocationID}, std::pair{U::ProfileID, user->ProfileID},
                                    std::pair{U::AdminProfileID, user->AdminProfileID},
                                    std::pair{U::FeatureProfileID, user->FeatureProfileID}})
            if (value >= 0)
                Put(e, field, value == 0 ? QVariant() : QVariant(value));
        PutText(e, U::Name, user->Name);
        PutText(e, U::Comment, user->Comment);
        PutInt(e, U::FaxType, user->FaxType);
        PutBool(e, U::CodecG711, user->CodecG711);
        PutBool(e, U::CodecG729, user->CodecG729);
        PutBool(e, U::CodecT38, user->CodecT38);
        PutBool(e, U::Locked, user->Locked);
        PutBool(e, U::WindowsLoginAllowed, user->WindowsLoginAllowed);

        // Windows accounts: compared without regard to case.
        ZUsers::CMUserNTAccountEntryCollection accounts = e.get_UserNTAccountEntryCollection();
        const QStringList accountSet = AccountSet(user->NTAccounts);
        // Weighs three lists: what the sheet wants, what it read and what the store holds now. A
        // refusal throws, Write changes the rows, and any other answer leaves them alone. The fax
        // forwardings and intrusion numbers below follow the same pattern.
        const ListSave accountSave = SaveOfList(accountSet, childrenRead.ntAccounts, StoredAccounts(accounts));
        if (accountSave == ListSave::Refuse)
            RefuseChangedList(U::Definition(), e.Values(), QStringLiteral("NTAccounts"));
        childrenSaved.ntAccounts = accountSet;
        if (accountSave == ListSave::Write) {
            // Only the accounts that differ go and come: one that differs only in case stays as stored.
            for (int i = accounts.get_Count() - 1; i >= 0; --i) {
                // With DOM\Bob stored and dom\bob on the sheet, the row is neither removed here
                // nor added again below. The loop runs backwards so that a removal does not shift
                // the rows still to be looked at.
                const QString stored = StoreText(accounts.get_Item(i).get_NTAccountPTR()).q();
                if (!user->NTAccounts.contains(stored, Qt::CaseInsensitive))
                    accounts.RemoveAt(i);
            }
            for (const QString& account : user->NTAccounts) {
                // Searches the collection as it stands now, including accounts added in earlier
                // rounds, so an account entered twice on the sheet is added once.
                bool present = false;
                for (int i = 0; i < accounts.get_Count() && !present; ++i)
                    present = StoreText(accounts.get_Item(i).get_NTAccountPTR()).q().compare(account, Qt::CaseInsensitive) == 0;
                if (present)
                    continue;
                ZUsers::CMUserNTAccountEntry added;
                added.SetDefaultValues();
                accounts.Add(added);
                added.set_NTAccount(account.toStdWString().c_str());
                added.set_UserID(user->UserID);
            }
        }

        // Three outcomes: an owner that differs in more than case is written, an emptied one
        // becomes null where something is stored, and otherwise the field is not touched.
        const QString storedOwner = EntryText(e, U::ADOwnerSID);
        if (!user->ADOwner.IsEmpty() && user->ADOwner.q().compare(storedOwner, Qt::CaseInsensitive) != 0)
            PutText(e, U::ADOwnerSID, user->ADOwner);
        else if (user->ADOwner.IsEmpty() && !storedOwner.isEmpty())
            PutNull(e, U::ADOwnerSID);

        PutTextOrNull(e, U::ShortName, user->ShortName);
        PutBool(e, U::ConferenceUser, user->ConferenceUser);
        PutTextOrNull(e, U::AutoLoginPhone, user->AutoLoginPhone);
        PutBool(e, U::AutoLogin, user->AutoLogin);
        WriteSecret(user->LanPhonePin, [&](const wchar_t* pin) { e.set_LanPhonePinDecrypted(pin); }, [&] { e.SetLanPhonePinNull(); });
        PutInt(e, U::NumFailedPINAuth, user->NumFailedPINAuth);

        // This log-on and its alias go together: allowed without an alias is stored as not allowed
        // with a null alias. The model is changed to match, so the sheet then shows what was
        // saved.
        if (user->H323LoginAllowed && !user->H323Alias.IsEmpty()) {
            PutBool(e, U::H323LoginAllowed, TRUE);
            PutText(e, U::H323Alias, user->H323Alias);
        } else {
            user->H323LoginAllowed = FALSE;
            user->H323Alias.Empty();
            PutNull(e, U::H323Alias);
            PutBool(e, U::H323LoginAllowed, FALSE);
        }

        // Switching the console log-on off removes its password.
        PutBool(e, U::QuadrelLoginAllowed, user->QuadrelLoginAllowed);
        // With the log-on off, a password typed on the sheet is ignored and the stored one
        // cleared. The end of the method resets IsSet for this case.
        if (!user->QuadrelLoginAllowed)
            ClearSecret(e, U::QuadrelPassword);
        else
            WriteSecret(user->QuadrelPassword, [&](const wchar_t* p) { e.set_QuadrelPasswordDecrypted(p); },
                        [&] { ClearSecret(e, U::QuadrelPassword); });

        // As with the H.323 alias, the log-on counts as allowed only with a user ID. Within it,
        // authentication mode 0 uses neither user name nor password, so both are cleared even if
        // the sheet still holds them.
        if (user->SIPLoginAllowed && !user->SIPUserID.IsEmpty()) {
            PutBool(e, U::SIPLoginAllowed, TRUE);
            PutInt(e, U::SIPAuthMode, user->SIPAuthMode);
            PutText(e, U::SIPUserID, user->SIPUserID);
            if (!user->SIPUserName.IsEmpty() && user->SIPAuthMode != 0)
                PutText(e, U::SIPUserName, user->SIPUserName);
            else
                PutNull(e, U::SIPUserName);
            if (user->SIPAuthMode == 0)
                ClearSecret(e, U::SIPPassword);
            else
                WriteSecret(user->SIPPassword, [&](const wchar_t* p) { e.set_SIPPasswordDecrypted(p); },
                            [&] { ClearSecret(e, U::SIPPassword); });
        } else {
            PutBool(e, U::SIPLoginAllowed, FALSE);
            // The mode means nothing while SIP log-on is off: a mode set meanwhile goes back to 2,
            // a stored one stays as it is.
            if (!e.ReadsAs(U::SIPAuthMode, user->SIPAuthMode, kTyped)) {
                PutInt(e, U::SIPAuthMode, 2);
                user->SIPAuthMode = 2;
            }
            // The rest of the SIP data goes too, in the row and in the model. The fresh UserSecret
            // also drops a typed password, so the loop at the end does not mark it as set.
            PutNull(e, U::SIPUserID);
            PutNull(e, U::SIPUserName);
            ClearSecret(e, U::SIPPassword);
            user->SIPLoginAllowed = FALSE;
            user->SIPUserID.Empty();
            user->SIPUserName.Empty();
            user->SIPPassword = UserSecret{};
        }

        PutTextOrNull(e, U::ExchangeMailbox, user->ExchangeMailbox);
        PutTextOrNull(e, U::ExchangeMailboxID, user->ExchangeMailboxID);
        PutTextOrNull(e, U::EMailAddress, user->EMailAddress);
        PutInt(e, U::RecordingCodec, user->RecordingCodec);
        PutInt(e, U::MediaEncryptionType, user->MediaEncryptionType);
        WriteSecret(user->StaticPresharedKey, [&](const wchar_t* k) { e.set_StaticPresharedKeyDecrypted(k); },
                    [&] { ClearSecret(e, U::StaticPresharedKey); });

        ZUsers::CMInternalNumberEntryCollection numbers = e.get_InternalNumberEntryCollection();
        // Works on the collection before the first Update(). The same collection is used again for
        // the public numbers after that update and for MarkNumbersStored at the end, so it is kept
        // in a variable of the whole lambda.
        user->BuildInternalNumberEntries(&numbers, this);
        TraceSource.Trace(L"SetUserData", L"InternalNumbers Numbers done");

        ZUsers::CMSubstitutedNumberEntryCollection substituted = e.get_SubstitutedNumberEntryCollection();
        // Removal is tested first, so an entry that is both new and removed is not added. Entries
        // with neither mark are left as stored, and one that is already gone from the store is
        // passed over.
        for (const _SubstitutedNumberDef& s : user->SubstitutedNumbers) {
            if (s.State & NUMBER_STATE_REMOVED) {
                const ZUsers::CMSubstitutedNumberEntry stored = substituted.GetObjectByPrimaryKey(s.SubstitutedNumberID);
                if (!stored.IsNull())
                    substituted.Remove(stored);
            } else if (s.State & NUMBER_STATE_NEW) {
                ZUsers::CMSubstitutedNumberEntry added;
                added.SetDefaultValues();
                substituted.Add(added);
                added.set_InternalNumberID(s.InternalNumberID);
            }
        }

        // Fax forwardings in their order; a type-0 entry only as the first one.
        std::vector<const _FaxForwardingDef*> forwardings;
        // Holds pointers into the user's list, so that list must not change until WriteForwardings
        // has run.
        for (const _FaxForwardingDef& f : user->FaxForwardings)
            if (f.Type != 0 || forwardings.empty())
                forwardings.push_back(&f);
        ZUsers::CMFaxForwardingEntryCollection fax = e.get_FaxForwardingEntryCollection();
        QList<QVariantList> forwardingItems;
        for (const _FaxForwardingDef* f : forwardings)
            forwardingItems << ForwardingItem(f->Type, f->Data.q(), f->Address.q());
        // A list that was never read stays unset here and does not turn into an empty one, as
        // SaveOfList has to be able to tell the two apart.
        const std::optional<QList<QVariantList>> forwardingsRead =
            childrenRead.faxForwardings ? std::optional(AsSaved(*childrenRead.faxForwardings)) : std::nullopt;
        const ListSave forwardingSave = SaveOfList(forwardingItems, forwardingsRead, AsSaved(StoredForwardings(fax)));
        if (forwardingSave == ListSave::Refuse)
            RefuseChangedList(U::Definition(), e.Values(), QStringLiteral("FaxForwardings"));
        childrenSaved.faxForwardings = forwardingItems;
        // Forwardings and items are parallel: WriteForwardings matches rows by item i and writes
        // them from forwarding i.
        if (forwardingSave == ListSave::Write)
            WriteForwardings(fax, forwardings, forwardingItems, user->UserID);

        // Writes the row and the internal numbers before the public numbers are built on them and
        // before the intrusion numbers are looked up by their text. The rest waits for the second
        // Update().
        m_userEnum.Update();
        TraceSource.Trace(L"SetUserData", L"Verbose InternalNumbers");
        TraceInternalNumberList(user);

        user->BuildPublicNumberEntries(&numbers, this);

        // Intrusion numbers: their numbers looked up in one query.
        QStringList texts;
        for (const _IntrusionNumberDef& in : user->IntrusionNumbers)
            if (!in.InternalNumber.IsEmpty())
                texts << in.InternalNumber.q();
        QHash<QString, int> ids;
        if (!texts.isEmpty()) {
            m_internalNumberEnum.ExecuteNumbersFilter(texts);
            const ZUsers::CMInternalNumberPrimaryCollection found = m_internalNumberEnum.get_PrimaryCollection();
            // Goes backwards because a later insert replaces an earlier one, so the first number
            // found wins. If 200 is found with the keys 7 and 9, in that order, 9 goes in first
            // and 7 then replaces it.
            for (int i = found.get_Count() - 1; i >= 0; --i)
                ids.insert(StoreText(found.get_Item(i).get_NumberPTR()).q(), found.get_Item(i).get_InternalNumberID());
        }
        // The text decides and the key is set anew on each save. A text that matches no number
        // gets 0.
        for (_IntrusionNumberDef& in : user->IntrusionNumbers)
            in.InternalNumberID = ids.value(in.InternalNumber.q(), 0);
        ZUsers::CMUserIntrusionNumberEntryCollection intrusion = e.get_UserIntrusionNumberEntryCollection();
        QList<int> intrusionIds;
        for (const _IntrusionNumberDef& in : user->IntrusionNumbers)
            intrusionIds << in.InternalNumberID;
        const ListSave intrusionSave = SaveOfList(intrusionIds, childrenRead.intrusionNumbers, StoredIntrusionNumbers(intrusion));
        if (intrusionSave == ListSave::Refuse)
            RefuseChangedList(U::Definition(), e.Values(), QStringLiteral("IntrusionNumbers"));
        childrenSaved.intrusionNumbers = intrusionIds;
        if (intrusionSave == ListSave::Write) {
            // Only the numbers that come or go: a number kept keeps its row, so that the log says
            // the one number added or removed, not every number again.
            QList<int> wanted = intrusionIds;
            for (int i = intrusion.get_Count() - 1; i >= 0; --i) {
                const ZUsers::CMUserIntrusionNumberEntry row = intrusion.get_Item(i);
                const int id = row.IsInternalNumberIDNull() ? 0 : row.get_InternalNumberID();
                // Each kept row uses up one wanted key, so duplicates keep as many rows as the
                // sheet asks for. With 5, 8, 5 stored and 5, 9 wanted, the last 5 stays, 8 and the
                // first 5 go, and 9 is added below. Rows without a number always go.
                if (id <= 0 || !wanted.removeOne(id))
                    intrusion.RemoveAt(i);
            }
            for (const int id : wanted) {
                ZUsers::CMUserIntrusionNumberEntry added;
                added.SetDefaultValues();
                intrusion.Add(added);
                added.set_UserID(user->UserID);
                // A key of 0 is not written, so the row is added without an internal number;
                // StoredIntrusionNumbers reads it back as 0.
                if (id > 0)
                    added.set_InternalNumberID(id);
            }
        }

        PutInt(e, U::MaxVoiceMailRecLen, user->MaxVoiceMailRecLen, kVoiceMailLength);
        PutTextOrNull(e, U::VoicemailGreetingFile, user->VoicemailGreetingFile);
        // Has to come after the keys were looked up and before the record is compared, so that a
        // changed list of intrusion numbers shows up as a changed item. GetUserData takes the same
        // step for its baseline.
        user->StoreIntrusionNumbersInClientConfig();
        const bool configPut = WriteUserConfigData(&e, user) != 0;

        // Without an edit the forwarding fields are not touched. With one, a kind of 0 switches
        // the forwarding off but leaves its stored number, and for the no-answer case its timeout,
        // as they are.
        if (user->ForwardingsChanged) {
            PutInt(e, U::DefaultFwd, static_cast<short>(user->DefaultFwd));
            if (user->DefaultFwd != 0)
                PutText(e, U::DefaultFwdNum, user->DefaultFwdNum);
            PutInt(e, U::FwdOnNoAnswer, static_cast<short>(user->FwdOnNoAnswer));
            if (user->FwdOnNoAnswer != 0) {
                PutText(e, U::FwdOnNoAnswerNumber, user->FwdOnNoAnswerNumber);
                PutInt(e, U::FwdOnNoAnswerTimeout, user->FwdOnNoAnswerTimeout);
            }
            PutInt(e, U::FwdOnBusy, static_cast<short>(user->FwdOnBusy));
            if (user->FwdOnBusy != 0)
                PutText(e, U::FwdOnBusyNumber, user->FwdOnBusyNumber);
        }
        SetFaxClientSettingsOf(e, user);
        // Writes what was put since the first update: public and intrusion numbers, the client
        // configuration, forwardings and fax client settings. The lines below read back rows and
        // keys, so they have to follow it.
        m_userEnum.Update();
        user->MarkNumbersStored(numbers);
        asSaved = e.RowStored();
        // A row this save did not put stays as it was read.
        childrenSaved.clientConfig = configPut ? RowValues(e.get_UserConfigEntryCollection()) : childrenRead.clientConfig;
        // The configuration as the sheet holds it now becomes the baseline of the next save, so
        // items saved here do not count as changed again.
        childrenSaved.clientConfigUnchanged = user->ClientConfigUnreadable ? QByteArray() : user->ClientConfig.ToBlob();
        childrenSaved.faxClient = user->FaxClientSettings ? RowValues(e.get_FaxClientLocalConfigEntryCollection()) : childrenRead.faxClient;
    });
    if (!written)
        return FALSE;
    // From here on the save has succeeded. With the new snapshots in place the user can be saved
    // again without being read first.
    user->AsRead = asSaved;
    user->ChildrenAsRead = childrenSaved;
    user->ForwardingsChanged = FALSE;
    // What was stored is now the user's: the secrets typed are not kept in the model.
    for (UserSecret* secret : {&user->QuadrelPassword, &user->SIPPassword, &user->StaticPresharedKey, &user->LanPhonePin}) {
        // The typed value is dropped in either case; what remains is whether a secret is now set.
        // Without a removal or a new value IsSet keeps its state.
        if (secret->Remove)
            secret->IsSet = FALSE;
        else if (!secret->NewValue.IsEmpty())
            secret->IsSet = TRUE;
        secret->NewValue.Empty();
        secret->Remove = FALSE;
    }
    if (!user->QuadrelLoginAllowed)
        user->QuadrelPassword.IsSet = FALSE;
    return TRUE;
}
