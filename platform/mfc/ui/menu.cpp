/*
 * Keeps a popup menu as a QMenu whose actions carry their command id in a dynamic property.
 * Lookups by id or by position go through Find, and the methods that change, delete or query an
 * item build on it. Separators and submenu entries get no id property, which is how they are told
 * from commands. TrackPopupMenu turns the chosen action back into its id and either returns it or
 * posts it to the owner.
 */
#include "platform/mfc/ui/menu.h"

#include "platform/mfc/ui/modalhook.h"

#include <QMenu>

namespace {
const char* const kIdProperty = "menuId";

QString menuText(LPCWSTR text)
{
    // Menu texts keep their mnemonic; a tab separates the accelerator text.
    return text ? QString::fromWCharArray(text) : QString();
}
} // namespace

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

// Replaces a menu already held, which destroys the old QMenu and the actions it owns.
BOOL CMenu::CreatePopupMenu()
{
    m_menu = std::make_unique<QMenu>();
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    m_subMenus.clear();
    const bool had = static_cast<bool>(m_menu);
    m_menu.reset();
    return had ? TRUE : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text)
{
    // The largest UINT lies past the end of the item list, so InsertMenu finds no item to insert
    // before and Qt appends.
    return InsertMenu(static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubMenu, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text)
{
    // A menu need not be created first; the first insertion makes it.
    if (!m_menu)
        CreatePopupMenu();
    QAction* before = nullptr;
    const QList<QAction*> actions = m_menu->actions();
    if (flags & MF_BYPOSITION) {
        if (position < static_cast<UINT>(actions.size()))
            before = actions[static_cast<int>(position)];
    } else {
        before = Find(position, MF_BYCOMMAND);
    }
    QAction* action = nullptr;
    if (flags & MF_SEPARATOR) {
        action = new QAction(m_menu.get());
        action->setSeparator(true);
    } else if (flags & MF_POPUP) {
        auto* sub = reinterpret_cast<CMenu*>(idOrSubMenu);
        // The submenu must already have its QMenu. That QMenu stays owned by the CMenu passed in,
        // so the CMenu has to live as long as the entry is wanted.
        if (!sub || !sub->m_menu)
            return FALSE;
        sub->m_menu->setTitle(menuText(text));
        action = sub->m_menu->menuAction();
    } else {
        action = new QAction(menuText(text), m_menu.get());
        action->setProperty(kIdProperty, static_cast<qulonglong>(idOrSubMenu));
        // Checkable must be set first, because Qt ignores setChecked(true) on an action that is
        // not checkable.
        action->setCheckable(flags & MF_CHECKED);
        action->setChecked(flags & MF_CHECKED);
        action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    }
    m_menu->insertAction(before, action);
    return TRUE;
}

// By position only this menu is searched; by command the search also enters direct submenus, one
// level deep, and the first match wins.
QAction* CMenu::Find(UINT idOrPosition, UINT flags) const
{
    if (!m_menu)
        return nullptr;
    const QList<QAction*> actions = m_menu->actions();
    if (flags & MF_BYPOSITION)
        return idOrPosition < static_cast<UINT>(actions.size()) ? actions[static_cast<int>(idOrPosition)] : nullptr;
    for (QAction* a : actions) {
        // A missing property converts to 0, so without the isValid test a search for id 0 would
        // match a separator.
        if (a->property(kIdProperty).toULongLong() == idOrPosition && a->property(kIdProperty).isValid())
            return a;
        if (a->menu()) {
            for (QAction* s : a->menu()->actions())
                if (s->property(kIdProperty).isValid() && s->property(kIdProperty).toULongLong() == idOrPosition)
                    return s;
        }
    }
    return nullptr;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    QAction* a = Find(position, flags);
    if (!a)
        return FALSE;
    m_menu->removeAction(a);
    // Command items and separators are children of this menu and are deleted. A submenu's action
    // belongs to its own QMenu, so it is only taken out of the list.
    if (a->parent() == m_menu.get())
        delete a;
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT check)
{
    // One argument holds both the lookup mode and the new state: 0x0408 means by position and
    // checked. The result is the state before the change, or -1 as a UINT when no item is found.
    QAction* a = Find(idOrPosition, check);
    if (!a)
        return static_cast<UINT>(-1);
    const UINT previous = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    a->setCheckable(true);
    a->setChecked(check & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT enable)
{
    QAction* a = Find(idOrPosition, enable);
    if (!a)
        return static_cast<UINT>(-1);
    const UINT previous = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled(!(enable & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

int CMenu::GetMenuItemCount() const
{
    return m_menu ? static_cast<int>(m_menu->actions().size()) : -1;
}

// Answers 0 for a separator or a position out of range and -1 as a UINT for a submenu. A negative
// position becomes a huge UINT, so Find rejects it.
UINT CMenu::GetMenuItemID(int position) const
{
    QAction* a = Find(static_cast<UINT>(position), MF_BYPOSITION);
    if (!a)
        return 0;
    if (a->menu())
        return static_cast<UINT>(-1);
    return static_cast<UINT>(a->property(kIdProperty).toULongLong());
}

CMenu* CMenu::GetSubMenu(int position) const
{
    QAction* a = Find(static_cast<UINT>(position), MF_BYPOSITION);
    if (!a || !a->menu())
        return nullptr;
    for (const auto& sub : m_subMenus)
        if (sub->m_menu.get() == a->menu())
            return sub.get();
    return nullptr;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*)
{
    if (!m_menu)
        return FALSE;
    QAction* chosen = qmfc::RunPopupMenu(m_menu.get(), QPoint(x, y));
    // Id 0 stands for nothing chosen, so a command with id 0 would look like a dismissed menu.
    const UINT id = chosen ? static_cast<UINT>(chosen->property(kIdProperty).toULongLong()) : 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    // The high word, the notification code, is 0, which is the code ON_COMMAND entries are
    // registered with. Only the low 16 bits of the id are sent.
    if (id && owner && !(flags & TPM_NONOTIFY))
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}
