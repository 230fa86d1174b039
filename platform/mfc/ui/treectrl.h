/*
 * Declares a tree control that is used through opaque item handles while a QTreeWidget holds the
 * items. InsertItem hands out the handles that the other item methods take. A handle is a plain
 * address with no reference count, so one kept after DeleteItem or DeleteAllItems must not be used
 * again.
 */
#pragma once
// CTreeCtrl: a tree (QTreeWidget); HTREEITEM is the item's address.
#include "platform/mfc/ui/wnd.h"

class CImageList;
class QTreeWidget;
class QTreeWidgetItem;

// These four are markers in the handle type, not addresses of items, so code has to compare a
// handle with them before it casts it to QTreeWidgetItem.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equal to TVE_COLLAPSE | TVE_EXPAND, so the code has to be compared as a whole: a bit test for
// TVE_EXPAND would match a toggle too.
constexpr UINT TVE_TOGGLE = 0x0003;

class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
    BOOL EnsureVisible(HTREEITEM item);
    BOOL SortChildren(HTREEITEM item);
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    CImageList* SetImageList(CImageList* list, int which);
    QTreeWidget* Tree() const;

private:
    // The class declares no destructor, so the list is not deleted with the control.
    CImageList* m_images = nullptr;
};
