#include "platform/mmc/mmcinterfaces.h"
#include "platform/mmc/processhooks.h"

// The running host shows help topics; without one there is no console window to show them in.
HRESULT MMCPropertyHelp(LPOLESTR topic)
{
    qmmc::PropertyHelpHook hook = qmmc::CurrentPropertyHelpHook();
    return hook ? hook(topic) : E_UNEXPECTED;
}
