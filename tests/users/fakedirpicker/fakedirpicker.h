#pragma once
// What the stand-in directory picker noted and how it answers.
#include "platform/components/idirectorypicker.h"

#include <QStringList>

struct FakeDirectoryPickerProbe {
    QStringList calls;
    bool failInitialise = false;
    bool failUser = false;
    bool failShow = false;
    LONG showResult = 1;
};
