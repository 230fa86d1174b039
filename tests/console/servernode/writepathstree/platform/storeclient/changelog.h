// The one write path of the small tree that tests scripts/write-paths.py.
#pragma once
class CMZChangeLog
{
public:
    static void AppendEntry(int) {}
};
