/*
 * Each route here ends in SaveThing, directly or through a stored lambda.
 */
#include "console/holder.h"

void Holder::Apply()
{
    SaveThing();
}

void (*kept)() = [] { SaveThing(); };

namespace {
struct Local
{
    void (*save)() = [] { SaveThing(); };
};
} // namespace

void UseLocal()
{
    Local().save();
}
