/*
 * SaveThing reaches the write path through AppendEntry; ReadThing has an empty body.
 */
#include "store/access.h"
#include "platform/storeclient/changelog.h"

void SaveThing()
{
    CMZChangeLog::AppendEntry(1);
}

void ReadThing() {}
