#pragma once
// CActiveConnects: the calls active on a server. The list refreshes in place: each refresh merges
// the store's calls into the displayed ones by their key, reuses the rows of ended calls for new
// ones, and hands the console single row changes. An administrator with the right may end calls.
#include "console/serverchildfolder.h"
#include "platform/mfc/coledatetime.h"

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

class CAccessCDS;
class CActiveConnectCommonProp;
struct ActiveCallRecord;

class CActiveConnects : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CActiveConnects(SnapinRootState* root, CPBXServer* server);
    ~CActiveConnects() override;

    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    BOOL HasScopePages() override { return TRUE; }
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    UINT OnDelete(int count, LPARAM* items) override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetScopeVerbs() override;
    int GetRefreshInterval() override;
    UINT ReloadResultData(FolderInsertion* out) override;
    UINT GetNextChange(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    void ReleaseData() override;

    int RefreshCycle() const { return m_refreshCycle; }
    int PresentCount() const;

    // Texts the store may hand out longer than a cell keeps: such a text is not shown.
    static constexpr int kTextLimit = 255;
    enum Text { OriginationNumber, CalledNumber, DestinationNumber, OriginationName, CalledName, DestinationName,
                OriginationDevice, DestinationDevice, ProjectNumber, Charges, TextCount };

private:
    // What the store says of a call; a row that is reused takes it whole.
    struct CallData {
        std::array<CString, TextCount> texts;
        COleDateTime start;
        int durationDays = 0, durationHours = 0, durationMinutes = 0, durationSeconds = 0;
        int state = 4;
        int callId = -1;
    };
    struct Call : FolderResultRecord, CallData {
        bool present = false;
        bool fresh = true; // its row has not been inserted yet
    };
    using CallPtr = std::unique_ptr<Call>;

    CAccessCDS* Access() const;
    CString RefreshValueName() const;
    void ReadStore();
    void TakeRecord(Call& call, const ActiveCallRecord& record, bool whole) const;
    Call* CallOf(LPARAM item) const;
    static void MoveCall(Call& to, Call& from);
    void Unlink(Call* call);
    // The page while the node's sheet shows it.
    CActiveConnectCommonProp* OpenPage() const;
    // Ends the calls; each one the store ended is taken out of the list, the others are zeroed in
    // items so that their rows stay. Failures are reported once.
    bool CancelCalls(int count, LPARAM* items);

    std::array<CString, 5> m_stateTexts;
    CString m_cell;
    int m_refreshCycle = 5;
    CActiveConnectCommonProp* m_page = nullptr;
    bool m_applied = false;
    std::vector<CallPtr> m_calls;
    std::vector<CallPtr> m_removed;
    std::unordered_set<const Call*> m_live;
};
