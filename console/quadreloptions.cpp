/*
 * Holds the one set of options; Reset assigns defaults in place, so references from Get stay
 * valid.
 */
#include "console/quadreloptions.h"

QuadrelOptions& QuadrelOptions::Get()
{
    static QuadrelOptions options;
    return options;
}

void QuadrelOptions::Reset()
{
    Get() = QuadrelOptions();
}
