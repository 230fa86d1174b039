#pragma once
// Store tests whose refusals are read in the resource library's words: the real library is the
// current one for every test of the program (QUADREL_RES_DIR set by the test's CMake target).
#include "platform/res/resourcelibrary.h"

#include <gtest/gtest.h>

class StoreResourceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
    }
};
inline const auto* const storeResourceEnvironment = ::testing::AddGlobalTestEnvironment(new StoreResourceEnvironment);
