// The pages keep column widths and folders in the registry: the test process gets a registry of
// its own, so that nothing reaches the account's.
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class PrivateRegistry : public ::testing::Environment {
public:
    void SetUp() override { qputenv("QUADREL_REGISTRY_DIR", QFile::encodeName(m_dir.path())); }

private:
    QTemporaryDir m_dir;
};
const auto* const kPrivateRegistry = ::testing::AddGlobalTestEnvironment(new PrivateRegistry);
} // namespace
