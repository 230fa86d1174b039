/*
 * Keeps the page's edits as one list of entries, each with a state. Load marks its entries as
 * stored, which later decides whether a removal marks the entry or erases it.
 */
#include "directory/adminprofilememberchanges.h"

void CAdminProfileMemberChanges::Load(const std::list<AdminProfileMemberRecord*>& members)
{
    m_changes.clear();
    for (const AdminProfileMemberRecord* m : members)
        m_changes.push_back(Change{Change::Unchanged, 1, m->ID, m->Name, m->AdministratorEntry ? Change::Account : Change::User, m->AsRead});
}

CAdminProfileMemberChanges::Change* CAdminProfileMemberChanges::Find(int id, int kind, const CString& name)
{
    // The kind must match too, so a user never stands for an account with the same name or ID.
    for (Change& c : m_changes)
        if (c.MemberKind == kind && (kind == Change::Account ? c.Name == name : c.ID == id))
            return &c;
    return nullptr;
}

bool CAdminProfileMemberChanges::IsMember(int id, int kind, const CString& name) const
{
    const Change* c = const_cast<CAdminProfileMemberChanges*>(this)->Find(id, kind, name);
    return c && c->State != Change::Remove;
}

CAdminProfileMemberChanges::Change* CAdminProfileMemberChanges::AddMember(int id, int kind, const CString& name)
{
    Change* c = Find(id, kind, name);
    if (!c) {
        // A std::list keeps its elements in place, so the returned pointer holds until that entry
        // is erased.
        m_changes.push_back(Change{Change::Add, 0, id, name, kind});
        return &m_changes.back();
    }
    if (c->State != Change::Remove)
        return nullptr;
    // Removed on this page and back again: the stored member stays as it is.
    c->State = Change::Unchanged;
    return c;
}

bool CAdminProfileMemberChanges::RemoveMember(const Change* entry)
{
    for (auto it = m_changes.begin(); it != m_changes.end(); ++it) {
        // Entries are matched by address, so the pointer must come from this list; after an erase
        // it is no longer valid.
        if (&*it != entry)
            continue;
        if (it->Stored)
            it->State = Change::Remove;
        else
            m_changes.erase(it);
        return true;
    }
    return false;
}

bool CAdminProfileMemberChanges::HasChanges() const
{
    // A member added and then removed was erased, so it leaves no change behind.
    for (const Change& c : m_changes)
        if (c.State != Change::Unchanged)
            return true;
    return false;
}
