// The edited group back into the store: its properties, numbers, members and substituted numbers
// by their state flags, in one transaction.
#include "directory/groupdata.h"
#include "store/accesscds.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <unordered_map>

using namespace ZConfigStore;

namespace {

bool Has(int state, int flag)
{
    return (state & flag) != 0;
}

// New and not removed: to be added.
bool ToAdd(int state)
{
    return Has(state, NUMBER_STATE_NEW) && !Has(state, NUMBER_STATE_REMOVED);
}

// Removed, never new, and in the store: to be removed. Any other state removes nothing.
bool ToRemove(int state, int storedId)
{
    return Has(state, NUMBER_STATE_REMOVED) && !Has(state, NUMBER_STATE_NEW) && storedId > 0;
}

// Changed only: the stored entry is updated.
bool ToUpdate(int state)
{
    return Has(state, NUMBER_STATE_CHANGED) && !Has(state, NUMBER_STATE_NEW) && !Has(state, NUMBER_STATE_REMOVED);
}

[[noreturn]] void Gone(const char* what)
{
    throw CMUserDbException(CMErrNotFound, QStringLiteral("The group's %1 is no longer in the store; another administrator may have "
                                                          "changed the group. Nothing was saved.")
                                               .arg(QLatin1String(what)));
}

void WritePublicNumbers(ZUsers::CMInternalNumberEntry& number, const _InternalNumberDef& def)
{
    ZUsers::CMPublicNumberEntryCollection publics = number.get_PublicNumberEntryCollection();
    for (const _PublicNumberDef& p : def.PublicNumbers) {
        if (ToAdd(p.State)) {
            ZUsers::CMPublicNumberEntry entry;
            entry.SetDefaultValues();
            publics.Add(entry);
            entry.set_Hide(p.Hide != 0);
            entry.set_Number(p.Number.GetString());
        } else if (ToRemove(p.State, p.PublicNumberID)) {
            // One another console removed already is removed.
            const ZUsers::CMPublicNumberEntry entry = publics.GetObjectByPrimaryKey(p.PublicNumberID);
            if (!entry.IsNull())
                publics.Remove(entry);
        } else if (ToUpdate(p.State)) {
            ZUsers::CMPublicNumberEntry entry = publics.GetObjectByPrimaryKey(p.PublicNumberID);
            if (entry.IsNull())
                Gone("public number");
            entry.Put(ZUsers::CMPublicNumberEntry::Hide, p.Hide != 0, CMZReading::Typed());
            entry.Put(ZUsers::CMPublicNumberEntry::Number, p.Number.q());
        }
    }
}

} // namespace

BOOL CAccessCDS::SetGroupData(CGroupData* group)
{
    if (!group)
        return FALSE;
    CMZRowRead asSaved;
    const bool written = WriteInTransaction([&] {
        EnsureInternalNumberEnum();
        ZUsers::CMGroupEntry entry = RequireGroup(group->GroupID);
        // The group as the sheet read it, its version stated under its row's lock before any of its
        // lists is read below.
        if (group->AsRead.isEmpty())
            throw CMZSqlMapper::NoRead(QStringLiteral("group"));
        entry.ReadAs(group->AsRead);

        using G = ZUsers::CMGroupEntry;
        const CMZReading typed = CMZReading::Typed();
        // "Not set" is stored as 0 once the administrator sets it.
        if (!entry.ReadsAs(G::CallingTimeout, group->CallingTimeout, GroupCallingTimeoutReading()))
            entry.Put(G::CallingTimeout, std::max(group->CallingTimeout, 0), typed);
        entry.Put(G::CallingType, group->CallingType, typed);
        entry.Put(G::Comment, group->Comment.IsEmpty() ? QVariant() : QVariant(group->Comment.q()));
        entry.Put(G::InternalName, group->InternalName.IsEmpty() ? QVariant() : QVariant(group->InternalName.q()));
        entry.Put(G::IsEveryoneGroup, group->IsEveryoneGroup != 0, typed);
        // The page's name check, again in the write's transaction; a name the group has stays.
        if (!entry.ReadsAs(G::Name, group->Name.q()))
            RefuseTakenName(NamedKind::Group, group->Name, group->GroupID);
        entry.Put(G::Name, group->Name.q());
        entry.Put(G::AllowMemCalls, group->AllowMemCalls != 0, typed);

        // Internal numbers with their public numbers; a new number's public numbers join it.
        ZUsers::CMInternalNumberEntryCollection numbers = entry.get_InternalNumberEntryCollection();
        for (const _InternalNumberDef& def : group->InternalNumbers) {
            if (ToAdd(def.State)) {
                ZUsers::CMInternalNumberEntry number;
                number.SetDefaultValues();
                numbers.Add(number);
                number.set_Hide(def.Hide != 0);
                number.set_Number(def.Number.GetString());
                WritePublicNumbers(number, def);
                continue;
            }
            if (ToRemove(def.State, def.InternalNumberID)) {
                // One another console removed already is removed.
                const ZUsers::CMInternalNumberEntry number = numbers.GetObjectByPrimaryKey(def.InternalNumberID);
                if (!number.IsNull())
                    numbers.Remove(number);
                continue;
            }
            if (Has(def.State, NUMBER_STATE_REMOVED) || def.InternalNumberID <= 0)
                continue;
            ZUsers::CMInternalNumberEntry number = numbers.GetObjectByPrimaryKey(def.InternalNumberID);
            if (number.IsNull())
                Gone("number");
            if (ToUpdate(def.State))
                number.Put(ZUsers::CMInternalNumberEntry::Hide, def.Hide != 0, CMZReading::Typed());
            WritePublicNumbers(number, def);
        }

        // Members: removed, added (once), or moved.
        ZUsers::CMMembershipEntryCollection members = entry.get_MembershipEntryCollection();
        std::unordered_map<int, ZUsers::CMMembershipEntry> stored;
        for (int i = 0; i < members.get_Count(); ++i) {
            const ZUsers::CMMembershipEntry m = members.get_Item(i);
            stored.emplace(m.get_UserID(), m);
        }
        for (const CGroupMember& m : group->Members) {
            const auto it = stored.find(m.UserID);
            if (m.Deleted && !m.New) {
                if (it != stored.end()) {
                    members.Remove(it->second);
                    stored.erase(it);
                }
            } else if (m.New && !m.Deleted) {
                if (it != stored.end())
                    continue;
                ZUsers::CMMembershipEntry added;
                added.SetDefaultValues();
                members.Add(added);
                added.set_GroupID(group->GroupID);
                added.set_UserID(m.UserID);
                added.set_Position(m.Position);
                stored.emplace(m.UserID, added);
            } else if (m.Changed && !m.Deleted && it != stored.end()) {
                // Compared with the place the sheet read, not the one stored now: another
                // console's move of the member meanwhile is refused, not overwritten.
                if (m.ReadPosition >= 0) {
                    QVariantList read = it->second.Values();
                    read[ZUsers::CMMembershipEntry::Position] = m.ReadPosition;
                    it->second.ReadAs(read);
                }
                it->second.Put(ZUsers::CMMembershipEntry::Position, m.Position, CMZReading::Typed());
                if (m.Renumbered)
                    it->second.SaidByOwner();
            }
        }

        ZUsers::CMSubstitutedNumberEntryCollection substituted = entry.get_SubstitutedNumberEntryCollection();
        for (const _SubstitutedNumberDef& def : group->SubstitutedNumbers) {
            if (ToRemove(def.State, def.SubstitutedNumberID)) {
                const ZUsers::CMSubstitutedNumberEntry s = substituted.GetObjectByPrimaryKey(def.SubstitutedNumberID);
                if (!s.IsNull())
                    substituted.Remove(s);
            } else if (ToAdd(def.State)) {
                ZUsers::CMSubstitutedNumberEntry s;
                s.SetDefaultValues();
                substituted.Add(s);
                s.set_InternalNumberID(def.InternalNumberID);
            }
        }
        entry.Update(TRUE);
        asSaved = entry.RowStored();
    });
    if (written) {
        KeepForRollback(group->AsRead);
        group->AsRead = asSaved;
    }
    return written;
}
