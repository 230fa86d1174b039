#pragma once
// CUserListExport: the rows of the user-list export (every number of every user and group, each
// with a check mark), the narrowing options that take rows out and put them back with their check
// marks, and the CSV file written from the checked rows, top first.
#include "console/util/exportlistitem.h"

#include <functional>
#include <vector>

class CAccessServer;

// What the pages choose.
struct UserListExportChoices {
    int IncludeGroups = TRUE;
    int Descriptions = TRUE;
    int FirstOnly = FALSE;
    CString Path;
    int Overwrite = TRUE;
    int Header = TRUE;
};

class CUserListExport {
public:
    // Kinds of a row, also its image.
    enum Kind { KindGroup = 0, KindUser = 1, KindFaxUser = 2 };

    // Every user, then every group, of the server.
    void Read(CAccessServer* access);
    // One row per number of the comma lists, in order; the second on named "name (2)".
    void Add(const CString& name, const CString& description, const std::vector<CString>& numberLists, int kind);

    // The shown rows, top first.
    int RowCount() const { return static_cast<int>(m_shown.size()); }
    const ExportListItem& Row(int row) const { return m_items[Index(row)]; }
    void SetChecked(int row, BOOL checked) { m_items[Index(row)].Selected = checked; }
    int CheckedCount() const;
    // Rows made when the list was filled.
    int MadeCount() const { return static_cast<int>(m_items.size()); }

    void SetIncludeGroups(BOOL include);
    void SetFirstOnly(BOOL firstOnly);
    const UserListExportChoices& Choices() const { return m_choices; }
    UserListExportChoices& Choices() { return m_choices; }

    // Writes the checked rows; progress(done) after each line. FALSE with the system's text of
    // the failure in Message(); the lines written before it stay in the file.
    BOOL Write(const std::function<void(int done)>& progress = {});
    const CString& Message() const { return m_message; }

private:
    size_t Index(int row) const { return static_cast<size_t>(m_shown[m_shown.size() - 1 - static_cast<size_t>(row)]); }
    // Takes out the rows of the items that match, each by its own identity, keeping its check mark.
    void TakeOut(const std::function<bool(const ExportListItem&)>& match);
    // Puts back at the top the hidden items that match, in item order.
    void PutBack(const std::function<bool(const ExportListItem&)>& match);

    std::vector<ExportListItem> m_items;  // every row made, in the order made
    std::vector<int> m_shown;             // the shown rows, bottom first (a new row goes on top)
    std::vector<char> m_isShown;          // by item
    UserListExportChoices m_choices;
    CString m_message;
};
