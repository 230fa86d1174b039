#pragma once
// CMenu: a popup menu (QMenu) of command ids; TrackPopupMenu runs through the modal hook.
#include "platform/mfc/ui/wnd.h"

#include <memory>

class QAction;
class QMenu;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    CMenu();
    ~CMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    // MF_POPUP: idOrSubMenu is the address of a CMenu whose menu becomes the submenu.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    UINT CheckMenuItem(UINT idOrPosition, UINT check);
    UINT EnableMenuItem(UINT idOrPosition, UINT enable);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    // Answers the chosen id with TPM_RETURNCMD; otherwise posts WM_COMMAND to owner and answers TRUE.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
    HMENU GetSafeHmenu() const { return m_menu.get(); }
    QMenu* Menu() const { return m_menu.get(); }

private:
    QAction* Find(UINT idOrPosition, UINT flags) const;
    std::unique_ptr<QMenu> m_menu;
    std::vector<std::unique_ptr<CMenu>> m_subMenus;
};
