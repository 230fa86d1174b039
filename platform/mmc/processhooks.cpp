// The handlers live in a shared library of their own, so that the host and every module that
// links the console layer statically see the same ones.
#include "platform/mmc/processhooks.h"

namespace qmmc {
namespace {
PropertyChangeHook g_changeHook = nullptr;
PropertyHelpHook g_helpHook = nullptr;

template <typename T>
T Exchange(T& slot, T value)
{
    T previous = slot;
    slot = value;
    return previous;
}
} // namespace

PropertyChangeHook SetPropertyChangeHook(PropertyChangeHook hook) { return Exchange(g_changeHook, hook); }
PropertyHelpHook SetPropertyHelpHook(PropertyHelpHook hook) { return Exchange(g_helpHook, hook); }
PropertyChangeHook CurrentPropertyChangeHook() { return g_changeHook; }
PropertyHelpHook CurrentPropertyHelpHook() { return g_helpHook; }

} // namespace qmmc
