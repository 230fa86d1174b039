#pragma once
// CScopePaneRelations: the relations node of a server: a read-only list of every pair of parties
// linked by signal relations, with the relation types the pair has. Shown with right 1.
#include "console/serverchildfolder.h"
#include "store/grouprecords.h"

#include <vector>

class CAccessCDS;

// One row of the list: the console's record and the pair it shows.
struct RelationRow : FolderResultRecord {
    ZCRelation* relation = nullptr;
};

class CScopePaneRelations : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    // Names longer than this show as "...".
    static constexpr int MaxNameLength = 144;
    CScopePaneRelations(SnapinRootState* root, CPBXServer* server);
    ~CScopePaneRelations() override;

    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    UINT ReloadResultData(FolderInsertion* out) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    void ReleaseData() override;

    int RelationCount() const { return static_cast<int>(m_rows.size()); }
    // A name as its column shows it.
    static const wchar_t* ShownName(const std::wstring& name);

private:
    CAccessCDS* Access() const;
    void Load();
    void Free();

    bool m_loaded = false;
    std::vector<ZCRelation*> m_relations;
    std::vector<RelationRow> m_rows;
    CString m_yes;
    CString m_no;
};
