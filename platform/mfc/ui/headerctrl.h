#pragma once
// CHeaderCtrl: the column header of a list control, with a sort arrow.
#include "platform/mfc/ui/wnd.h"

class QHeaderView;

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;

struct HDITEM {
    UINT mask = 0;
    int cxy = 0;
    CString text;
    int fmt = 0;
    LPARAM lParam = 0;
};
using LPHDITEM = HDITEM*;

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const;
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, const HDITEM* item);
    // Shows the arrow on one column (up = ascending); -1 removes it.
    void SetSortArrow(int column, BOOL ascending);
    int GetSortColumn() const;
    BOOL IsSortAscending() const;
    QHeaderView* Header() const;
};
