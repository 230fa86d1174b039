#pragma once
// CConfigureNumberReplacementsDlg: the line-out number replacements of a trunk group in four lists,
// by replacement type (called or calling number) and party type. It edits a copy: new entries get
// IDs below every loaded one, removed ones are marked deleted and stay in the list handed back.
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/listctrl.h"
#include "store/trunkrecords.h"

#include <vector>

class CConfigureNumberReplacementsDlg : public CDialog {
public:
    explicit CConfigureNumberReplacementsDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    void SetReplacements(const std::vector<LineOutNumberReplacementRecord>& replacements);
    const std::vector<LineOutNumberReplacementRecord>& GetReplacements() const { return m_replacements; }

    // What the buttons of list `list` (0 to 3, in the order 918, 565, 566, 567) do.
    void AddTo(int list);
    void EditIn(int list);
    void DeleteIn(int list);
    // The list control of a list (tests).
    CListCtrl& List(int list) { return m_lists[list]; }
    int NextId() const { return m_nextId; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void AppendRow(int list, const LineOutNumberReplacementRecord& entry);
    void Append(int list, const CString& number, const CString& replacement);
    LineOutNumberReplacementRecord* EntryOf(int id);
    void UpdateButtons();

    CListCtrl m_lists[4];
    std::vector<LineOutNumberReplacementRecord> m_replacements;
    int m_nextId = 0;
};
