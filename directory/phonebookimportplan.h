#pragma once
// CPhonebookImportPlan: what an import does, worked out before anything is written. Each chosen
// row is checked by the entry page's rules (refused rows are listed with their line), named (the
// affix, a counter, the length limits) and matched against the existing names; the result is one
// set of changes for a single store transaction and the status lines of the completion page.
#include <vector>
#include <QHash>
#include "console/util/exportlistitem.h"
#include "store/phonebookrecords.h"

struct PhonebookImportStatus {
    enum Icon { Error = 0, Information = 1, Warning = 2 };
    CString Text;
    int Icon = Information;
};

class CPhonebookImportPlan {
public:
    enum Mode { UpdateExisting = 0, AddNumbered = 1, SkipExisting = 2 };
    static constexpr int NameLimit = 50;
    // A name without counter leaves room for one added later.
    static constexpr int NameLimitWithoutCounter = 46;
    static constexpr int MaxRenameTries = 50;
    static constexpr int MaxCounterDigits = 2;

    struct Options {
        BOOL DeleteAll = FALSE;
        BOOL UseAffix = FALSE;
        CString Affix;
        int Mode = UpdateExisting;
    };
    struct ExistingEntry {
        int EntryID = 0;
        CString Name;
        // The whole entry as read (EntryID 0: only its name): an update of it is compared with it.
        PhonebookImportRow Read = {};
    };
    struct NameParts {
        CString Base;
        CString Affix;
        CString Counter;  // "(n)" and what follows it, or empty
    };

    explicit CPhonebookImportPlan(Options options);

    // The phonebook as it is; a later entry of a name replaces an earlier one. Forgotten when
    // every entry is deleted first.
    void SetExisting(const std::vector<ExistingEntry>& entries);
    // Room for this many more rows, each added with its status line.
    void Reserve(size_t rows);
    // One chosen row, in the order of the run; line is its line in the file.
    void AddRow(const ExportListItem& row, int line);

    const PhonebookImportChanges& Changes() const { return m_changes; }
    // The store left these entries' updates alone (another console changed them after the read):
    // their status lines say so, and they no longer count as updated.
    void LeftAlone(const std::vector<int>& entryIds);
    // Status lines. The completion page's list shows texts as they stand, so an "&" stays single.
    const std::vector<PhonebookImportStatus>& StatusLines() const { return m_status; }
    int Added() const { return static_cast<int>(m_changes.Additions.size()); }
    int Updated() const { return m_updated; }
    int Refused() const { return m_refused; }

    static NameParts SplitName(const CString& name, const CString& affix);
    static CString Compose(const NameParts& parts);
    // Cuts the base so the composed name keeps its limit; TRUE when it had to.
    static BOOL Shorten(NameParts* parts);
    // The next counter: none becomes "(2)", "(n)" becomes "(n+1)".
    static CString NextCounter(const CString& counter);

private:
    // An existing entry (key >= 0) or an addition of this run (-1 - its index).
    using Target = int;
    void AddStatus(UINT textId, int icon, const CString& a, const CString& b = CString());
    // A status text's template, loaded once per run (a run may write a line per row).
    const CString& Template(UINT textId);
    void Refuse(int line, const CString& name, UINT reasonId);
    void Add(const ExportListItem& row, const CString& name, const QString& key);

    Options m_options;
    QHash<QString, Target> m_names;
    PhonebookImportChanges m_changes;
    QHash<int, size_t> m_updateIndex;  // entry key -> its update
    QHash<int, PhonebookImportRow> m_read;  // entry key -> the entry as read
    QHash<int, std::vector<size_t>> m_updateLines;  // entry key -> the status lines of its updates
    QHash<UINT, CString> m_templates;
    std::vector<PhonebookImportStatus> m_status;
    int m_updated = 0;
    int m_refused = 0;
};
