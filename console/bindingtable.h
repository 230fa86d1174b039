#pragma once
// CBindingTable: the fields of a page, declared once. Each row ties a control to a member of the
// page's record (or a getter/setter pair) with its data exchange, its checks and, optionally, when
// the control is read-only. From the one table come the exchange both ways, the copy between the
// page's values and the record, and the list of members that differ. The DDX_/DDV_ functions do
// the work underneath. CRecordBinding<Record> is the typed face a page declares its rows with.
#include "platform/mfc/ui/dataexchange.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

class CBindingTable {
public:
    struct Row {
        // 0: the member travels with the record but no control shows it.
        int controlId = 0;
        const char* member = "";
        std::function<void(CDataExchange*, void* record)> exchange;
        std::function<void(const void* from, void* to)> copy;
        std::function<bool(const void* a, const void* b)> same;
        // Null: never read-only.
        std::function<bool(const void* record)> readOnly;
    };

    // Moves every row between its control and the record (checks run when taking the controls);
    // a read-only control is shown but never taken.
    void Exchange(CDataExchange* pDX, void* record) const;
    // Runs `show`, which puts a value into control `id`; a spin box shows it as it is, also outside
    // the range of its arrows (the range widens to take it until the next value is shown).
    static void ShowWhole(CDataExchange* pDX, int id, const std::function<void()>& show);
    void Copy(const void* from, void* to) const;
    // Copies the rows whose value in `from` differs from `before` (what the page loaded), or whose
    // value in `handed` (what an earlier handover gave the record) does: a member the administrator
    // did not change keeps what the record holds; one changed and put back is handed over again.
    // `copied`, when given, gets the members copied, in table order.
    void CopyChanged(const void* before, const void* handed, const void* from, void* to,
                     std::vector<std::string>* copied = nullptr) const;
    // The members whose values differ, in table order.
    std::vector<std::string> Changed(const void* before, const void* after) const;
    // Makes read-only what the record says is (edits read-only, other controls disabled).
    void ApplyReadOnly(CWnd* page, const void* record) const;
    const std::vector<Row>& Rows() const { return m_rows; }
    // The text the page shows for a control: its label (the one that names it, else the one beside
    // it), a check box's or radio button's own text, else its group's title, else its accessible
    // name; without "&" and ":".
    static CString Label(CWnd* page, int controlId);
    // What a box says when the page refuses a control's value: the field by its label, the value
    // as typed (null: the value is not named) and why.
    static CString RefusalText(CWnd* page, int controlId, const CString& reason, const CString* typed = nullptr);

protected:
    // An up-down control's row: its range and step, set when the page is shown; it holds no value.
    static Row SpinRow(int spinId, int lower, int upper, int step);

    std::vector<Row> m_rows;
};

template <typename Record>
class CRecordBinding : public CBindingTable {
public:
    using Self = CRecordBinding<Record>;
    template <typename T>
    using Ddx = void (*)(CDataExchange*, int, T&);

    // A control with its DDX function; `check` (may be null) runs after it, as a DDV_ call would.
    template <typename T>
    Self& Field(int id, T Record::*member, const char* name, Ddx<T> ddx,
                std::function<void(CDataExchange*, const T&)> check = {})
    {
        Row row = MemberRow(member, name);
        row.controlId = id;
        row.exchange = [member, id, ddx, check](CDataExchange* pDX, void* r) {
            T& value = static_cast<Record*>(r)->*member;
            ddx(pDX, id, value);
            // DDV_ functions check when taking and set the control's limits when showing.
            if (check) check(pDX, value);
        };
        m_rows.push_back(std::move(row));
        return *this;
    }
    // A control bound to a getter/setter pair of the record.
    template <typename T>
    Self& Field(int id, T (Record::*get)() const, void (Record::*set)(T), const char* name, Ddx<T> ddx,
                std::function<void(CDataExchange*, const T&)> check = {})
    {
        Row row;
        row.controlId = id;
        row.member = name;
        row.exchange = [get, set, id, ddx, check](CDataExchange* pDX, void* r) {
            auto* record = static_cast<Record*>(r);
            T value = (record->*get)();
            ddx(pDX, id, value);
            if (check) check(pDX, value);
            if (pDX->m_bSaveAndValidate) (record->*set)(value);
        };
        row.copy = [get, set](const void* from, void* to) {
            (static_cast<Record*>(to)->*set)((static_cast<const Record*>(from)->*get)());
        };
        row.same = [get](const void* a, const void* b) {
            return (static_cast<const Record*>(a)->*get)() == (static_cast<const Record*>(b)->*get)();
        };
        m_rows.push_back(std::move(row));
        return *this;
    }

    // Text of an edit; maxChars 0 sets no limit.
    Self& Text(int id, CString Record::*member, const char* name, int maxChars = 0)
    {
        return Field<CString>(id, member, name, &DDX_Text, MaxChars(maxChars));
    }
    Self& Text(int id, CString (Record::*get)() const, void (Record::*set)(CString), const char* name, int maxChars = 0)
    {
        return Field<CString>(id, get, set, name, &DDX_Text, MaxChars(maxChars));
    }
    // A whole number typed into an edit (or spin box), within [minVal, maxVal]. A value the page
    // holds (as stored or last saved) is shown and kept as it is, also outside the range, until
    // the administrator changes it.
    Self& Number(int id, int Record::*member, const char* name, int minVal, int maxVal)
    {
        return RangeRow<int>(id, member, name, [minVal, maxVal](CDataExchange* pDX, int v) { DDV_MinMaxInt(pDX, v, minVal, maxVal); });
    }
    Self& Decimal(int id, double Record::*member, const char* name, double minVal, double maxVal)
    {
        return RangeRow<double>(id, member, name,
                                [minVal, maxVal](CDataExchange* pDX, double v) { DDV_MinMaxDouble(pDX, v, minVal, maxVal); });
    }
    Self& Check(int id, int Record::*member, const char* name) { return Field<int>(id, member, name, &DDX_Check); }
    // The first radio button of a group; the member holds the index of the chosen one.
    Self& Radio(int id, int Record::*member, const char* name) { return Field<int>(id, member, name, &DDX_Radio); }
    Self& ComboIndex(int id, int Record::*member, const char* name) { return Field<int>(id, member, name, &DDX_CBIndex); }
    Self& ComboText(int id, CString Record::*member, const char* name)
    {
        return Field<CString>(id, member, name, &DDX_CBString);
    }
    Self& Address(int id, DWORD Record::*member, const char* name)
    {
        return Field<DWORD>(id, member, name, &DDX_IPAddress);
    }
    // The up-down control beside a number's edit: the range its arrows go through and how far one
    // step goes. Put it before the edit's row, so the edit's value is shown within the range.
    Self& Spin(int spinId, int lower, int upper, int step = 1)
    {
        m_rows.push_back(SpinRow(spinId, lower, upper, step));
        return *this;
    }
    // A member the page owns that none of its controls shows (yet): it is loaded and saved with it.
    template <typename T>
    Self& Carried(T Record::*member, const char* name)
    {
        m_rows.push_back(MemberRow(member, name));
        return *this;
    }
    // A member a control shows that the page fills itself (a list it manages): loaded and saved
    // with the record, and named by the control's label where the store refuses it.
    template <typename T>
    Self& Carried(int id, T Record::*member, const char* name)
    {
        Row row = MemberRow(member, name);
        row.controlId = id;
        m_rows.push_back(std::move(row));
        return *this;
    }
    // A secret: the control shows whether one is stored and the page takes only what is typed
    // there itself; the row ties the member to the control that stands for it.
    Self& Secret(int id, CString Record::*member, const char* name)
    {
        Row row = MemberRow(member, name);
        row.controlId = id;
        m_rows.push_back(std::move(row));
        return *this;
    }
    // The control of the last row is read-only while `when` holds for the page's values.
    Self& ReadOnlyWhen(std::function<bool(const Record&)> when)
    {
        if (!m_rows.empty())
            m_rows.back().readOnly = [when = std::move(when)](const void* r) { return when(*static_cast<const Record*>(r)); };
        return *this;
    }

    void Exchange(CDataExchange* pDX, Record& record) const { CBindingTable::Exchange(pDX, &record); }
    void Copy(const Record& from, Record& to) const { CBindingTable::Copy(&from, &to); }
    void CopyChanged(const Record& before, const Record& handed, const Record& from, Record& to,
                     std::vector<std::string>* copied = nullptr) const
    {
        CBindingTable::CopyChanged(&before, &handed, &from, &to, copied);
    }
    std::vector<std::string> Changed(const Record& before, const Record& after) const
    {
        return CBindingTable::Changed(&before, &after);
    }

private:
    // A number with its range check: a taken value equal to the held one is no change and passes;
    // the member takes only a value that passed.
    template <typename T, typename Check>
    Self& RangeRow(int id, T Record::*member, const char* name, Check inRange)
    {
        Row row = MemberRow(member, name);
        row.controlId = id;
        row.exchange = [member, id, inRange](CDataExchange* pDX, void* r) {
            T& value = static_cast<Record*>(r)->*member;
            T taken = value;
            DDX_Text(pDX, id, taken);
            if (!pDX->m_bSaveAndValidate)
                return;
            if (taken != value)
                inRange(pDX, taken);
            value = taken;
        };
        m_rows.push_back(std::move(row));
        return *this;
    }
    template <typename T>
    static Row MemberRow(T Record::*member, const char* name)
    {
        Row row;
        row.member = name;
        row.copy = [member](const void* from, void* to) {
            static_cast<Record*>(to)->*member = static_cast<const Record*>(from)->*member;
        };
        row.same = [member](const void* a, const void* b) {
            return static_cast<const Record*>(a)->*member == static_cast<const Record*>(b)->*member;
        };
        return row;
    }
    static std::function<void(CDataExchange*, const CString&)> MaxChars(int maxChars)
    {
        if (maxChars <= 0) return {};
        return [maxChars](CDataExchange* pDX, const CString& v) { DDV_MaxChars(pDX, v, maxChars); };
    }
};
