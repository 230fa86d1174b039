// Each place the console's code can keep a call: a function's body, a variable's initializer and a
// member's default value, each a lambda that writes, and members that only read.
#pragma once
#include "store/access.h"

struct Holder
{
    void (*save)() = [] { SaveThing(); };
    void (*read)() = [] { ReadThing(); };
    int count = 0;
    void Apply();
};
