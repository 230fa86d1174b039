// A user's record as a sheet loads it, for tests that read back what was stored.
#pragma once

#include "store/accesscds.h"
#include "users/userdata.h"

#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<CUserData> LoadedUser(CAccessCDS& access, int userId)
{
    auto data = std::make_unique<CUserData>();
    data->AccessServer = &access;
    data->UserID = userId;
    EXPECT_EQ(data->Load(), 0) << access.GetLastErrorText().q().toStdString();
    return data;
}
