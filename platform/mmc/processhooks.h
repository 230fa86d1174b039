#pragma once
// Handlers the running console installs for every module of the process (a page's Apply and help
// request). Each module that is loaded into the console carries its own copy of this layer, so the
// handlers are kept in the process-wide library qmmcprocess, as the clipboard formats are in
// qcomprocess.
#include "platform/win/wintypes.h"

namespace qmmc {

using PropertyChangeHook = HRESULT (*)(LONG_PTR notifyHandle, LPARAM param);
using PropertyHelpHook = HRESULT (*)(wchar_t* topic); // LPOLESTR

// Install (null removes) and answer the previous one.
PropertyChangeHook SetPropertyChangeHook(PropertyChangeHook hook);
PropertyHelpHook SetPropertyHelpHook(PropertyHelpHook hook);
PropertyChangeHook CurrentPropertyChangeHook();
PropertyHelpHook CurrentPropertyHelpHook();

} // namespace qmmc
