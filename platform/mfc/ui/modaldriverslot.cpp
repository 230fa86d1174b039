// The driver lives in a shared library of its own, so that the host and every module that links
// the window layer statically answer their modal windows through the same one.
#include "platform/mfc/ui/modalhook.h"

namespace qmfc::detail {

ModalDriver& ModalDriverSlot()
{
    static ModalDriver driver;
    return driver;
}

} // namespace qmfc::detail
