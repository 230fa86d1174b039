#pragma once
// MMCPropertyChangeNotify: a page's Apply tells the console that its item's properties changed;
// the console then delivers the change to the snap-in on its own thread. The console host installs
// its handler with SetPropertyChangeHook; tests install one to watch the notifications.
#include "platform/mmc/processhooks.h"

using PropertyChangeHook = qmmc::PropertyChangeHook;

// Installs the handler (null removes it) and answers the previous one.
inline PropertyChangeHook SetPropertyChangeHook(PropertyChangeHook hook)
{
    return qmmc::SetPropertyChangeHook(hook);
}

// E_UNEXPECTED while no console handles notifications.
inline HRESULT MMCPropertyChangeNotify(LONG_PTR notifyHandle, LPARAM param)
{
    PropertyChangeHook hook = qmmc::CurrentPropertyChangeHook();
    return hook ? hook(notifyHandle, param) : E_UNEXPECTED;
}
