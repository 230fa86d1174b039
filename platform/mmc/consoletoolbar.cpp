/*
 * Builds QActions on a QToolBar from button descriptions and keeps them in m_actions, whose
 * positions, separators included, are the indexes callers use. Bitmaps must be added first, since
 * a button takes its icon from m_images at the moment it is inserted. After that, state is read
 * and written by command through the stored actions, and a click travels from the action's signal
 * to onClick.
 */
#include "platform/mmc/consoletoolbar.h"

#include <QAction>
#include <QBitmap>
#include <QPixmap>
#include <QToolBar>

CConsoleToolbar::CConsoleToolbar(QToolBar* bar, IExtendControlbar* extension) : m_bar(bar), m_extension(extension) {}

CConsoleToolbar::~CConsoleToolbar()
{
    // The QPointer is null when the bar was already destroyed elsewhere. Deleting the bar also
    // deletes its child actions and ends their click connections, which captured this.
    if (m_bar) delete m_bar.data();
}

HRESULT CConsoleToolbar::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IToolbar) {
        *object = static_cast<IToolbar*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CConsoleToolbar::Release()
{
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT CConsoleToolbar::AddBitmap(int images, HBITMAP bitmap, int width, int height, COLORREF mask)
{
    if (!bitmap || images <= 0 || width <= 0 || height <= 0 || images > 4096) return E_INVALIDARG;
    QPixmap strip = *static_cast<QPixmap*>(bitmap);
    // A strip without alpha gets its transparency from the mask colour. The strip is a copy, so
    // the caller's bitmap stays as it was.
    if (!strip.hasAlphaChannel())
        strip.setMask(strip.createMaskFromColor(QColor(GetRValue(mask), GetGValue(mask), GetBValue(mask)), Qt::MaskInColor));
    // Images are appended across calls: after a first strip of 4, the next strip starts at nBitmap
    // 4.
    for (int i = 0; i < images; ++i) m_images.push_back(QIcon(strip.copy(i * width, 0, width, height)));
    return S_OK;
}

HRESULT CConsoleToolbar::AddButtons(int count, LPMMCBUTTON buttons)
{
    if (!buttons || count < 0) return E_INVALIDARG;
    for (int i = 0; i < count; ++i) {
        const HRESULT hr = InsertButton(static_cast<int>(m_actions.size()), &buttons[i]);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CConsoleToolbar::InsertButton(int index, LPMMCBUTTON button)
{
    if (!button || !m_bar || index < 0 || index > m_actions.size()) return E_INVALIDARG;
    auto* action = new QAction(m_bar);
    if (button->fsType & TBSTYLE_SEP) {
        action->setSeparator(true);
    } else {
        // An nBitmap out of range gives an empty icon here, not an error.
        action->setIcon(m_images.value(button->nBitmap));
        if (button->lpButtonText && *button->lpButtonText) action->setText(QString::fromWCharArray(button->lpButtonText));
        if (button->lpTooltipText) action->setToolTip(QString::fromWCharArray(button->lpTooltipText));
        action->setData(button->idCommand);
        action->setCheckable(button->fsType & TBSTYLE_CHECK);
        const int command = button->idCommand;
        QObject::connect(action, &QAction::triggered, m_bar, [this, command] {
            if (onClick) onClick(command);
        });
    }
    action->setEnabled(button->fsState & TBSTATE_ENABLED);
    action->setVisible(!(button->fsState & TBSTATE_HIDDEN));
    // Must follow setCheckable, because QAction ignores setChecked while it is not checkable.
    action->setChecked(button->fsState & TBSTATE_CHECKED);
    // An index equal to the size gives null, which makes insertAction append.
    QAction* before = m_actions.value(index, nullptr);
    m_bar->insertAction(before, action);
    m_actions.insert(index, action);
    return S_OK;
}

HRESULT CConsoleToolbar::DeleteButton(int index)
{
    if (index < 0 || index >= m_actions.size()) return E_INVALIDARG;
    // Destroying the action also takes it off the bar; the buttons behind it move down by one
    // index.
    delete m_actions.takeAt(index);
    return S_OK;
}

QAction* CConsoleToolbar::FindCommand(int command) const
{
    // Separators carry no data, which toInt() would read as 0, so they are skipped lest command 0
    // find one.
    for (QAction* a : m_actions)
        if (!a->isSeparator() && a->data().toInt() == command) return a;
    return nullptr;
}

HRESULT CConsoleToolbar::GetButtonState(int command, MMC_BUTTON_STATE state, BOOL* set)
{
    QAction* a = FindCommand(command);
    if (!a || !set) return E_INVALIDARG;
    switch (state) {
    case ENABLED: *set = a->isEnabled(); break;
    case HIDDEN: *set = !a->isVisible(); break;
    case CHECKED: case BUTTONPRESSED: *set = a->isChecked(); break;
    default: return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CConsoleToolbar::SetButtonState(int command, MMC_BUTTON_STATE state, BOOL set)
{
    // Separators are addressed by their position's command 0 in some tables: hide them all then.
    bool found = false;
    for (QAction* a : m_actions) {
        // With separator, button 5, separator, command 0 changes both separators, while command 5
        // stops at its button.
        const bool match = a->isSeparator() ? command == 0 : a->data().toInt() == command;
        if (!match) continue;
        found = true;
        switch (state) {
        case ENABLED: a->setEnabled(set); break;
        case HIDDEN: a->setVisible(!set); break;
        case CHECKED: case BUTTONPRESSED: a->setChecked(set); break;
        default: return E_INVALIDARG;
        }
        if (!a->isSeparator()) break;
    }
    return found ? S_OK : E_INVALIDARG;
}
