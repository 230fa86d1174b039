#pragma once
// CConsoleToolbar: a snap-in's toolbar (IToolbar) over a QToolBar of the main window. Buttons
// are hidden and enabled one by one; a click goes back to the snap-in's IExtendControlbar.
#include "platform/mmc/mmcinterfaces.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QToolBar;

class CConsoleToolbar : public IToolbar {
public:
    // clicked(command) runs when a button is pressed.
    CConsoleToolbar(QToolBar* bar, IExtendControlbar* extension);
    virtual ~CConsoleToolbar();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT AddBitmap(int images, HBITMAP bitmap, int width, int height, COLORREF mask) override;
    HRESULT AddButtons(int count, LPMMCBUTTON buttons) override;
    HRESULT InsertButton(int index, LPMMCBUTTON button) override;
    HRESULT DeleteButton(int index) override;
    HRESULT GetButtonState(int command, MMC_BUTTON_STATE state, BOOL* set) override;
    HRESULT SetButtonState(int command, MMC_BUTTON_STATE state, BOOL set) override;

    QToolBar* Bar() const { return m_bar; }
    IExtendControlbar* Extension() const { return m_extension; }
    // Set by the host: the click of a button with its command.
    std::function<void(int command)> onClick;

private:
    QAction* FindCommand(int command) const;

    ULONG m_refs = 1;
    QPointer<QToolBar> m_bar;
    IExtendControlbar* m_extension; // not held: the snap-in owns its toolbar, not the reverse
    QList<QIcon> m_images;
    QList<QAction*> m_actions;
};
