#pragma once
// CRecordPage<Record>: a page that edits some members of a record, named in its binding table.
// It writes back only those members the administrator changed (so several pages can write one
// after the other into one record), and knows which of them the administrator changed since the last load
// or save. `Base` is the page base it builds on (an area's own page base, such as the user pages').
#include "console/basepropertypage.h"
#include "console/bindingtable.h"

#include <string>
#include <vector>

template <typename Record, typename Base = CBasePropertyPage>
class CRecordPage : public Base {
public:
    explicit CRecordPage(UINT templateId) : Base(templateId) { this->BindFields(&m_table, &m_values); }

    // Takes the record and shows the page's members (nothing counts as changed). The whole
    // record is kept, so read-only conditions can look at members other pages own.
    void Load(const Record& record)
    {
        m_values = record;
        m_loaded = record;
        m_handed = record;
        this->Refill();
    }
    // Takes the controls when the page has a window, then writes into the record the members
    // that differ from what was loaded or last saved: a member left alone keeps what the record
    // holds (what another page wrote into it, or as read), so a page never visited writes
    // nothing. A member handed over at an Apply that was not stored and since put back as loaded
    // is handed over again: the record still holds the earlier value. False when a check refused
    // the input (the page keeps it and shows why). `handedOver`, when given, gets the members
    // written into the record (for a page that turns its values into another record's members).
    bool Save(Record& record, std::vector<std::string>* handedOver = nullptr)
    {
        if (this->GetSafeHwnd() && !this->UpdateData(TRUE)) return false;
        m_table.CopyChanged(m_loaded, m_handed, m_values, record, handedOver);
        m_handed = m_values;
        return true;
    }
    // The members that differ from what was loaded or last saved.
    std::vector<std::string> ChangedMembers() const { return m_table.Changed(m_loaded, m_values); }
    void OnSheetSaved() override
    {
        m_table.Copy(m_values, m_loaded);
        m_table.Copy(m_values, m_handed);
    }
    std::vector<int> ControlsChangedMeanwhile(const CBasePropertyPage& fresh) const override
    {
        std::vector<int> controls;
        const auto* other = dynamic_cast<const CRecordPage*>(&fresh);
        if (!other) return controls;
        for (const CBindingTable::Row& row : m_table.Rows()) {
            if (!row.controlId || !row.exchange) continue;
            const Record& now = other->m_loaded;
            if (!row.same(&m_loaded, &now) && !row.same(&m_loaded, &m_values) && !row.same(&m_values, &now))
                controls.push_back(row.controlId);
        }
        return controls;
    }
    const Record& Values() const { return m_values; }
    // After a stored Apply: a secret member (never read back from the store) was handed over once.
    // The page's values forget it and its edit empties, so nothing is handed until it is typed
    // anew. True when one had been handed.
    bool ForgetHandedSecret(CString Record::*member, int editId)
    {
        const bool handed = !(m_values.*member).IsEmpty();
        for (Record* r : {&m_values, &m_loaded, &m_handed}) (r->*member).Empty();
        this->EmptyEdit(editId);
        return handed;
    }
    const CRecordBinding<Record>& Table() const { return m_table; }

protected:
    CRecordBinding<Record> m_table;
    Record m_values;
    Record m_loaded;
    // The values at the last handover since the last load or stored Apply.
    Record m_handed;
};
