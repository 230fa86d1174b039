// The built resource library for every test of this folder, so messages read as the console shows them.
#include "platform/res/resourcelibrary.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ResourceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QString error;
        m_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_PATH), &error);
        ASSERT_TRUE(m_library) << error.toStdString();
        CResourceLibrary::SetCurrent(m_library.get());
    }
    void TearDown() override { CResourceLibrary::SetCurrent(nullptr); }

private:
    std::unique_ptr<CResourceLibrary> m_library;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

} // namespace
