#pragma once
// CListCtrl: the list control over QmfcListView (a model of plain rows, not a widget per cell), in
// report, list, small- and large-icon views; columns, check boxes, item data, image lists,
// selection and focus states, GetNextItem walks and sorting by the caller's comparison.
#include "platform/mfc/ui/headerctrl.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/wnd.h"

class CImageList;

using PFNLVCOMPARE = int (*)(LPARAM item1, LPARAM item2, LPARAM sortParam);

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    CString text;
    int iImage = 0;
    LPARAM lParam = 0;
};

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 100;
    CString text;
    int iSubItem = 0;
};
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
// SetColumnWidth: the column fits its items; or its items and its header, and as the last column
// it fills what the other columns leave of the list's width.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

class CListCtrl : public CWnd {
public:
    ~CListCtrl() override;
    // A list control made at run time inside parent (tests and code that builds its own lists).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertColumn(int column, const LVCOLUMN* column_);
    BOOL DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    int GetColumnCount() const;

    int InsertItem(int index, LPCWSTR text, int image = -1);
    int InsertItem(const LVITEM* item);
    int InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM data);
    BOOL SetItem(const LVITEM* item);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItemText(int index, int subItem, LPCWSTR text);
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemImage(int index, int image);
    int GetItemCount() const;
    BOOL SetItemCount(int count);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();

    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int index);
    BOOL GetCheck(int index) const;
    BOOL SetCheck(int index, BOOL check = TRUE);

    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetStyle() const { return m_style; }
    BOOL ModifyStyle(DWORD remove, DWORD add);
    DWORD GetView() const;
    int SetView(DWORD view);
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;

    BOOL SortItems(PFNLVCOMPARE compare, LPARAM sortParam);
    BOOL EnsureVisible(int index, BOOL partialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    CHeaderCtrl* GetHeaderCtrl();

    QmfcListView* View() const;
    QmfcListModel* Model() const;

private:
    DWORD m_exStyle = 0;
    DWORD m_style = LVS_REPORT;
    int m_selectionMark = -1;
    CImageList* m_small = nullptr;
    CImageList* m_normal = nullptr;
    CImageList* m_state = nullptr;
    CHeaderCtrl m_header;
};
