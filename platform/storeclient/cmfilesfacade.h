#pragma once
// Facade of an area whose operations arrive with that area; for now it only connects.
#include "platform/storeclient/cmzfacade.h"

namespace ZConfigStore::ZFiles {

class CMFilesFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    // Time-out of file operations in milliseconds.
    int get_Timeout() const { return m_timeout; }
    void set_Timeout(int ms) { m_timeout = ms; }

private:
    int m_timeout = 30000;
};

} // namespace ZConfigStore::ZFiles
