#pragma once
// Handlers the running console installs for every module of the process (a page's Apply and help
// request). Each module that is loaded into the console carries its own copy of this layer, so the
// handlers are kept on the application object, which all copies share; without one they live in
// this copy only.
#include "platform/win/wintypes.h"

namespace qmmc {

using PropertyChangeHook = HRESULT (*)(LONG_PTR notifyHandle, LPARAM param);
using PropertyHelpHook = HRESULT (*)(LPOLESTR topic);

// Install (null removes) and answer the previous one.
PropertyChangeHook SetPropertyChangeHook(PropertyChangeHook hook);
PropertyHelpHook SetPropertyHelpHook(PropertyHelpHook hook);
PropertyChangeHook CurrentPropertyChangeHook();
PropertyHelpHook CurrentPropertyHelpHook();

} // namespace qmmc
