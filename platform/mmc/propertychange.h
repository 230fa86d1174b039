#pragma once
// MMCPropertyChangeNotify: a page's Apply tells the console that its item's properties changed;
// the console then delivers the change to the snap-in on its own thread. The console host installs
// its handler with SetPropertyChangeHook; tests install one to watch the notifications.
#include "platform/win/wintypes.h"

using PropertyChangeHook = HRESULT (*)(LONG_PTR notifyHandle, LPARAM param);

inline PropertyChangeHook& PropertyChangeHookSlot()
{
    static PropertyChangeHook hook = nullptr;
    return hook;
}

// Installs the handler (null removes it) and answers the previous one.
inline PropertyChangeHook SetPropertyChangeHook(PropertyChangeHook hook)
{
    PropertyChangeHook previous = PropertyChangeHookSlot();
    PropertyChangeHookSlot() = hook;
    return previous;
}

// E_UNEXPECTED while no console handles notifications.
inline HRESULT MMCPropertyChangeNotify(LONG_PTR notifyHandle, LPARAM param)
{
    PropertyChangeHook hook = PropertyChangeHookSlot();
    return hook ? hook(notifyHandle, param) : E_UNEXPECTED;
}
