#include "platform/mmc/mmcinterfaces.h"

#include <functional>

namespace mmc_detail {
// The running host shows help topics; without one there is no console window to show them in.
std::function<HRESULT(LPOLESTR)>& PropertyHelpHandler()
{
    static std::function<HRESULT(LPOLESTR)> handler;
    return handler;
}
} // namespace mmc_detail

HRESULT MMCPropertyHelp(LPOLESTR topic)
{
    auto& handler = mmc_detail::PropertyHelpHandler();
    if (!handler) return E_UNEXPECTED;
    return handler(topic);
}
