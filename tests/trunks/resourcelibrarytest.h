#pragma once
// The base of the trunk dialog and page tests: the real resource library, opened once, is the
// current one during each test.
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"
#include "qtapp.h"

#include <gtest/gtest.h>

class ResourceLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        if (!s_library)
            s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    }
    void SetUp() override
    {
        ASSERT_NE(s_library, nullptr);
        CResourceLibrary::SetCurrent(s_library);
    }
    void TearDown() override
    {
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }

    static inline CResourceLibrary* s_library = nullptr;
};
