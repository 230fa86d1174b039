// The test programs are composed as the module is: every folder registers its node kinds.
#include "console/nodekindregistry.h"
#include "console/subsystemnodekinds.h"

namespace {
const bool s_kindsRegistered = (RegisterAllNodeKinds(CNodeKindRegistry::Instance()), true);
} // namespace
